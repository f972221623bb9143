// SPDX-License-Identifier: GPL-3.0-or-later
#include "TemporaryFolder.h"

TemporaryFolder::TemporaryFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("zylkrin-host-test", {}, false))
{
    if (! folder.createDirectory())
        throw std::runtime_error (("cannot create " + folder.getFullPathName()).toStdString());
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}
