#include "engine/ReverbCombs.h"
#include "engine/SimdDispatch.h"

#include <algorithm>
#include <cmath>

#if VORLAN_HAS_AVX2_PATH
 #include <immintrin.h>
#endif

namespace ReverbCombs
{
namespace
{
/** One comb's loop state, copied out of State for the plain copy's inner loop. */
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

/** The AVX2 copy works in stretches this long: every read of a stretch comes before its writes. */
constexpr int avx2Stretch = 32;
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

bool canRunAvx2 (const State& state) noexcept
{
    for (int lane = 0; lane < numLanes; ++lane)
    {
        // A read lies at most maxModulation + 1 samples nearer than the delay; it must not
        // reach a sample the same stretch has written, nor wrap round the line.
        const int nearest = state.delays[lane] - (int) maxModulation - 1;
        if (state.buffers[lane] == nullptr || nearest <= avx2Stretch
            || state.lengths[lane] < state.delays[lane] + (int) maxModulation + 2)
            return false;
    }
    return true;
}

#if VORLAN_HAS_AVX2_PATH
namespace
{
/** Rows r[0..7] become columns: afterwards r[c] holds element c of every former row. */
VORLAN_TARGET_AVX2 inline void transpose8 (__m256* r) noexcept
{
    const auto t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
    const auto t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
    const auto t4 = _mm256_unpacklo_ps (r[4], r[5]), t5 = _mm256_unpackhi_ps (r[4], r[5]);
    const auto t6 = _mm256_unpacklo_ps (r[6], r[7]), t7 = _mm256_unpackhi_ps (r[6], r[7]);
    const auto u0 = _mm256_shuffle_ps (t0, t2, 0x44), u1 = _mm256_shuffle_ps (t0, t2, 0xee);
    const auto u2 = _mm256_shuffle_ps (t1, t3, 0x44), u3 = _mm256_shuffle_ps (t1, t3, 0xee);
    const auto u4 = _mm256_shuffle_ps (t4, t6, 0x44), u5 = _mm256_shuffle_ps (t4, t6, 0xee);
    const auto u6 = _mm256_shuffle_ps (t5, t7, 0x44), u7 = _mm256_shuffle_ps (t5, t7, 0xee);
    r[0] = _mm256_permute2f128_ps (u0, u4, 0x20);
    r[1] = _mm256_permute2f128_ps (u1, u5, 0x20);
    r[2] = _mm256_permute2f128_ps (u2, u6, 0x20);
    r[3] = _mm256_permute2f128_ps (u3, u7, 0x20);
    r[4] = _mm256_permute2f128_ps (u0, u4, 0x31);
    r[5] = _mm256_permute2f128_ps (u1, u5, 0x31);
    r[6] = _mm256_permute2f128_ps (u2, u6, 0x31);
    r[7] = _mm256_permute2f128_ps (u3, u7, 0x31);
}

/** The reads of one bank over a stretch: early[s][lane] = line[first[s][lane]] and late
    likewise from second (rows of numLanes, the bank's lanes from offset o). The read
    position moves by one sample per sample give or take the slow modulation, so for eight
    samples in a row a line is mostly read at b, b + 1, ... b + 7 with every second index
    one above its first: then two runs of eight are loaded and turned into rows instead of
    sixteen single reads. The loaded values are the very samples the indices name. */
VORLAN_TARGET_AVX2 void readBank (float* const* lines, const int* first, const int* second, float* early, float* late,
                                  int o, int count) noexcept
{
    const auto oneInt = _mm256_set1_epi32 (1);
    int s = 0;
    for (; s + 8 <= count; s += 8)
    {
        const auto base = _mm256_load_si256 ((const __m256i*) (first + s * numLanes + o));
        auto expected = base;
        auto same = _mm256_set1_epi32 (-1);
        for (int j = 0; j < 8; ++j)
        {
            const auto f = _mm256_load_si256 ((const __m256i*) (first + (s + j) * numLanes + o));
            const auto g = _mm256_load_si256 ((const __m256i*) (second + (s + j) * numLanes + o));
            same = _mm256_and_si256 (same, _mm256_cmpeq_epi32 (f, expected));
            expected = _mm256_add_epi32 (expected, oneInt);
            same = _mm256_and_si256 (same, _mm256_cmpeq_epi32 (g, expected));
        }

        if (_mm256_movemask_ps (_mm256_castsi256_ps (same)) == 0xff)
        {
            // Every index run lies inside its line: the last second index is base + 8.
            alignas (32) int start[8];
            _mm256_store_si256 ((__m256i*) start, base);
            __m256 e[8], l[8];
            for (int c = 0; c < 8; ++c)
            {
                e[c] = _mm256_loadu_ps (lines[c] + start[c]);
                l[c] = _mm256_loadu_ps (lines[c] + start[c] + 1);
            }
            transpose8 (e);
            transpose8 (l);
            for (int j = 0; j < 8; ++j)
            {
                _mm256_store_ps (early + (s + j) * numLanes + o, e[j]);
                _mm256_store_ps (late + (s + j) * numLanes + o, l[j]);
            }
            continue;
        }

        for (int c = 0; c < 8; ++c)
            for (int j = s; j < s + 8; ++j)
            {
                early[j * numLanes + o + c] = lines[c][first[j * numLanes + o + c]];
                late[j * numLanes + o + c] = lines[c][second[j * numLanes + o + c]];
            }
    }
    for (int c = 0; c < 8; ++c)
        for (int j = s; j < count; ++j)
        {
            early[j * numLanes + o + c] = lines[c][first[j * numLanes + o + c]];
            late[j * numLanes + o + c] = lines[c][second[j * numLanes + o + c]];
        }
}
} // namespace

VORLAN_TARGET_AVX2 void runAvx2 (State& state, const float* input, const float* modulation, int n,
                                 float* sumLeft, float* sumRight, float& loudest) noexcept
{
    constexpr int m = avx2Stretch;
    alignas (32) int first[m * numLanes], second[m * numLanes];
    alignas (32) float fraction[m * numLanes], early[m * numLanes], late[m * numLanes];
    alignas (32) float written[m * numLanes], out[m * numLanes];
    alignas (32) int startPos[numLanes];

    const auto zero = _mm256_setzero_ps();
    const auto one = _mm256_set1_ps (1.0f);
    const auto absMask = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    const auto oneInt = _mm256_set1_epi32 (1);

    __m256 loud = _mm256_set1_ps (loudest);
    __m256 store[2], damp[2], undamp[2], feedback[2];
    for (int bank = 0; bank < 2; ++bank)
    {
        store[bank] = _mm256_loadu_ps (state.filterStore + bank * numPairs);
        damp[bank] = _mm256_loadu_ps (state.damp + bank * numPairs);
        undamp[bank] = _mm256_loadu_ps (state.undamp + bank * numPairs);
        feedback[bank] = _mm256_loadu_ps (state.feedback + bank * numPairs);
    }

    for (int start = 0; start < n; start += m)
    {
        const int count = std::min (m, n - start);
        std::copy (state.writePos, state.writePos + numLanes, startPos);

        // Every read position of the stretch, eight combs at a time.
        for (int bank = 0; bank < 2; ++bank)
        {
            const int o = bank * numPairs;
            const auto length = _mm256_loadu_si256 ((const __m256i*) (state.lengths + o));
            const auto lastIndex = _mm256_sub_epi32 (length, oneInt);
            const auto lengthF = _mm256_cvtepi32_ps (length);
            const auto delay = _mm256_loadu_si256 ((const __m256i*) (state.delays + o));
            auto pos = _mm256_loadu_si256 ((const __m256i*) (state.writePos + o));
            for (int s = 0; s < count; ++s)
            {
                const auto mod = _mm256_loadu_ps (modulation + (start + s) * numPairs);
                auto r = _mm256_sub_ps (_mm256_cvtepi32_ps (_mm256_sub_epi32 (pos, delay)), mod);
                // One step each way is all the line's bounds allow (see canRunAvx2).
                r = _mm256_blendv_ps (r, _mm256_add_ps (r, lengthF), _mm256_cmp_ps (r, zero, _CMP_LT_OQ));
                r = _mm256_blendv_ps (r, _mm256_sub_ps (r, lengthF), _mm256_cmp_ps (r, lengthF, _CMP_GE_OQ));
                auto i = _mm256_cvttps_epi32 (r);
                const auto f = _mm256_sub_ps (r, _mm256_cvtepi32_ps (i));
                i = _mm256_min_epi32 (i, lastIndex);
                auto following = _mm256_add_epi32 (i, oneInt);
                following = _mm256_and_si256 (following, _mm256_cmpgt_epi32 (length, following));
                _mm256_store_si256 ((__m256i*) (first + s * numLanes + o), i);
                _mm256_store_si256 ((__m256i*) (second + s * numLanes + o), following);
                _mm256_store_ps (fraction + s * numLanes + o, f);

                pos = _mm256_add_epi32 (pos, oneInt);
                pos = _mm256_and_si256 (pos, _mm256_cmpgt_epi32 (length, pos));
            }
            _mm256_storeu_si256 ((__m256i*) (state.writePos + o), pos);
        }

        // The delay line reads: nothing this stretch writes is read in it.
        for (int bank = 0; bank < 2; ++bank)
            readBank (state.buffers + bank * numPairs, first, second, early, late, bank * numPairs, count);

        // Interpolation, damping and feedback of all sixteen combs together.
        for (int s = 0; s < count; ++s)
        {
            const auto in = _mm256_set1_ps (input[start + s]);
            for (int bank = 0; bank < 2; ++bank)
            {
                const int k = s * numLanes + bank * numPairs;
                const auto f = _mm256_load_ps (fraction + k);
                const auto o = _mm256_add_ps (_mm256_mul_ps (_mm256_load_ps (early + k), _mm256_sub_ps (one, f)),
                                              _mm256_mul_ps (_mm256_load_ps (late + k), f));
                store[bank] = _mm256_add_ps (_mm256_mul_ps (store[bank], damp[bank]), _mm256_mul_ps (o, undamp[bank]));
                _mm256_store_ps (written + k, _mm256_add_ps (_mm256_mul_ps (store[bank], feedback[bank]), in));
                _mm256_store_ps (out + k, o);
                loud = _mm256_max_ps (_mm256_and_ps (o, absMask), loud);
            }
        }

        // The writes: eight samples of one line at a time, turned from lanes into a run.
        for (int bank = 0; bank < 2; ++bank)
        {
            const int o = bank * numPairs;
            int s = 0;
            for (; s + 8 <= count; s += 8)
            {
                __m256 rows[8];
                for (int j = 0; j < 8; ++j)
                    rows[j] = _mm256_load_ps (written + (s + j) * numLanes + o);
                transpose8 (rows);
                alignas (32) float run[8];
                for (int c = 0; c < numPairs; ++c)
                {
                    float* line = state.buffers[o + c];
                    const int length = state.lengths[o + c];
                    int p = startPos[o + c] + s;
                    if (p >= length)
                        p -= length;
                    if (p + 8 <= length)
                    {
                        _mm256_storeu_ps (line + p, rows[c]);
                    }
                    else
                    {
                        _mm256_store_ps (run, rows[c]);
                        for (int j = 0; j < 8; ++j)
                        {
                            line[p] = run[j];
                            if (++p >= length)
                                p = 0;
                        }
                    }
                }
            }
            for (; s < count; ++s)
                for (int c = 0; c < numPairs; ++c)
                {
                    const int length = state.lengths[o + c];
                    int p = startPos[o + c] + s;
                    if (p >= length)
                        p -= length;
                    state.buffers[o + c][p] = written[s * numLanes + o + c];
                }
        }

        // The banks' sums, comb 0 first as in the plain copy.
        for (int bank = 0; bank < 2; ++bank)
        {
            float* sum = (bank == 0 ? sumLeft : sumRight) + start;
            const int o = bank * numPairs;
            int s = 0;
            for (; s + 8 <= count; s += 8)
            {
                __m256 rows[8];
                for (int j = 0; j < 8; ++j)
                    rows[j] = _mm256_load_ps (out + (s + j) * numLanes + o);
                transpose8 (rows);
                auto total = _mm256_loadu_ps (sum + s);
                for (int c = 0; c < numPairs; ++c)
                    total = _mm256_add_ps (total, rows[c]);
                _mm256_storeu_ps (sum + s, total);
            }
            for (; s < count; ++s)
                for (int c = 0; c < numPairs; ++c)
                    sum[s] += out[s * numLanes + o + c];
        }
    }

    for (int bank = 0; bank < 2; ++bank)
        _mm256_storeu_ps (state.filterStore + bank * numPairs, store[bank]);

    alignas (32) float lanes[8];
    _mm256_store_ps (lanes, loud);
    float result = loudest;
    for (auto v : lanes)
        result = std::max (result, v);
    loudest = result;
}
#endif

void run (State& state, const float* input, const float* modulation, int n,
          float* sumLeft, float* sumRight, float& loudest) noexcept
{
#if VORLAN_HAS_AVX2_PATH
    if (SimdDispatch::useAvx2() && canRunAvx2 (state))
    {
        runAvx2 (state, input, modulation, n, sumLeft, sumRight, loudest);
        return;
    }
#endif
    runPlain (state, input, modulation, n, sumLeft, sumRight, loudest);
}
} // namespace ReverbCombs
