#pragma once

// Fills the soundboard for the benchmarks: twelve pads, each with all eight voices playing
// (RETRIGGER with Overlap), a 30 s stereo tone at 44.1 kHz resampled to the host's rate.

#include "processor/VorlanAudioProcessor.h"

#include <cmath>

namespace BusySoundboard
{
/** Writes the tone into folder (created when missing) and returns the file. */
inline juce::File writeTone (const juce::File& folder)
{
    constexpr double fileRate = 44100.0;
    const int length = (int) (30 * fileRate);
    juce::AudioBuffer<float> tone (2, length);
    for (int i = 0; i < length; ++i)
    {
        const auto v = 0.05f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / fileRate);
        tone.setSample (0, i, v);
        tone.setSample (1, i, -v);
    }

    folder.createDirectory();
    const auto file = folder.getChildFile ("tone.wav");
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), fileRate, 2, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (tone, 0, length);
    return file;
}

/** Eight triggers per pad: every voice of every pad (re)starts from the beginning. */
inline void startEveryVoice (SoundboardEngine& pads)
{
    for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
        for (int voice = 0; voice < SoundboardEngine::voicesPerPad; ++voice)
            pads.triggerPad (pad);
}

/** Loads the tone into every pad and starts all 96 voices. */
inline void fill (SoundboardEngine& pads, const juce::File& folder)
{
    const auto tone = writeTone (folder);
    for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
    {
        pads.loadFileIntoPadAndWait (pad, tone);
        pads.setPadPlayMode (pad, PadPlayMode::retrigger);
        pads.setPadRetriggerMode (pad, PadRetriggerMode::overlap);
        pads.setPadGainDb (pad, -12.0f);
    }
    startEveryVoice (pads);
}
} // namespace BusySoundboard
