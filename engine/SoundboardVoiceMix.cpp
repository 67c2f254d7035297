#include "engine/SoundboardVoiceMix.h"

#include <cstdint>

namespace SoundboardVoiceMix
{
namespace
{
/** A sample of a channel, 0 outside the file, or wrapped around it when looping. */
inline float sampleAt (const float* data, std::int64_t length, std::int64_t index, bool looping) noexcept
{
    if (index >= 0 && index < length)
        return data[index];
    if (! looping || length <= 0)
        return 0.0f;
    index %= length;
    return data[index < 0 ? index + length : index];
}

/** Four-point cubic Hermite interpolation, on floats or lane by lane on vectors with the
    same float steps; t = 0 gives x0 exactly, so playback at the file's own rate is
    bit-exact. */
template <typename Floats>
VORLAN_SIMD_INLINE Floats hermite (Floats xm1, Floats x0, Floats x1, Floats x2, Floats t) noexcept
{
    const Floats c1 = 0.5f * (x1 - xm1);
    const Floats c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const Floats c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * t + c2) * t + c1) * t + x0;
}

/** The cubic at a file position, reading the taps directly inside the file and through
    sampleAt near its ends. */
inline float interpolate (const float* data, int length, int index, float t, bool looping) noexcept
{
    if (index >= 1 && index <= length - 3)
        return hermite<float> (data[index - 1], data[index], data[index + 1], data[index + 2], t);
    return hermite<float> (sampleAt (data, length, (std::int64_t) index - 1, looping), sampleAt (data, length, index, looping),
                    sampleAt (data, length, (std::int64_t) index + 1, looping),
                    sampleAt (data, length, (std::int64_t) index + 2, looping), t);
}

/** A mono source read by both output channels is interpolated once and added to both. */
inline bool sharesSource (const Block& b) noexcept { return b.numChannels == 2 && b.in[0] == b.in[1]; }

/** One output of the block, one sample at a time (any position, near the ends too). */
inline void mixOne (const Block& b, bool shared, int k) noexcept
{
    const float g = b.gains != nullptr ? b.gains[k] : b.gain;
    const int channels = shared ? 1 : b.numChannels;
    for (int ch = 0; ch < channels; ++ch)
    {
        const float v = interpolate (b.in[ch], b.length, b.index[k], b.fraction[k], b.looping) * g;
        b.dest[ch][k] += v;
        if (shared)
            b.dest[1][k] += v;
    }
}

/** Position k of p + k * stepTaken as integer part and fraction. */
inline void writePosition (double p, double stepTaken, int k, int* index, float* fraction) noexcept
{
    const double pk = p + (double) k * stepTaken;
    const int whole = (int) pk;
    index[k] = whole;
    fraction[k] = (float) (pk - (double) whole);
}

template <typename Floats>
VORLAN_SIMD_INLINE void addTo (float* out, const Floats& v) noexcept
{
    Simd::store (out, Simd::load<Floats> (out) + v);
}

/** The four taps (from index - 1 on) of L outputs, one vector per tap. */
template <int L>
VORLAN_SIMD_INLINE void tapsOf (const float* x, const int* idx, Simd::Floats<L>* taps) noexcept
{
    typedef Simd::Floats<4> Floats4;
    if constexpr (L == 4)
    {
        for (int k = 0; k < 4; ++k)
            taps[k] = Simd::load<Floats4> (x + idx[k]);
        Simd::transpose (taps);
    }
    else
    {
        // Outputs k and k + 4 in the lower and upper half of a row, then the rows
        // transposed within each half.
        static_assert (L == 8);
        typedef Simd::Floats<8> Floats8;
        Floats8 r[4];
        for (int k = 0; k < 4; ++k)
            r[k] = __builtin_shufflevector (Simd::load<Floats4> (x + idx[k]), Simd::load<Floats4> (x + idx[k + 4]), 0, 1, 2, 3, 4, 5, 6, 7);
        const Floats8 t0 = __builtin_shufflevector (r[0], r[1], 0, 8, 1, 9, 4, 12, 5, 13);
        const Floats8 t1 = __builtin_shufflevector (r[0], r[1], 2, 10, 3, 11, 6, 14, 7, 15);
        const Floats8 t2 = __builtin_shufflevector (r[2], r[3], 0, 8, 1, 9, 4, 12, 5, 13);
        const Floats8 t3 = __builtin_shufflevector (r[2], r[3], 2, 10, 3, 11, 6, 14, 7, 15);
        taps[0] = __builtin_shufflevector (t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
        taps[1] = __builtin_shufflevector (t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
        taps[2] = __builtin_shufflevector (t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
        taps[3] = __builtin_shufflevector (t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
    }
}

/** L outputs side by side wherever all their taps lie inside the file, one by one
    elsewhere. */
struct Mix
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (const Block& b) noexcept
    {
        typedef Simd::Floats<L> Floats;
        typedef Simd::Ints<L> Ints;
        const bool shared = sharesSource (b);
        const int channels = shared ? 1 : b.numChannels;
        int k = 0;

        for (; k + L <= b.count; k += L)
        {
            // Interior means 1 <= j <= length - 3, that is j > 0 and j < length - 2.
            const auto j = Simd::load<Ints> (b.index + k);
            if (! Simd::all ((j > 0) & (j < b.length - 2)))
            {
                for (int q = k; q < k + L; ++q)
                    mixOne (b, shared, q);
                continue;
            }

            const int* idx = b.index + k;
            const auto t = Simd::load<Floats> (b.fraction + k);
            const auto g = b.gains != nullptr ? Simd::load<Floats> (b.gains + k) : Simd::splat<Floats> (b.gain);

            // When the L positions lie within L samples from the first one (any step up to
            // one sample), each tap of the L outputs is a permutation of L samples read in
            // one piece: four reads and four permutes instead of a transpose (where a
            // permute of eight is one instruction). The pieces reach L + 2 samples past the
            // first position, which must still be inside the file.
            const Ints offset = j - idx[0];
            Floats taps[4];
            if (L == 8 && idx[0] + L + 2 <= b.length && ! Simd::any ((offset < 0) | (offset > L - 1)))
            {
                for (int ch = 0; ch < channels; ++ch)
                {
                    const float* x = b.in[ch] + idx[0] - 1;
                    for (int tap = 0; tap < 4; ++tap)
                        taps[tap] = Simd::permute (Simd::load<Floats> (x + tap), offset);
                    const Floats v = hermite (taps[0], taps[1], taps[2], taps[3], t) * g;
                    addTo (b.dest[ch] + k, v);
                    if (shared)
                        addTo (b.dest[1] + k, v);
                }
                continue;
            }

            for (int ch = 0; ch < channels; ++ch)
            {
                tapsOf<L> (b.in[ch] - 1, idx, taps);
                const Floats v = hermite (taps[0], taps[1], taps[2], taps[3], t) * g;
                addTo (b.dest[ch] + k, v);
                if (shared)
                    addTo (b.dest[1] + k, v);
            }
        }

        for (; k < b.count; ++k)
            mixOne (b, shared, k);
    }
};

/** Four positions at a time in doubles, converted as the one-by-one loop converts them. */
struct Positions
{
    template <int>
    static VORLAN_SIMD_INLINE void run (double p, double stepTaken, int count, int* index, float* fraction) noexcept
    {
        typedef Simd::Doubles<4> Doubles4;
        auto k4 = Simd::ramp<Doubles4> (0.0); // small whole numbers: the increments are exact
        int k = 0;
        for (; k + 4 <= count; k += 4)
        {
            const Doubles4 pk = p + k4 * stepTaken;
            const auto whole = __builtin_convertvector (pk, Simd::Ints<4>);
            Simd::store (index + k, whole);
            Simd::store (fraction + k, __builtin_convertvector (pk - __builtin_convertvector (whole, Doubles4), Simd::Floats<4>));
            k4 += 4.0;
        }
        for (; k < count; ++k)
            writePosition (p, stepTaken, k, index, fraction);
    }
};
} // namespace

void mixOneByOne (const Block& b) noexcept
{
    const bool shared = sharesSource (b);
    for (int k = 0; k < b.count; ++k)
        mixOne (b, shared, k);
}

void mix (Simd::Path path, const Block& b) noexcept
{
    Simd::run<Mix> (path, b);
}

void mix (const Block& b) noexcept
{
    mix (Simd::fastest(), b);
}

void writePositionsOneByOne (double p, double stepTaken, int count, int* index, float* fraction) noexcept
{
    for (int k = 0; k < count; ++k)
        writePosition (p, stepTaken, k, index, fraction);
}

void writePositions (Simd::Path path, double p, double stepTaken, int count, int* index, float* fraction) noexcept
{
    Simd::run<Positions> (path, p, stepTaken, count, index, fraction);
}

void writePositions (double p, double stepTaken, int count, int* index, float* fraction) noexcept
{
    writePositions (Simd::fastest(), p, stepTaken, count, index, fraction);
}
} // namespace SoundboardVoiceMix
