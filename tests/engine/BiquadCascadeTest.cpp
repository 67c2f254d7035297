#include "engine/BiquadCascade.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using Design = juce::dsp::IIR::ArrayCoefficients<float>;

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** A chain of count different sections (peaks, shelves, cuts), both channels alike but
    the right one detuned so a swapped lane would show. */
void makeChain (int count, std::vector<BiquadFilter>& left, std::vector<BiquadFilter>& right)
{
    left.assign ((size_t) count, BiquadFilter());
    right.assign ((size_t) count, BiquadFilter());
    for (int k = 0; k < count; ++k)
        for (int side = 0; side < 2; ++side)
        {
            const double hz = 80.0 * (k + 1) * (side == 0 ? 1.0 : 1.37);
            std::array<float, 6> c;
            switch (k % 4)
            {
                case 0: c = Design::makePeakFilter (48000.0, hz, 0.9, 2.5f); break;
                case 1: c = Design::makeLowShelf (48000.0, hz, 0.7, 0.5f); break;
                case 2: c = Design::makeHighPass (48000.0, hz); break;
                default: c = Design::makeHighShelf (48000.0, 20.0 * hz, 1.2, 1.8f); break;
            }
            (side == 0 ? left : right)[(size_t) k].setCoefficients (c);
        }
}
} // namespace

// The skewed vector path must give, for every chain length and every block length
// (shorter than the chain included), the bits that running each section over the block in
// turn gives, channel by channel, and leave every section in the state it would be in.
// The signal carries the awkward values too: -0, denormals, a lone infinity late on (the
// state it poisons must be the scalar one), so lanes masked at a block's ends are seen.
TEST (BiquadCascade, MatchesEachSectionRunInTurnBitForBit)
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    constexpr int total = 1500;
    std::vector<float> inLeft (total), inRight (total);
    for (int i = 0; i < total; ++i)
    {
        inLeft[(size_t) i] = dist (rng);
        inRight[(size_t) i] = 0.5f * dist (rng);
    }
    inLeft[3] = -0.0f;
    inRight[4] = std::numeric_limits<float>::denorm_min();
    inLeft[17] = 1.0e-39f;
    inRight[total - 5] = std::numeric_limits<float>::infinity();

    const int blocks[] = { 0, 1, 2, 3, 5, 7, 8, 9, 64, 127, 300 };
    for (int count = 1; count <= BiquadCascade::maxSections; ++count)
    {
        SCOPED_TRACE (testing::Message() << count << " sections");
        std::vector<BiquadFilter> left, right, refLeft, refRight;
        makeChain (count, left, right);
        refLeft = left;
        refRight = right;

        std::vector<float> a = inLeft, b = inRight, ra = inLeft, rb = inRight;
        for (int start = 0, k = 0; start < total; ++k)
        {
            const int n = std::min (blocks[k % std::size (blocks)], total - start);
            BiquadCascade::processStereo (left.data(), right.data(), count, a.data() + start, b.data() + start, n);
            for (int s = 0; s < count; ++s)
            {
                refLeft[(size_t) s].process (ra.data() + start, n);
                refRight[(size_t) s].process (rb.data() + start, n);
            }
            start += n;
        }

        for (int i = 0; i < total; ++i)
        {
            ASSERT_TRUE (sameBits (a[(size_t) i], ra[(size_t) i])) << "left sample " << i;
            ASSERT_TRUE (sameBits (b[(size_t) i], rb[(size_t) i])) << "right sample " << i;
        }
        for (int s = 0; s < count; ++s)
            for (int z = 0; z < 2; ++z)
            {
                EXPECT_TRUE (sameBits (left[(size_t) s].getState()[(size_t) z], refLeft[(size_t) s].getState()[(size_t) z]));
                EXPECT_TRUE (sameBits (right[(size_t) s].getState()[(size_t) z], refRight[(size_t) s].getState()[(size_t) z]));
            }

        // The plain per-sample loop is the same function.
        std::vector<BiquadFilter> plainLeft, plainRight;
        makeChain (count, plainLeft, plainRight);
        std::vector<float> pa = inLeft, pb = inRight;
        std::vector<BiquadFilter*> plainLeftChain, plainRightChain;
        for (int k = 0; k < count; ++k)
        {
            plainLeftChain.push_back (&plainLeft[(size_t) k]);
            plainRightChain.push_back (&plainRight[(size_t) k]);
        }
        BiquadCascade::processStereoPlain (plainLeftChain.data(), plainRightChain.data(), count, pa.data(), pb.data(), total);
        for (int i = 0; i < total; ++i)
        {
            ASSERT_TRUE (sameBits (pa[(size_t) i], ra[(size_t) i])) << "plain left sample " << i;
            ASSERT_TRUE (sameBits (pb[(size_t) i], rb[(size_t) i])) << "plain right sample " << i;
        }
    }
}
