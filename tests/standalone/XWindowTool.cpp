// Talks to a program's top-level X window the way a desktop would, for the standalone
// program's end-to-end test (no window manager runs under the virtual display):
//
//   vorlan_x_window prepare                     creates the window-manager atoms a desktop
//                                               has (JUCE only looks them up: on a bare
//                                               display it would not know WM_DELETE_WINDOW)
//                                               and stays connected until killed (the X
//                                               server forgets its atoms when the last
//                                               client leaves)
//   vorlan_x_window wait TITLE SECONDS          waits until the window is on screen
//   vorlan_x_window screenshot TITLE FILE.png   writes the window's contents as a PNG
//   vorlan_x_window close TITLE                 asks the window to close (WM_DELETE_WINDOW),
//                                               as a click on its close button does
//   vorlan_x_window hints TITLE                 prints the window's size and the minimum and
//                                               maximum sizes of its WM_NORMAL_HINTS
//                                               ("size W H", "min W H", "max W H"; 0 0 when
//                                               the hints carry none)
//   vorlan_x_window wm-close TITLE              asks the window manager to close the window
//                                               (_NET_CLOSE_WINDOW), as a click on the close
//                                               button of its frame does; the window is found
//                                               at any depth (a manager reparents it)
//   vorlan_x_window wm-wait SECONDS             waits until a window manager runs (the root
//                                               window names its check window)
//   vorlan_x_window resize TITLE W H            resizes the window as a window manager does,
//                                               waits two seconds and prints its size then
//
// The window is found by its title among the root window's children.

#include <juce_graphics/juce_graphics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
int ignoreErrors (Display*, XErrorEvent*) { return 0; }

Window findWindow (Display* display, const char* title)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        // JUCE writes WM_NAME as UTF8_STRING, which XFetchName does not return.
        XTextProperty name {};
        if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
        {
            XWindowAttributes attributes {};
            if (std::strcmp (reinterpret_cast<const char*> (name.value), title) == 0
                && XGetWindowAttributes (display, children[i], &attributes) != 0
                && attributes.map_state == IsViewable)
                found = children[i];
            XFree (name.value);
        }
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

bool screenshot (Display* display, Window window, const char* path)
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return false;
    XImage* xImage = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                                AllPlanes, ZPixmap);
    if (xImage == nullptr)
        return false;

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                const auto v = XGetPixel (xImage, x, y);
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((v & xImage->red_mask) >> 16),
                                                           (juce::uint8) ((v & xImage->green_mask) >> 8),
                                                           (juce::uint8) (v & xImage->blue_mask)));
            }
    }
    XDestroyImage (xImage);

    const juce::File file (juce::String::fromUTF8 (path));
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

void printSize (Display* display, Window window)
{
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);
    std::printf ("size %d %d\n", attributes.width, attributes.height);
}

bool printHints (Display* display, Window window)
{
    printSize (display, window);
    XSizeHints hints {};
    long supplied = 0;
    if (XGetWMNormalHints (display, window, &hints, &supplied) == 0)
        hints.flags = 0;
    const bool hasMin = (hints.flags & PMinSize) != 0, hasMax = (hints.flags & PMaxSize) != 0;
    std::printf ("min %d %d\n", hasMin ? hints.min_width : 0, hasMin ? hints.min_height : 0);
    std::printf ("max %d %d\n", hasMax ? hints.max_width : 0, hasMax ? hints.max_height : 0);
    return true;
}

bool resize (Display* display, Window window, int width, int height)
{
    XResizeWindow (display, window, (unsigned) width, (unsigned) height);
    XSync (display, False);
    std::this_thread::sleep_for (std::chrono::seconds (2));
    printSize (display, window);
    return true;
}

Window findWindowAtAnyDepth (Display* display, Window parentWindow, const char* title)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree (display, parentWindow, &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XTextProperty name {};
        if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
        {
            if (std::strcmp (reinterpret_cast<const char*> (name.value), title) == 0)
                found = children[i];
            XFree (name.value);
        }
        if (found == 0)
            found = findWindowAtAnyDepth (display, children[i], title);
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

bool requestWindowManagerClose (Display* display, Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // the request comes from a pager or the user
    const bool sent = XSendEvent (display, DefaultRootWindow (display), False,
                                  SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XFlush (display);
    return sent;
}

bool requestClose (Display* display, Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent (display, window, False, NoEventMask, &event) != 0;
    XFlush (display);
    return sent;
}
} // namespace

int main (int argc, char** argv)
{
    const bool isPrepare = argc == 2 && std::strcmp (argv[1], "prepare") == 0;
    const bool isWait = argc == 4 && std::strcmp (argv[1], "wait") == 0;
    const bool isShot = argc == 4 && std::strcmp (argv[1], "screenshot") == 0;
    const bool isClose = argc == 3 && std::strcmp (argv[1], "close") == 0;
    const bool isHints = argc == 3 && std::strcmp (argv[1], "hints") == 0;
    const bool isResize = argc == 5 && std::strcmp (argv[1], "resize") == 0;
    const bool isWmClose = argc == 3 && std::strcmp (argv[1], "wm-close") == 0;
    const bool isWmWait = argc == 3 && std::strcmp (argv[1], "wm-wait") == 0;
    if (! isPrepare && ! isWait && ! isShot && ! isClose && ! isHints && ! isResize && ! isWmClose && ! isWmWait)
    {
        std::fprintf (stderr, "usage: %s prepare | wait TITLE SECONDS | screenshot TITLE FILE.png | close TITLE"
                              " | hints TITLE | resize TITLE W H | wm-close TITLE | wm-wait SECONDS\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "x-window: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler (ignoreErrors);

    if (isPrepare)
    {
        XInternAtom (display, "WM_PROTOCOLS", False);
        XInternAtom (display, "WM_DELETE_WINDOW", False);
        XSync (display, False);
        std::printf ("ready\n");
        std::fflush (stdout);
        for (;;)
            std::this_thread::sleep_for (std::chrono::seconds (60));
    }
    if (isWmWait)
    {
        const Atom check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (std::atof (argv[2]));
        bool running = false;
        while (! running && std::chrono::steady_clock::now() < deadline)
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            running = XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success
                      && count == 1;
            if (data != nullptr)
                XFree (data);
            if (! running)
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
        XCloseDisplay (display);
        return running ? 0 : 1;
    }
    if (isWmClose)
    {
        const Window window = findWindowAtAnyDepth (display, DefaultRootWindow (display), argv[2]);
        const bool sent = window != 0 && requestWindowManagerClose (display, window);
        if (! sent)
            std::fprintf (stderr, "x-window: no window titled \"%s\"\n", argv[2]);
        XCloseDisplay (display);
        return sent ? 0 : 1;
    }
    if (isWait)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (std::atof (argv[3]));
        while (findWindow (display, argv[2]) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    int status = 1;
    if (const Window window = findWindow (display, argv[2]); window == 0)
        std::fprintf (stderr, "x-window: no window titled \"%s\"\n", argv[2]);
    else if (isHints ? printHints (display, window)
             : isResize ? resize (display, window, std::atoi (argv[3]), std::atoi (argv[4]))
             : (isWait || (isShot ? screenshot (display, window, argv[3]) : requestClose (display, window))))
        status = 0;
    else
        std::fprintf (stderr, "x-window: %s failed\n", argv[1]);
    XCloseDisplay (display);
    return status;
}
