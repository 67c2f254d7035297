#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <vector>

struct JackLibrary;

/** The standalone program's audio device on a JACK server, with its MIDI input in the same
    JACK client.

    JUCE's own JACK device has no MIDI, so the program used to read JACK MIDI through a
    second client of its own. Every client in the graph is woken in every cycle, and at
    periods of 64 or 32 frames (1.3 or 0.7 ms) the second wake-up, on a server and a program
    without real-time priority, often came too late: most xruns were put down to it. Here one
    client carries the audio ports and the MIDI port "midi_in": each cycle first hands the
    cycle's MIDI events to the collector the audio callback drains, then runs the callback,
    on the one thread JACK wakes. That thread asks for a short scheduler slice
    (LowLatencyThread): without real-time priority it then runs as soon as it is woken.

    Ports are "in_<n>" and "out_<n>" as with JUCE's device (so patchbays and saved
    connections stay), and are connected to the chosen devices' ports like JUCE does. No
    server is ever started. Create, open, start, stop and close on the message thread. */
class JackAudioDevice : public juce::AudioIODevice,
                        private juce::AsyncUpdater
{
public:
    /** Opens the client (not yet active). midiTarget may be null (no MIDI port); it must
        outlive this device. */
    JackAudioDevice (const juce::String& clientName, const juce::String& inputDeviceName,
                     const juce::String& outputDeviceName, juce::MidiMessageCollector* midiTarget);
    ~JackAudioDevice() override;

    juce::StringArray getOutputChannelNames() override { return outputChannelNames; }
    juce::StringArray getInputChannelNames() override { return inputChannelNames; }
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override;

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return active; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return lastError; }

    int getCurrentBufferSizeSamples() override;
    double getCurrentSampleRate() override;
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
    int getXRunCount() const noexcept override { return xruns.load(); }

    const juce::String& getInputDeviceName() const noexcept { return inputDevice; }
    const juce::String& getOutputDeviceName() const noexcept { return outputDevice; }

    /** "client:midi_in" as JACK names it; empty without a MIDI port or while closed. */
    juce::String getMidiPortName() const;

private:
    static int processCallback (unsigned int numFrames, void* self);
    static int xrunCallback (void* self);
    static int bufferSizeCallback (unsigned int numFrames, void* self);
    static void shutdownCallback (void* self);
    void process (unsigned int numFrames);
    void readMidi (unsigned int numFrames);
    void handleAsyncUpdate() override;

    const JackLibrary* jack = nullptr;
    void* client = nullptr;
    juce::MidiMessageCollector* collector = nullptr;
    juce::String inputDevice, outputDevice;
    juce::StringArray inputChannelNames, outputChannelNames;   // the devices' port names, short
    juce::StringArray inputPortsToConnect, outputPortsToConnect; // the same, in full
    std::vector<void*> inputPorts, outputPorts;                // ours, one per channel
    void* midiPort = nullptr;
    juce::BigInteger activeInputs, activeOutputs;
    std::vector<const float*> inputData;  // the active channels of one cycle
    std::vector<float*> outputData;
    bool active = false;
    int startedBufferSize = 0; // the period the callback was last started with
    double sampleRate = 0.0;   // the server's, read when opening
    unsigned int slicedPeriod = 0; // the period the process thread's slice was asked for (process thread only)
    juce::String lastError;

    juce::CriticalSection callbackLock; // start and stop against the process callback
    juce::AudioIODeviceCallback* callback = nullptr;
    std::atomic<int> xruns { 0 };
    std::atomic<bool> bufferSizeChanged { false }, serverGone { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JackAudioDevice)
};
