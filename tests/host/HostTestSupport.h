#pragma once

// What the hosting test programs share: failure bookkeeping, test signals, output health
// and making an instance as a host does.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <memory>

namespace hosttest
{
inline int failures = 0;

inline void check (bool condition, const juce::String& what)
{
    if (! condition)
    {
        ++failures;
        std::cout << "FAILED: " << what << std::endl;
    }
}

inline bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

inline bool anySubnormal (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (std::fpclassify (b.getSample (ch, i)) == FP_SUBNORMAL)
                return true;
    return false;
}

/** A stereo sine source that keeps its phase across blocks of any size. */
struct SineSource
{
    double rate = 48000.0, hz = 220.0, phase = 0.0;
    float level = 0.5f;

    void fill (juce::AudioBuffer<float>& b, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto v = level * (float) std::sin (phase);
            phase += juce::MathConstants<double>::twoPi * hz / rate;
            for (int ch = 0; ch < b.getNumChannels(); ++ch)
                b.setSample (ch, i, v);
        }
    }
};

/** Output health over a whole run: never NaN, Inf or subnormal. */
struct OutputHealth
{
    bool finite = true, normal = true;

    void check (const juce::AudioBuffer<float>& b)
    {
        finite = finite && allFinite (b);
        normal = normal && ! anySubnormal (b);
    }
};

/** A stereo instance of the plug-in, as a host makes one; null (and a failure) when none. */
inline std::unique_ptr<juce::AudioPluginInstance> createStereoInstance (juce::AudioPluginFormatManager& formats,
                                                                        const juce::PluginDescription& desc,
                                                                        double rate, int blockSize, const juce::String& what)
{
    juce::String error;
    auto instance = formats.createPluginInstance (desc, rate, blockSize, error);
    check (instance != nullptr, what + " instance created: " + error);
    if (instance == nullptr)
        return {};

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    instance->setBusesLayout (stereo);
    return instance;
}

/** A parameter's plain value as the plug-in's state holds it, in the state a host saves
    (JUCE's host keeps the component's state block inside its own XML); NaN when missing.
    A change made on the audio thread reaches the host as an output parameter change of
    the block, which JUCE's host hands to the edit controller only, so its own parameter
    objects do not show it: the saved state does. */
/** Stores CC 7 on channel 1 bound to the output gain, as an earlier learn stores it. */
inline void storeControllerSevenBinding (const juce::File& appData)
{
    appData.createDirectory();
    check (appData.getChildFile ("midiBindings.json")
               .replaceWithText (R"([{"type": "parameter", "channel": 1, "isNoteOn": false, "ccOrNote": 7, )"
                                 R"("paramID": "global_output_gain_db", "padIndex": -1}])"),
           "the bindings file was written");
}

inline float savedValue (juce::AudioPluginInstance& instance, const juce::String& paramID)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = hostXml != nullptr ? hostXml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock block;
    if (component == nullptr || ! block.fromBase64Encoding (component->getAllSubText().trim()))
        return std::numeric_limits<float>::quiet_NaN();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (xml != nullptr)
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == paramID)
                return (float) param->getDoubleAttribute ("value");
    return std::numeric_limits<float>::quiet_NaN();
}

/** Runs the message loop, as a host's main thread does, until done() or the deadline. */
template <typename Condition>
bool dispatchUntil (Condition done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return done();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

/** Keeps the message loop running for a while (observing that something does not happen). */
inline void dispatchFor (int ms)
{
    dispatchUntil ([] { return false; }, ms);
}
} // namespace hosttest
