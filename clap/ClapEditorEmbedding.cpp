/*
 * Puts the processor's editor into a window the host owns and keeps its size in step with the
 * host. create makes the editor and listens to it; destroy stops listening, tells the processor
 * and deletes it. Every size question the host asks is answered from the editor's constrainer,
 * with adjustSize and setSize both going through largestSizeWithin. Resizes the editor makes
 * itself are sent to the host through request_resize, while resizingForHost keeps a size the host
 * set from being sent back to it.
 */
#include "clap/ClapEditorEmbedding.h"

#include <cmath>
#include <cstring>
#include <numeric>

ClapEditorEmbedding::ClapEditorEmbedding (juce::AudioProcessor& processorToEdit, const clap_host_t& hostToUse)
    : processor (processorToEdit), host (hostToUse)
{
    // hostGui stays null when the host offers no get_extension or no GUI extension; resizes made
    // by the editor are then never reported.
    if (host.get_extension != nullptr)
        hostGui = static_cast<const clap_host_gui_t*> (host.get_extension (&host, CLAP_EXT_GUI));
}

ClapEditorEmbedding::~ClapEditorEmbedding()
{
    // Because destroy returns early without an editor, this also covers a host that never called
    // destroy.
    destroy();
}

bool ClapEditorEmbedding::isApiSupported (const char* api, bool isFloating)
{
    // Only windows embedded in an X11 parent are accepted; any floating request is refused.
    return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0 && ! isFloating;
}

bool ClapEditorEmbedding::create()
{
    // A second create while an editor exists fails rather than replacing it.
    if (editor != nullptr || ! processor.hasEditor())
        return false;

    // The unique_ptr owns the editor from here until destroy.
    editor.reset (processor.createEditorIfNeeded());

    if (editor == nullptr)
        return false;

    editor->addComponentListener (this);
    return true;
}

void ClapEditorEmbedding::destroy()
{
    if (editor == nullptr)
        return;

    // Like the framework's own clients, tell the processor first; debug builds of the framework check it.
    editor->removeComponentListener (this);
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

bool ClapEditorEmbedding::getSize (uint32_t& width, uint32_t& height) const
{
    if (editor == nullptr)
        return false;

    width = (uint32_t) editor->getWidth();
    height = (uint32_t) editor->getHeight();
    return true;
}

bool ClapEditorEmbedding::canResize() const
{
    return editor != nullptr && editor->isResizable();
}

bool ClapEditorEmbedding::getResizeHints (clap_gui_resize_hints_t& hints) const
{
    if (editor == nullptr)
        return false;

    hints = {};
    // Both axes take the same flag, since the editor is either resizable or fixed as a whole.
    hints.can_resize_horizontally = editor->isResizable();
    hints.can_resize_vertically = editor->isResizable();

    const auto* constrainer = editor->getConstrainer();
    const auto ratio = constrainer != nullptr ? constrainer->getFixedAspectRatio() : 0.0;

    if (ratio > 0.0)
    {
        // The current size states the ratio in whole numbers when it matches; otherwise the
        // ratio is written as a fraction over 10000.
        auto w = (uint32_t) editor->getWidth();
        auto h = (uint32_t) editor->getHeight();

        // For example, a ratio of 1.5 with a 600 x 400 editor matches and reduces by the gcd 200
        // to 3:2. With a 500 x 400 editor it does not match, so 15000:10000 is used, which also
        // reduces to 3:2.
        if (h == 0 || std::abs ((double) w / (double) h - ratio) > 1.0e-3)
        {
            w = (uint32_t) juce::roundToInt (ratio * 10000.0);
            h = 10000;
        }

        const auto divisor = std::gcd (w, h);
        hints.preserve_aspect_ratio = true;
        hints.aspect_ratio_width = w / divisor;
        hints.aspect_ratio_height = h / divisor;
    }

    return true;
}

juce::Rectangle<int> ClapEditorEmbedding::largestSizeWithin (int offeredWidth, int offeredHeight) const
{
    // Only called with an editor present; adjustSize checks that first.
    const auto* rule = editor->getConstrainer();

    if (rule == nullptr)
        return { offeredWidth, offeredHeight };

    const auto ratio = rule->getFixedAspectRatio();
    const auto widthLimit = juce::jlimit (rule->getMinimumWidth(), rule->getMaximumWidth(), offeredWidth);
    const auto heightLimit = juce::jlimit (rule->getMinimumHeight(), rule->getMaximumHeight(), offeredHeight);

    if (ratio <= 0.0)
        return { widthLimit, heightLimit };

    // The height follows the width, rounded as the editor rounds it; a host must never be answered a
    // size larger than it offered, so the width shrinks until its height fits too (a step or two at most).
    const auto heightFor = [ratio] (int width) { return juce::roundToInt ((double) width / ratio); };
    // For example, with ratio 1.5 and an offer of 1000 x 500 inside the limits, floor(500.5 x 1.5)
    // gives 750. heightFor(750) is 500, which fits, so the answer is 750 x 500 and the loop does
    // not run.
    auto width = juce::jmin (widthLimit, (int) std::floor (((double) heightLimit + 0.5) * ratio));

    while (width > rule->getMinimumWidth() && heightFor (width) > heightLimit)
        --width;

    // An offer below the editor's smallest size gets the smallest size: the editor cannot go smaller.
    width = juce::jmax (width, rule->getMinimumWidth());
    return { width, juce::jlimit (rule->getMinimumHeight(), rule->getMaximumHeight(), heightFor (width)) };
}

bool ClapEditorEmbedding::adjustSize (uint32_t& width, uint32_t& height) const
{
    if (editor == nullptr || ! editor->isResizable())
        return false;

    // Values above 32768 are cut down first, so the casts to int can never turn negative.
    const auto size = largestSizeWithin ((int) juce::jmin (width, 1u << 15), (int) juce::jmin (height, 1u << 15));
    width = (uint32_t) size.getWidth();
    height = (uint32_t) size.getHeight();
    return true;
}

bool ClapEditorEmbedding::setSize (uint32_t width, uint32_t height)
{
    if (editor == nullptr)
        return false;

    auto adjustedWidth = width, adjustedHeight = height;
    // When the editor is not resizable, adjustSize leaves the values untouched and the host's size
    // is tried unchanged.
    adjustSize (adjustedWidth, adjustedHeight);

    // While this flag is set, componentMovedOrResized does not report the new size back to the
    // host.
    const juce::ScopedValueSetter<bool> fromHost (resizingForHost, true);
    editor->setSize ((int) adjustedWidth, (int) adjustedHeight);
    // The size still changes when adjusted, but true is returned only when the editor ends at
    // exactly the size the host asked for.
    return (uint32_t) editor->getWidth() == width && (uint32_t) editor->getHeight() == height;
}

bool ClapEditorEmbedding::setParent (const clap_window_t& window)
{
    if (editor == nullptr || ! isApiSupported (window.api, false) || window.x11 == 0)
        return false;

    // The X11 window id is handed to the framework as the native parent handle; an id of zero was
    // refused above.
    editor->addToDesktop (0, reinterpret_cast<void*> (window.x11));
    editor->setVisible (true);
    return true;
}

bool ClapEditorEmbedding::show()
{
    if (editor == nullptr)
        return false;

    editor->setVisible (true);
    return true;
}

bool ClapEditorEmbedding::hide()
{
    if (editor == nullptr)
        return false;

    editor->setVisible (false);
    return true;
}

void ClapEditorEmbedding::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Moves alone are never reported; only size changes the editor made itself go to the host.
    if (! wasResized || resizingForHost || hostGui == nullptr || hostGui->request_resize == nullptr)
        return;

    hostGui->request_resize (&host, (uint32_t) component.getWidth(), (uint32_t) component.getHeight());
}
