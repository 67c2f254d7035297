#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The 106 host parameters in host order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
