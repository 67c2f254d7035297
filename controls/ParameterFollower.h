#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** Calls its owner back after one of a few parameters changed, for a view that draws from
    several of them (a curve, lights): with the message loop, so that the changes of one
    message (a preset sets many parameters) or of the audio thread (MIDI) make one call. The
    owner reads the values itself. Made, used and destroyed on the message thread. */
class ParameterFollower : private juce::AudioProcessorParameter::Listener, private juce::AsyncUpdater
{
public:
    /** Identifiers the tree does not hold are left out. */
    ParameterFollower (juce::AudioProcessorValueTreeState& tree, const juce::StringArray& parameterIDs,
                       std::function<void()> onChange);
    ~ParameterFollower() override;

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override;

    std::vector<juce::AudioProcessorParameter*> parameters;
    std::function<void()> onChange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterFollower)
};
