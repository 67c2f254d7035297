#include "engine/ReverbCore.h"
#include "engine/ReverbCurveSettings.h"
#include "support/SimdPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <array>
#include <cstring>

namespace
{
/** RMS over both channels of a window given in seconds. */
float windowRms (const juce::AudioBuffer<float>& b, double rate, double from, double to)
{
    const int start = (int) (from * rate), end = (int) (to * rate);
    return std::sqrt (0.5f * (vt::rms (b, 0, start, end) * vt::rms (b, 0, start, end)
                              + vt::rms (b, 1, start, end) * vt::rms (b, 1, start, end)));
}

juce::AudioBuffer<float> impulseResponse (ReverbCore& reverb, double seconds, double rate)
{
    auto b = vt::impulse (0, (int) (seconds * rate), 0.5f);
    // In blocks, as the processor calls it.
    for (int start = 0; start < b.getNumSamples(); start += 512)
    {
        juce::AudioBuffer<float> view (b.getArrayOfWritePointers(), 2, start, juce::jmin (512, b.getNumSamples() - start));
        reverb.process (view);
    }
    return b;
}
} // namespace

TEST (ReverbCore, DelayLinesAreTheClassicTuningsScaledToTheRate)
{
    ReverbCore reverb;
    reverb.prepare (48000.0);

    const std::array<int, 8> combsLeft { 1215, 1293, 1390, 1476, 1548, 1623, 1695, 1760 };
    const std::array<int, 8> combsRight { 1240, 1318, 1415, 1501, 1573, 1648, 1720, 1785 };
    const std::array<int, 4> allpassesLeft { 605, 480, 371, 245 };
    const std::array<int, 4> allpassesRight { 630, 505, 396, 270 };

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (reverb.getComb (0, i).getDelaySamples(), combsLeft[(size_t) i]) << "left comb " << i;
        EXPECT_EQ (reverb.getComb (1, i).getDelaySamples(), combsRight[(size_t) i]) << "right comb " << i;
        // Room for the +-3 sample modulation and interpolation.
        EXPECT_EQ (reverb.getComb (0, i).getBufferLength(), combsLeft[(size_t) i] + 10);
    }
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ (reverb.getAllpass (0, j).getLength(), allpassesLeft[(size_t) j]) << "left allpass " << j;
        EXPECT_EQ (reverb.getAllpass (1, j).getLength(), allpassesRight[(size_t) j]) << "right allpass " << j;
    }

    // At the tuning's own rate the lengths are the tunings themselves.
    reverb.prepare (44100.0);
    EXPECT_EQ (reverb.getComb (0, 0).getDelaySamples(), 1116);
    EXPECT_EQ (reverb.getComb (1, 7).getDelaySamples(), 1617 + 23);
    EXPECT_EQ (reverb.getAllpass (0, 3).getLength(), 225);
}

TEST (ReverbCore, DecayAndDampingMapOntoEveryComb)
{
    struct Case { float decay, roomSize, feedback; };
    const Case cases[] = {
        { 0.1f, 0.0f, 0.7f },
        { 10.0f, 1.0f, 0.98f },
        { 1.8f, 0.171717f, 0.748081f },
        { -3.0f, 0.0f, 0.7f },   // below range: clamped
        { 50.0f, 1.0f, 0.98f },  // above range: clamped
    };

    ReverbCore reverb;
    reverb.prepare (48000.0);
    for (const auto& c : cases)
    {
        reverb.setRoomSize (reverbRoomSizeFromDecay (c.decay));
        EXPECT_NEAR (reverb.getRoomSize(), c.roomSize, 1.0e-5f) << "decay " << c.decay;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 8; ++i)
                EXPECT_NEAR (reverb.getComb (ch, i).feedback, c.feedback, 1.0e-5f) << "decay " << c.decay;
    }

    reverb.setDamping (0.5f);
    EXPECT_FLOAT_EQ (reverb.getComb (1, 3).damp, 0.45f);
    EXPECT_FLOAT_EQ (reverb.getComb (1, 3).undamp, 0.55f);
    reverb.setDamping (7.0f);
    EXPECT_FLOAT_EQ (reverb.getComb (0, 0).damp, 0.9f);
    reverb.setDamping (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (reverb.getDamping(), 1.0f) << "a non-finite value is ignored";
}

TEST (ReverbCore, OutputIsFullyWetAndRingsLongerWithALargerRoom)
{
    constexpr double rate = 48000.0;
    ReverbCore small, large;
    for (auto* r : { &small, &large })
        r->prepare (rate);
    small.setRoomSize (0.0f);
    large.setRoomSize (1.0f);

    const auto smallIr = impulseResponse (small, 3.0, rate);
    const auto largeIr = impulseResponse (large, 3.0, rate);

    // No dry path: nothing comes out before the shortest comb (1215 - 3 samples) has delayed the impulse.
    EXPECT_EQ (vt::peak (largeIr, 0, 1200), 0.0f);
    EXPECT_GT (vt::peak (largeIr, 1200, 2400), 0.0f);
    EXPECT_TRUE (vt::allFinite (largeIr));

    // Feedback 0.98 against 0.7: the large room still rings long after the small one died away.
    EXPECT_GT (windowRms (largeIr, rate, 1.0, 1.5), 100.0f * windowRms (smallIr, rate, 1.0, 1.5));
    // ...and it does decay.
    EXPECT_LT (windowRms (largeIr, rate, 2.5, 3.0), 0.5f * windowRms (largeIr, rate, 0.1, 0.6));
}

TEST (ReverbCore, WidthZeroIsMonoAndAMonoBufferGetsTheRightBank)
{
    constexpr double rate = 48000.0;
    ReverbCore narrow, wide, mono;
    for (auto* r : { &narrow, &wide, &mono })
    {
        r->prepare (rate);
        r->setRoomSize (0.8f);
    }
    narrow.setWidth (0.0f);

    const auto input = vt::noise (0.3f, 9600);
    auto narrowOut = input, wideOut = input;
    narrow.process (narrowOut);
    wide.process (wideOut);

    bool identical = true, differs = false;
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        identical = identical && narrowOut.getSample (0, i) == narrowOut.getSample (1, i);
        differs = differs || wideOut.getSample (0, i) != wideOut.getSample (1, i);
    }
    EXPECT_TRUE (identical) << "width 0 sends the same mix to both sides";
    EXPECT_TRUE (differs) << "full width keeps the two banks apart";

    // One channel is both input and output: twice the sample feeds the tank, the right bank is left.
    juce::AudioBuffer<float> monoBuffer (1, input.getNumSamples());
    monoBuffer.copyFrom (0, 0, input, 0, 0, input.getNumSamples());
    auto stereoSame = vt::silence (input.getNumSamples());
    stereoSame.copyFrom (0, 0, input, 0, 0, input.getNumSamples());
    stereoSame.copyFrom (1, 0, input, 0, 0, input.getNumSamples());
    ReverbCore reference;
    reference.prepare (rate);
    reference.setRoomSize (0.8f);
    reference.process (stereoSame);
    mono.process (monoBuffer);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (monoBuffer.getSample (0, i), stereoSame.getSample (1, i)) << "sample " << i;

    juce::AudioBuffer<float> none (0, 64);
    mono.process (none); // nothing to do, nothing breaks
}

TEST (ReverbCore, PrepareClearsTheTail)
{
    ReverbCore reverb;
    reverb.prepare (48000.0);
    reverb.setRoomSize (1.0f);
    auto loud = vt::noise (0.5f, 4800);
    reverb.process (loud);

    reverb.prepare (48000.0);
    auto quiet = vt::silence (4800);
    reverb.process (quiet);
    EXPECT_EQ (vt::peak (quiet), 0.0f);
}

TEST (ReverbCore, ShelvesStayStableAtEveryHostRate)
{
    // The 6 kHz shelf lies above Nyquist at 8 kHz and near it at 11.025 kHz.
    for (const double rate : { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        ReverbCore reverb;
        reverb.prepare (rate);
        reverb.setRoomSize (1.0f);
        reverb.setShelfGains (2.0f, -4.0f);
        const auto ir = impulseResponse (reverb, 2.0, rate);
        EXPECT_TRUE (vt::allFinite (ir)) << rate;
        EXPECT_GT (vt::peak (ir), 0.0f) << rate;
        EXPECT_LT (vt::peak (ir), 1.0f) << rate;
    }
}

TEST (ReverbCurveSettings, CurvesSetDampingWidthAndShelvesAndFallBackToTheFirst)
{
    const auto oldTape = reverbCurveSettings (11);
    EXPECT_FLOAT_EQ (oldTape.width, 0.6f);
    EXPECT_FLOAT_EQ (oldTape.damping, 0.7f);
    EXPECT_FLOAT_EQ (oldTape.highShelfDb, -4.0f);
    EXPECT_FLOAT_EQ (oldTape.lowShelfDb, 2.0f);
    EXPECT_FLOAT_EQ (reverbCurveSettings (13).highShelfDb, 3.0f);

    for (const int outside : { -1, 14, 1000 })
    {
        const auto row = reverbCurveSettings (outside);
        EXPECT_FLOAT_EQ (row.damping, 0.5f) << outside;
        EXPECT_FLOAT_EQ (row.width, 0.7f) << outside;
        EXPECT_FLOAT_EQ (row.lowShelfDb, 0.0f) << outside;
        EXPECT_FLOAT_EQ (row.highShelfDb, 0.0f) << outside;
    }
}

TEST (ReverbCore, RestsOnceItsTailHasDiedAwayAndWakesExactlyWhereItWouldHaveBeen)
{
    constexpr double rate = 48000.0;
    ReverbCore rung, fresh;
    for (auto* r : { &rung, &fresh })
    {
        r->prepare (rate);
        r->setRoomSize (0.3f);
    }
    EXPECT_TRUE (fresh.isIdle()) << "a cleared reverb has nothing to ring out";

    // A short room rings out within seconds: then the reverb rests and answers silence
    // with exact silence.
    const auto tail = impulseResponse (rung, 20.0, rate);
    EXPECT_TRUE (rung.isIdle());
    EXPECT_GT (vt::peak (tail, 0, 4800), 1.0e-3f);
    EXPECT_EQ (vt::peak (tail, (int) (19.0 * rate)), 0.0f);

    // Resting keeps the modulation running: the rested reverb and one that was silent all
    // along (and so rested from the start) answer the next sound identically, however the
    // silence was cut into blocks (a rested reverb may step its modulation through many
    // small blocks at once, but must be caught up when the sound comes).
    const auto a = impulseResponse (rung, 2.0, rate);
    EXPECT_FALSE (rung.isIdle());
    for (const int blockSize : { 512, 16, 20 * 48000 })
    {
        SCOPED_TRACE (blockSize);
        ReverbCore silent;
        silent.prepare (rate);
        silent.setRoomSize (0.3f);
        auto silence = vt::silence ((int) (20.0 * rate));
        for (int start = 0; start < silence.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> view (silence.getArrayOfWritePointers(), 2, start, blockSize);
            silent.process (view);
        }
        const auto b = impulseResponse (silent, 2.0, rate);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << ", sample " << i;
    }
}

// The combs run over stretches of the block one after another: however the host cuts the
// stream, small blocks, blocks longer than a stretch or ragged ones, the output must be the
// very same samples.
TEST (ReverbCore, OutputDoesNotDependOnHowTheStreamIsCutIntoBlocks)
{
    constexpr double rate = 44100.0;
    const auto input = vt::noise (0.4f, (int) (1.5 * rate), 2, 5);

    auto render = [&] (std::initializer_list<int> sizes) {
        ReverbCore reverb;
        reverb.prepare (rate);
        reverb.setRoomSize (0.9f);
        reverb.setDamping (0.3f);
        reverb.setWidth (0.7f);
        reverb.setShelfGains (4.0f, -3.0f);
        auto b = input;
        for (int start = 0, k = 0; start < b.getNumSamples(); ++k)
        {
            const int size = juce::jmin (*(sizes.begin() + k % (int) sizes.size()), b.getNumSamples() - start);
            juce::AudioBuffer<float> view (b.getArrayOfWritePointers(), 2, start, size);
            reverb.process (view);
            start += size;
        }
        return b;
    };

    const auto reference = render ({ 1 });
    for (auto sizes : { std::initializer_list<int> { 128 }, { 4096 }, { 7, 300, 1, 1000, 255, 257 } })
    {
        const auto out = render (sizes);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (ch, i), reference.getSample (ch, i))
                    << "first block size " << *sizes.begin() << ", channel " << ch << ", sample " << i;
    }
}

// An allpass runs a whole stretch at once, several samples side by side up to the end of
// its line; the result must be exactly that of feeding it one sample at a time, also when
// the stretch is many times the line (it then reads what the same stretch wrote).
TEST (ReverbCore, AllpassStretchMatchesSampleBySample)
{
    const auto input = vt::noise (0.5f, 2000, 1, 11);
    for (int length : { 1, 5, 225, 579 })
        for (int stretch : { 3, 4, 13, 256, 2000 })
        {
            ReverbCore::Allpass whole, single;
            whole.setSize (length);
            single.setSize (length);
            std::vector<float> a (input.getReadPointer (0), input.getReadPointer (0) + 2000), b = a;
            for (int start = 0; start < 2000; start += stretch)
            {
                const int n = juce::jmin (stretch, 2000 - start);
                whole.process (a.data() + start, n);
                for (int i = 0; i < n; ++i)
                    single.process (b.data() + start + i, 1);
            }
            ASSERT_EQ (a, b) << "length " << length << ", stretch " << stretch;
            EXPECT_NE (a[1999], input.getSample (0, 1999));
        }
}

// The allpass stretch runs vectors and then single samples: every compiled copy must leave
// the bits that single samples leave, in the signal and in the line, for stretches around
// the vector widths.
TEST (ReverbCore, AllpassStretchCopiesMatchSingleSamplesToTheBit)
{
    const auto input = vt::noise (0.7f, 600, 2, 4);
    for (const auto path : vt::runnableSimdPaths())
        for (int n : { 0, 1, 7, 8, 9, 15, 16, 17, 300 })
        {
            std::vector<float> data (input.getReadPointer (0), input.getReadPointer (0) + n), data2 = data;
            std::vector<float> line (input.getReadPointer (1), input.getReadPointer (1) + n), line2 = line;
            if (n > 2)
            {
                data[2] = data2[2] = 1.0e-40f; // a denormal takes the same path in both
                line[1] = line2[1] = -0.0f;
            }
            for (int i = 0; i < n; ++i)
                ReverbCore::Allpass::runStretch (path, data.data() + i, line.data() + i, 1);
            ReverbCore::Allpass::runStretch (path, data2.data(), line2.data(), n);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (std::memcmp (&data[(size_t) i], &data2[(size_t) i], 4), 0) << "n " << n << ", sample " << i << ", path " << (int) path;
                ASSERT_EQ (std::memcmp (&line[(size_t) i], &line2[(size_t) i], 4), 0) << "n " << n << ", line " << i << ", path " << (int) path;
            }
        }
}
