// Kept apart from the tests: Xlib's macros clash with C++ headers.
#include <X11/Xlib.h>

namespace
{
// Xvfb without a window manager answers some window-manager requests with errors that
// are harmless here; X's default handler would end the process.
int ignoreXError (Display*, XErrorEvent*) { return 0; }
}

void prepareXForTests()
{
    XInitThreads();
    XSetErrorHandler (ignoreXError);
}
