#include "platform/X11GlobalKeySource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/keysym.h>

// The mapping comes before Xlib's headers: X.h defines KeyPress as a macro.
int X11GlobalKeySource::modifierBitFromKeysym (unsigned long keysym)
{
    switch (keysym)
    {
        case XK_Shift_L: case XK_Shift_R:     return juce::ModifierKeys::shiftModifier;
        case XK_Control_L: case XK_Control_R: return juce::ModifierKeys::ctrlModifier;
        case XK_Alt_L: case XK_Alt_R:
        case XK_Meta_L: case XK_Meta_R:       return juce::ModifierKeys::altModifier;
        default:                              return 0;
    }
}

int X11GlobalKeySource::keyCodeFromKeysym (unsigned long sym)
{
    // Printable Latin-1 symbols are their own characters, which is what JUCE reports.
    if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff))
        return (int) sym;

    // Unicode symbols carry the code point.
    if ((sym & 0xff000000) == 0x01000000)
        return (int) (sym & 0x00ffffff);

    if (sym >= XK_F1 && sym <= XK_F35)
    {
        static const int fKeys[] = {
            juce::KeyPress::F1Key,  juce::KeyPress::F2Key,  juce::KeyPress::F3Key,  juce::KeyPress::F4Key,
            juce::KeyPress::F5Key,  juce::KeyPress::F6Key,  juce::KeyPress::F7Key,  juce::KeyPress::F8Key,
            juce::KeyPress::F9Key,  juce::KeyPress::F10Key, juce::KeyPress::F11Key, juce::KeyPress::F12Key,
            juce::KeyPress::F13Key, juce::KeyPress::F14Key, juce::KeyPress::F15Key, juce::KeyPress::F16Key,
            juce::KeyPress::F17Key, juce::KeyPress::F18Key, juce::KeyPress::F19Key, juce::KeyPress::F20Key,
            juce::KeyPress::F21Key, juce::KeyPress::F22Key, juce::KeyPress::F23Key, juce::KeyPress::F24Key,
            juce::KeyPress::F25Key, juce::KeyPress::F26Key, juce::KeyPress::F27Key, juce::KeyPress::F28Key,
            juce::KeyPress::F29Key, juce::KeyPress::F30Key, juce::KeyPress::F31Key, juce::KeyPress::F32Key,
            juce::KeyPress::F33Key, juce::KeyPress::F34Key, juce::KeyPress::F35Key
        };
        return fKeys[sym - XK_F1];
    }

    switch (sym)
    {
        case XK_Left:  case XK_KP_Left:      return juce::KeyPress::leftKey;
        case XK_Right: case XK_KP_Right:     return juce::KeyPress::rightKey;
        case XK_Up:    case XK_KP_Up:        return juce::KeyPress::upKey;
        case XK_Down:  case XK_KP_Down:      return juce::KeyPress::downKey;
        case XK_Page_Up: case XK_KP_Page_Up:     return juce::KeyPress::pageUpKey;
        case XK_Page_Down: case XK_KP_Page_Down: return juce::KeyPress::pageDownKey;
        case XK_Home:  case XK_KP_Home:      return juce::KeyPress::homeKey;
        case XK_End:   case XK_KP_End:       return juce::KeyPress::endKey;
        case XK_Delete: case XK_KP_Delete:   return juce::KeyPress::deleteKey;
        case XK_Insert: case XK_KP_Insert:   return juce::KeyPress::insertKey;
        case XK_Tab:   case XK_ISO_Left_Tab: return juce::KeyPress::tabKey;
        case XK_Return: case XK_KP_Enter:    return juce::KeyPress::returnKey;
        case XK_Escape:                      return juce::KeyPress::escapeKey;
        case XK_BackSpace:                   return juce::KeyPress::backspaceKey;
        case XK_KP_Space:                    return juce::KeyPress::spaceKey;
        case XK_KP_Add:      return '+';
        case XK_KP_Subtract: return '-';
        case XK_KP_Divide:   return '/';
        case XK_KP_Multiply: return '*';
        case XK_KP_Decimal:  return '.';
        default: break;
    }

    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return (int) ('0' + (sym - XK_KP_0));

    return 0;
}

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <unistd.h>

namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }

// Set while opening the display: an X error then means "no global keys", not a crash.
int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

X11GlobalKeySource::X11GlobalKeySource() = default;

X11GlobalKeySource::~X11GlobalKeySource()
{
    stop();
}

bool X11GlobalKeySource::start (Callback newCallback)
{
    stop();

    const char* displayName = std::getenv ("DISPLAY");
    if (displayName == nullptr || *displayName == 0)
        return false;

    auto* dpy = XOpenDisplay (nullptr);
    if (dpy == nullptr)
        return false;

    // Announcing 2.2 (not 2.0) makes the server send raw events even while another
    // client holds a keyboard grab (an open menu, a full-screen game).
    int event = 0, error = 0, opcode = 0, major = 2, minor = 2;
    if (! XQueryExtension (dpy, "XInputExtension", &opcode, &event, &error)
        || XIQueryVersion (dpy, &major, &minor) != Success)
    {
        XCloseDisplay (dpy);
        return false;
    }

    unsigned char maskBits[XIMaskLen (XI_LASTEVENT)] = {};
    XISetMask (maskBits, XI_RawKeyPress);
    XISetMask (maskBits, XI_RawKeyRelease);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = (int) sizeof (maskBits);
    mask.mask = maskBits;

    auto* previousHandler = XSetErrorHandler (ignoreXError);
    const auto status = XISelectEvents (dpy, DefaultRootWindow (dpy), &mask, 1);
    XSync (dpy, False);
    XSetErrorHandler (previousHandler);

    if (status != Success)
    {
        XCloseDisplay (dpy);
        return false;
    }

    display = dpy;
    xiOpcode = opcode;
    callback = std::move (newCallback);
    downKeys.fill (0);
    downModifiers.fill (0);
    startTimer (10);
    return true;
}

void X11GlobalKeySource::stop()
{
    stopTimer();
    callback = nullptr;

    if (display != nullptr)
    {
        XCloseDisplay (asDisplay (display));
        display = nullptr;
    }

    downKeys.fill (0);
    downModifiers.fill (0);
}

bool X11GlobalKeySource::isKeyDown (int keyCode) const
{
    if (keyCode == 0)
        return false;

    for (auto k : downKeys)
        if (k == keyCode)
            return true;

    return false;
}

void X11GlobalKeySource::dispatchPendingEvents()
{
    auto* dpy = asDisplay (display);
    if (dpy == nullptr)
        return;

    while (display != nullptr && XPending (dpy) > 0)
    {
        XEvent ev;
        XNextEvent (dpy, &ev);

        if (ev.xcookie.type != GenericEvent || ev.xcookie.extension != xiOpcode)
            continue;

        if (! XGetEventData (dpy, &ev.xcookie))
            continue;

        const int type = ev.xcookie.evtype;
        if (type == XI_RawKeyPress || type == XI_RawKeyRelease)
        {
            const auto* raw = static_cast<const XIRawEvent*> (ev.xcookie.data);
            const int xKeyCode = raw->detail;
            XFreeEventData (dpy, &ev.xcookie);
            handleRawKey (xKeyCode, type == XI_RawKeyPress); // may stop us: check display again
            continue;
        }

        XFreeEventData (dpy, &ev.xcookie);
    }
}

void X11GlobalKeySource::handleRawKey (int xKeyCode, bool isDown)
{
    if (xKeyCode < 0 || xKeyCode >= (int) downKeys.size())
        return;

    auto* dpy = asDisplay (display);
    const auto baseSym = XkbKeycodeToKeysym (dpy, (KeyCode) xKeyCode, 0, 0);

    if (const int bit = modifierBitFromKeysym (baseSym))
    {
        downModifiers[(size_t) xKeyCode] = isDown ? bit : 0;
        return;
    }

    int modifiers = 0;
    for (auto m : downModifiers)
        modifiers |= m;

    if (! isDown)
    {
        const int keyCode = downKeys[(size_t) xKeyCode];
        downKeys[(size_t) xKeyCode] = 0;
        if (keyCode != 0 && callback)
            callback ({ keyCode, modifiers, false });
        return;
    }

    // The symbol at the shift level, as JUCE takes it for its own windows ('A' with Shift).
    auto sym = XkbKeycodeToKeysym (dpy, (KeyCode) xKeyCode, 0, (modifiers & 1) != 0 ? 1 : 0);
    if (sym == NoSymbol)
        sym = baseSym;

    const int keyCode = keyCodeFromKeysym (sym);
    if (keyCode == 0)
        return;

    downKeys[(size_t) xKeyCode] = keyCode;

    if (isOwnWindowActive())
        return;

    if (callback)
        callback ({ keyCode, modifiers, true });
}

bool X11GlobalKeySource::isOwnWindowActive() const
{
    if (juce::Process::isForegroundProcess() && juce::ComponentPeer::getNumPeers() > 0)
        return true;

    auto* dpy = asDisplay (display);
    const auto activeAtom = XInternAtom (dpy, "_NET_ACTIVE_WINDOW", True);
    const auto pidAtom = XInternAtom (dpy, "_NET_WM_PID", True);
    if (activeAtom == None || pidAtom == None)
        return false;

    auto readWindowProperty = [dpy] (Window w, Atom property, Atom type, unsigned long& out)
    {
        Atom actualType = None;
        int actualFormat = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        const bool ok = XGetWindowProperty (dpy, w, property, 0, 1, False, type, &actualType, &actualFormat,
                                            &count, &remaining, &data) == Success
                     && data != nullptr && count == 1 && actualFormat == 32;
        if (ok)
            out = *reinterpret_cast<unsigned long*> (data);
        if (data != nullptr)
            XFree (data);
        return ok;
    };

    auto* previousHandler = XSetErrorHandler (ignoreXError);
    unsigned long active = 0, pid = 0;
    const bool own = readWindowProperty (DefaultRootWindow (dpy), activeAtom, XA_WINDOW, active) && active != 0
                  && readWindowProperty ((Window) active, pidAtom, XA_CARDINAL, pid)
                  && pid == (unsigned long) getpid();
    XSync (dpy, False);
    XSetErrorHandler (previousHandler);
    return own;
}
