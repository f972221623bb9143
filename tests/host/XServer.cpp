// SPDX-License-Identifier: GPL-3.0-or-later
#include "XServer.h"

#include "HostError.h"
#include "tests/unit/WindowManagerAtoms.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
// This is button 1 of the core protocol, which is the left button in the default pointer map.
constexpr unsigned int leftButton = 1;

// Latin-1 characters are their own key symbols; the rest of Unicode lives at 0x01000000 up.
KeySym keySymbolFor (juce::juce_wchar character)
{
    // Newline, tab and backspace have key symbols of their own, because their character codes are
    // not key symbols.
    if (character == '\n') return XK_Return;
    if (character == '\t') return XK_Tab;
    if (character == '\b') return XK_BackSpace;

    // Printable ASCII and Latin-1 need no offset: 'A' (0x41) is key symbol 0x41.
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
        return (KeySym) character;

    // Every other character is offset: 0x0100 becomes 0x01000100.
    return (KeySym) (0x01000000 + (unsigned long) character);
}

juce::String describe (juce::juce_wchar character)
{
    // Character 0xe9 gives "U+00E9"; padding stops at four digits, so longer values keep their
    // length.
    return "U+" + juce::String::toHexString ((int) character).toUpperCase().paddedLeft ('0', 4);
}
} // namespace

XServer::XServer()
{
    display = XOpenDisplay (nullptr);

    if (display == nullptr)
        throw HostError ("no X display to open an editor on (is DISPLAY set?)");

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // The display is closed here by hand, because the destructor does not run when a constructor
    // throws.
    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (display);
        throw HostError ("the X server has no XTEST extension to send pointer and key events with");
    }

    // This connection stays open while the session runs, so the server keeps the atoms.
    internWindowManagerAtoms (display);
}

XServer::~XServer()
{
    XCloseDisplay (display);
}

void XServer::movePointer (juce::Point<int> screenPosition)
{
    // Screen -1 places the pointer on the screen it is currently on.
    XTestFakeMotionEvent (display, -1, screenPosition.x, screenPosition.y, CurrentTime);
    // XSync waits until the server has processed the faked event, so the next step sees its
    // effect.
    XSync (display, False);
}

void XServer::pressButton()
{
    XTestFakeButtonEvent (display, leftButton, True, CurrentTime);
    XSync (display, False);
}

void XServer::releaseButton()
{
    XTestFakeButtonEvent (display, leftButton, False, CurrentTime);
    XSync (display, False);
}

void XServer::sendKey (unsigned int keyCode, bool down)
{
    XTestFakeKeyEvent (display, keyCode, down ? True : False, CurrentTime);
    XSync (display, False);
}

void XServer::typeCharacter (juce::juce_wchar character)
{
    const auto symbol = keySymbolFor (character);
    // A code of 0 means no key in the current keyboard map produces the symbol.
    const auto code = XKeysymToKeycode (display, symbol);

    if (code == 0)
        throw HostError (("the keyboard map has no key for " + describe (character)).toStdString());

    // Level 0 of group 0 is the key's plain symbol and level 1 its shifted one. A character on
    // neither level needs other modifiers and is refused.
    const bool plain = XkbKeycodeToKeysym (display, code, 0, 0) == symbol;

    if (! plain && XkbKeycodeToKeysym (display, code, 0, 1) != symbol)
        throw HostError (("the keyboard map types " + describe (character) + " only with modifiers other than shift").toStdString());

    const auto shift = XKeysymToKeycode (display, XK_Shift_L);

    // Shift is pressed only for a symbol on the shifted level, and it is released after the key,
    // in reverse order.
    if (! plain) sendKey (shift, true);
    sendKey (code, true);
    sendKey (code, false);
    if (! plain) sendKey (shift, false);
}

void XServer::holdShift (bool down)
{
    sendKey (XKeysymToKeycode (display, XK_Shift_L), down);
}

bool XServer::isViewable (unsigned long window)
{
    XWindowAttributes attributes {};
    // A window of 0 is never viewable, and neither is a window that is unmapped or has an unmapped
    // ancestor.
    return window != 0 && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

juce::Image XServer::capture (juce::Rectangle<int> screenArea)
{
    const auto screen = DefaultScreen (display);
    // The requested area is clipped to the default screen, so XGetImage is only asked for pixels
    // inside the root window.
    const juce::Rectangle<int> wholeScreen (0, 0, DisplayWidth (display, screen), DisplayHeight (display, screen));
    const auto area = screenArea.getIntersection (wholeScreen);

    // When none of the area is on the screen, a black image of the requested size comes back, at
    // least 1 by 1 pixel.
    if (area.isEmpty())
        return juce::Image (juce::Image::RGB, juce::jmax (1, screenArea.getWidth()), juce::jmax (1, screenArea.getHeight()), true);

    // XSync first, so that requests already sent on this connection are processed before the
    // pixels are read.
    XSync (display, False);
    auto* picture = XGetImage (display, RootWindow (display, screen), area.getX(), area.getY(),
                               (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (picture == nullptr)
        throw HostError ("cannot read the screen's pixels");

    const auto channel = [] (unsigned long pixel, unsigned long mask) {
        // Each mask is a run of ones; its lowest bit is where the channel starts.
        const auto shift = mask != 0 ? __builtin_ctzl (mask) : 0;
        // For a mask of 0xf800, shift is 11 and maximum is 31. A channel value of 31 then scales
        // to 255, and 16 scales to 131.
        const auto maximum = mask >> shift;
        return (juce::uint8) (maximum != 0 ? ((pixel & mask) >> shift) * 255 / maximum : 0);
    };

    // Pixel (x, y) of the picture is always (x, y) of the area asked for; what lies off the screen stays black.
    juce::Image image (juce::Image::RGB, screenArea.getWidth(), screenArea.getHeight(), true);
    // Asking for an area at (-10, 0) clips it to start at 0, so offset is (10, 0). Picture column
    // 0 lands in image column 10, and columns 0 to 9 stay black.
    const auto offset = area.getPosition() - screenArea.getPosition();

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (picture, x, y);
            image.setPixelAt (offset.x + x, offset.y + y, juce::Colour (channel (pixel, picture->red_mask), channel (pixel, picture->green_mask), channel (pixel, picture->blue_mask)));
        }

    // The X image is freed only after every pixel has been copied into the JUCE image.
    XDestroyImage (picture);
    return image;
}
