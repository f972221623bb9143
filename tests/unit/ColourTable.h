// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstddef>

// One row of a look and feel's expected colours: a colour id and the ARGB it must give.
struct ColourCase
{
    int id;
    juce::uint32 argb;
};

template <size_t size>
void expectColours (juce::LookAndFeel& lookAndFeel, const ColourCase (&table)[size])
{
    for (const auto& entry : table)
        EXPECT_EQ (lookAndFeel.findColour (entry.id).getARGB(), entry.argb) << "colour id 0x" << std::hex << entry.id;
}
