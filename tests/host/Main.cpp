// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostApplication.h"

// Makes HostApplication the JUCE application and supplies the program's entry point.
START_JUCE_APPLICATION (HostApplication)
