/*
 * Runs X11GlobalKeySource against a private virtual X server and checks that it sees keys typed
 * into another client's window without keeping them from that client. ScopedXvfb starts the server
 * and points DISPLAY at it, OtherProgram takes the focus and types through XTest, and pumpUntil
 * dispatches the source's events until an expected result shows. The server has to be up before
 * either client connects. The second test takes the same path through the hotkey engine, from a
 * learned key to a parameter value.
 */
#include "support/TestSupport.h"
#include "control/HotkeyLearnEngine.h"
#include "platform/X11GlobalKeySource.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// JUCE's codes, taken before X11's headers turn KeyPress into a macro.
const int juceF1 = juce::KeyPress::F1Key;
const int juceLeft = juce::KeyPress::leftKey;
constexpr int juceShift = juce::ModifierKeys::shiftModifier;
} // namespace

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace
{
// Keeps the macro's value before the #undef below, which makes the name juce::KeyPress usable
// again.
constexpr int xKeyPressEvent = KeyPress;
} // namespace

#undef KeyPress
#undef KeyRelease

namespace
{
/** A private virtual X server for one test; DISPLAY points at it while the object lives.
    Empty name when Xvfb is not installed or does not start. It takes a high display number:
    a program started without DISPLAY connects to :0, so a server there that comes and goes
    would break other tests running at the same time. */
class ScopedXvfb
{
public:
    ScopedXvfb()
    {
        if (::access ("/usr/bin/Xvfb", X_OK) != 0)
            return;

        // The process id spreads test processes over 400 to 799: id 1234 starts at 434 and tries
        // up to 453.
        const int first = 400 + (int) (::getpid() % 400);
        for (int number = first; number < first + 20 && name.isEmpty(); ++number)
            if (! juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists())
                tryStart (number);

        if (name.isEmpty())
            return;

        if (const char* d = std::getenv ("DISPLAY"))
            previousDisplay = d;
        ::setenv ("DISPLAY", name.toRawUTF8(), 1);
    }

    ~ScopedXvfb()
    {
        if (name.isNotEmpty())
        {
            if (previousDisplay.isNotEmpty())
                ::setenv ("DISPLAY", previousDisplay.toRawUTF8(), 1);
            else
                ::unsetenv ("DISPLAY");
        }

        if (pid > 0)
        {
            ::kill (pid, SIGTERM);
            int status = 0;
            ::waitpid (pid, &status, 0);
        }
    }

    juce::String name;

private:
    void tryStart (int number)
    {
        int fds[2];
        if (::pipe (fds) != 0)
            return;

        // Both texts are built before fork, because the child of a threaded process should not
        // allocate before it calls exec.
        const auto displayText = ":" + std::to_string (number);
        const auto fdText = std::to_string (fds[1]);
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::close (fds[0]);
            const int devNull = ::open ("/dev/null", O_RDWR);
            ::dup2 (devNull, 0);
            ::dup2 (devNull, 1);
            ::dup2 (devNull, 2);
            ::execl ("/usr/bin/Xvfb", "Xvfb", displayText.c_str(), "-displayfd", fdText.c_str(), "-nolisten", "tcp",
                     "-screen", "0", "320x240x24", (char*) nullptr);
            ::_exit (127);
        }

        ::close (fds[1]);
        if (child < 0)
        {
            ::close (fds[0]);
            return;
        }

        // The server writes its display number once it accepts connections; a server that
        // cannot take the number exits, which closes the pipe.
        std::string written;
        pollfd pfd { fds[0], POLLIN, 0 };
        // Each byte gets up to 10 s. If the server exits, read returns 0, because the parent has
        // closed its own copy of the write end, and the loop ends.
        while (::poll (&pfd, 1, 10000) > 0)
        {
            char c = 0;
            if (::read (fds[0], &c, 1) != 1 || c == '\n')
                break;
            written += c;
        }
        ::close (fds[0]);

        // Display :434 has to announce itself as "434"; any other text, or none after a timeout,
        // leads to the child being stopped and reaped below.
        if (written == std::to_string (number))
        {
            pid = child;
            name = displayText;
            return;
        }

        ::kill (child, SIGTERM);
        int status = 0;
        ::waitpid (child, &status, 0);
    }

    // Stays -1 until a server is accepted. The destructor's check for a positive id matters, since
    // kill with -1 signals every process it may reach.
    pid_t pid = -1;
    juce::String previousDisplay;
};

// Xlib's default handler ends the process on a protocol error; this one lets the test go on to its
// own checks.
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

/** Another X client with a focused window of its own, typing through XTest. */
struct OtherProgram
{
    explicit OtherProgram (const juce::String& displayName)
    {
        display = XOpenDisplay (displayName.toRawUTF8());
        if (display == nullptr)
            return;

        int event = 0, error = 0, major = 0, minor = 0;
        hasXTest = XTestQueryExtension (display, &event, &error, &major, &minor);

        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 40, 40, 0, 0, 0);
        XSelectInput (display, window, KeyPressMask);
        XMapWindow (display, window);
        // X refuses the focus for a window that is not viewable yet, so the mapping is pushed
        // through first.
        XSync (display, False);
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        XSync (display, False);
    }

    ~OtherProgram()
    {
        if (display != nullptr)
        {
            XDestroyWindow (display, window);
            XCloseDisplay (display);
        }
    }

    void type (KeySym sym, bool down)
    {
        // XTest works with keycodes, so the keysym is looked up in the display's key map. The last
        // argument is a delay, and CurrentTime is 0: send at once.
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, sym), down ? True : False, CurrentTime);
        XSync (display, False);
    }

    int countKeyPressesReceived()
    {
        int presses = 0;
        // Empties the queue, so a second call would count only presses that came after the first.
        while (XPending (display) > 0)
        {
            XEvent e;
            XNextEvent (display, &e);
            if (e.type == xKeyPressEvent)
                ++presses;
        }
        return presses;
    }

    Display* display = nullptr;
    Window window = 0;
    bool hasXTest = false;
};

template <typename Condition>
void pumpUntil (X11GlobalKeySource& source, Condition done)
{
    // Gives up after 3 s without reporting it, so callers check the result themselves.
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    while (! done() && juce::Time::getMillisecondCounter() < end)
    {
        source.dispatchPendingEvents();
        juce::Thread::sleep (5);
    }
}
} // namespace

TEST (X11GlobalKeySourceTest, ObservesAnotherProgramsKeysWithoutTakingThem)
{
    ScopedXvfb xvfb;
    if (xvfb.name.isEmpty())
        GTEST_SKIP() << "Xvfb is not available";

    auto* previousHandler = XSetErrorHandler (ignoreXErrors);
    {
        // Declared inside the block, so its display connection closes while the tolerant error
        // handler is still set.
        OtherProgram other (xvfb.name);
        ASSERT_NE (other.display, nullptr);
        ASSERT_TRUE (other.hasXTest);

        std::vector<GlobalKeySource::KeyEvent> events;
        X11GlobalKeySource source;
        ASSERT_TRUE (source.start ([&] (const GlobalKeySource::KeyEvent& e) { events.push_back (e); }));
        EXPECT_TRUE (source.isRunning());

        other.type (XK_Shift_L, true);
        other.type (XK_a, true);
        pumpUntil (source, [&] { return events.size() >= 1; });
        ASSERT_EQ (events.size(), 1u) << "a lone modifier is not a key press";
        // The lower-case keysym comes out as an upper-case key code; Shift shows only in the
        // modifiers.
        EXPECT_EQ (events[0].keyCode, 'A');
        EXPECT_EQ (events[0].modifiers, juceShift);
        EXPECT_TRUE (events[0].isDown);
        EXPECT_TRUE (source.isKeyDown ('A'));

        other.type (XK_a, false);
        other.type (XK_Shift_L, false);
        pumpUntil (source, [&] { return events.size() >= 2; });
        ASSERT_EQ (events.size(), 2u);
        EXPECT_FALSE (events[1].isDown);
        EXPECT_EQ (events[1].keyCode, 'A');
        EXPECT_FALSE (source.isKeyDown ('A'));

        for (auto sym : { XK_F1, XK_Left })
        {
            other.type (sym, true);
            other.type (sym, false);
        }
        // Two keys with a press and a release each add 4 events to the 2 before, so F1 goes down
        // at index 2 and Left at index 4.
        pumpUntil (source, [&] { return events.size() >= 6; });
        ASSERT_EQ (events.size(), 6u);
        EXPECT_EQ (events[2].keyCode, juceF1);
        EXPECT_EQ (events[4].keyCode, juceLeft);
        EXPECT_EQ (events[4].modifiers, 0);

        // Shift, a, F1 and Left all still reached the program that has the focus.
        EXPECT_EQ (other.countKeyPressesReceived(), 4);

        source.stop();
        EXPECT_FALSE (source.isRunning());
    }
    XSetErrorHandler (previousHandler);
}

TEST (X11GlobalKeySourceTest, AKeyLearnedInTheEditorFiresFromAnotherProgram)
{
    ScopedXvfb xvfb;
    if (xvfb.name.isEmpty())
        GTEST_SKIP() << "Xvfb is not available";

    auto* previousHandler = XSetErrorHandler (ignoreXErrors);
    {
        vt::TempAppData appData;
        auto p = vt::makeProcessor();
        auto& engine = p->getHotkeyLearnEngine();
        X11GlobalKeySource* source = nullptr;
        engine.setKeySourceFactory ([&]
        {
            auto s = std::make_unique<X11GlobalKeySource>();
            // The returned unique_ptr passes ownership on; this plain pointer stays only to pump
            // the source, and is not used once the hotkeys are switched off.
            source = s.get();
            return s;
        });

        // Learning first ties F1 to the parameter through an ordinary key press; the global layer
        // has to find that binding afterwards.
        engine.startLearningForParameter ("global_voice_mute");
        ASSERT_TRUE (engine.handleKeyPress (juce::KeyPress (juceF1), p->getValueTreeState()));

        // Makes the engine call the factory, so the factory has to be installed before this and
        // source is set once it returns.
        p->setGlobalHotkeysEnabled (true);
        ASSERT_NE (source, nullptr);
        ASSERT_TRUE (engine.isGlobalLayerAvailable());

        OtherProgram other (xvfb.name);
        ASSERT_NE (other.display, nullptr);
        auto* mute = p->getValueTreeState().getParameter ("global_voice_mute");
        other.type (XK_F1, true);
        other.type (XK_F1, false);
        pumpUntil (*source, [&] { return mute->getValue() > 0.5f; });
        EXPECT_EQ (mute->getValue(), 1.0f);

        p->setGlobalHotkeysEnabled (false);
        EXPECT_FALSE (engine.isGlobalLayerAvailable());
    }
    XSetErrorHandler (previousHandler);
}
