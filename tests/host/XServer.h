// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

struct _XDisplay;

// The editor session's own connection to the X server: real pointer and key events through the
// XTest extension, and pictures of what the screen shows. Coordinates are physical screen pixels.
class XServer
{
public:
    // Throws HostError when there is no display or the server lacks XTest.
    XServer();
    ~XServer();

    void movePointer (juce::Point<int> screenPosition);
    void pressButton();
    void releaseButton();

    // Presses and releases the key that gives the character, with shift where the character needs
    // it; throws HostError for a character the keyboard map cannot type.
    void typeCharacter (juce::juce_wchar character);

    // Presses or releases the left shift key, for a click that extends a selection.
    void holdShift (bool down);

    bool isViewable (unsigned long window);

    // What the screen shows in the area, menus and other windows over it included; parts of the
    // area off the screen come out black.
    juce::Image capture (juce::Rectangle<int> screenArea);

private:
    void sendKey (unsigned int keyCode, bool down);

    _XDisplay* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (XServer)
};
