#include "ControllerParametersTest.h"
#include "HostTestSupport.h"

// The plug-in's own VST3 interfaces, to restore a state the way some hosts do (the
// component's state only); JUCE's hosting code compiled into this program defines them.
#if defined (__clang__)
 #pragma clang diagnostic push
 #pragma clang diagnostic ignored "-Weverything"
#elif defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wall"
 #pragma GCC diagnostic ignored "-Wextra"
#endif
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>
#if defined (__clang__)
 #pragma clang diagnostic pop
#elif defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif

#include <chrono>
#include <functional>
#include <iostream>
#include <map>

namespace hosttest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

/** The host's view of the instance's parameters: ours, and the controller parameters in
    the wrapper's order (channel by channel, 130 each). */
struct HostParameters
{
    std::vector<juce::AudioProcessorParameter*> own, controllers;
};

HostParameters hostParameters (juce::AudioPluginInstance& instance)
{
    HostParameters result;
    for (auto* p : instance.getParameters())
    {
        const auto name = p->getName (64);
        if (name.startsWith ("MIDI CC "))
            result.controllers.push_back (p);
        else if (name != "Bypass")
            result.own.push_back (p);
    }
    return result;
}

/** Every parameter value the plug-in's own state holds (plain values, by identifier). */
std::map<juce::String, double> stateValues (juce::AudioPluginInstance& instance)
{
    std::map<juce::String, double> values;
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = hostXml != nullptr ? hostXml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock block;
    if (component == nullptr || ! block.fromBase64Encoding (component->getAllSubText().trim()))
        return values;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    return values;
}

/** Runs blocks of a quiet tone; returns the time spent in processBlock alone, in
    microseconds per block (mean and largest). */
std::pair<double, double> process (juce::AudioPluginInstance& instance, int blocks, const std::function<void (int)>& beforeBlock = {})
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    SineSource tone { sampleRate, 330.0 };
    tone.level = 0.1f;
    double total = 0.0, largest = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        if (beforeBlock)
            beforeBlock (b);
        tone.fill (buffer, blockSize);
        midi.clear();
        const auto start = std::chrono::steady_clock::now();
        instance.processBlock (buffer, midi);
        const auto us = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
        total += us;
        largest = std::max (largest, us);
    }
    return { total / juce::jmax (1, blocks), largest };
}

/** Seventeen of our parameters moved away from their defaults, as a user leaves them: the
    reverb's curve and decay, the motion module, the control module's mode and more. */
const std::vector<std::pair<juce::String, float>>& changedParameters()
{
    static const std::vector<std::pair<juce::String, float>> list {
        { "Atmosphere Reverb Curve", 0.6f }, { "Atmosphere Reverb Decay", 0.12f }, { "Atmosphere Reverb", 0.45f },
        { "Atmosphere Delay", 0.3f }, { "Atmosphere Delay Rate", 1.0f }, { "Motion Preset Type", 0.67f },
        { "Motion Amount", 0.7f }, { "Motion Intensity", 0.4f }, { "Motion Bus Mix", 1.0f },
        { "Control Gate", 0.3f }, { "Control Compressor", 0.55f }, { "Control Compressor Curve", 0.5f },
        { "Character EQ Curve", 0.25f }, { "Character Low", 0.6f }, { "Power Amount", 0.35f },
        { "Power Preset Type", 0.3f }, { "Stage Megaphone", 1.0f },
    };
    return list;
}

/** A value the parameter can hold: a choice's steps are exact. */
float snapped (juce::AudioProcessorParameter& p, float value)
{
    const int steps = p.getNumSteps();
    if (! p.isDiscrete() || steps < 2 || steps > 1000)
        return value;
    return (float) juce::roundToInt (value * (float) (steps - 1)) / (float) (steps - 1);
}

juce::AudioProcessorParameter* findByName (const HostParameters& params, const juce::String& name)
{
    for (auto* p : params.own)
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

/** An impulse response through the instance: a state's sound, independent of a tone. */
juce::AudioBuffer<float> impulseResponse (juce::AudioPluginInstance& instance, int length)
{
    juce::AudioBuffer<float> out (2, length), block (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += blockSize)
    {
        block.clear();
        if (start == 0)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, 0, 0.5f);
        instance.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, block, ch, 0, juce::jmin (blockSize, length - start));
    }
    return out;
}

double energy (const juce::AudioBuffer<float>& b)
{
    double sum = 0.0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            sum += (double) b.getSample (ch, i) * b.getSample (ch, i);
    return sum;
}

std::unique_ptr<juce::AudioPluginInstance> preparedInstance (juce::AudioPluginFormatManager& formats,
                                                             const juce::PluginDescription& desc, const juce::String& what)
{
    auto instance = createStereoInstance (formats, desc, sampleRate, blockSize, what);
    if (instance != nullptr)
        instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

juce::String listDifferences (const std::map<juce::String, double>& expected, const std::map<juce::String, double>& actual,
                              const juce::String& except = {})
{
    juce::StringArray moved;
    for (const auto& [id, value] : expected)
    {
        if (id == except)
            continue;
        const auto it = actual.find (id);
        if (it == actual.end() || it->second != value)
            moved.add (id + " " + juce::String (value) + " -> " + (it == actual.end() ? juce::String ("missing") : juce::String (it->second)));
    }
    return moved.joinIntoString (", ");
}
/** Hands the saved instance's component state to the restored one's component alone, as
    some hosts (Carla) restore a session: its edit controller is not given the state. */
bool restoreComponentStateOnly (juce::AudioPluginInstance& saved, juce::AudioPluginInstance& restored)
{
    auto* source = static_cast<Steinberg::Vst::IComponent*> (saved.getPlatformSpecificData());
    auto* target = static_cast<Steinberg::Vst::IComponent*> (restored.getPlatformSpecificData());
    check (source != nullptr && target != nullptr, "the instances' components");
    if (source == nullptr || target == nullptr)
        return false;
    Steinberg::MemoryStream block;
    const bool read = source->getState (&block) == Steinberg::kResultOk;
    check (read, "the component's state was read");
    block.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
    const bool taken = read && target->setState (&block) == Steinberg::kResultOk;
    check (taken, "the component took the state");
    return taken;
}

/** The session's changed parameters whose value the restored instance's host parameters
    do not read as the saved instance's. */
juce::String wrongHostValues (juce::AudioPluginInstance& saved, juce::AudioPluginInstance& restored)
{
    const auto savedParams = hostParameters (saved);
    const auto restoredParams = hostParameters (restored);
    juce::StringArray wrong;
    for (const auto& [name, value] : changedParameters())
    {
        auto* from = findByName (savedParams, name);
        auto* to = findByName (restoredParams, name);
        if (from == nullptr || to == nullptr)
            wrong.add (name + " missing");
        else if (std::abs (from->getValue() - to->getValue()) > 1.0e-6f)
            wrong.add (name + " " + to->getCurrentValueAsText() + " (saved " + from->getCurrentValueAsText() + ")");
    }
    return wrong.joinIntoString (", ");
}

/** Sets the session's changed parameters through the host, as a user's session holds them,
    and lets the instance process them. */
void changeParametersAsAUserWould (juce::AudioPluginInstance& instance)
{
    const auto params = hostParameters (instance);
    for (const auto& [name, value] : changedParameters())
        if (auto* p = findByName (params, name))
            p->setValue (snapped (*p, value));
    process (instance, 20);
}
} // namespace

void controllerParametersMoveOnlyBoundParameters (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc,
                                                  const juce::File& appData)
{
    storeControllerSevenBinding (appData);

    auto instance = preparedInstance (formats, desc, "controller parameters");
    if (instance == nullptr)
        return;
    auto params = hostParameters (*instance);
    check (params.controllers.size() == 16 * 130, "the wrapper publishes 16 x 130 controller parameters, found "
                                                      + juce::String ((int) params.controllers.size()));
    check (params.own.size() >= 100, "our parameters are listed, found " + juce::String ((int) params.own.size()));
    if (params.controllers.size() != 16 * 130)
        return;

    for (const auto& [name, value] : changedParameters())
    {
        auto* p = findByName (params, name);
        check (p != nullptr, "parameter " + name + " is listed");
        if (p != nullptr)
            p->setValue (snapped (*p, value));
    }
    process (*instance, 20);
    const auto before = stateValues (*instance);
    check (before.size() >= 100, "the state holds our parameters");

    // A host setting every controller parameter, in every block, to one value: controller
    // value 64, pitch bend and channel pressure half-way.
    process (*instance, 400, [&] (int) { for (auto* p : params.controllers) p->setValue (0.5f); });
    const auto after = stateValues (*instance);
    const auto moved = listDifferences (before, after, "global_output_gain_db");
    check (moved.isEmpty(), "the controller parameters move no parameter that no binding names: " + moved);
    const auto gain = after.count ("global_output_gain_db") != 0 ? after.at ("global_output_gain_db") : -100.0;
    check (std::abs (gain - (-12.0 + 24.0 * 64.0 / 127.0)) < 1.0e-3, "the bound CC 7 on channel 1 sets the output gain, at "
                                                                         + juce::String (gain, 3) + " dB");

    // The user moves the bound parameter while the host keeps sending the same controller
    // values: an unchanged controller value changes nothing, so the user's value stays.
    if (auto* output = findByName (params, "Output Gain"))
        output->setValue (1.0f);
    process (*instance, 200, [&] (int) { for (auto* p : params.controllers) p->setValue (0.5f); });
    const auto held = stateValues (*instance);
    check (held.count ("global_output_gain_db") != 0 && held.at ("global_output_gain_db") == 12.0,
           "a controller value sent again unchanged leaves the user's output gain at +12 dB");

    // A new value of the bound controller still moves it.
    process (*instance, 10, [&] (int) { for (auto* p : params.controllers) p->setValue (0.0f); });
    const auto lowered = stateValues (*instance);
    check (lowered.count ("global_output_gain_db") != 0 && lowered.at ("global_output_gain_db") == -12.0,
           "a changed value of CC 7 moves the output gain to -12 dB");
    check (listDifferences (before, lowered, "global_output_gain_db").isEmpty(),
           "nothing else moved: " + listDifferences (before, lowered, "global_output_gain_db"));
    instance->releaseResources();

    // A session restored from the host's parameter values alone (no state block), as a host
    // does with a project saved without one: every listed parameter is set, in list order,
    // the controller parameters included, and the host keeps sending them.
    appData.getChildFile ("midiBindings.json").deleteFile();
    auto saved = preparedInstance (formats, desc, "saved session");
    auto restored = preparedInstance (formats, desc, "restored session");
    if (saved == nullptr || restored == nullptr)
        return;
    changeParametersAsAUserWould (*saved);
    std::vector<float> hostValues;
    for (auto* p : saved->getParameters())
        hostValues.push_back (p->getValue());

    const auto& all = restored->getParameters();
    check (all.size() == (int) hostValues.size(), "the same parameter list");
    process (*restored, 200, [&] (int)
    {
        for (int i = 0; i < juce::jmin (all.size(), (int) hostValues.size()); ++i)
            all[i]->setValue (hostValues[(size_t) i]);
    });

    const auto expected = stateValues (*saved);
    const auto actual = stateValues (*restored);
    check (expected.size() >= 100 && listDifferences (expected, actual).isEmpty(),
           "a restore from parameter values comes back exact: " + listDifferences (expected, actual));
    for (auto* instanceToReset : { saved.get(), restored.get() })
    {
        instanceToReset->releaseResources();
        instanceToReset->prepareToPlay (sampleRate, blockSize);
    }
    const auto savedSound = impulseResponse (*saved, 48000);
    const auto restoredSound = impulseResponse (*restored, 48000);
    const auto difference = [&]
    {
        auto d = restoredSound;
        for (int ch = 0; ch < 2; ++ch)
            d.addFrom (ch, 0, savedSound, ch, 0, d.getNumSamples(), -1.0f);
        return energy (d);
    }();
    std::cout << "restore: impulse energy saved " << energy (savedSound) << ", restored " << energy (restoredSound)
              << ", difference " << difference << std::endl;
    check (energy (restoredSound) > 1.0e-3, "the restored session is not silent");
    check (difference <= 1.0e-6 * energy (savedSound), "the restored session sounds like the saved one");
}

void componentStateAloneReachesTheHostsParameters (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc)
{
    // Some hosts (Carla) restore a session by handing the state block to the component, then
    // to the edit controller's own state (not its component state, which JUCE's controller
    // reads the values from). The host then reads the parameter values from the controller:
    // once the message loop has run, they must be the restored ones, not the defaults.
    auto saved = preparedInstance (formats, desc, "state source");
    auto restored = preparedInstance (formats, desc, "state target");
    if (saved == nullptr || restored == nullptr)
        return;
    changeParametersAsAUserWould (*saved);

    if (! restoreComponentStateOnly (*saved, *restored))
        return;

    const auto allRestored = [&] { return wrongHostValues (*saved, *restored).isEmpty(); };
    dispatchUntil (allRestored, 3000);
    check (allRestored(), "the host reads the restored values back: " + wrongHostValues (*saved, *restored));
    check (listDifferences (stateValues (*saved), stateValues (*restored)).isEmpty(), "the sound's state came back");
    saved->releaseResources();
    restored->releaseResources();
}

void restoreAfterTheEditorWasCreated (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc)
{
    // Some hosts (Carla) create the plug-in's editor as soon as they load it, before they
    // restore the session, and hand the parameter changes the plug-in reports back to its
    // edit controller, as JUCE's host does too. A new editor sets the modules' start-up
    // values; the restored session must still be what the host shows and what sounds, once
    // the host has run blocks and its message loop.
    auto saved = preparedInstance (formats, desc, "saved session");
    if (saved == nullptr)
        return;
    changeParametersAsAUserWould (*saved);

    using Restore = std::function<bool (juce::AudioPluginInstance&)>;
    const std::pair<const char*, Restore> restores[] = {
        { "from the component's state", [&] (juce::AudioPluginInstance& restored) { return restoreComponentStateOnly (*saved, restored); } },
        { "from the host's parameter values", [&] (juce::AudioPluginInstance& restored)
          {
              const auto from = hostParameters (*saved), to = hostParameters (restored);
              for (size_t i = 0; i < juce::jmin (from.own.size(), to.own.size()); ++i)
                  to.own[i]->setValue (from.own[i]->getValue());
              return from.own.size() == to.own.size();
          } },
    };
    for (const auto& [how, restore] : restores)
    {
        auto restored = preparedInstance (formats, desc, "restored session");
        if (restored == nullptr)
            return;
        std::unique_ptr<juce::AudioProcessorEditor> editor (restored->createEditorIfNeeded());
        check (editor != nullptr, "the plug-in's editor was created");
        if (! restore (*restored))
            continue;

        for (int round = 0; round < 20; ++round)
        {
            process (*restored, 4);
            dispatchUntil ([] { return false; }, 20);
        }
        check (wrongHostValues (*saved, *restored).isEmpty(),
               juce::String ("restored ") + how + ", the host shows the restored values: " + wrongHostValues (*saved, *restored));
        const auto moved = listDifferences (stateValues (*saved), stateValues (*restored));
        check (moved.isEmpty(), juce::String ("restored ") + how + ", the values stay in the plug-in: " + moved);

        editor.reset();
        restored->releaseResources();
    }
    saved->releaseResources();
}

void latencyIsKnownBeforePreparation (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc)
{
    // What the host reads from a new instance, before prepareToPlay: the figure it will have
    // once prepared at the usual rate.
    juce::String error;
    auto reference = formats.createPluginInstance (desc, sampleRate, 512, error);
    auto instance = formats.createPluginInstance (desc, sampleRate, 512, error);
    check (reference != nullptr && instance != nullptr, "instances created: " + error);
    if (reference == nullptr || instance == nullptr)
        return;
    reference->prepareToPlay (sampleRate, 512);
    const int prepared = reference->getLatencySamples();
    reference->releaseResources();

    // JUCE's host asks the plug-in only once it prepares it; some hosts (Carla) ask its audio
    // processor interface once, right after creating it, before any preparation.
    int askedEarly = -1;
    if (auto* component = static_cast<Steinberg::Vst::IComponent*> (instance->getPlatformSpecificData()))
    {
        Steinberg::Vst::IAudioProcessor* processor = nullptr;
        if (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor) == Steinberg::kResultOk
            && processor != nullptr)
        {
            askedEarly = (int) processor->getLatencySamples();
            processor->release();
        }
    }
    std::cout << "latency: asked before preparation " << askedEarly << ", prepared at 48 kHz " << prepared << std::endl;
    check (prepared > 0, "the chain has a latency");
    check (askedEarly == prepared, "the latency is known before preparation: " + juce::String (askedEarly) + ", prepared "
                                       + juce::String (prepared));

    // The host is told of every change: AI mode set before preparation adds a frame.
    struct Notices : juce::AudioProcessorListener
    {
        int latency = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override { latency += d.latencyChanged ? 1 : 0; }
    } notices;
    instance->addListener (&notices);
    juce::AudioProcessorParameter* aiMode = nullptr;
    for (auto* p : instance->getParameters())
        if (p->getName (64) == "Control Gate Mode")
            aiMode = p;
    check (aiMode != nullptr, "the gate mode is listed");
    if (aiMode != nullptr)
    {
        aiMode->setValue (1.0f);
        dispatchUntil ([&] { return instance->getLatencySamples() == prepared + 480; }, 3000);
        check (instance->getLatencySamples() == prepared + 480, "AI mode before preparation: "
                                                                   + juce::String (instance->getLatencySamples()));
        check (notices.latency >= 1, "the host was told");

        instance->prepareToPlay (sampleRate, 512);
        dispatchUntil ([&] { return instance->getLatencySamples() == prepared + 480; }, 3000);
        check (instance->getLatencySamples() == prepared + 480, "prepared at 48 kHz in AI mode: "
                                                                   + juce::String (instance->getLatencySamples()));
        // While it plays, a change reaches the host in the block that makes it.
        const int before = notices.latency;
        aiMode->setValue (0.0f);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        buffer.clear();
        instance->processBlock (buffer, midi);
        dispatchUntil ([&] { return instance->getLatencySamples() == prepared; }, 3000);
        check (instance->getLatencySamples() == prepared && notices.latency > before, "AI mode off while playing is reported");
        instance->releaseResources();
    }
    instance->removeListener (&notices);
}

void measureControllerParameterCost (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc,
                                     const juce::File& appData)
{
    appData.createDirectory();
    appData.getChildFile ("midiBindings.json")
        .replaceWithText (R"([{"type": "parameter", "channel": 0, "isNoteOn": false, "ccOrNote": 7, )"
                          R"("paramID": "global_output_gain_db", "padIndex": -1}])");
    auto instance = preparedInstance (formats, desc, "cost");
    if (instance == nullptr)
        return;
    const auto params = hostParameters (*instance);
    const auto before = stateValues (*instance);

    // Per block: how many controller parameters the host sets, and how.
    struct Case { const char* what; int count; bool changing; };
    const Case cases[] = { { "none", 0, false }, { "130 (one channel), same value", 130, false },
                           { "2080, same value", 2080, false }, { "2080, a new value each block", 2080, true } };
    const int blocksPerWindow = (int) (5.0 * sampleRate / blockSize); // 5 s of audio
    std::cout << "blocks of " << blockSize << " samples at 48 kHz (" << juce::String (1.0e6 * blockSize / sampleRate, 0)
              << " us each); mean (and largest) processBlock time per 5 s window:" << std::endl;
    for (const auto& c : cases)
    {
        std::cout << "  " << c.what << ":";
        for (int window = 0; window < 6; ++window)
        {
            const auto [mean, largest] = process (*instance, blocksPerWindow, [&] (int b)
            {
                const float value = c.changing ? (float) (b % 128) / 128.0f : 0.25f;
                for (int i = 0; i < c.count && i < (int) params.controllers.size(); ++i)
                    params.controllers[(size_t) i]->setValue (value);
            });
            std::cout << " " << juce::String (mean, 1) << " (max " << (int) largest << ")";
        }
        std::cout << " us" << std::endl;
    }
    const auto moved = listDifferences (before, stateValues (*instance), "global_output_gain_db");
    std::cout << "parameters moved that no binding names: " << (moved.isEmpty() ? juce::String ("none") : moved) << std::endl;
    instance->releaseResources();
}
} // namespace hosttest
