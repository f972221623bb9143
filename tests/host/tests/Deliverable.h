// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

// One built plug-in file that the tests load through the host.
struct Deliverable
{
    std::string format;
    std::string path;
    // JUCE's VST3 client adds a bypass parameter and MIDI controller parameters after ours.
    bool clientAddsParameters = false;

    static const std::vector<Deliverable>& all();
};

std::ostream& operator<< (std::ostream& stream, const Deliverable& deliverable);
