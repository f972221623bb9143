// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

struct _XDisplay;

// Tells when this process's windows have drawn themselves, through the X server's DAMAGE extension,
// which reports every drawing into a window whoever draws it: the host's own windows and a
// plug-in's editor embedded in them, which a plug-in draws on a connection and a thread of its own,
// alike. A session asks all of them to draw afresh (an Expose event, which every X client answers
// by drawing the area again) and then waits until each has covered what shows of it. Since a
// client reads its events in order, a window that has drawn after that Expose has also handled
// every pointer and key event sent before it.
class PaintWatch
{
public:
    // Throws HostError when there is no display or the server lacks DAMAGE.
    PaintWatch();
    ~PaintWatch();

    // Forgets what was drawn so far and asks every window of this process that shows on the screen
    // to draw again; allDrawn asks those that come up later as it first sees each.
    void requestDrawing();

    // Whether every window of this process that shows on the screen has drawn all of its visible
    // part since it was asked to, and one of them shows at the given screen point (so that the
    // window of interest is there at all).
    bool allDrawn (juce::Point<int> mustShowAt);

private:
    struct Watched
    {
        unsigned long damage = 0;
        unsigned long askedAtRequest = 0; // drawing reported for requests from here on counts
        juce::RectangleList<int> drawn;   // in the window's own coordinates
    };

    struct Shown
    {
        unsigned long window = 0;
        juce::Point<int> origin;        // of the window's own coordinates, on the screen
        size_t drawingOrder = 0;        // place among all shown windows, bottom to top
        juce::RectangleList<int> shows; // on the screen
    };

    std::vector<Shown> shownWindowsOfThisProcess();
    void collect (unsigned long window, juce::Point<int> parentOrigin, juce::Rectangle<int> parentClip,
                  std::vector<Shown>& leaves, std::vector<juce::Rectangle<int>>& painterOrder);
    bool belongsToThisProcess (unsigned long window);
    // Starts reporting the window's drawing and asks it to draw all of itself.
    void watch (unsigned long window, Watched& entry);
    void readDamageReports();

    _XDisplay* display = nullptr;
    int damageEventBase = 0;
    unsigned long pidAtom = 0;
    std::map<unsigned long, Watched> watched;

    JUCE_DECLARE_NON_COPYABLE (PaintWatch)
};
