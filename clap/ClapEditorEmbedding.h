#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The processor's editor inside the host's X11 window: created and destroyed on the host's
// request, placed into the parent window the host gives, and sized within the editor's own limits.
// Resizes that the editor makes itself (its resize corner) are passed on to the host.
class ClapEditorEmbedding : private juce::ComponentListener
{
public:
    ClapEditorEmbedding (juce::AudioProcessor& processor, const clap_host_t& host);
    ~ClapEditorEmbedding() override;

    static bool isApiSupported (const char* api, bool isFloating);

    bool create();
    void destroy();

    bool getSize (uint32_t& width, uint32_t& height) const;
    bool canResize() const;
    bool getResizeHints (clap_gui_resize_hints_t& hints) const;
    bool adjustSize (uint32_t& width, uint32_t& height) const;
    bool setSize (uint32_t width, uint32_t height);
    bool setParent (const clap_window_t& window);
    bool show();
    bool hide();

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    juce::Rectangle<int> largestSizeWithin (int offeredWidth, int offeredHeight) const;

    juce::AudioProcessor& processor;
    const clap_host_t& host;
    const clap_host_gui_t* hostGui = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool resizingForHost = false;
};
