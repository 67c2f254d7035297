#include "platform/X11DisplayLoss.h"

#include <X11/Xlib.h>

#include <atomic>

namespace
{
std::function<void()>& action()
{
    static std::function<void()> lastAction;
    return lastAction;
}

XIOErrorHandler previousHandler = nullptr;
std::atomic<bool> ran { false };

extern "C" int onDisplayLost (Display* display);
extern "C" int onDisplayLost (Display* display)
{
    if (! ran.exchange (true) && action())
        action()();

    return previousHandler != nullptr ? previousHandler (display) : 0;
}
} // namespace

void X11DisplayLoss::install (std::function<void()> lastAction)
{
    action() = std::move (lastAction);
    auto* previous = XSetIOErrorHandler (onDisplayLost);
    if (previous != onDisplayLost)
        previousHandler = previous;
}

void X11DisplayLoss::clear()
{
    action() = nullptr;
}
