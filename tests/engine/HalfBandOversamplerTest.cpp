#include "engine/HalfBandOversampler.h"
#include "support/TestSupport.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

// The control module's oversampler replaces the framework's two-times polyphase IIR
// oversampler on the promise that nothing moves: the same up-sampled signal, the same
// down-sampled output after work on the up-sampled samples, the same latency. Ragged block
// sizes, a loud passage, a stretch of very quiet signal (where the framework, if built to
// snap decayed state to zero, would differ), silence, and a reset in the middle.
TEST (HalfBandOversampler, MatchesTheFrameworkOversamplerBitForBit)
{
    constexpr int maxBlock = 300;
    juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    reference.initProcessing ((size_t) maxBlock);
    HalfBandOversampler oversampler;
    oversampler.prepare (maxBlock);

    EXPECT_EQ (oversampler.getLatencyInSamples(), reference.getLatencyInSamples());

    const int length = 12000;
    auto input = vt::noise (0.9f, length, 2, 7);
    for (int i = 4000; i < 7000; ++i)
        for (int ch = 0; ch < 2; ++ch)
            input.setSample (ch, i, input.getSample (ch, i) * 1.0e-7f);
    for (int ch = 0; ch < 2; ++ch)
        input.clear (ch, 7000, 2000);

    juce::AudioBuffer<float> expected (input), actual (input);
    int blockIndex = 0;
    bool wasReset = false;
    for (int start = 0, size = 1; start < length; start += size, size = size * 7 % maxBlock + 1, ++blockIndex)
    {
        size = std::min (size, length - start);
        if (! wasReset && start >= 9500)
        {
            wasReset = true;
            reference.reset();
            oversampler.reset();
        }

        float* ref[] { expected.getWritePointer (0, start), expected.getWritePointer (1, start) };
        juce::dsp::AudioBlock<float> block (ref, 2, (size_t) size);
        auto up = reference.processSamplesUp (block);

        oversampler.processUp (actual.getReadPointer (0, start), actual.getReadPointer (1, start), size);
        for (int ch = 0; ch < 2; ++ch)
        {
            float* mine = oversampler.getUpChannel (ch);
            float* theirs = up.getChannelPointer ((size_t) ch);
            for (int i = 0; i < 2 * size; ++i)
            {
                ASSERT_EQ (mine[i], theirs[i]) << "up, channel " << ch << " block at " << start << " sample " << i;
                // Work on the up-sampled signal, as the dynamics do, before going down.
                const float gain = 0.5f + 0.25f * (float) ((i + blockIndex) % 3);
                mine[i] *= gain;
                theirs[i] *= gain;
            }
        }

        reference.processSamplesDown (block);
        oversampler.processDown (actual.getWritePointer (0, start), actual.getWritePointer (1, start), size);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = start; i < start + size; ++i)
                ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "down, channel " << ch << " sample " << i;
    }
    EXPECT_GT (vt::peak (actual), 0.1f);
}
