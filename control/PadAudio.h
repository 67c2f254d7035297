#pragma once

#include "control/PadLoadProblem.h"
#include "engine/PadSamples.h"

#include <array>

/** A soundboard pad's decoded audio: one or two channels of float samples at the file's
    own rate, shared by the pad's voices (which see it as PadSamples).

    It is filled by appending blocks while a file is decoded, so the memory it holds grows
    with the audio the file really yields (never with what a header announces), and is
    trimmed to the exact length by finish(). Large blocks grow in place where the system
    allows (glibc remaps them), so a file does not need twice its size while it grows.
    Append and finish belong to the thread that decodes; once finished it is read-only. */
class PadAudio : public PadSamples
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<PadAudio>;

    /** numChannels is clamped to 1..2; the storage never grows past maxFrames frames (so a
        long file costs at most that, not half as much again while it grows). */
    PadAudio (int numChannels, double sampleRate, juce::int64 maxFrames = PadAudioLimits::maxKeptFrames);
    ~PadAudio() override;

    /** The largest magnitude kept: louder samples of a damaged float file are limited to it. */
    static constexpr float maxSampleValue = 1000.0f;

    /** Adds numFrames frames; source[ch] for each of this audio's channels (values that
        are not finite become silence, others are held within +-maxSampleValue). False, and
        nothing added, when the memory cannot be had or the frame limit would be passed. */
    bool append (const float* const* source, int numFrames);
    /** Trims the storage to the length and makes samples (valid from then on) show it. */
    void finish();

    int getNumChannels() const noexcept { return channels; }
    juce::int64 getNumFrames() const noexcept { return frames; }
    juce::int64 getFrameLimit() const noexcept { return frameLimit; }

private:
    bool reserve (juce::int64 neededFrames);

    const int channels;
    const juce::int64 frameLimit;
    std::array<float*, 2> data {};
    juce::int64 frames = 0, capacity = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PadAudio)
};
