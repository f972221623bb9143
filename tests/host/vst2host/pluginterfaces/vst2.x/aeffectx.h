// SPDX-License-Identifier: GPL-3.0-or-later
// Everything lives in aeffect.h, which has to see both fst headers at once to resize one record.
#pragma once
#include "aeffect.h"
