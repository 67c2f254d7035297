// Loads the built VORLAN.vst3 through JUCE's VST3 hosting and drives it like a host:
// identity, parameters in host order, processing at several rates and block sizes,
// and a state save and restore through the host interface. Then the host matrix: every
// rate a host may run at, block sizes from 0 to larger than prepared, re-preparing at a
// new rate without a release, every parameter moved at random during playback, state
// restored from a background thread while audio runs, and NaN fed into the input.
// With "--editor" (run on a virtual display) it opens and closes the plug-in's editor
// repeatedly while audio runs on another thread instead; with "--e2e" it drives the
// editor, the settings and the global hotkeys of several instances as a user does
// (PluginEndToEndTest.cpp); with "--midi" it sends learned MIDI controllers through the
// host (MidiControllerTest.cpp); with "--restore-editor" (on a virtual display) it restores
// a session into an instance whose editor exists already (ControllerParametersTest.cpp);
// with "--load-probe [<state block file>]" it only loads one
// instance, restores and saves the block, and prints how long that took (LoadProbe.cpp).

#include "HostTestSupport.h"
#include "ControllerParametersTest.h"
#include "LoadProbe.h"
#include "MidiControllerTest.h"
#include "PluginEndToEndTest.h"
#include "Vst3InterfaceTest.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

namespace
{
using namespace hosttest;

/** One of the plug-in's own parameters, not the host's Bypass nor a controller parameter
    of the VST3 wrapper. */
bool isOwnParameter (juce::AudioProcessorParameter& p)
{
    const auto name = p.getName (100);
    return name != "Bypass" && ! name.startsWith ("MIDI CC ");
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

void randomiseParameters (juce::AudioPluginInstance& instance, std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (auto* p : instance.getParameters())
        if (isOwnParameter (*p))
            p->setValueNotifyingHost (unit (rng));
}

juce::String parameterID (juce::AudioProcessorParameter* p)
{
    if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
        return withID->paramID;
    return {};
}

/** A mono track: the host asks for one input channel, with one or two output channels.
    A voice on the one input channel sounds on both sides of a stereo output. */
void monoTrack (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc)
{
    using Set = juce::AudioChannelSet;
    for (const auto& out : { Set::stereo(), Set::mono() })
    {
        const auto what = "mono in, " + out.getDescription() + " out";
        juce::String error;
        auto instance = formats.createPluginInstance (desc, 48000.0, 512, error);
        check (instance != nullptr, what + ": instance created " + error);
        if (instance == nullptr)
            continue;

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (Set::mono());
        layout.outputBuses.add (out);
        check (instance->setBusesLayout (layout), what + ": layout accepted");
        check (instance->getMainBusNumInputChannels() == 1, what + ": one input channel");
        check (instance->getMainBusNumOutputChannels() == out.size(), what + ": output channels");
        instance->prepareToPlay (48000.0, 512);

        // The host's buffer has as many channels as the wider bus; the second one carries
        // nothing on the way in.
        const int channels = juce::jmax (1, out.size());
        SineSource source { 48000.0 };
        juce::AudioBuffer<float> mono (1, 512), buffer (channels, 512);
        juce::MidiBuffer midi;
        double rmsSum[2] {};
        for (int block = 0; block < 94; ++block)
        {
            source.fill (mono, 512);
            buffer.clear();
            buffer.copyFrom (0, 0, mono, 0, 0, 512);
            instance->processBlock (buffer, midi);
            if (block >= 47)
                for (int ch = 0; ch < channels; ++ch)
                    rmsSum[ch] += (double) buffer.getRMSLevel (ch, 0, 512);
        }
        const auto leftDb = juce::Decibels::gainToDecibels (rmsSum[0] / 47.0);
        const auto rightDb = channels == 2 ? juce::Decibels::gainToDecibels (rmsSum[1] / 47.0) : leftDb;
        std::cout << what << ": output " << juce::String (leftDb, 2) << " dB left, " << juce::String (rightDb, 2)
                  << " dB right" << std::endl;
        check (leftDb > -20.0, what + ": the voice sounds, at " + juce::String (leftDb, 2) + " dB");
        check (std::abs (rightDb - leftDb) < 0.01, what + ": the right side as loud as the left, "
                                                      + juce::String (rightDb, 2) + " dB");
        instance->releaseResources();
    }
}

/** The plug-in's parameter with this name, as the host lists it (null when there is none). */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

/** Where an impulse comes out of the instance (the first sample at half its height), on each
    side; the instance switched to bypass (the host's own Bypass parameter) or not. */
std::array<int, 2> impulseLandsAt (juce::AudioPluginInstance& instance, bool bypassed, int at)
{
    if (auto* bypass = instance.getBypassParameter())
        bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512);
    // A few silent blocks first: the switch reaches the plug-in with the next block.
    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        instance.processBlock (buffer, midi);
    }
    std::array<int, 2> found { -1, -1 };
    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        if (at >= block * 512 && at < (block + 1) * 512)
            buffer.setSample (0, at - block * 512, 0.5f), buffer.setSample (1, at - block * 512, 0.5f);
        instance.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512 && found[(size_t) ch] < 0; ++i)
                if (std::abs (buffer.getSample (ch, i)) >= 0.25f)
                    found[(size_t) ch] = block * 512 + i - at;
    }
    return found;
}

/** The host's bypass keeps the plug-in's timing: an impulse through the bypassed instance
    comes out delayed by the latency it reports while not bypassed, in every mode that
    changes the latency, and bypass does not change the report. Studio mode is a setting
    the instance reads when it is made, from the private home this test runs in. */
void bypassKeepsTime (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc)
{
    const auto settings = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                              .getChildFile (".config/Vorlan Audio/VORLAN/qualityMode.settings");
    settings.getParentDirectory().createDirectory();
    const bool hadSettings = settings.existsAsFile();
    const auto previous = settings.loadFileAsString();
    std::cout << "bypass: mode, reported latency, impulse delay processed, bypassed" << std::endl;
    struct Mode { const char* name; bool ai; bool studio; int latency; };
    for (const auto& mode : { Mode { "plain", false, false, 3 }, Mode { "AI", true, false, 483 },
                              Mode { "studio", false, true, 514 }, Mode { "studio + AI", true, true, 994 } })
    {
        settings.replaceWithText (mode.studio ? "1" : "0");
        auto instance = createStereoInstance (formats, desc, 48000.0, 512, juce::String ("bypass ") + mode.name);
        if (instance == nullptr)
            continue;
        auto* gateMode = findParameter (*instance, "Control Gate Mode");
        check (gateMode != nullptr && instance->getBypassParameter() != nullptr, "the gate mode and bypass parameters");
        if (gateMode == nullptr || instance->getBypassParameter() == nullptr)
            continue;
        // Pitch correction off: its analysis would move a lone impulse.
        if (auto* pitch = findParameter (*instance, "Tavro Active"))
            pitch->setValueNotifyingHost (0.0f);
        gateMode->setValueNotifyingHost (mode.ai ? 1.0f : 0.0f);
        instance->prepareToPlay (48000.0, 512);

        // The plug-in tells a latency change through the host's message thread, as hosts
        // expect: run that until the report arrives.
        const auto processed = impulseLandsAt (*instance, false, 1500);
        dispatchUntil ([&] { return instance->getLatencySamples() == mode.latency; }, 3000);
        const int reported = instance->getLatencySamples();
        const auto bypassed = impulseLandsAt (*instance, true, 1500);
        dispatchFor (200);
        const int reportedBypassed = instance->getLatencySamples();
        std::cout << "bypass: " << mode.name << ", " << reported << ", " << processed[0] << ", " << bypassed[0] << std::endl;
        const auto what = juce::String (mode.name) + " mode";
        check (reported == mode.latency, what + ": reports " + juce::String (reported));
        check (reportedBypassed == reported, what + ": bypass leaves the report alone, " + juce::String (reportedBypassed));
        for (int ch = 0; ch < 2; ++ch)
            check (bypassed[(size_t) ch] == reported, what + ": bypassed, the impulse lands at " + juce::String (bypassed[(size_t) ch])
                                                           + " on side " + juce::String (ch) + ", the report is " + juce::String (reported));
        instance->releaseResources();
    }
    if (hadSettings)
        settings.replaceWithText (previous);
    else
        settings.deleteFile();
}

/** Runs one instance through everything a host (and a live show) may do to it. */
void hostMatrix (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc)
{
    auto instance = createStereoInstance (formats, desc, 48000.0, 512, "matrix");
    if (instance == nullptr)
        return;

    std::mt19937 rng (1234);
    juce::MidiBuffer midi;
    const auto defaults = saveState (*instance);

    // Every rate and block size, prepared for 1024 samples, without a release between rates;
    // the last block sizes vary within one run. Blocks larger than the prepared size are
    // tested on the processor itself: VST3 forbids them (maxSamplesPerBlock), and JUCE's
    // wrapper copies every block into a scratch buffer of exactly that size.
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        instance->prepareToPlay (rate, 1024);
        SineSource source { rate };
        OutputHealth health;
        std::uniform_int_distribution<int> varying (0, 1024);
        const int sizes[] = { 0, 1, 64, 441, 1024, -1 };
        for (int size : sizes)
        {
            for (int repeat = 0; repeat < 24; ++repeat)
            {
                const int n = size >= 0 ? size : varying (rng);
                juce::AudioBuffer<float> buffer (2, n);
                source.fill (buffer, n);
                instance->processBlock (buffer, midi);
                health.check (buffer);
            }
        }
        check (health.finite, "finite output at " + juce::String (rate) + " Hz");
        check (health.normal, "no subnormal output at " + juce::String (rate) + " Hz");
        std::cout << "matrix: " << rate << " Hz done" << std::endl;
    }

    // Every parameter at random values each 32-sample sub-block, at 48 kHz.
    instance->prepareToPlay (48000.0, 512);
    {
        SineSource source { 48000.0 };
        OutputHealth health;
        juce::AudioBuffer<float> buffer (2, 32);
        for (int block = 0; block < 48000 / 32; ++block)
        {
            randomiseParameters (*instance, rng);
            source.fill (buffer, 32);
            instance->processBlock (buffer, midi);
            health.check (buffer);
        }
        check (health.finite, "finite output while every parameter moves");
        check (health.normal, "no subnormal output while every parameter moves");
    }

    // Saving twice gives identical bytes; restoring after another randomisation brings back
    // exactly what was saved.
    {
        const auto saved = saveState (*instance);
        check (saved == saveState (*instance), "saving twice gives identical bytes");
        randomiseParameters (*instance, rng);
        instance->setStateInformation (saved.getData(), (int) saved.getSize());
        check (saveState (*instance) == saved, "state restored after randomising matches what was saved");
    }

    // State set from a background thread while audio runs on another; the main (message)
    // thread keeps dispatching, as a host's does, since JUCE's VST3 host takes the message
    // manager lock to set a state.
    {
        std::atomic<bool> done { false };
        std::atomic<int> restores { 0 };
        std::thread restorer ([&]
        {
            for (int i = 0; i < 40; ++i)
            {
                const auto state = (i % 2 == 0) ? defaults : saveState (*instance);
                instance->setStateInformation (state.getData(), (int) state.getSize());
                ++restores;
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
            done = true;
        });
        OutputHealth health;
        std::thread audio ([&]
        {
            SineSource source { 48000.0 };
            juce::AudioBuffer<float> buffer (2, 128);
            while (! done)
            {
                source.fill (buffer, 128);
                instance->processBlock (buffer, midi);
                health.check (buffer);
            }
        });
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (! done && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        restorer.join();
        audio.join();
        check (restores == 40, "every state restore from the background thread completed");
        check (health.finite && health.normal, "healthy output while state is restored from another thread");
    }

    // NaN in the input does not poison the output beyond the tails. The stage reverbs ring
    // for about 20 s after the loudest random settings, so they first ring out with the
    // defaults; then a voice, one block of NaN, and silence that must end in silence.
    {
        instance->setStateInformation (defaults.getData(), (int) defaults.getSize());
        const int secondBlocks = 48000 / 512;
        juce::AudioBuffer<float> buffer (2, 512);
        for (int i = 0; i < 30 * secondBlocks; ++i)
        {
            buffer.clear();
            instance->processBlock (buffer, midi);
        }
        SineSource source { 48000.0 };
        for (int i = 0; i < secondBlocks; ++i)
        {
            source.fill (buffer, 512);
            instance->processBlock (buffer, midi);
        }
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), std::numeric_limits<float>::quiet_NaN(), 512);
        instance->processBlock (buffer, midi);
        OutputHealth health;
        health.check (buffer);
        float lastPeak = 0.0f;
        for (int i = 0; i < 30 * secondBlocks; ++i)
        {
            buffer.clear();
            instance->processBlock (buffer, midi);
            health.check (buffer);
            if (i >= 29 * secondBlocks)
                lastPeak = juce::jmax (lastPeak, buffer.getMagnitude (0, 512));
        }
        check (health.finite, "NaN input gives finite output");
        check (lastPeak < 1.0e-4f, "the output falls silent after the tails, peak " + juce::String (lastPeak));
    }

    instance->releaseResources();
}

/** The editor as a host shows it: created, put in a window on the display, closed again,
    many times over, while the audio thread keeps processing. */
void editorCycles (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc)
{
    auto instance = createStereoInstance (formats, desc, 48000.0, 256, "editor");
    if (instance == nullptr)
        return;
    instance->prepareToPlay (48000.0, 256);
    check (instance->hasEditor(), "the plug-in has an editor");

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    OutputHealth health;
    std::thread audio ([&]
    {
        SineSource source { 48000.0 };
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (! stop)
        {
            source.fill (buffer, 256);
            instance->processBlock (buffer, midi);
            health.check (buffer);
            ++blocks;
        }
    });

    constexpr int cycles = 12;
    int shownAtSize = 0;
    for (int i = 0; i < cycles; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        check (editor != nullptr, "editor created, cycle " + juce::String (i));
        if (editor == nullptr)
            break;

        editor->setOpaque (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        // Let the plug-in attach its view and both message loops settle; the first cycles
        // wait longer, the later ones close the editor quickly.
        const auto deadline = juce::Time::getMillisecondCounter() + (i < 2 ? 1500u : 250u);
        while (juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        if (editor->getWidth() == 1200 && editor->getHeight() == 720)
            ++shownAtSize;
        else
            std::cout << "editor size " << editor->getWidth() << " x " << editor->getHeight() << std::endl;

        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    check (shownAtSize == cycles, "the editor is 1200 x 720 every time, got " + juce::String (shownAtSize) + " of " + juce::String (cycles));

    const int before = blocks.load();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    stop = true;
    audio.join();
    check (blocks > before, "audio kept running while editors opened and closed");
    check (health.finite && health.normal, "healthy output while editors opened and closed");
    std::cout << "editor: " << cycles << " cycles, " << blocks.load() << " blocks processed" << std::endl;

    instance->releaseResources();
}
} // namespace

void prepareXForTests();

int main (int argc, char** argv)
{
    const juce::String mode = argc >= 2 ? juce::String (argv[1]) : juce::String();
    const bool editorMode = mode == "--editor" && argc == 3;
    const bool endToEndMode = mode == "--e2e" && argc == 4;
    const bool midiMode = mode == "--midi" && argc == 3;
    const bool probeMode = mode == "--load-probe" && (argc == 3 || argc == 4);
    const bool controllerMode = mode == "--cc" && argc == 3;
    const bool controllerCostMode = mode == "--cc-cost" && argc == 3;
    const bool latencyMode = mode == "--latency" && argc == 3;
    const bool restoreEditorMode = mode == "--restore-editor" && argc == 3;
    if (argc < 2 || (mode.startsWith ("--") && ! editorMode && ! endToEndMode && ! midiMode && ! controllerMode
                     && ! controllerCostMode && ! latencyMode && ! restoreEditorMode && ! probeMode))
    {
        std::cout << "usage: vorlan_host_test [--editor | --midi | --cc | --cc-cost | --latency | --restore-editor | --e2e <editor probe program>"
                     " | --load-probe [<state block>]] <path to VORLAN.vst3>" << std::endl;
        return 2;
    }
    const char* bundlePath = argv[argc - 1];
    // A console program that shows windows sets up Xlib's threading and error handling
    // itself (an application would get this from JUCE).
    if (editorMode || endToEndMode || restoreEditorMode)
        prepareXForTests();

    // The end-to-end and MIDI runs write settings files: into a folder of their own, made
    // before the module is first loaded.
    const auto appData = (endToEndMode || midiMode || controllerMode || controllerCostMode || latencyMode || restoreEditorMode)
                             ? hosttest::usePrivateHome() : juce::File();

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::error_code ec;
    const juce::File bundle { juce::String (std::filesystem::weakly_canonical (bundlePath, ec).string()) };
    check (bundle.exists(), "bundle exists at " + bundle.getFullPathName());

    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    juce::VST3PluginFormat* vst3 = nullptr;
    for (int i = 0; i < formats.getNumFormats(); ++i)
        if (auto* f = dynamic_cast<juce::VST3PluginFormat*> (formats.getFormat (i)))
            vst3 = f;
    check (vst3 != nullptr, "VST3 format available");
    if (vst3 == nullptr)
        return 1;

    juce::OwnedArray<juce::PluginDescription> found;
    vst3->findAllTypesForFile (found, bundle.getFullPathName());
    check (found.size() == 1, "one plug-in type in the bundle (found " + juce::String (found.size()) + ")");
    if (found.isEmpty())
        return 1;

    const auto& desc = *found[0];
    if (probeMode)
        return hosttest::loadProbe (formats, desc, argc == 4 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])
                                                              : juce::File());

    if (endToEndMode)
    {
        hosttest::endToEnd (formats, desc, juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), appData);
        appData.getParentDirectory().getParentDirectory().getParentDirectory().deleteRecursively();
        std::cout << (failures == 0 ? "end-to-end host test passed" : "end-to-end host test FAILED") << std::endl;
        return failures == 0 ? 0 : 1;
    }

    if (midiMode)
    {
        hosttest::midiControllersReachThePlugin (formats, desc, appData);
        appData.getParentDirectory().getParentDirectory().getParentDirectory().deleteRecursively();
        std::cout << (failures == 0 ? "MIDI host test passed" : "MIDI host test FAILED") << std::endl;
        return failures == 0 ? 0 : 1;
    }

    if (controllerMode || controllerCostMode || latencyMode || restoreEditorMode)
    {
        if (controllerMode)
        {
            hosttest::controllerParametersMoveOnlyBoundParameters (formats, desc, appData);
            hosttest::componentStateAloneReachesTheHostsParameters (formats, desc);
        }
        else if (latencyMode)
            hosttest::latencyIsKnownBeforePreparation (formats, desc);
        else if (restoreEditorMode)
            hosttest::restoreAfterTheEditorWasCreated (formats, desc);
        else
            hosttest::measureControllerParameterCost (formats, desc, appData);
        appData.getParentDirectory().getParentDirectory().getParentDirectory().deleteRecursively();
        std::cout << (failures == 0 ? "host test passed" : "host test FAILED") << std::endl;
        return failures == 0 ? 0 : 1;
    }

    if (editorMode)
    {
        editorCycles (formats, desc);
        std::cout << (failures == 0 ? "editor host test passed" : "editor host test FAILED") << std::endl;
        return failures == 0 ? 0 : 1;
    }

    check (desc.name == "VORLAN", "name VORLAN, got " + desc.name);
    check (desc.manufacturerName == "Vorlan Audio", "vendor Vorlan Audio, got " + desc.manufacturerName);
    check (desc.version == "1.1.0", "version 1.1.0, got " + desc.version);
    check (desc.category.contains ("Fx"), "category Fx, got " + desc.category);
    check (! desc.isInstrument, "not an instrument");

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        juce::String error;
        auto instance = formats.createPluginInstance (desc, rate, 1024, error);
        check (instance != nullptr, "instance created: " + error);
        if (instance == nullptr)
            continue;

        check (instance->getName() == "VORLAN", "instance name");
        check (instance->acceptsMidi(), "accepts MIDI");
        check (! instance->producesMidi(), "produces no MIDI");
        // JUCE's VST3 host lists programs only for plug-ins with more than one.
        check (instance->getNumPrograms() <= 1, "at most one program");
        std::cout << "loaded at " << rate << " Hz" << std::endl;

        // JUCE's host adds its own "Bypass" parameter after ours, and lists the controller
        // parameters of the plug-in's wrapper after that.
        const auto& params = instance->getParameters();
        int ours = 0, bypass = 0, controllers = 0;
        for (auto* p : params)
        {
            ours += isOwnParameter (*p) ? 1 : 0;
            bypass += p->getName (100) == "Bypass" ? 1 : 0;
            controllers += p->getName (100).startsWith ("MIDI CC ") ? 1 : 0;
        }
        check (ours == 106, "106 parameters, got " + juce::String (ours));
        check (bypass == 1, "one Bypass parameter, got " + juce::String (bypass));
        check (controllers == 16 * 130, "a controller parameter for every channel and controller, got " + juce::String (controllers));
        if (params.size() >= 106)
        {
            check (params[0]->getName (100) == "Control Gate", "host index 0 is Control Gate, got " + params[0]->getName (100));
            check (params[45]->getName (100) == "Motion Intensity", "host index 45 is Motion Intensity, got " + params[45]->getName (100));
            check (params[105]->getName (100) == "Tavro Correction Amount", "host index 105, got " + params[105]->getName (100));
            const auto id0 = parameterID (params[0]);
            juce::ignoreUnused (id0);

            // Value texts as the host reads and types them through the VST3 interface.
            auto* compressor = params[2];
            auto* gain = params[8];
            auto* freq = params[6];
            check (compressor->getText (0.62f, 128) == "62 %", "Control Compressor at 0.62 reads 62 %, got " + compressor->getText (0.62f, 128));
            check (freq->getText (0.32f, 128) == "5.20 kHz", "de-esser frequency at 0.32 reads 5.20 kHz, got " + freq->getText (0.32f, 128));
            check (std::abs (gain->getValueForText ("-3.5 dB") - 20.5f / 48.0f) < 1.0e-5f, "typed -3.5 dB sets the gain");
            check (std::abs (freq->getValueForText ("2.5 kHz") - 0.05f) < 1.0e-5f, "typed 2.5 kHz sets the frequency");
            check (freq->getValueForText ("abc") == freq->getValue(), "unreadable text leaves the frequency where it was");
        }

        juce::AudioProcessor::BusesLayout stereo;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        check (instance->setBusesLayout (stereo), "stereo layout accepted");

        instance->prepareToPlay (rate, 1024);
        check (instance->getLatencySamples() >= 0, "latency reported");

        juce::MidiBuffer midi;
        double phase = 0.0;
        for (int blockSize : { 1, 64, 441, 1024 })
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            bool finite = true;
            for (int repeat = 0; repeat < 40; ++repeat)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto v = 0.5f * (float) std::sin (phase);
                    phase += juce::MathConstants<double>::twoPi * 220.0 / rate;
                    buffer.setSample (0, i, v);
                    buffer.setSample (1, i, v);
                }
                instance->processBlock (buffer, midi);
                finite = finite && allFinite (buffer);
            }
            check (finite, "finite output at " + juce::String (rate) + " Hz, block " + juce::String (blockSize));
        }

        // State through the host interface.
        params[0]->setValueNotifyingHost (0.25f);
        params[32]->setValueNotifyingHost (0.75f);
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        check (state.getSize() > 0, "state saved");
        params[0]->setValueNotifyingHost (0.9f);
        params[32]->setValueNotifyingHost (0.1f);
        instance->setStateInformation (state.getData(), (int) state.getSize());
        check (std::abs (params[0]->getValue() - 0.25f) < 1e-5f, "parameter 0 restored, got " + juce::String (params[0]->getValue()));
        check (std::abs (params[32]->getValue() - 0.75f) < 1e-5f, "parameter 32 restored, got " + juce::String (params[32]->getValue()));

        instance->releaseResources();
    }

    monoTrack (formats, desc);
    bypassKeepsTime (formats, desc);
    hosttest::choiceParametersArePublishedAsLists (bundle);
    hosttest::monoTrackAsArdourDrivesIt (bundle);
    hosttest::midiControllerAssignmentsStayInRange (bundle);
    hostMatrix (formats, desc);

    std::cout << (failures == 0 ? "host load test passed" : "host load test FAILED") << std::endl;
    return failures == 0 ? 0 : 1;
}
