#include "platform/X11WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <mutex>

namespace
{
std::mutex connectionLock;
Display* heldConnection = nullptr;
} // namespace

bool X11WindowManagerAtoms::prepare()
{
    static bool prepared = false;
    static std::once_flag once;
    std::call_once (once, []
    {
        const char* displayName = std::getenv ("DISPLAY");
        if (displayName == nullptr || *displayName == 0)
            return;

        // JUCE turns on Xlib's thread support before its first connection; so does this one.
        XInitThreads();
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        constexpr int count = (int) (sizeof (names) / sizeof (names[0]));
        char* list[count];
        for (int i = 0; i < count; ++i)
            list[i] = const_cast<char*> (names[i]);
        Atom atoms[count] {};
        // Created (only_if_exists False): an atom lives as long as the server.
        prepared = XInternAtoms (display, list, count, False, atoms) != 0;
        XSync (display, False);
        const std::lock_guard<std::mutex> held (connectionLock);
        heldConnection = display;
    });
    return prepared;
}

void X11WindowManagerAtoms::release()
{
    const std::lock_guard<std::mutex> held (connectionLock);
    if (heldConnection != nullptr)
        XCloseDisplay (heldConnection);
    heldConnection = nullptr;
}
