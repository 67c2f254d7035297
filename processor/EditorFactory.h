#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VorlanAudioProcessor;

/** Builds the processor's editor. The editor library defines it; programs made of the
    engine library alone (tests, benchmarks) get JUCE's generic editor instead. */
juce::AudioProcessorEditor* createVorlanEditor (VorlanAudioProcessor& processor);
