// SPDX-License-Identifier: GPL-3.0-or-later
// The VST 2.4 ABI comes from Debian's fst-dev; JUCE includes it under the Steinberg file names.
#pragma once
#ifndef FST_DONT_DEPRECATE_UNKNOWN
#define FST_DONT_DEPRECATE_UNKNOWN 1
#endif
#include <pluginterfaces/fst/aeffect.h>
