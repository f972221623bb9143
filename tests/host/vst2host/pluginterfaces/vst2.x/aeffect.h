// SPDX-License-Identifier: GPL-3.0-or-later
// The VST 2.4 ABI for the test host, from Debian's fst-dev under the Steinberg file names.
//
// fst declares the speaker list of a speaker arrangement as an array without a size, but JUCE's
// VST2 hosting code allocates and copies arrangements as if the record held room for 8 speakers
// (as the original SDK declares it). The host therefore sees fst's record renamed out of the way
// and a sized record of its own under the usual names. The plug-in build keeps fst's record.
#pragma once

#ifndef FST_DONT_DEPRECATE_UNKNOWN
#define FST_DONT_DEPRECATE_UNKNOWN 1
#endif

#define fstSpeakerArrangement_ fstSpeakerArrangementUnsized_
#define t_fstSpeakerArrangement t_fstSpeakerArrangementUnsized
#define VstSpeakerArrangement VstSpeakerArrangementUnsized

#include <pluginterfaces/fst/aeffect.h>
#include <pluginterfaces/fst/aeffectx.h>

#undef fstSpeakerArrangement_
#undef t_fstSpeakerArrangement
#undef VstSpeakerArrangement

enum
{
    zylHostMaxSpeakersPerArrangement = 8
};

typedef struct fstSpeakerArrangement_
{
    int type;
    int numChannels;
    t_fstSpeakerProperties speakers[zylHostMaxSpeakersPerArrangement];
} t_fstSpeakerArrangement;

typedef t_fstSpeakerArrangement VstSpeakerArrangement;

static_assert (sizeof (t_fstSpeakerArrangement)
                   == sizeof (t_fstSpeakerArrangementUnsized)
                          + zylHostMaxSpeakersPerArrangement * sizeof (t_fstSpeakerProperties),
               "the sized record must keep fst's header layout");
