/*
 * Forwards the processor's non-parameter state changes to the host's mark_dirty, listening from
 * construction until destruction.
 */
#include "clap/ClapStateChangeReporter.h"

ClapStateChangeReporter::ClapStateChangeReporter (juce::AudioProcessor& processorToWatch, const clap_host_t& hostToTell)
    : processor (processorToWatch), host (hostToTell)
{
    if (host.get_extension != nullptr)
        hostState = static_cast<const clap_host_state_t*> (host.get_extension (&host, CLAP_EXT_STATE));

    processor.addListener (this);
}

ClapStateChangeReporter::~ClapStateChangeReporter()
{
    processor.removeListener (this);
}

void ClapStateChangeReporter::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // Parameter changes are left to the parameter events.
    if (! details.nonParameterStateChanged || hostState == nullptr || hostState->mark_dirty == nullptr)
        return;

    // Changes reported off the message thread are dropped, not deferred.
    if (juce::MessageManager::existsAndIsCurrentThread())
        hostState->mark_dirty (&host);
}
