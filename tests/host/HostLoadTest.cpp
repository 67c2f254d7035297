// Loads the built VORLAN.vst3 through JUCE's VST3 hosting and drives it like a host:
// identity, parameters in host order, processing at several rates and block sizes,
// and a state save and restore through the host interface.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <filesystem>
#include <iostream>

namespace
{
int failures = 0;

void check (bool condition, const juce::String& what)
{
    if (! condition)
    {
        ++failures;
        std::cout << "FAILED: " << what << std::endl;
    }
}

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

juce::String parameterID (juce::AudioProcessorParameter* p)
{
    if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
        return withID->paramID;
    return {};
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cout << "usage: vorlan_host_test <path to VORLAN.vst3>" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::error_code ec;
    const juce::File bundle { juce::String (std::filesystem::weakly_canonical (argv[1], ec).string()) };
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

        // JUCE's host adds its own "Bypass" parameter after ours.
        const auto& params = instance->getParameters();
        int ours = 0;
        for (auto* p : params)
            if (p->getName (100) != "Bypass")
                ++ours;
        check (ours == 106, "106 parameters, got " + juce::String (ours));
        if (params.size() >= 106)
        {
            check (params[0]->getName (100) == "Control Gate", "host index 0 is Control Gate, got " + params[0]->getName (100));
            check (params[45]->getName (100) == "Motion Intensity", "host index 45 is Motion Intensity, got " + params[45]->getName (100));
            check (params[105]->getName (100) == "Tavro Correction Amount", "host index 105, got " + params[105]->getName (100));
            const auto id0 = parameterID (params[0]);
            juce::ignoreUnused (id0);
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

    std::cout << (failures == 0 ? "host load test passed" : "host load test FAILED") << std::endl;
    return failures == 0 ? 0 : 1;
}
