// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostApplication.h"

#include "HostCommands.h"

const juce::String HostApplication::getApplicationName()
{
    return "zylkrin-host";
}

const juce::String HostApplication::getApplicationVersion()
{
    return "1.0";
}

bool HostApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void HostApplication::initialise (const juce::String&)
{
    // The whole command runs inside initialise, and its return value becomes the application's
    // exit status once quit ends the application.
    setApplicationReturnValue (HostCommands::run (getCommandLineParameterArray()));
    quit();
}

void HostApplication::shutdown()
{
}
