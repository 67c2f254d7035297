#include "engine/ReverbCombs.h"
#include "engine/SimdDispatch.h"

#include <algorithm>
#include <cmath>


namespace ReverbCombs
{
namespace
{
/** One comb's loop state, copied out of State for the plain way's inner loop. */
struct Line
{
    float* buffer;
    int length, writePos, delay;
    float filterStore, feedback, damp, undamp;

    float next (float input, float modulation) noexcept
    {
        auto readPos = (float) (writePos - delay) - modulation;
        while (readPos < 0.0f)
            readPos += (float) length;
        while (readPos >= (float) length)
            readPos -= (float) length;

        auto i = (int) readPos;
        const auto f = readPos - (float) i;
        i = std::min (i, length - 1);
        const auto following = i + 1 < length ? i + 1 : 0;
        const auto out = buffer[i] * (1.0f - f) + buffer[following] * f;

        filterStore = filterStore * damp + out * undamp;
        buffer[writePos] = filterStore * feedback + input;
        if (++writePos >= length)
            writePos = 0;
        return out;
    }
};

Line lineOf (const State& state, int lane) noexcept
{
    return { state.buffers[lane], state.lengths[lane], state.writePos[lane], state.delays[lane],
             state.filterStore[lane], state.feedback[lane], state.damp[lane], state.undamp[lane] };
}

/** The sixteen-lane copy works in stretches this long: every read of a stretch comes before its writes. */
constexpr int vectorStretch = 32;
} // namespace

void runPlain (State& state, const float* input, const float* modulation, int n,
               float* sumLeft, float* sumRight, float& loudest) noexcept
{
    float loud = loudest;
    for (int i = 0; i < numPairs; ++i)
    {
        if (state.buffers[i] == nullptr || state.buffers[i + numPairs] == nullptr
            || state.lengths[i] <= 0 || state.lengths[i + numPairs] <= 0)
            continue;

        auto l = lineOf (state, i);
        auto r = lineOf (state, i + numPairs);
        const auto* mod = modulation + i;
        for (int s = 0; s < n; ++s)
        {
            const auto offset = mod[s * numPairs];
            const auto outL = l.next (input[s], offset);
            const auto outR = r.next (input[s], offset);
            loud = std::max (loud, std::max (std::abs (outL), std::abs (outR)));
            sumLeft[s] += outL;
            sumRight[s] += outR;
        }
        state.writePos[i] = l.writePos;
        state.filterStore[i] = l.filterStore;
        state.writePos[i + numPairs] = r.writePos;
        state.filterStore[i + numPairs] = r.filterStore;
    }
    loudest = loud;
}

bool canRunVector (const State& state) noexcept
{
    for (int lane = 0; lane < numLanes; ++lane)
    {
        // A read lies at most maxModulation + 1 samples nearer than the delay; it must not
        // reach a sample the same stretch has written, nor wrap round the line.
        const int nearest = state.delays[lane] - (int) maxModulation - 1;
        if (state.buffers[lane] == nullptr || nearest <= vectorStretch
            || state.lengths[lane] < state.delays[lane] + (int) maxModulation + 2)
            return false;
    }
    return true;
}

namespace
{
/** The reads of one bank of L lines over a stretch: early[s][lane] = line[first[s][lane]]
    and late likewise from second (rows of numLanes, the bank's lanes from offset o). The
    read position moves by one sample per sample give or take the slow modulation, so for
    L samples in a row a line is mostly read at b, b + 1, ... with every second index one
    above its first: then two runs of L are loaded and turned into rows instead of 2 L
    single reads. The loaded values are the very samples the indices name. */
template <int L>
VORLAN_SIMD_INLINE void readBank (float* const* lines, const int* first, const int* second, float* early, float* late,
                                  int o, int count) noexcept
{
    typedef Simd::Floats<L> Floats;
    typedef Simd::Ints<L> Ints;
    int s = 0;
    for (; s + L <= count; s += L)
    {
        const auto base = Simd::load<Ints> (first + s * numLanes + o);
        auto expected = base;
        auto same = Simd::splat<Ints> (-1);
        for (int j = 0; j < L; ++j)
        {
            same &= Simd::load<Ints> (first + (s + j) * numLanes + o) == expected;
            expected += 1;
            same &= Simd::load<Ints> (second + (s + j) * numLanes + o) == expected;
        }

        if (Simd::all (same))
        {
            // Every index run lies inside its line: the last second index is base + L.
            // One set of rows at a time, so that they stay in registers.
            Floats rows[L];
            for (int c = 0; c < L; ++c)
                rows[c] = Simd::load<Floats> (lines[c] + base[c]);
            Simd::transpose (rows);
            for (int j = 0; j < L; ++j)
                Simd::store (early + (s + j) * numLanes + o, rows[j]);
            for (int c = 0; c < L; ++c)
                rows[c] = Simd::load<Floats> (lines[c] + base[c] + 1);
            Simd::transpose (rows);
            for (int j = 0; j < L; ++j)
                Simd::store (late + (s + j) * numLanes + o, rows[j]);
            continue;
        }

        for (int c = 0; c < L; ++c)
            for (int j = s; j < s + L; ++j)
            {
                early[j * numLanes + o + c] = lines[c][first[j * numLanes + o + c]];
                late[j * numLanes + o + c] = lines[c][second[j * numLanes + o + c]];
            }
    }
    for (int c = 0; c < L; ++c)
        for (int j = s; j < count; ++j)
        {
            early[j * numLanes + o + c] = lines[c][first[j * numLanes + o + c]];
            late[j * numLanes + o + c] = lines[c][second[j * numLanes + o + c]];
        }
}

/** All sixteen combs side by side, in banks of L (one lane per comb). */
struct SixteenLanes
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (State& state, const float* input, const float* modulation, int n,
                                        float* sumLeft, float* sumRight, float& loudest) noexcept
    {
        typedef Simd::Floats<L> Floats;
        typedef Simd::Ints<L> Ints;
        constexpr int banks = numLanes / L;
        constexpr int m = vectorStretch;
        alignas (32) int first[m * numLanes], second[m * numLanes];
        alignas (32) float fraction[m * numLanes], early[m * numLanes], late[m * numLanes];
        alignas (32) float written[m * numLanes], out[m * numLanes];
        alignas (32) int startPos[numLanes];

        Floats loud = Simd::splat<Floats> (loudest);
        Floats store[banks], damp[banks], undamp[banks], feedback[banks];
        for (int bank = 0; bank < banks; ++bank)
        {
            store[bank] = Simd::load<Floats> (state.filterStore + bank * L);
            damp[bank] = Simd::load<Floats> (state.damp + bank * L);
            undamp[bank] = Simd::load<Floats> (state.undamp + bank * L);
            feedback[bank] = Simd::load<Floats> (state.feedback + bank * L);
        }

        for (int start = 0; start < n; start += m)
        {
            const int count = std::min (m, n - start);
            std::copy (state.writePos, state.writePos + numLanes, startPos);

            // Every read position of the stretch, L combs at a time.
            for (int bank = 0; bank < banks; ++bank)
            {
                const int o = bank * L;
                const auto length = Simd::load<Ints> (state.lengths + o);
                const auto lastIndex = length - 1;
                const auto lengthF = __builtin_convertvector (length, Floats);
                const auto delay = Simd::load<Ints> (state.delays + o);
                auto pos = Simd::load<Ints> (state.writePos + o);
                for (int s = 0; s < count; ++s)
                {
                    const auto mod = Simd::load<Floats> (modulation + (start + s) * numPairs + o % numPairs);
                    Floats r = __builtin_convertvector (pos - delay, Floats) - mod;
                    // One step each way is all the line's bounds allow (see canRunVector).
                    r = r < 0.0f ? r + lengthF : r;
                    r = r >= lengthF ? r - lengthF : r;
                    Ints i = __builtin_convertvector (r, Ints);
                    const Floats f = r - __builtin_convertvector (i, Floats);
                    i = i < lastIndex ? i : lastIndex;
                    Ints following = i + 1;
                    following &= length > following;
                    Simd::store (first + s * numLanes + o, i);
                    Simd::store (second + s * numLanes + o, following);
                    Simd::store (fraction + s * numLanes + o, f);

                    pos += 1;
                    pos &= length > pos;
                }
                Simd::store (state.writePos + o, pos);
            }

            // The delay line reads: nothing this stretch writes is read in it.
            for (int bank = 0; bank < banks; ++bank)
                readBank<L> (state.buffers + bank * L, first, second, early, late, bank * L, count);

            // Interpolation, damping and feedback of all sixteen combs together.
            for (int s = 0; s < count; ++s)
            {
                const auto in = Simd::splat<Floats> (input[start + s]);
                for (int bank = 0; bank < banks; ++bank)
                {
                    const int k = s * numLanes + bank * L;
                    const auto f = Simd::load<Floats> (fraction + k);
                    const Floats o = Simd::load<Floats> (early + k) * (1.0f - f) + Simd::load<Floats> (late + k) * f;
                    store[bank] = store[bank] * damp[bank] + o * undamp[bank];
                    Simd::store (written + k, store[bank] * feedback[bank] + in);
                    Simd::store (out + k, o);
                    const auto magnitude = Simd::abs (o);
                    loud = magnitude > loud ? magnitude : loud;
                }
            }

            // The writes: L samples of one line at a time, turned from lanes into a run.
            for (int bank = 0; bank < banks; ++bank)
            {
                const int o = bank * L;
                int s = 0;
                for (; s + L <= count; s += L)
                {
                    Floats rows[L];
                    for (int j = 0; j < L; ++j)
                        rows[j] = Simd::load<Floats> (written + (s + j) * numLanes + o);
                    Simd::transpose (rows);
                    for (int c = 0; c < L; ++c)
                    {
                        float* line = state.buffers[o + c];
                        const int length = state.lengths[o + c];
                        int p = startPos[o + c] + s;
                        if (p >= length)
                            p -= length;
                        if (p + L <= length)
                        {
                            Simd::store (line + p, rows[c]);
                        }
                        else
                        {
                            for (int j = 0; j < L; ++j)
                            {
                                line[p] = rows[c][j];
                                if (++p >= length)
                                    p = 0;
                            }
                        }
                    }
                }
                for (; s < count; ++s)
                    for (int c = 0; c < L; ++c)
                    {
                        const int length = state.lengths[o + c];
                        int p = startPos[o + c] + s;
                        if (p >= length)
                            p -= length;
                        state.buffers[o + c][p] = written[s * numLanes + o + c];
                    }
            }

            // The channels' sums, comb 0 first as in the plain way.
            for (int channel = 0; channel < 2; ++channel)
            {
                float* sum = (channel == 0 ? sumLeft : sumRight) + start;
                const int o = channel * numPairs;
                int s = 0;
                for (; s + L <= count; s += L)
                {
                    auto total = Simd::load<Floats> (sum + s);
                    for (int c0 = 0; c0 < numPairs; c0 += L)
                    {
                        Floats rows[L];
                        for (int j = 0; j < L; ++j)
                            rows[j] = Simd::load<Floats> (out + (s + j) * numLanes + o + c0);
                        Simd::transpose (rows);
                        for (int c = 0; c < L; ++c)
                            total += rows[c];
                    }
                    Simd::store (sum + s, total);
                }
                for (; s < count; ++s)
                    for (int c = 0; c < numPairs; ++c)
                        sum[s] += out[s * numLanes + o + c];
            }
        }

        for (int bank = 0; bank < banks; ++bank)
            Simd::store (state.filterStore + bank * L, store[bank]);

        float result = loudest;
        for (int i = 0; i < L; ++i)
            result = std::max (result, (float) loud[i]);
        loudest = result;
    }
};
} // namespace

void runVector (Simd::Path path, State& state, const float* input, const float* modulation, int n,
                float* sumLeft, float* sumRight, float& loudest) noexcept
{
    Simd::run<SixteenLanes> (path, state, input, modulation, n, sumLeft, sumRight, loudest);
}

void run (State& state, const float* input, const float* modulation, int n,
          float* sumLeft, float* sumRight, float& loudest) noexcept
{
    if (canRunVector (state))
        runVector (Simd::fastest(), state, input, modulation, n, sumLeft, sumRight, loudest);
    else
            runPlain (state, input, modulation, n, sumLeft, sumRight, loudest);
}
} // namespace ReverbCombs
