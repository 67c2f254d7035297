// The standalone program's JACK device: one client carrying the audio ports and the MIDI
// input, on a private JACK server with the dummy backend (no sound card, no real-time
// privileges), and its behaviour where no server runs.

#include "platform/JackAudioDevice.h"
#include "platform/JackAudioDeviceType.h"
#include "platform/JackLibrary.h"
#include "platform/LowLatencyThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace
{
/** JACK_DEFAULT_SERVER set for the test's lifetime, restored afterwards. */
struct ServerName
{
    explicit ServerName (const juce::String& name)
    {
        if (const char* old = std::getenv ("JACK_DEFAULT_SERVER"))
            previous = old;
        setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
    }
    ~ServerName()
    {
        if (previous.isNotEmpty())
            setenv ("JACK_DEFAULT_SERVER", previous.toRawUTF8(), 1);
        else
            unsetenv ("JACK_DEFAULT_SERVER");
    }
    juce::String previous;
};

// A random 64-bit suffix keeps runs at the same time off each other's server and gives the
// no-server test a name that nothing answers to.
juce::String uniqueServerName()
{
    return "vorlan-device-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
}

/** Counts blocks and the MIDI the collector hands each block, as the standalone's player does. */
struct Receiver : juce::AudioIODeviceCallback
{
    explicit Receiver (juce::MidiMessageCollector& c) : collector (c) {}
    juce::MidiMessageCollector& collector;
    juce::MidiBuffer midi;
    // Written on the audio thread and read by the test, hence atomic. The -1 lies outside the MIDI
    // range 0 to 127, so it cannot be taken for a received value.
    std::atomic<int> blocks { 0 }, controllers { 0 }, lastValue { -1 }, inputs { 0 }, outputs { 0 }, threadId { 0 };
    std::atomic<bool> started { false };

    void audioDeviceIOCallbackWithContext (const float* const*, int numInputs, float* const* out, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        threadId = (int) syscall (SYS_gettid);
        inputs = numInputs;
        outputs = numOutputs;
        collector.removeNextBlockOfMessages (midi, numSamples);
        for (const auto m : midi)
            if (m.getMessage().isControllerOfType (7))
            {
                ++controllers;
                lastValue = m.getMessage().getControllerValue();
            }
        // The collector adds to the buffer, so events left in it would be counted again in the
        // next block.
        midi.clear();
        for (int ch = 0; ch < numOutputs; ++ch)
            juce::FloatVectorOperations::fill (out[ch], 0.25f, numSamples);
        // Raised last: once the test sees a block counted, the channel counts and thread id of
        // that block are stored.
        ++blocks;
    }
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        // The collector turns arrival times into sample positions, so it needs the rate before the
        // first block is taken from it.
        collector.reset (device->getCurrentSampleRate());
        midi.ensureSize (1024);
        started = true;
    }
    void audioDeviceStopped() override { started = false; }
};

// Tests the condition every 20 ms and once more after the last sleep, so a change during that
// sleep still counts. Only the sleeps add up to the timeout; time spent inside the condition comes
// on top.
template <typename Condition>
bool waitFor (Condition condition, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 20)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return condition();
}
} // namespace

TEST (JackAudioDeviceTest, WithoutAServerThereIsNoDeviceAndNoneIsStarted)
{
    ServerName server (uniqueServerName());
    juce::MidiMessageCollector collector;
    JackAudioDeviceType type ("VORLAN test", &collector);
    EXPECT_TRUE (type.getDeviceNames (true).isEmpty());
    EXPECT_TRUE (type.getDeviceNames (false).isEmpty());
    EXPECT_EQ (type.createDevice ("system", "system"), nullptr);

    JackAudioDevice device ("VORLAN test", "system", "system", &collector);
    EXPECT_FALSE (device.open (3, 3, 48000.0, 64).isEmpty());
    EXPECT_FALSE (device.isOpen());
    EXPECT_TRUE (device.getMidiPortName().isEmpty());
}

TEST (JackAudioDeviceTest, OneClientCarriesTheAudioAndTheMidiOfEachCycle)
{
    const auto* jack = JackLibrary::get();
    if (jack == nullptr || ! juce::File ("/usr/bin/jackd").existsAsFile())
        GTEST_SKIP() << "no JACK here";

    const auto name = uniqueServerName();
    // Set before the server and the clients start; being declared before stopServer, it is
    // restored only after the server has stopped.
    ServerName serverName (name);
    // The server is stopped with SIGTERM: killed outright it would leave its entry in
    // JACK's shared registry, which holds only a few servers.
    std::vector<std::string> args { "jackd", "-n", name.toStdString(), "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256" };
    // Holds pointers into the strings of args, so args must stay unchanged until the spawn; the
    // closing null ends the list.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init (&quiet);
    posix_spawn_file_actions_addopen (&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t serverPid = 0;
    // Returns the error number itself, with 0 for success. The file actions are freed before the
    // result is asserted, so a failure does not leak them.
    const int spawned = posix_spawnp (&serverPid, "jackd", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&quiet);
    ASSERT_EQ (spawned, 0);
    // A destructor does the stopping because a failed ASSERT returns from the test at once.
    struct StopServer
    {
        pid_t pid;
        ~StopServer()
        {
            ::kill (pid, SIGTERM);
            int status = 0;
            // waitpid gives 0 while the server still runs. When it has been reaped here, the next
            // call fails with -1, not 0, so the SIGKILL branch is skipped.
            for (int waited = 0; waited < 5000 && waitpid (pid, &status, WNOHANG) == 0; waited += 20)
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
            if (waitpid (pid, &status, WNOHANG) == 0)
            {
                ::kill (pid, SIGKILL);
                waitpid (pid, &status, 0);
            }
        }
    } stopServer { serverPid };
    jack_client_t* sender = nullptr;
    // The server needs time to accept clients, so opening is retried for up to 10 s of sleeps;
    // JackNoStartServer keeps the library from starting another server meanwhile.
    ASSERT_TRUE (waitFor ([&] { return (sender = jack->clientOpen ("vorlan_test_sender", JackNoStartServer, nullptr)) != nullptr; }, 10000))
        << "the private server did not start";

    {
        juce::MidiMessageCollector collector;
        JackAudioDeviceType type ("VORLAN test", &collector);
        ASSERT_TRUE (type.getDeviceNames (true).contains ("system"));
        ASSERT_TRUE (type.getDeviceNames (false).contains ("system"));
        std::unique_ptr<juce::AudioIODevice> device (type.createDevice ("system", "system"));
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getInputChannelNames(), juce::StringArray ({ "capture_1", "capture_2" }));
        EXPECT_EQ (device->getAvailableBufferSizes(), juce::Array<int> { 256 });
        // Each 3 is a bit mask, binary 11, for channels 0 and 1. Asking for 44100 and 512 is no
        // error, though the server runs at 48000 and 256.
        EXPECT_EQ (device->open (3, 3, 44100.0, 512), juce::String()) << "the server's rate and period are taken";
        EXPECT_EQ (device->getCurrentSampleRate(), 48000.0);
        EXPECT_EQ (type.getIndexOfDevice (device.get(), true), type.getDeviceNames (true).indexOf ("system"));

        Receiver receiver (collector);
        device->start (&receiver);
        ASSERT_TRUE (waitFor ([&] { return receiver.blocks.load() > 10; }, 5000));
        EXPECT_EQ (receiver.inputs.load(), 2);
        EXPECT_EQ (receiver.outputs.load(), 2);
        // The server runs without real-time priority: the thread it wakes asks for a short
        // slice (a 256-frame period gets the longest, 1 ms; 0 where the kernel has none).
        const auto slice = LowLatencyThread::sliceOf ((pid_t) receiver.threadId.load());
        EXPECT_TRUE (slice == 1'000'000 || slice == 0) << slice;

        // The device's client has the MIDI port; no second client exists.
        const auto midiPort = dynamic_cast<JackAudioDevice&> (*device).getMidiPortName();
        EXPECT_EQ (midiPort, "VORLAN test:midi_in");
        const char** clients = jack->getPorts (sender, "^VORLAN test MIDI", nullptr, 0);
        EXPECT_EQ (clients, nullptr);
        if (clients != nullptr)
            jack->free (clients);
        // Connected to the server's ports as JUCE's device does.
        const char** fed = jack->getPorts (sender, "^VORLAN test:in_", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
        ASSERT_NE (fed, nullptr);
        jack->free (fed);

        // A controller sent into the MIDI port reaches the audio callback's collector.
        struct Sender { jack_port_t* port = nullptr; std::atomic<int> toSend { 0 }; } s;
        s.port = jack->portRegister (sender, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        ASSERT_NE (s.port, nullptr);
        // JACK takes a process callback only while the client is inactive, and the port must exist
        // before the callback uses it, so both come before activate.
        jack->setProcessCallback (sender, [] (jack_nframes_t n, void* arg)
        {
            auto& me = *static_cast<Sender*> (arg);
            void* buffer = jack_port_get_buffer (me.port, n);
            // JACK wants a MIDI output buffer cleared in each cycle before events are written to
            // it.
            jack_midi_clear_buffer (buffer);
            // A controller message on the first MIDI channel: controller 7, the one Receiver
            // counts, with value 99.
            const unsigned char cc[3] { 0xb0, 7, 99 };
            // At most one event per cycle, at frame 5 of 256, and the count drops only after a
            // successful write: three events take three cycles or more.
            if (me.toSend.load() > 0 && jack_midi_event_write (buffer, 5, cc, 3) == 0)
                --me.toSend;
            return 0;
        }, &s);
        ASSERT_EQ (jack->activate (sender), 0);
        ASSERT_EQ (jack->connect (sender, jack->portName (s.port), midiPort.toRawUTF8()), 0);
        s.toSend = 3;
        EXPECT_TRUE (waitFor ([&] { return receiver.controllers.load() >= 3; }, 5000)) << receiver.controllers.load();
        EXPECT_EQ (receiver.lastValue.load(), 99);

        device->stop();
        EXPECT_FALSE (receiver.started.load());
        const int stoppedAt = receiver.blocks.load();
        // Long enough for about 18 periods of 5.3 ms, so a callback still running would raise the
        // count.
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        EXPECT_EQ (receiver.blocks.load(), stoppedAt) << "no callback after stop";
        device->close();
        // Stops the callback while s, which it points to, is still in scope.
        jack->deactivate (sender);
    }
    jack->clientClose (sender);
}
