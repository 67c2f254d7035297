#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The delay a switched-off stage puts the voice through, so that the chain keeps the
    timing the stage gives it while it runs (and the latency the host was told stays true).

    It is fed with every block, whether the stage runs or not: a stage switched off
    mid-stream hands over to the same voice, delayed by the same amount, with no gap.
    Two channels; memory is taken in prepare only. */
class BypassDelay
{
public:
    /** Room for delays up to maxDelaySamples with blocks up to maxBlockSamples. */
    void prepare (int maxDelaySamples, int maxBlockSamples);
    void reset();

    int getMaximumDelay() const noexcept { return maximumDelay; }

    /** Keeps the first n samples of channels 0 and 1 (at most the prepared block size). */
    void write (const juce::AudioBuffer<float>& buffer, int n);

    /** Replaces the first n samples of channels 0 and 1 with what write received `delay`
        samples earlier (the block last written, delayed). A delay above the prepared
        maximum is held at it. */
    void readDelayed (juce::AudioBuffer<float>& buffer, int n, int delay) const;

private:
    std::vector<float> lines[2];
    int size = 0, writePosition = 0, maximumDelay = 0;
};
