// The plug-in as a user meets it in a host, end to end: its editor on a virtual display
// driven with the mouse and keyboard through XTest, while a separate audio thread keeps
// processing every instance, as a host's audio callback does.

#include "PluginEndToEndTest.h"
#include "HostTestSupport.h"
#include "XTestDriver.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

namespace hosttest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr float silentDb = -90.0f;

/** The audio thread: a 440 Hz tone (level set by the test, 0 for silence) through every
    attached instance, one block after another at about real-time pace, and each
    instance's output level over the last 32 blocks. */
class LiveAudio
{
public:
    static constexpr int numSlots = 3;

    LiveAudio() : thread ([this] { run(); }) {}

    ~LiveAudio()
    {
        stopping = true;
        thread.join();
    }

    void attach (int slot, juce::AudioPluginInstance& instance)
    {
        slots[(size_t) slot].resetLevel = true;
        slots[(size_t) slot].instance = &instance;
    }

    /** After this the audio thread no longer touches the instance. */
    void detach (int slot)
    {
        slots[(size_t) slot].instance = nullptr;
        const auto target = blocks.load() + 2;
        dispatchUntil ([&] { return blocks.load() >= target; }, 5000);
        slots[(size_t) slot].levelDb = -200.0f;
    }

    float levelDb (int slot) const { return slots[(size_t) slot].levelDb.load(); }

    /** Sends a controller change to the instance in slot 0 with its next block, as a host
        plays a MIDI track routed to the plug-in. */
    void sendController (int channel, int number, int value)
    {
        pendingController = (channel << 16) | (number << 8) | value;
        const auto target = blocks.load() + 2;
        dispatchUntil ([&] { return blocks.load() >= target; }, 5000);
    }
    bool isHealthy() const { return healthy.load(); }

    std::atomic<float> toneLevel { 0.0f };

private:
    struct Slot
    {
        std::atomic<juce::AudioPluginInstance*> instance { nullptr };
        std::atomic<bool> resetLevel { false };
        std::atomic<float> levelDb { -200.0f };
        std::array<double, 32> energy {};
        size_t next = 0;
    };

    void run()
    {
        SineSource tone { sampleRate, 440.0 };
        juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
        juce::MidiBuffer midi;
        OutputHealth health;
        const auto period = std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate));
        auto due = std::chrono::steady_clock::now();

        while (! stopping)
        {
            tone.level = toneLevel.load();
            tone.fill (input, blockSize);

            for (auto& slot : slots)
            {
                auto* instance = slot.instance.load();
                if (instance == nullptr)
                    continue;

                if (slot.resetLevel.exchange (false))
                {
                    slot.energy.fill (0.0);
                    slot.next = 0;
                }

                buffer.makeCopyOf (input, true);
                if (&slot == &slots[0])
                    if (const auto cc = pendingController.exchange (-1); cc >= 0)
                        midi.addEvent (juce::MidiMessage::controllerEvent (cc >> 16, (cc >> 8) & 0xff, cc & 0xff), 0);
                instance->processBlock (buffer, midi);
                midi.clear();
                health.check (buffer);

                double sum = 0.0;
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
                slot.energy[slot.next] = sum / (2.0 * blockSize);
                slot.next = (slot.next + 1) % slot.energy.size();

                double mean = 0.0;
                for (auto e : slot.energy)
                    mean += e / (double) slot.energy.size();
                slot.levelDb = (float) (10.0 * std::log10 (mean + 1.0e-30));
            }

            healthy = health.finite && health.normal;
            ++blocks;

            due += period;
            const auto now = std::chrono::steady_clock::now();
            if (due > now)
                std::this_thread::sleep_until (due);
            else
                due = now; // behind (a busy machine): carry on without catching up
        }
    }

    std::array<Slot, numSlots> slots;
    std::atomic<bool> stopping { false }, healthy { true };
    std::atomic<int> pendingController { -1 };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

/** Where the editor's controls lie, as the probe program reports them. */
struct EditorLayout
{
    std::map<juce::String, juce::Rectangle<int>> controls;
    juce::String settingsTitle;

    bool has (const juce::String& name) const { return controls.count (name) > 0; }
    juce::Rectangle<int> operator[] (const juce::String& name) const { return has (name) ? controls.at (name) : juce::Rectangle<int>(); }
};

EditorLayout probeLayout (const juce::File& probeProgram)
{
    EditorLayout layout;
    juce::ChildProcess probe;
    if (! probe.start (probeProgram.getFullPathName()))
        return layout;

    const auto output = probe.readAllProcessOutput();
    probe.waitForProcessToFinish (30000);
    for (auto line : juce::StringArray::fromLines (output))
    {
        line = line.trim();
        if (line.startsWith ("settingsTitle "))
        {
            layout.settingsTitle = line.fromFirstOccurrenceOf (" ", false, false);
            continue;
        }

        auto tokens = juce::StringArray::fromTokens (line, " ", {});
        if (tokens.size() == 5)
            layout.controls[tokens[0]] = { tokens[1].getIntValue(), tokens[2].getIntValue(),
                                           tokens[3].getIntValue(), tokens[4].getIntValue() };
    }
    if (probe.getExitCode() != 0)
        std::cout << output << std::endl;
    return layout;
}

/** Sees every change and gesture the plug-in reports for one parameter, host side. */
struct ParameterWatcher : juce::AudioProcessorParameter::Listener
{
    explicit ParameterWatcher (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterWatcher() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override
    {
        ++changes;
        offMessageThread = offMessageThread || ! juce::MessageManager::existsAndIsCurrentThread();
    }

    void parameterGestureChanged (int, bool starting) override
    {
        ++(starting ? gestureStarts : gestureEnds);
        // The end of the gesture after its value changes: the order a host records in.
        endedAfterChange = endedAfterChange || (! starting && changes > 0);
        offMessageThread = offMessageThread || ! juce::MessageManager::existsAndIsCurrentThread();
    }

    juce::AudioProcessorParameter& parameter;
    std::atomic<int> changes { 0 }, gestureStarts { 0 }, gestureEnds { 0 };
    std::atomic<bool> offMessageThread { false }, endedAfterChange { false };
};

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

/** The plug-in's editor in a window of the host at a known place on the display. */
class HostedEditor
{
public:
    HostedEditor (juce::AudioPluginInstance& instance, const juce::String& what)
    {
        editor.reset (instance.createEditorIfNeeded());
        check (editor != nullptr, what + ": editor created");
        if (editor == nullptr)
            return;

        editor->setOpaque (true);
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // The plug-in attaches its view to the window and starts painting.
        dispatchUntil ([this] { return editor->isShowing(); }, 5000);
        dispatchFor (1500);
    }

    ~HostedEditor()
    {
        editor.reset();
        dispatchFor (100);
    }

    bool isOpen() const { return editor != nullptr; }

    /** Screen position of a point given in editor coordinates. */
    juce::Point<int> onScreen (juce::Point<int> local) const { return editor->getScreenPosition() + local; }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

void click (XTestDriver& user, juce::Point<int> at)
{
    user.moveTo (at.x, at.y);
    dispatchFor (80);
    user.setButton (1, true);
    dispatchFor (60);
    user.setButton (1, false);
    dispatchFor (120);
}

/** Drags vertically from a point, in small steps as a hand does. */
void drag (XTestDriver& user, juce::Point<int> from, int dy)
{
    user.moveTo (from.x, from.y);
    dispatchFor (80);
    user.setButton (1, true);
    dispatchFor (60);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i)
    {
        user.moveTo (from.x, from.y + dy * i / steps);
        dispatchFor (25);
    }
    user.setButton (1, false);
    dispatchFor (150);
}

void rightClick (XTestDriver& user, juce::Point<int> at)
{
    user.moveTo (at.x, at.y);
    dispatchFor (80);
    user.setButton (3, true);
    dispatchFor (60);
    user.setButton (3, false);
    dispatchFor (120);
}

void typeKey (XTestDriver& user, const char* key)
{
    user.setKey (key, true);
    dispatchFor (60);
    user.setKey (key, false);
}

/** Opens the settings window from the editor's settings key; its screen bounds, or none. */
std::optional<XTestDriver::Rect> openSettings (XTestDriver& user, const HostedEditor& editor, const EditorLayout& layout)
{
    click (user, editor.onScreen (layout["settingsButton"].getCentre()));
    std::optional<XTestDriver::Rect> window;
    dispatchUntil ([&] { return (window = user.findWindow (layout.settingsTitle.toStdString())).has_value(); }, 5000);
    if (window)
        dispatchFor (500); // painted and taking input
    return window;
}

/** A tick box's box: its left end, where JUCE draws the tick. */
juce::Point<int> tickBoxOf (const XTestDriver::Rect& window, juce::Rectangle<int> toggle)
{
    return { window.x + toggle.getX() + juce::jmin (12, toggle.getWidth() / 2), window.y + toggle.getCentreY() };
}

juce::String readSetting (const juce::File& folder, const char* name)
{
    return folder.getChildFile (name).loadFileAsString().trim();
}

/** A short steady tone for a soundboard pad. */
bool writePadSound (const juce::File& file)
{
    juce::AudioBuffer<float> tone (1, 24000);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / sampleRate));

    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
}

//==============================================================================
/** Turns the output gain knob with the mouse: the host sees the gesture and the new
    value on its message thread, and the output of a steady tone moves by exactly the
    new gain. */
void knobReachesHostAndSound (XTestDriver& user, LiveAudio& audio, juce::AudioPluginInstance& instance,
                              const EditorLayout& layout)
{
    auto* gain = findParameter (instance, "Output Gain");
    check (gain != nullptr, "the host lists the Output Gain parameter");
    if (gain == nullptr)
        return;

    const float before = gain->getValue();
    check (std::abs (before - 0.5f) < 1.0e-4f, "Output Gain starts at 0 dB");
    ParameterWatcher watcher (*gain);

    audio.toneLevel = 0.1f;
    // The chain settles on the tone: two readings 200 ms apart agree.
    float levelBefore = audio.levelDb (0);
    const bool steady = dispatchUntil ([&]
    {
        const auto a = audio.levelDb (0);
        dispatchFor (200);
        levelBefore = audio.levelDb (0);
        return levelBefore > -60.0f && std::abs (levelBefore - a) < 0.05f;
    }, 10000);
    check (steady, "the tone's output level settles, at " + juce::String (levelBefore, 2) + " dB");

    HostedEditor editor (instance, "knob");
    if (! editor.isOpen())
        return;

    // Downwards, so that the tone stays far below the output limiter.
    drag (user, editor.onScreen (layout["outputKnob"].getCentre()), 60);
    dispatchUntil ([&] { return watcher.gestureEnds > 0; }, 3000);

    const float after = gain->getValue();
    const float newGainDb = -12.0f + 24.0f * after;
    std::cout << "knob: Output Gain " << juce::String (newGainDb, 2) << " dB after the drag, "
              << watcher.changes.load() << " changes seen by the host" << std::endl;
    check (watcher.gestureStarts == 1 && watcher.gestureEnds == 1,
           "one change gesture begun and ended, got " + juce::String (watcher.gestureStarts.load()) + " / "
               + juce::String (watcher.gestureEnds.load()));
    check (watcher.changes > 0 && watcher.endedAfterChange, "the host saw the value change inside the gesture");
    check (! watcher.offMessageThread, "the host's listener was called on its message thread");
    check (newGainDb < -2.0f && newGainDb > -12.0f, "dragging down lowered the gain, to " + juce::String (newGainDb, 2) + " dB");

    // The sound follows within the smoothing time: the level moves by the new gain.
    float levelAfter = audio.levelDb (0);
    const bool followed = dispatchUntil ([&]
    {
        levelAfter = audio.levelDb (0);
        return std::abs ((levelAfter - levelBefore) - newGainDb) < 0.2f;
    }, 5000);
    check (followed, "the output level moved by the new gain: " + juce::String (levelAfter - levelBefore, 2)
                         + " dB for " + juce::String (newGainDb, 2) + " dB");
    audio.toneLevel = 0.0f;
}

/** MIDI learn in a host: "MIDI Learn" chosen on the mute key's right-click popup, then a
    controller moved on a MIDI track routed to the plug-in. The controller becomes the
    mute's binding (stored in the bindings file), and from then on it mutes and unmutes the
    voice, as the state the host saves shows. */
void learnControllerInHost (XTestDriver& user, LiveAudio& audio, juce::AudioPluginInstance& instance,
                            const EditorLayout& layout, const juce::File& appData)
{
    const juce::String muteID ("global_voice_mute");
    check (savedValue (instance, muteID) == 0.0f, "the voice starts unmuted");

    {
        HostedEditor editor (instance, "learn");
        if (! editor.isOpen())
            return;
        rightClick (user, editor.onScreen (layout["muteButton"].getCentre()));
        dispatchFor (500);
        click (user, editor.onScreen (layout["midiLearnButton"].getCentre()));
        dispatchFor (300);
        check (savedValue (instance, muteID) == 0.0f, "choosing MIDI Learn leaves the mute alone");

        // The first controller that arrives is learned (CC 20 on channel 3).
        audio.sendController (3, 20, 127);
        const bool stored = dispatchUntil ([&]
        {
            const auto text = appData.getChildFile ("midiBindings.json").loadFileAsString();
            return text.contains ("global_voice_mute") && text.contains ("20");
        }, 3000);
        check (stored, "the learned controller was stored: "
                           + appData.getChildFile ("midiBindings.json").loadFileAsString().trim());
    }

    audio.toneLevel = 0.1f;
    audio.sendController (3, 20, 127);
    const bool muted = dispatchUntil ([&] { return audio.levelDb (0) < silentDb; }, 5000);
    check (muted && savedValue (instance, muteID) == 1.0f, "the learned controller mutes the voice: Voice Mute "
                      + juce::String (savedValue (instance, muteID)) + ", level " + juce::String (audio.levelDb (0), 1) + " dB");
    audio.sendController (3, 20, 0);
    const bool unmuted = dispatchUntil ([&] { return audio.levelDb (0) > -40.0f; }, 5000);
    check (unmuted && savedValue (instance, muteID) == 0.0f, "and unmutes it: Voice Mute "
                        + juce::String (savedValue (instance, muteID)) + ", level " + juce::String (audio.levelDb (0), 1) + " dB");
    audio.toneLevel = 0.0f;
}

/** Studio mode ticked in one instance's settings window: the file and that instance's
    reported latency change at once, the other running instance keeps its own copy, and an
    instance built afterwards loads the new value. */
void settingsAcrossInstances (XTestDriver& user, LiveAudio& audio, juce::AudioPluginFormatManager& formats,
                              const juce::PluginDescription& desc,
                              juce::AudioPluginInstance& a, juce::AudioPluginInstance& b, const EditorLayout& layout,
                              const juce::File& appData)
{
    const int normalLatency = a.getLatencySamples();
    check (b.getLatencySamples() == normalLatency, "both instances start with the same latency");

    {
        HostedEditor editor (a, "settings");
        if (! editor.isOpen())
            return;
        const auto window = openSettings (user, editor, layout);
        check (window.has_value(), "the settings window opened from the editor's settings key");
        if (! window)
            return;

        click (user, tickBoxOf (*window, layout["studioToggle"]));
        const bool reported = dispatchUntil ([&] { return a.getLatencySamples() != normalLatency; }, 5000);
        check (reported, "studio mode changed the latency the host sees at once");
        check (a.getLatencySamples() > normalLatency, "studio mode adds latency: " + juce::String (normalLatency)
                                                          + " -> " + juce::String (a.getLatencySamples()));
        check (readSetting (appData, "qualityMode.settings") == "1", "the studio mode setting was written");
    }
    dispatchUntil ([&] { return ! user.findWindow (layout.settingsTitle.toStdString()); }, 3000);
    check (! user.findWindow (layout.settingsTitle.toStdString()), "the settings window closed with its editor");

    // The other instance keeps its copy, also when the host prepares it anew (with its
    // audio stopped, as a host does).
    audio.detach (1);
    b.releaseResources();
    b.prepareToPlay (sampleRate, blockSize);
    audio.attach (1, b);
    dispatchFor (200);
    check (b.getLatencySamples() == normalLatency, "the other instance keeps normal mode and its latency, got "
                                                       + juce::String (b.getLatencySamples()));

    auto c = createStereoInstance (formats, desc, sampleRate, blockSize, "third");
    if (c == nullptr)
        return;
    c->prepareToPlay (sampleRate, blockSize);
    dispatchFor (200);
    check (c->getLatencySamples() == a.getLatencySamples(), "an instance built afterwards loads studio mode: latency "
                                                                + juce::String (c->getLatencySamples()));
    c->releaseResources();
}

/** Ticks the global hotkeys box in an instance's settings window (clicks it `times` times). */
void clickHotkeysBox (XTestDriver& user, juce::AudioPluginInstance& instance, const EditorLayout& layout, int times,
                      const juce::String& what)
{
    HostedEditor editor (instance, what);
    if (! editor.isOpen())
        return;
    const auto window = openSettings (user, editor, layout);
    check (window.has_value(), what + ": the settings window opened");
    if (! window)
        return;
    for (int i = 0; i < times; ++i)
        click (user, tickBoxOf (*window, layout["hotkeysToggle"]));
}

/** Waits for a quiet output, types the pad's key, and reports the loudest level each
    instance reached within the observation time (or until `expected` sounded). */
std::array<float, 2> typePadKey (XTestDriver& user, LiveAudio& audio, int expected)
{
    const bool quiet = dispatchUntil ([&] { return audio.levelDb (0) < silentDb && audio.levelDb (1) < silentDb; }, 10000);
    check (quiet, "the outputs are quiet before the key is typed: " + juce::String (audio.levelDb (0), 1) + " / "
                      + juce::String (audio.levelDb (1), 1) + " dB");

    std::array<float, 2> loudest { -200.0f, -200.0f };
    auto observe = [&]
    {
        for (int i = 0; i < 2; ++i)
            loudest[(size_t) i] = juce::jmax (loudest[(size_t) i], audio.levelDb (i));
        return expected >= 0 && loudest[(size_t) expected] > -30.0f;
    };

    typeKey (user, "q");
    dispatchUntil (observe, expected >= 0 ? 4000 : 2000);
    if (expected >= 0)
        dispatchUntil ([&] { observe(); return false; }, 300); // the other one had the same chance
    return loudest;
}

/** Two instances enable global hotkeys one after the other; a key typed with no plug-in
    window open plays the pad in the one that enabled last only (first the one, then the
    other). After that one is gone no instance plays, until the other enables again. */
void globalKeysGoToLastEnabled (XTestDriver& user, LiveAudio& audio, std::unique_ptr<juce::AudioPluginInstance>& a,
                                std::unique_ptr<juce::AudioPluginInstance>& b, const EditorLayout& layout,
                                const juce::File& appData)
{
    check (! appData.getChildFile ("globalHotkeys.settings").exists(), "no global hotkeys setting stored yet");
    clickHotkeysBox (user, *a, layout, 1, "first hotkeys");
    check (readSetting (appData, "globalHotkeys.settings") == "1", "the global hotkeys setting was written");

    auto heard = typePadKey (user, audio, 0);
    check (heard[0] > -30.0f, "the only enabled instance played the pad: " + juce::String (heard[0], 1) + " dB");
    check (heard[1] < silentDb, "the instance without global hotkeys stayed silent: " + juce::String (heard[1], 1) + " dB");

    clickHotkeysBox (user, *b, layout, 1, "second hotkeys");
    heard = typePadKey (user, audio, 1);
    check (heard[1] > -30.0f, "the instance that enabled last played the pad: " + juce::String (heard[1], 1) + " dB");
    check (heard[0] < silentDb, "the instance that enabled first stayed silent: " + juce::String (heard[0], 1) + " dB");

    audio.detach (1);
    b->releaseResources();
    b.reset();
    dispatchFor (200);

    heard = typePadKey (user, audio, -1);
    check (heard[0] < silentDb, "with the last one gone, the remaining instance does not take the keys: "
                                    + juce::String (heard[0], 1) + " dB");

    // Enabling again (off, then on) makes it the target: the same key now plays its pad,
    // so the silence above was not a key that never arrived.
    clickHotkeysBox (user, *a, layout, 2, "re-enable hotkeys");
    heard = typePadKey (user, audio, 0);
    check (heard[0] > -30.0f, "after enabling again the instance plays the pad: " + juce::String (heard[0], 1) + " dB");
}
} // namespace

//==============================================================================
juce::File usePrivateHome()
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("vorlan-host-e2e-home", {}, false);
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    return home.getChildFile (".config").getChildFile ("Vorlan Audio").getChildFile ("VORLAN");
}

void endToEnd (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc,
               const juce::File& probeProgram, const juce::File& appData)
{
    XTestDriver user;
    check (user.isUsable(), "the display " + juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)")
                                + " takes a connection and offers XTest");
    if (! user.isUsable())
        return;

    const auto layout = probeLayout (probeProgram);
    for (const auto* name : { "outputKnob", "settingsButton", "studioToggle", "hotkeysToggle", "muteButton", "midiLearnButton" })
        check (layout.has (name) && ! layout[name].isEmpty(), juce::String ("the probe located ") + name);
    check (layout.settingsTitle.isNotEmpty(), "the probe named the settings window");
    if (failures > 0)
        return;

    // A pad with a short tone, bound to the Q key, in place before any instance loads them.
    check (appData.createDirectory().wasOk(), "application-data folder created");
    const auto padSound = appData.getParentDirectory().getParentDirectory().getParentDirectory().getChildFile ("pad.wav");
    check (writePadSound (padSound), "pad sound written");
    juce::String padJson = "[ { \"path\": " + juce::JSON::toString (padSound.getFullPathName()) + ", \"mode\": 0, \"retrigger\": 0, \"gain\": 0.0 } ]";
    check (appData.getChildFile ("soundboard.json").replaceWithText (padJson), "soundboard.json written");
    check (appData.getChildFile ("hotkeyBindings.json").replaceWithText (
               "[ { \"type\": \"pad\", \"keyCode\": 113, \"modifiers\": 0, \"paramID\": \"\", \"padIndex\": 0 } ]"),
           "hotkeyBindings.json written");

    auto a = createStereoInstance (formats, desc, sampleRate, blockSize, "first");
    auto b = createStereoInstance (formats, desc, sampleRate, blockSize, "second");
    if (a == nullptr || b == nullptr)
        return;
    a->prepareToPlay (sampleRate, blockSize);
    b->prepareToPlay (sampleRate, blockSize);

    {
        LiveAudio audio;
        audio.attach (0, *a);
        audio.attach (1, *b);

        knobReachesHostAndSound (user, audio, *a, layout);
        learnControllerInHost (user, audio, *a, layout, appData);
        settingsAcrossInstances (user, audio, formats, desc, *a, *b, layout, appData);
        globalKeysGoToLastEnabled (user, audio, a, b, layout, appData);

        audio.detach (0);
        check (audio.isHealthy(), "healthy output throughout");
    }

    a->releaseResources();
    a.reset();
    b.reset();
    dispatchFor (200);
}
} // namespace hosttest
