// SPDX-License-Identifier: GPL-3.0-or-later
#include "TemporaryFolder.h"

#include <stdexcept>
#include <stdlib.h>

namespace
{
// mkdtemp picks and creates the name in one step, so tests running in parallel never share a folder.
juce::File makeUniqueFolder()
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("zylkrin-host-test-XXXXXX")
                       .getFullPathName()
                       .toStdString();

    if (::mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot create a temporary folder from " + pattern);

    return juce::File (pattern);
}
} // namespace

TemporaryFolder::TemporaryFolder() : folder (makeUniqueFolder())
{
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}
