// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The X properties by which a desktop knows the program's window: WM_CLASS, which matches it to
// the menu entry (StartupWMClass) and names it in window rules; _NET_WM_PID with
// WM_CLIENT_MACHINE, which says whose process it is; and _NET_WM_ICON, the program's icon.
// freeglut sets no class and no icon, and the process id only under a window manager that
// announces itself; the program's own sources hold no platform code. So this file, linked into
// the Linux programs alone, stands in for Xlib's XMapWindow: it sets the properties on a window
// that a window manager will manage, then maps it through the real XMapWindow, and a window
// manager sees them before the window's first frame. Linked into the program, this definition
// comes before the shared libX11's for the system's freeglut (a shared library) as for the
// static freeglut of the OpenGL ES window.
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The class part of WM_CLASS: the program's name, as the desktop entry's StartupWMClass has it.
static const char windowClass[] = "Quillmere";

#ifdef QUILLMERE_WINDOW_ICON
// The icon as _NET_WM_ICON holds it: for each size, its width and height, then its pixels row by
// row from the top, each 0xAARRGGBB in a CARDINAL (which Xlib takes as a long for format 32).
// Generated at build time from the picture tool's frames (icon_cardinals.cpp).
static const unsigned long windowIcon[] = {
#include "window-icon.inc"
};
#endif

// Room for the instance name and the host name, bytes, the end of the string included.
enum { nameBytes = 256 };

// Xlib's own XMapWindow: the next definition after this one, in the shared libX11.
using MapWindow = int (*)(Display *, Window);
static const MapWindow xlibMapWindow = (MapWindow)dlsym(RTLD_NEXT, "XMapWindow");

// Whether a window manager will manage the window: a child of the root that does not bypass it
// (freeglut's menus are override-redirect windows).
static bool isManaged(Display *display, Window window)
{
    XWindowAttributes attributes;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.override_redirect)
        return false;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    if (children)
        XFree(children);
    return parent == root;
}

// The instance part of WM_CLASS, as the ICCCM has clients choose it: RESOURCE_NAME from the
// environment, or else the name the program was started by, without its folders.
static const char *instanceName()
{
    const char *resourceName = getenv("RESOURCE_NAME");
    return resourceName && *resourceName ? resourceName : program_invocation_short_name;
}

// Sets WM_CLASS, WM_CLIENT_MACHINE, _NET_WM_PID and _NET_WM_ICON on the window.
static void setDesktopProperties(Display *display, Window window)
{
    // XClassHint's members are not const, though Xlib only reads them.
    char instance[nameBytes] = "";
    char className[sizeof windowClass] = "";
    strncpy(instance, instanceName(), sizeof instance - 1);
    memcpy(className, windowClass, sizeof windowClass);
    XClassHint classHint = { instance, className };
    XSetClassHint(display, window, &classHint);

    // _NET_WM_PID names a process on the machine that WM_CLIENT_MACHINE names, so both are set
    // here together (Xlib's XSetWMProperties, which freeglut calls, sets the machine as well).
    char hostName[nameBytes] = "";
    if (gethostname(hostName, sizeof hostName - 1) == 0) {
        XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        (const unsigned char *)hostName, (int)strlen(hostName));
        const long processId = (long)getpid();
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL,
                        32, PropModeReplace, (const unsigned char *)&processId, 1);
    }

#ifdef QUILLMERE_WINDOW_ICON
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char *)windowIcon,
                    (int)(sizeof windowIcon / sizeof windowIcon[0]));
#endif
}

// Xlib's XMapWindow for every window the program maps: the properties first, on a window that a
// window manager will manage.
extern "C" int XMapWindow(Display *display, Window window)
{
    if (isManaged(display, window))
        setDesktopProperties(display, window);
    return xlibMapWindow(display, window);
}
