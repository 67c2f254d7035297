#include "platform/JackMidiInput.h"

#include <gtest/gtest.h>

#include <cstdlib>

// With no JACK server the standalone must start as usual: the input stays closed, never
// starts a server of its own, and closes without touching the collector.
TEST (JackMidiInputTest, StaysClosedWithoutAServer)
{
    const juce::String server = "vorlan-no-such-server-" + juce::String (juce::Random::getSystemRandom().nextInt64());
    setenv ("JACK_DEFAULT_SERVER", server.toRawUTF8(), 1);

    juce::MidiMessageCollector collector;
    {
        JackMidiInput input (collector, "VORLAN MIDI test");
        EXPECT_FALSE (input.isOpen());
        EXPECT_TRUE (input.getPortName().isEmpty());
        EXPECT_EQ (input.getNumEventsReceived(), 0);
    }
    unsetenv ("JACK_DEFAULT_SERVER");
}
