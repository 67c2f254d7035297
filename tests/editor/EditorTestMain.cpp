#include "platform/X11WindowManagerAtoms.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

void prepareXForTests();

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    prepareXForTests();
    // As on a desktop where a window manager has run: the windows carry WM_PROTOCOLS, so a
    // window manager that a test starts can talk to them.
    X11WindowManagerAtoms::prepare();

    // The theme is read once per process from the application-data folder: point that
    // folder at a temporary one before anything reads it, for the whole run.
    vt::TempAppData appData;
    // A home of its own too: what opens in the home folder (file choosers) never reads the
    // user's.
    const auto home = juce::File::createTempFile ("editor-test-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
