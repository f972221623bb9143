/*
 * Holds the C function tables of the extensions the plug-in offers. Each callback recovers the
 * ClapPluginWrapper from the clap_plugin pointer it receives and forwards the call to the wrapper
 * or to its editor embedding. The tables are constants at file scope. find returns one of them by
 * comparing its extension id string against the seven entries in order.
 */
#include "clap/ClapExtensionTables.h"

#include "clap/ClapPluginWrapper.h"

#include <cstring>

namespace
{
// Every table entry goes through this, so the wrapper is always found from the plugin handle and
// never from any global state.
ClapPluginWrapper& wrapperOf (const clap_plugin_t* plugin) { return ClapPluginWrapper::from (plugin); }

//==============================================================================
uint32_t audioPortsCount (const clap_plugin_t* p, bool isInput) { return wrapperOf (p).audioPortCount (isInput); }
bool audioPortsGet (const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
    // The && stops before the wrapper is reached when the host passes a null info pointer. The
    // other getters guard their output pointers the same way.
    return info != nullptr && wrapperOf (p).audioPortInfo (index, isInput, *info);
}
const clap_plugin_audio_ports_t audioPorts { audioPortsCount, audioPortsGet };

//==============================================================================
uint32_t notePortsCount (const clap_plugin_t* p, bool isInput) { return wrapperOf (p).notePortCount (isInput); }
bool notePortsGet (const clap_plugin_t* p, uint32_t index, bool isInput, clap_note_port_info_t* info)
{
    return info != nullptr && wrapperOf (p).notePortInfo (index, isInput, *info);
}
const clap_plugin_note_ports_t notePorts { notePortsCount, notePortsGet };

//==============================================================================
uint32_t paramsCount (const clap_plugin_t* p) { return wrapperOf (p).parameterCount(); }
// Same guard as audioPortsGet: a null info returns false without reaching the wrapper.
bool paramsGetInfo (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info)
{
    return info != nullptr && wrapperOf (p).parameterInfo (index, *info);
}
bool paramsGetValue (const clap_plugin_t* p, clap_id id, double* value)
{
    return value != nullptr && wrapperOf (p).parameterValue (id, *value);
}
bool paramsValueToText (const clap_plugin_t* p, clap_id id, double value, char* text, uint32_t capacity)
{
    return wrapperOf (p).parameterValueToText (id, value, text, capacity);
}
bool paramsTextToValue (const clap_plugin_t* p, clap_id id, const char* text, double* value)
{
    return value != nullptr && wrapperOf (p).parameterTextToValue (id, text, *value);
}
// Parameter changes sent outside of processing arrive here and are handled by the wrapper.
void paramsFlush (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
{
    wrapperOf (p).flushParameters (in, out);
}
const clap_plugin_params_t params { paramsCount, paramsGetInfo, paramsGetValue, paramsValueToText, paramsTextToValue, paramsFlush };

//==============================================================================
bool stateSave (const clap_plugin_t* p, const clap_ostream_t* stream) { return stream != nullptr && wrapperOf (p).saveState (*stream); }
bool stateLoad (const clap_plugin_t* p, const clap_istream_t* stream) { return stream != nullptr && wrapperOf (p).loadState (*stream); }
const clap_plugin_state_t state { stateSave, stateLoad };

//==============================================================================
uint32_t latencyGet (const clap_plugin_t* p) { return wrapperOf (p).latency(); }
const clap_plugin_latency_t latency { latencyGet };

//==============================================================================
bool guiIsApiSupported (const clap_plugin_t*, const char* api, bool isFloating)
{
    // Needs no plugin instance, so the answer is the same for every instance.
    return ClapEditorEmbedding::isApiSupported (api, isFloating);
}
bool guiGetPreferredApi (const clap_plugin_t*, const char** api, bool* isFloating)
{
    // Reports failure without writing anything when the host passes either pointer as null.
    if (api == nullptr || isFloating == nullptr)
        return false;

    *api = CLAP_WINDOW_API_X11;
    *isFloating = false;
    // The preferred choice is always an embedded X11 window, the only one isApiSupported accepts.
    return true;
}
bool guiCreate (const clap_plugin_t* p, const char* api, bool isFloating)
{
    auto* editor = wrapperOf (p).editor();
    // The api is checked before create runs, so an unsupported request never makes an editor.
    return editor != nullptr && ClapEditorEmbedding::isApiSupported (api, isFloating) && editor->create();
}
void guiDestroy (const clap_plugin_t* p)
{
    // Without an editor embedding there is nothing to destroy, and the call does nothing.
    if (auto* editor = wrapperOf (p).editor())
        editor->destroy();
}
// Returns false for every scale; no scale factor is applied here.
bool guiSetScale (const clap_plugin_t*, double) { return false; }
bool guiGetSize (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
{
    auto* editor = wrapperOf (p).editor();
    // Both output pointers are checked before getSize can write through them.
    return editor != nullptr && width != nullptr && height != nullptr && editor->getSize (*width, *height);
}
bool guiCanResize (const clap_plugin_t* p)
{
    auto* editor = wrapperOf (p).editor();
    return editor != nullptr && editor->canResize();
}
bool guiGetResizeHints (const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
{
    auto* editor = wrapperOf (p).editor();
    return editor != nullptr && hints != nullptr && editor->getResizeHints (*hints);
}
bool guiAdjustSize (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
{
    auto* editor = wrapperOf (p).editor();
    // adjustSize writes the fitted size back into the host's own variables.
    return editor != nullptr && width != nullptr && height != nullptr && editor->adjustSize (*width, *height);
}
bool guiSetSize (const clap_plugin_t* p, uint32_t width, uint32_t height)
{
    auto* editor = wrapperOf (p).editor();
    // The result is setSize's own: false when the editor does not end at exactly the requested
    // size.
    return editor != nullptr && editor->setSize (width, height);
}
bool guiSetParent (const clap_plugin_t* p, const clap_window_t* window)
{
    auto* editor = wrapperOf (p).editor();
    return editor != nullptr && window != nullptr && editor->setParent (*window);
}
// Transient windows belong to floating GUIs, which are refused, so this always fails.
bool guiSetTransient (const clap_plugin_t*, const clap_window_t*) { return false; }
// Only floating windows have a title, so the suggestion is ignored.
void guiSuggestTitle (const clap_plugin_t*, const char*) {}
bool guiShow (const clap_plugin_t* p)
{
    auto* editor = wrapperOf (p).editor();
    return editor != nullptr && editor->show();
}
bool guiHide (const clap_plugin_t* p)
{
    auto* editor = wrapperOf (p).editor();
    return editor != nullptr && editor->hide();
}
// Built from positions, so the order of the functions must follow the fields of clap_plugin_gui_t.
const clap_plugin_gui_t gui { guiIsApiSupported, guiGetPreferredApi, guiCreate, guiDestroy, guiSetScale,
                              guiGetSize, guiCanResize, guiGetResizeHints, guiAdjustSize, guiSetSize,
                              guiSetParent, guiSetTransient, guiSuggestTitle, guiShow, guiHide };

//==============================================================================
void timerOnTimer (const clap_plugin_t* p, clap_id timerId) { wrapperOf (p).onTimer (timerId); }
// Timer ticks from the host go to the wrapper with the id the host gave them.
const clap_plugin_timer_support_t timerSupport { timerOnTimer };

// Pairs an extension id string with the address of its function table.
struct NamedTable
{
    const char* id;
    const void* table;
};

// find searches these entries from the first, so an id listed twice would always resolve to its
// first table.
const NamedTable tables[] = {
    { CLAP_EXT_AUDIO_PORTS, &audioPorts },
    { CLAP_EXT_NOTE_PORTS, &notePorts },
    { CLAP_EXT_PARAMS, &params },
    { CLAP_EXT_STATE, &state },
    { CLAP_EXT_LATENCY, &latency },
    { CLAP_EXT_GUI, &gui },
    { CLAP_EXT_TIMER_SUPPORT, &timerSupport },
};
} // namespace

const void* ClapExtensionTables::find (const char* id)
{
    // A null id matches nothing and never reaches strcmp.
    if (id == nullptr)
        return nullptr;

    for (const auto& entry : tables)
        if (std::strcmp (entry.id, id) == 0)
            return entry.table;

    return nullptr;
}
