// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaintWatch.h"

#include "HostError.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <unistd.h>

PaintWatch::PaintWatch()
{
    display = XOpenDisplay (nullptr);

    if (display == nullptr)
        throw HostError ("no X display to open an editor on (is DISPLAY set?)");

    int errorBase = 0, major = 1, minor = 1;

    if (! XDamageQueryExtension (display, &damageEventBase, &errorBase) || ! XDamageQueryVersion (display, &major, &minor))
    {
        XCloseDisplay (display);
        throw HostError ("the X server has no DAMAGE extension to see when a window has been drawn");
    }

    pidAtom = XInternAtom (display, "_NET_WM_PID", False);
}

PaintWatch::~PaintWatch()
{
    // Closing the connection frees its damage objects with it.
    XCloseDisplay (display);
}

void PaintWatch::requestDrawing()
{
    // Each request starts afresh: windows come and go between steps, and an X window id can come
    // back for another window. A window already gone took its damage object with it; destroying that
    // again is an error which, like every X error in this process, JUCE's error handler swallows.
    for (const auto& [window, entry] : watched)
        XDamageDestroy (display, entry.damage);

    watched.clear();
    readDamageReports();

    // The windows that show now are asked at once, so that they draw while the caller goes on;
    // allDrawn asks those that come up later as it first sees each.
    for (const auto& shown : shownWindowsOfThisProcess())
        watch (shown.window, watched[shown.window]);

    XFlush (display);
}

bool PaintWatch::allDrawn (juce::Point<int> mustShowAt)
{
    readDamageReports();

    bool showsThere = false, allCovered = true;

    for (auto& shown : shownWindowsOfThisProcess())
    {
        showsThere = showsThere || shown.shows.containsPoint (mustShowAt);

        auto& entry = watched[shown.window];

        if (entry.askedAtRequest == 0)
        {
            watch (shown.window, entry);
            allCovered = false;
            continue;
        }

        auto notYetDrawn = shown.shows;
        notYetDrawn.offsetAll (-shown.origin);
        notYetDrawn.subtract (entry.drawn);
        allCovered = allCovered && notYetDrawn.isEmpty();
    }

    XFlush (display);
    return showsThere && allCovered;
}

void PaintWatch::watch (unsigned long window, Watched& entry)
{
    entry.damage = XDamageCreate (display, window, XDamageReportRawRectangles);

    // Reports carry the number of the last request of this connection that the server had handled
    // when the drawing happened, so drawing from before the Expose is told apart from drawing after.
    entry.drawn.clear();
    entry.askedAtRequest = NextRequest (display);
    XClearArea (display, window, 0, 0, 0, 0, True);
}

void PaintWatch::readDamageReports()
{
    while (XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);

        if (event.type != damageEventBase + XDamageNotify)
            continue;

        const auto& report = reinterpret_cast<const XDamageNotifyEvent&> (event);
        const auto found = watched.find (report.drawable);

        if (found != watched.end() && found->second.askedAtRequest != 0 && report.serial >= found->second.askedAtRequest)
            found->second.drawn.add ({ report.area.x, report.area.y, report.area.width, report.area.height });
    }
}

std::vector<PaintWatch::Shown> PaintWatch::shownWindowsOfThisProcess()
{
    const auto root = DefaultRootWindow (display);
    std::vector<Shown> leaves;
    std::vector<juce::Rectangle<int>> painterOrder;

    collect (root, {}, { 0, 0, 1 << 20, 1 << 20 }, leaves, painterOrder);

    // A window shows where nothing drawn after it, later in the stacking order, lies over it.
    for (auto& leaf : leaves)
        for (auto above = leaf.drawingOrder + 1; above < painterOrder.size(); ++above)
            leaf.shows.subtract (painterOrder[above]);

    return leaves;
}

void PaintWatch::collect (unsigned long window, juce::Point<int> parentOrigin, juce::Rectangle<int> parentClip,
                          std::vector<Shown>& leaves, std::vector<juce::Rectangle<int>>& painterOrder)
{
    XWindowAttributes attributes {};

    // A window can go while it is being looked at; it shows nothing then.
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable
        || attributes.c_class == InputOnly)
        return;

    const auto origin = parentOrigin + juce::Point<int> (attributes.x + attributes.border_width, attributes.y + attributes.border_width);
    const auto clipped = juce::Rectangle<int> (origin.x, origin.y, attributes.width, attributes.height).getIntersection (parentClip);
    const auto index = painterOrder.size();
    painterOrder.push_back (clipped);

    Window rootReturn = 0, parentReturn = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &rootReturn, &parentReturn, &children, &count) != 0)
    {
        // Bottom to top, so that what is collected later lies above what came before.
        for (unsigned int i = 0; i < count; ++i)
            collect (children[i], origin, clipped, leaves, painterOrder);

        if (children != nullptr)
            XFree (children);
    }

    const bool hasShownChildren = painterOrder.size() > index + 1;

    if (! hasShownChildren && ! clipped.isEmpty() && belongsToThisProcess (window))
        leaves.push_back ({ window, origin, index, juce::RectangleList<int> (clipped) });
}

bool PaintWatch::belongsToThisProcess (unsigned long window)
{
    // JUCE marks each of its windows, the plug-in's embedded ones too, with the process id.
    Atom type = None;
    int format = 0;
    unsigned long items = 0, bytesAfter = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &bytesAfter, &data) != Success)
        return false;

    const bool ours = type == XA_CARDINAL && format == 32 && items == 1 && data != nullptr
                      && *reinterpret_cast<unsigned long*> (data) == (unsigned long) getpid();

    if (data != nullptr)
        XFree (data);

    return ours;
}
