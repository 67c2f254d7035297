#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

void prepareXForTests();

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    prepareXForTests();

    // The theme is read once per process from the application-data folder: point that
    // folder at a temporary one before anything reads it, for the whole run.
    vt::TempAppData appData;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return result;
}
