// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetDataSorter.h"

PresetDataSorter::PresetDataSorter (int sortColumnId, bool isForwards)
    : columnId (sortColumnId), direction (isForwards ? 1 : -1)
{
}

int PresetDataSorter::compareElements (const PresetData& a, const PresetData& b) const
{
    switch (columnId)
    {
        // Direction is not applied here, so favourites lead whichever way the column is sorted.
        case 1: return (a.isFavorite && ! b.isFavorite) ? -1 : 1;
        case 2: return a.displayName.compareNatural (b.displayName) * direction;
        case 3: return a.getFirstTag().compareNatural (b.getFirstTag()) * direction;
        case 4: return a.soundbankKey.compareNatural (b.soundbankKey) * direction;
        // Any other column leaves the order of the two records to the sort.
        default: return 0;
    }
}
