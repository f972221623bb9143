// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#ifndef FST_DONT_DEPRECATE_UNKNOWN
// Defined only when the includer has not set it, so an earlier choice stands.
#define FST_DONT_DEPRECATE_UNKNOWN 1
#endif
#include <pluginterfaces/fst/aeffectx.h>
