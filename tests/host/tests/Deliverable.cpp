// SPDX-License-Identifier: GPL-3.0-or-later
#include "Deliverable.h"

const std::vector<Deliverable>& Deliverable::all()
{
    // The list is built once, on the first call. Only the VST3 entry is marked as having
    // parameters added by its client.
    static const std::vector<Deliverable> deliverables {
        { "VST3", ZYL_VST3_PATH, true },
        { "VST2", ZYL_VST2_PATH, false },
        { "CLAP", ZYL_CLAP_PATH, false },
    };

    return deliverables;
}

std::ostream& operator<< (std::ostream& stream, const Deliverable& deliverable)
{
    return stream << deliverable.format;
}
