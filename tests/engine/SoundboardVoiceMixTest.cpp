#include "engine/SoundboardVoiceMix.h"
#include "support/SimdPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

// Each compiled copy of the vector cubic mix adds exactly what the one-by-one loop adds,
// bit for bit: for
// stereo, mono and one shared mono source, constant gain and ramps, looping or not, with
// positions that run through the file in order at steps of one, below one and above one
// sample (the usual cases) and positions scattered so that groups of outputs mix taps
// inside the file with taps past either end.
TEST (SoundboardVoiceMix, VectorCopiesAddExactlyWhatTheOneByOneLoopAdds)
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    constexpr int maxCount = 300;

    struct Case
    {
        int length, sourceChannels, outputChannels;
        bool looping, ramp, scattered;
    };
    const Case cases[] = {
        { 4096, 2, 2, false, false, false }, { 4096, 2, 2, true, true, false }, { 4096, 1, 2, false, false, false },
        { 4096, 1, 2, true, true, true },    { 4096, 2, 1, false, true, true }, { 20, 2, 2, true, false, true },
        { 20, 2, 2, false, true, true },     { 3, 1, 2, true, false, true },    { 2, 2, 2, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.length << " samples, " << c.sourceChannels << " -> " << c.outputChannels
                                         << (c.looping ? ", looping" : "") << (c.ramp ? ", ramp" : "")
                                         << (c.scattered ? ", scattered" : ""));
        std::vector<std::vector<float>> source ((size_t) c.sourceChannels, std::vector<float> ((size_t) c.length));
        for (auto& channel : source)
            for (auto& s : channel)
                s = value (rng);

        for (int round = 0; round < 40; ++round)
        {
            const int count = round == 0 ? maxCount : (int) (rng() % (maxCount + 1));
            std::vector<int> index ((size_t) count);
            std::vector<float> fraction ((size_t) count), gains ((size_t) count);
            const int start = (int) (rng() % (unsigned) c.length);
            for (int k = 0; k < count; ++k)
            {
                // Steps of 1, 0.9 and 2.2 samples by turns.
                const int advance = round % 3 == 0 ? k : round % 3 == 1 ? k * 9 / 10 : k * 22 / 10;
                index[(size_t) k] = c.scattered ? (int) (rng() % (unsigned) c.length) : (start + advance) % c.length;
                fraction[(size_t) k] = k % 9 == 0 ? 0.0f : std::abs (value (rng));
                gains[(size_t) k] = 0.5f + 0.01f * (float) k;
            }

            std::vector<float> plain[2], avx[2];
            for (int ch = 0; ch < 2; ++ch)
            {
                plain[ch].resize ((size_t) count);
                for (auto& s : plain[ch])
                    s = value (rng);
                avx[ch] = plain[ch];
            }

            SoundboardVoiceMix::Block block;
            block.numChannels = c.outputChannels;
            for (int ch = 0; ch < c.outputChannels; ++ch)
                block.in[ch] = source[(size_t) std::min (ch, c.sourceChannels - 1)].data();
            block.length = c.length;
            block.index = index.data();
            block.fraction = fraction.data();
            block.gains = c.ramp ? gains.data() : nullptr;
            block.gain = 0.7f;
            block.looping = c.looping;
            block.count = count;

            float* plainOut[2] { plain[0].data(), plain[1].data() };
            float* avxOut[2] { avx[0].data(), avx[1].data() };
            block.dest = plainOut;
            SoundboardVoiceMix::mixOneByOne (block);
            block.dest = avxOut;
            const std::vector<float> before[2] { avx[0], avx[1] };
            for (const auto path : vt::runnableSimdPaths())
            {
                for (int ch = 0; ch < 2; ++ch)
                    std::copy (before[ch].begin(), before[ch].end(), avx[ch].begin());
                SoundboardVoiceMix::mix (path, block);
                ASSERT_TRUE (sameBits (plain[0], avx[0])) << "round " << round << " path " << (int) path;
                ASSERT_TRUE (sameBits (plain[1], avx[1])) << "round " << round << " path " << (int) path;
            }
        }
    }
}

// Every copy writes the same closed-form read positions as the one-by-one loop, bit for
// bit, from small and large starting positions and for steps below, at and above one sample.
TEST (SoundboardVoiceMix, VectorPositionsEqualTheOneByOneOnes)
{
    const double starts[] = { 0.0, 1.0e-9, 0.3, 1023.999, 65535.75, 1.5e6 + 1.0 / 3.0, 1073741000.0 };
    const double steps[] = { 44100.0 / 48000.0, 1.0, 96000.0 / 44100.0, 8000.0 / 192000.0, 1.0e-6 };
    for (const auto path : vt::runnableSimdPaths())
        for (const double p : starts)
            for (const double step : steps)
                for (const int count : { 0, 1, 3, 4, 7, 128, 257 })
                {
                    std::vector<int> indexPlain ((size_t) count + 1, -1), indexVector ((size_t) count + 1, -1);
                    std::vector<float> fractionPlain ((size_t) count + 1, -1.0f), fractionVector ((size_t) count + 1, -1.0f);
                    SoundboardVoiceMix::writePositionsOneByOne (p, step, count, indexPlain.data(), fractionPlain.data());
                    SoundboardVoiceMix::writePositions (path, p, step, count, indexVector.data(), fractionVector.data());
                    ASSERT_EQ (indexPlain, indexVector) << p << " + k * " << step << ", " << count << " path " << (int) path;
                    ASSERT_TRUE (sameBits (fractionPlain, fractionVector)) << p << " + k * " << step << ", " << count;
                }
}
