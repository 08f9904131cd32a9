// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Finding, reading and driving the program's windows through Xlib and XTest.
#include "x_window.h"

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

// Ignores an X protocol error; the call that caused it reports failure by its result.
static int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// The top-level windows: the root window's children, bottom first.
static std::vector<Window> topLevels(Display *display)
{
    // The list is a snapshot: a window may go away before a caller queries it, so each caller has
    // to cope with a failed query.
    return childrenOf(display, DefaultRootWindow(display));
}

// The 8-bit value of the channel that mask selects in a pixel value.
static uint32_t channel(unsigned long pixel, unsigned long mask)
{
    // Without this return an empty mask would keep the loop below searching for a set bit past the
    // mask's width.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // Scales the field to 0..255 whatever its width: with mask 0xf800 the shift is 11 and largest
    // is 31, so a field of 31 gives 255 and one of 16 gives 131. An 8-bit field comes out
    // unchanged.
    const unsigned long largest = mask >> shift;
    return (uint32_t)(((pixel & mask) >> shift) * 255 / largest);
}

std::vector<Window> childrenOf(Display *display, Window window)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    // XQueryTree leaves children null for a window that has none, so a failed query and a
    // childless window both give an empty list.
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
        found.assign(children, children + count);
        XFree(children);
    }
    return found;
}

void keepXErrorsQuiet(void)
{
    // Xlib keeps one error handler for the whole process, so this covers every display connection,
    // not just one.
    XSetErrorHandler(ignoreXError);
}

std::vector<Window> findTopLevels(Display *display, const std::string &title)
{
    std::vector<Window> found;
    for (Window window : topLevels(display)) {
        char *name = nullptr;
        // The null test comes before the comparison because a std::string must not be compared
        // with a null pointer. The result is kept in match since name is freed before it is used.
        const bool match = XFetchName(display, window, &name) && name && title == name;
        if (name)
            XFree(name);
        if (match)
            found.push_back(window);
    }
    return found;
}

Window findTopLevel(Display *display, const std::string &title)
{
    const std::vector<Window> found = findTopLevels(display, title);
    return found.empty() ? None : found.front();
}

Window findShownPopup(Display *display, Window except)
{
    for (Window window : topLevels(display)) {
        XWindowAttributes attributes;
        // The attributes are filled in only if the query succeeds, so it must stand before the
        // tests that read them.
        if (window != except && XGetWindowAttributes(display, window, &attributes) &&
            attributes.override_redirect && attributes.map_state == IsViewable)
            return window;
    }
    return None;
}

bool isViewable(Display *display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

Geometry geometryOf(Display *display, Window window)
{
    XWindowAttributes attributes;
    // Stays all zero if the attributes cannot be read; readPicture then finds an empty rectangle
    // and returns false.
    Geometry geometry = { 0, 0, 0, 0 };
    Window child;
    // The attributes give a position relative to the parent, so the window's own origin is
    // translated to the root instead.
    if (XGetWindowAttributes(display, window, &attributes) &&
        XTranslateCoordinates(display, window, attributes.root, 0, 0, &geometry.x, &geometry.y,
                              &child)) {
        geometry.width = attributes.width;
        geometry.height = attributes.height;
    }
    return geometry;
}

bool readPicture(Display *display, Window window, Picture *picture)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        attributes.map_state != IsViewable)
        return false;
    const Geometry place = geometryOf(display, window);
    // XGetImage of a window takes only a rectangle that lies wholly on the screen.
    const int left = std::max(0, -place.x);
    const int top = std::max(0, -place.y);
    // Right and bottom are in window coordinates, exclusive: a window 300 wide at x = 1100 on a
    // screen 1280 wide gives min(300, 180) = 180. At x = -1, left is 1 and right is 300, so 299
    // columns remain.
    const int right = std::min(place.width, DisplayWidth(display, DefaultScreen(display)) - place.x);
    const int bottom =
        std::min(place.height, DisplayHeight(display, DefaultScreen(display)) - place.y);
    if (right <= left || bottom <= top)
        return false;
    XImage *image = XGetImage(display, window, left, top, (unsigned)(right - left),
                              (unsigned)(bottom - top), AllPlanes, ZPixmap);
    // The window can move or vanish after its geometry was read, and XGetImage then returns null.
    if (!image)
        return false;

    // Filled only from here on, so a failed read leaves the caller's picture as it was. Width and
    // height are the whole window's, while rgb holds just the shown part.
    picture->width = place.width;
    picture->height = place.height;
    picture->left = left;
    picture->top = top;
    picture->shownWidth = right - left;
    picture->shownHeight = bottom - top;
    picture->rgb.resize((size_t)picture->shownWidth * (size_t)picture->shownHeight);
    const Visual *visual = attributes.visual;
    for (int y = 0; y < picture->shownHeight; ++y)
        for (int x = 0; x < picture->shownWidth; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture->rgb[(size_t)y * (size_t)picture->shownWidth + (size_t)x] =
                channel(pixel, visual->red_mask) << 16 | channel(pixel, visual->green_mask) << 8 |
                channel(pixel, visual->blue_mask);
        }
    XDestroyImage(image);
    return true;
}

bool pixelAt(const Picture &picture, int x, int y, uint32_t *rgb)
{
    // With left = 1, window column 1 is the first one stored and column 0 becomes -1, which is
    // refused.
    const int column = x - picture.left;
    const int row = y - picture.top;
    if (column < 0 || row < 0 || column >= picture.shownWidth || row >= picture.shownHeight)
        return false;
    *rgb = picture.rgb[(size_t)row * (size_t)picture.shownWidth + (size_t)column];
    return true;
}

void movePointer(Display *display, Window window, int x, int y)
{
    const Geometry place = geometryOf(display, window);
    // XTest takes screen coordinates, hence the window's place is added. Its last argument is a
    // delay in milliseconds, and CurrentTime is 0.
    XTestFakeMotionEvent(display, DefaultScreen(display), place.x + x, place.y + y, CurrentTime);
    // Waits until the server has handled the motion, not until the program has reacted to it.
    XSync(display, False);
}

void clickButton(Display *display, unsigned button)
{
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
}

bool tapKey(Display *display, unsigned long keysym)
{
    // Only this key is pressed, without modifiers, so a keysym that needs Shift would arrive as
    // the key's unshifted one.
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    return true;
}

bool sendCloseRequest(Display *display, Window window)
{
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom *taken = nullptr;
    int count = 0;
    bool takesDelete = false;
    // On failure there is no list to search or free, and the window counts as not taking the
    // request.
    if (XGetWMProtocols(display, window, &taken, &count)) {
        takesDelete = std::find(taken, taken + count, deleteWindow) != taken + count;
        XFree(taken);
    }
    if (!takesDelete)
        return false;

    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)deleteWindow;
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events that client selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return true;
}
