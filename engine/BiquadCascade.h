#pragma once

#include "engine/BiquadFilter.h"
#include "engine/SimdDispatch.h"

#include <algorithm>
#include <type_traits>

/** Runs a chain of second-order sections over the two channels of a stereo signal, in
    place, giving bit for bit what running each section over the block in turn would give
    (the left chain on the left channel, the right chain on the right one).

    Two sections of both channels share one vector of four lanes and the sections
    are skewed by one sample: at step i section s filters sample i - s, whose input the
    section before it produced at step i - 1. All the vectors of a step are then independent
    of each other, so a chain of six sections costs three vector recurrences per sample
    instead of twelve scalar ones. Every lane does BiquadFilter::processSample's operations
    in its order, so the result does not move by a bit.

    Never allocates. */
class BiquadCascade
{
public:
    /** The longest chain processStereo takes. */
    static constexpr int maxSections = 8;

    /** Filters n samples of a through left[0 .. count - 1] and of b through
        right[0 .. count - 1], each sample through the sections in index order; the
        sections keep their states. a and b must not be the same buffer. count may be
        0 .. maxSections. */
    static void processStereo (BiquadFilter* left, BiquadFilter* right, int count, float* a, float* b, int n) noexcept
    {
        BiquadFilter* leftChain[maxSections];
        BiquadFilter* rightChain[maxSections];
        count = std::clamp (count, 0, (int) maxSections);
        for (int k = 0; k < count; ++k)
        {
            leftChain[k] = left + k;
            rightChain[k] = right + k;
        }
        processStereo (leftChain, rightChain, count, a, b, n);
    }

    /** The same for sections that need not lie side by side in one array: the chains are
        *left[0] .. *left[count - 1] and *right[0] .. *right[count - 1]. */
    static void processStereo (BiquadFilter* const* left, BiquadFilter* const* right, int count, float* a, float* b,
                               int n) noexcept
    {
        if (n <= 0 || count <= 0)
            return;
        switch ((count + 1) / 2)
        {
            case 1: runSkewed<1> (left, right, count, a, b, n); break;
            case 2: runSkewed<2> (left, right, count, a, b, n); break;
            case 3: runSkewed<3> (left, right, count, a, b, n); break;
            case 4: runSkewed<4> (left, right, count, a, b, n); break;
            default: processStereoPlain (left, right, count, a, b, n); break;
        }
    }

    /** The same with plain per-sample calls, one section after the other per sample. */
    static void processStereoPlain (BiquadFilter* const* left, BiquadFilter* const* right, int count, float* a, float* b,
                                    int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            float x = a[i], y = b[i];
            for (int k = 0; k < count; ++k)
            {
                x = left[k]->processSample (x);
                y = right[k]->processSample (y);
            }
            a[i] = x;
            b[i] = y;
        }
    }

private:
    typedef Simd::Floats<4> Floats4;
    typedef Simd::Ints<4> Ints4;

    /** Lanes (section 2v left, 2v right, 2v + 1 left, 2v + 1 right) of one vector. */
    struct Lanes
    {
        Floats4 b0, b1, b2, a1, a2, s1, s2;

        void load (const BiquadFilter* lo[2], const BiquadFilter* hi[2]) noexcept
        {
            const BiquadFilter* lanes[4] = { lo[0], lo[1], hi[0], hi[1] };
            alignas (16) float c[5][4], z[2][4];
            for (int lane = 0; lane < 4; ++lane)
            {
                const auto k = lanes[lane]->getCoefficients();
                const auto st = lanes[lane]->getState();
                for (int j = 0; j < 5; ++j)
                    c[j][lane] = k[(size_t) j];
                z[0][lane] = st[0];
                z[1][lane] = st[1];
            }
            b0 = Simd::load<Floats4> (c[0]);
            b1 = Simd::load<Floats4> (c[1]);
            b2 = Simd::load<Floats4> (c[2]);
            a1 = Simd::load<Floats4> (c[3]);
            a2 = Simd::load<Floats4> (c[4]);
            s1 = Simd::load<Floats4> (z[0]);
            s2 = Simd::load<Floats4> (z[1]);
        }

        void store (BiquadFilter* lo[2], BiquadFilter* hi[2]) const noexcept
        {
            alignas (16) float z[2][4];
            Simd::store (z[0], s1);
            Simd::store (z[1], s2);
            BiquadFilter* lanes[4] = { lo[0], lo[1], hi[0], hi[1] };
            for (int lane = 0; lane < 4; ++lane)
                if (lanes[lane] != nullptr)
                    lanes[lane]->setState (z[0][lane], z[1][lane]);
        }

        /** y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y. Lanes outside active
            keep their state. */
        template <bool allActive>
        VORLAN_SIMD_INLINE Floats4 tick (const Floats4& x, const Ints4& active) noexcept
        {
            const Floats4 y = b0 * x + s1;
            const Floats4 n1 = (b1 * x - a1 * y) + s2;
            const Floats4 n2 = b2 * x - a2 * y;
            if constexpr (allActive)
            {
                s1 = n1;
                s2 = n2;
            }
            else
            {
                s1 = active ? n1 : s1;
                s2 = active ? n2 : s2;
            }
            return y;
        }
    };

    template <int V>
    static void runSkewed (BiquadFilter* const* left, BiquadFilter* const* right, int count, float* a, float* b, int n) noexcept
    {
        // An odd chain leaves the last vector's upper half to a pass-through whose output
        // nobody reads and whose state is thrown away.
        const BiquadFilter idle;
        Lanes lanes[V];
        for (int v = 0; v < V; ++v)
        {
            const int s = 2 * v;
            const BiquadFilter* lo[2] = { left[s], right[s] };
            const BiquadFilter* hi[2] = { s + 1 < count ? left[s + 1] : &idle, s + 1 < count ? right[s + 1] : &idle };
            lanes[v].load (lo, hi);
        }

        const int last = count - 1;      // the section whose output is the chain's
        const bool lastIsHigh = (last & 1) != 0;
        Floats4 out[V];
        for (auto& o : out)
            o = Simd::splat<Floats4> (0.0f);

        // Step i reads sample i (while i < n) and writes sample i - last, which is never
        // ahead of what has been read, so the buffers may be filtered in place.
        const auto step = [&] (int i, auto allActive) {
            const Floats4 x = i < n ? Floats4 { a[i], b[i], 0.0f, 0.0f } : Simd::splat<Floats4> (0.0f);
            Floats4 in[V];
            in[0] = __builtin_shufflevector (x, out[0], 0, 1, 4, 5);
            for (int v = 1; v < V; ++v)
                in[v] = __builtin_shufflevector (out[v - 1], out[v], 2, 3, 4, 5);
            for (int v = 0; v < V; ++v)
            {
                if constexpr (decltype (allActive)::value)
                {
                    out[v] = lanes[v].template tick<true> (in[v], Ints4 {});
                }
                else
                {
                    const int first = i - 2 * v, second = i - 2 * v - 1;
                    const int lo = first >= 0 && first < n ? -1 : 0, hi = second >= 0 && second < n ? -1 : 0;
                    out[v] = lanes[v].template tick<false> (in[v], Ints4 { lo, lo, hi, hi });
                }
            }
            if (i >= last)
            {
                const Floats4 y = lastIsHigh ? __builtin_shufflevector (out[V - 1], out[V - 1], 2, 3, 2, 3) : out[V - 1];
                a[i - last] = y[0];
                b[i - last] = y[1];
            }
        };

        // Steps in which every section of every vector has a sample: from the one where the
        // highest lane (section 2V - 1) gets sample 0 to the one where section 0 reads the
        // last sample. An odd chain's idle lane is counted as a section here, harmlessly.
        const int steps = n + last;
        const int fullFrom = 2 * V - 1, fullTo = n;
        int i = 0;
        for (; i < std::min (fullFrom, steps); ++i)
            step (i, std::false_type {});
        for (; i < fullTo; ++i)
            step (i, std::true_type {});
        for (; i < steps; ++i)
            step (i, std::false_type {});

        for (int v = 0; v < V; ++v)
        {
            const int s = 2 * v;
            BiquadFilter* lo[2] = { left[s], right[s] };
            BiquadFilter* hi[2] = { s + 1 < count ? left[s + 1] : nullptr, s + 1 < count ? right[s + 1] : nullptr };
            lanes[v].store (lo, hi);
        }
    }
};
