/*
 * Drives an X server as a user would, with fake pointer, button and key events, and finds a
 * window's place on the screen by its title. One connection, opened in the constructor and closed
 * in the destructor, serves all methods. Callers must check isUsable() before sending input, as
 * the input methods use the connection without testing it; findWindow tests it itself.
 */
#include "XTestDriver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }
} // namespace

XTestDriver::XTestDriver()
{
    // A display that has only just started may refuse the first connection on a busy
    // machine: try for a few seconds.
    Display* dpy = nullptr;
    // Forty tries 50 ms apart give about two seconds; on failure display stays null and isUsable()
    // returns false.
    for (int attempt = 0; attempt < 40 && dpy == nullptr; ++attempt)
        if ((dpy = XOpenDisplay (nullptr)) == nullptr)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
    if (dpy == nullptr)
        return;

    display = dpy;
    int event = 0, error = 0, major = 0, minor = 0;
    hasXTest = XTestQueryExtension (dpy, &event, &error, &major, &minor) != 0;
}

XTestDriver::~XTestDriver()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void XTestDriver::moveTo (int screenX, int screenY)
{
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent (asDisplay (display), -1, screenX, screenY, CurrentTime);
    // Waits until the server has handled the event, not until the window's program has reacted to
    // it.
    XSync (asDisplay (display), False);
}

void XTestDriver::setButton (int button, bool down)
{
    XTestFakeButtonEvent (asDisplay (display), (unsigned int) button, down ? True : False, CurrentTime);
    XSync (asDisplay (display), False);
}

void XTestDriver::setKey (const char* keysymName, bool down)
{
    auto* dpy = asDisplay (display);
    // Only the key is found, not its modifiers: for a capital letter, Shift must be pressed
    // separately.
    const auto code = XKeysymToKeycode (dpy, XStringToKeysym (keysymName));
    XTestFakeKeyEvent (dpy, code, down ? True : False, CurrentTime);
    XSync (dpy, False);
}

std::optional<XTestDriver::Rect> XTestDriver::findWindow (const std::string& title) const
{
    auto* dpy = asDisplay (display);
    if (dpy == nullptr)
        return std::nullopt;

    const auto root = DefaultRootWindow (dpy);
    std::optional<Rect> found;

    std::function<void (Window)> visit = [&] (Window w)
    {
        if (found)
            return;

        XWindowAttributes attributes {};
        // Hidden windows are not matched, but their children are still visited.
        if (w != root && XGetWindowAttributes (dpy, w, &attributes) && attributes.map_state == IsViewable)
        {
            // JUCE stores titles as UTF8_STRING, which XFetchName does not return: compare
            // the property's bytes.
            XTextProperty name {};
            if (XGetWMName (dpy, w, &name) && name.value != nullptr)
            {
                const bool matches = title == std::string (reinterpret_cast<const char*> (name.value), name.nitems);
                XFree (name.value);
                if (matches)
                {
                    int x = 0, y = 0;
                    Window child = 0;
                    // A window's own x and y are relative to its parent, so its corner is
                    // translated to root coordinates.
                    XTranslateCoordinates (dpy, w, root, 0, 0, &x, &y, &child);
                    found = Rect { x, y, attributes.width, attributes.height };
                    return;
                }
            }
        }

        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (dpy, w, &rootReturn, &parent, &children, &count))
        {
            for (unsigned int i = 0; i < count && ! found; ++i)
                visit (children[i]);
            if (children != nullptr)
                XFree (children);
        }
    };

    visit (root);
    return found;
}
