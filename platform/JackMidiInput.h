#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

/** A MIDI input port on a running JACK server, for the standalone program.

    JUCE's JACK audio device has no MIDI, and its MIDI inputs on Linux are ALSA
    sequencer ports only, so a program whose audio runs through JACK would see none of
    the MIDI routed to it there. This opens a JACK client of its own with one MIDI
    input port and hands every event, stamped with the time it was received, to a
    MidiMessageCollector (the one the standalone's audio player drains each block).

    libjack is loaded at run time, as JUCE's own JACK device does: the program starts
    and runs without JACK installed. No server is ever started: when none is running
    (or libjack is missing) the input stays closed and does nothing.

    The collector must outlive this object (the destructor closes the client, after
    which no JACK thread touches it). Create and destroy on the message thread. */
class JackMidiInput
{
public:
    /** Opens the client and its port "in"; a name already taken gets a suffix from JACK. */
    JackMidiInput (juce::MidiMessageCollector& target, const juce::String& clientName);
    ~JackMidiInput();

    bool isOpen() const noexcept { return client != nullptr; }

    /** "client:port" as JACK names it, empty when closed. */
    juce::String getPortName() const;

    /** Events handed over so far (any thread). */
    int getNumEventsReceived() const noexcept { return eventsReceived.load(); }

private:
    struct Api;
    static int processCallback (unsigned int numFrames, void* self);
    static void shutdownCallback (void* self);
    void process (unsigned int numFrames);

    juce::MidiMessageCollector& collector;
    const Api* api = nullptr;
    void* client = nullptr;
    void* port = nullptr;
    std::atomic<int> eventsReceived { 0 };
    std::atomic<bool> serverGone { false }; // the server went away under the client (it never comes back)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JackMidiInput)
};
