#include "engine/LoFiVoice.h"
#include "engine/AudioMath.h"
#include "engine/FilterDesign.h"
#include "engine/FloatTanh.h"
#include "engine/PowerTypes.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define VORLAN_LOFI_SSE 1
#else
 #define VORLAN_LOFI_SSE 0
#endif

namespace
{
using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

/** Copies a coefficient set into both channels' filters of one slot, without allocating. */
void assign (std::array<BiquadFilter, 10>& filters, int slot, const std::array<float, 6>& values)
{
    FilterDesign::assign (filters[(size_t) slot], values);
    FilterDesign::assign (filters[(size_t) slot + 1], values);
}
} // namespace

LoFiVoice::LoFiVoice()
{
    // Every filter starts as a flat section until a design is given.
    const std::array<float, 6> flat { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    for (auto& f : filters)
    {
        FilterDesign::assign (f, flat);
        f.reset();
    }
}

float LoFiVoice::limitDesignFrequency (float hz, double rate) noexcept
{
    return FilterDesign::clampBelowNyquist (hz, rate);
}

void LoFiVoice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    updateFilters();
    reset();
}

void LoFiVoice::reset()
{
    for (auto& f : filters)
        f.reset();
}

void LoFiVoice::setAmount (float percent)
{
    mix = PowerTypes::clampPercent (percent) / 100.0f;
}

void LoFiVoice::setIntensity (float percent)
{
    const auto newDrive = PowerTypes::clampPercent (percent) / 50.0f;
    const auto newPeakGainDb = newDrive * peakGainBaseDb;
    drive = newDrive;

    // The coefficients depend only on the boost: recompute them when it moved.
    if (! AudioMath::approximatelyEqual (newPeakGainDb, peakGainDb))
    {
        peakGainDb = newPeakGainDb;
        updateFilters();
    }
}

void LoFiVoice::setTelephoneVoicing()
{
    steep = true;
    highPassHz = 500.0f;
    lowPassHz = 5500.0f;
    shaperDrive = 0.0f;
    peakHz = 2445.0f;
    peakQ = 1.4f;
    peakGainBaseDb = 14.0f;
    updateFilters();
}

void LoFiVoice::setMegaphoneVoicing()
{
    steep = false;
    highPassHz = 500.0f;
    lowPassHz = 3000.0f;
    shaperDrive = 5.0f;
    peakHz = 1800.0f;
    peakQ = 1.5f;
    peakGainBaseDb = 4.5f;
    updateFilters();
}

void LoFiVoice::updateFilters() noexcept
{
    // Butterworth sections (Q = 1/sqrt 2); the same set serves both cascaded stages.
    assign (filters, highPass1, ArrayCoefficients::makeHighPass (sampleRate, limitDesignFrequency (highPassHz, sampleRate)));
    assign (filters, highPass2, ArrayCoefficients::makeHighPass (sampleRate, limitDesignFrequency (highPassHz, sampleRate)));
    assign (filters, lowPass1, ArrayCoefficients::makeLowPass (sampleRate, limitDesignFrequency (lowPassHz, sampleRate)));
    assign (filters, lowPass2, ArrayCoefficients::makeLowPass (sampleRate, limitDesignFrequency (lowPassHz, sampleRate)));

    // A boost of -100 dB or less would be a gain of 0, which a peak filter cannot take:
    // the smallest positive gain stands in for it.
    const auto gain = juce::jmax (AudioMath::gainFactorFromDb (peakGainDb), 1.0e-5f);
    assign (filters, peak, ArrayCoefficients::makePeakFilter (sampleRate, limitDesignFrequency (peakHz, sampleRate), peakQ, gain));
}

void LoFiVoice::processChannel (float* data, int numSamples, int channel) noexcept
{
    // Local copies keep the filter states in registers (the buffer could alias members).
    auto hp1 = filters[(size_t) (highPass1 + channel)];
    auto hp2 = filters[(size_t) (highPass2 + channel)];
    auto lp1 = filters[(size_t) (lowPass1 + channel)];
    auto lp2 = filters[(size_t) (lowPass2 + channel)];
    auto pk = filters[(size_t) (peak + channel)];

    const bool useShaper = shaperDrive > 0.0f;
    const float shaperNorm = useShaper ? FloatTanh::tanh (shaperDrive) : 1.0f;
    const float dry = 1.0f - mix;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = data[i];
        float y = hp1.processSample (x);
        if (steep)
            y = hp2.processSample (y);
        y = lp1.processSample (y);
        if (steep)
            y = lp2.processSample (y);
        y = pk.processSample (y);
        if (useShaper)
            y = FloatTanh::tanh (shaperDrive * y) / shaperNorm;
        data[i] = dry * x + mix * y;
    }

    filters[(size_t) (highPass1 + channel)] = hp1;
    filters[(size_t) (highPass2 + channel)] = hp2;
    filters[(size_t) (lowPass1 + channel)] = lp1;
    filters[(size_t) (lowPass2 + channel)] = lp2;
    filters[(size_t) (peak + channel)] = pk;
}

void LoFiVoice::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (! enabled)
        return;

    const int n = buffer.getNumSamples();
    const int channels = juce::jmin (2, buffer.getNumChannels());
    if (channels == 2 && buffer.getWritePointer (0) != buffer.getWritePointer (1))
    {
        processBothChannels (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
        return;
    }
    for (int ch = 0; ch < channels; ++ch)
        processChannel (buffer.getWritePointer (ch), n, ch);
}

#if VORLAN_LOFI_SSE
namespace
{
/** Two filters of a cascade for both channels in one vector: lanes (first section left,
    first right, second left, second right), each with BiquadFilter::processSample's
    operations in its order, so every lane gives that filter's result bit for bit. */
struct SectionLanes
{
    __m128 b0, b1, b2, a1, a2, s1, s2;

    void load (const BiquadFilter* firstLeft, const BiquadFilter* secondLeft) noexcept
    {
        // A missing second section is a pass-through whose output nobody reads.
        const BiquadFilter passThrough;
        const BiquadFilter* lanes[4] = { firstLeft, firstLeft + 1, secondLeft != nullptr ? secondLeft : &passThrough,
                                         secondLeft != nullptr ? secondLeft + 1 : &passThrough };
        alignas (16) float c[5][4], z[2][4];
        for (int lane = 0; lane < 4; ++lane)
        {
            const auto k = lanes[lane]->getCoefficients();
            const auto st = lanes[lane]->getState();
            for (int i = 0; i < 5; ++i)
                c[i][lane] = k[(size_t) i];
            z[0][lane] = st[0];
            z[1][lane] = st[1];
        }
        b0 = _mm_load_ps (c[0]);
        b1 = _mm_load_ps (c[1]);
        b2 = _mm_load_ps (c[2]);
        a1 = _mm_load_ps (c[3]);
        a2 = _mm_load_ps (c[4]);
        s1 = _mm_load_ps (z[0]);
        s2 = _mm_load_ps (z[1]);
    }

    void store (BiquadFilter* firstLeft, BiquadFilter* secondLeft) const noexcept
    {
        alignas (16) float z[2][4];
        _mm_store_ps (z[0], s1);
        _mm_store_ps (z[1], s2);
        firstLeft[0].setState (z[0][0], z[1][0]);
        firstLeft[1].setState (z[0][1], z[1][1]);
        if (secondLeft != nullptr)
        {
            secondLeft[0].setState (z[0][2], z[1][2]);
            secondLeft[1].setState (z[0][3], z[1][3]);
        }
    }

    /** y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y. Lanes outside active keep
        their state. */
    template <bool allActive>
    __attribute__ ((always_inline)) __m128 tick (__m128 x, __m128 active) noexcept
    {
        const __m128 y = _mm_add_ps (_mm_mul_ps (b0, x), s1);
        const __m128 n1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), s2);
        const __m128 n2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        if constexpr (allActive)
        {
            s1 = n1;
            s2 = n2;
        }
        else
        {
            s1 = _mm_or_ps (_mm_and_ps (active, n1), _mm_andnot_ps (active, s1));
            s2 = _mm_or_ps (_mm_and_ps (active, n2), _mm_andnot_ps (active, s2));
        }
        return y;
    }
};

/** Runs a cascade of 2 * V - 1 filters (the last vector's second half idle) over n samples
    of both channels and writes the last filter's output interleaved (left, right) to wet.

    The sections are skewed by one sample each: at step i section s filters sample i - s,
    whose input the section before it produced at step i - 1, so all the vectors of a step
    are independent of each other. The first and last steps of the piece, where some
    sections have no sample, leave those sections' state untouched. */
template <int V>
void runCascade (SectionLanes (&lanes)[V], const float* left, const float* right, float* wet, int n) noexcept
{
    constexpr int last = 2 * V - 2;
    __m128 out[V];
    for (auto& o : out)
        o = _mm_setzero_ps();

    const auto step = [&] (int i, auto allActive) {
        const __m128 x = i < n ? _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i)) : _mm_setzero_ps();
        __m128 in[V];
        in[0] = _mm_shuffle_ps (x, out[0], _MM_SHUFFLE (1, 0, 1, 0));
        for (int v = 1; v < V; ++v)
            in[v] = _mm_shuffle_ps (out[v - 1], out[v], _MM_SHUFFLE (1, 0, 3, 2));
        for (int v = 0; v < V; ++v)
        {
            if constexpr (decltype (allActive)::value)
            {
                out[v] = lanes[v].template tick<true> (in[v], _mm_setzero_ps());
            }
            else
            {
                const int first = i - 2 * v, second = i - 2 * v - 1;
                const int lo = first >= 0 && first < n ? -1 : 0, hi = second >= 0 && second < n ? -1 : 0;
                out[v] = lanes[v].template tick<false> (in[v], _mm_castsi128_ps (_mm_set_epi32 (hi, hi, lo, lo)));
            }
        }
        if (i >= last)
            _mm_storel_pi (reinterpret_cast<__m64*> (wet + 2 * (i - last)), out[V - 1]);
    };

    const int steps = n + last;
    const int fullFrom = last, fullTo = n; // steps in which every section has a sample
    int i = 0;
    for (; i < std::min (fullFrom, steps); ++i)
        step (i, std::false_type {});
    for (; i < fullTo; ++i)
        step (i, std::true_type {});
    for (; i < steps; ++i)
        step (i, std::false_type {});
}
} // namespace

void LoFiVoice::processBothChannels (float* left, float* right, int numSamples) noexcept
{
    // The cascade for both channels in vector lanes, in pieces through a small buffer of
    // its outputs; then the shaper and the mix over the piece, with processChannel's
    // arithmetic per sample.
    const bool useShaper = shaperDrive > 0.0f;
    const float shaperNorm = useShaper ? FloatTanh::tanh (shaperDrive) : 1.0f;
    const float dry = 1.0f - mix;
    constexpr int piece = 256;
    alignas (16) float wet[2 * piece];

    for (int done = 0; done < numSamples; done += piece)
    {
        const int n = std::min (piece, numSamples - done);
        float* const l = left + done;
        float* const r = right + done;
        if (steep)
        {
            SectionLanes lanes[3];
            lanes[0].load (&filters[highPass1], &filters[highPass2]);
            lanes[1].load (&filters[lowPass1], &filters[lowPass2]);
            lanes[2].load (&filters[peak], nullptr);
            runCascade (lanes, l, r, wet, n);
            lanes[0].store (&filters[highPass1], &filters[highPass2]);
            lanes[1].store (&filters[lowPass1], &filters[lowPass2]);
            lanes[2].store (&filters[peak], nullptr);
        }
        else
        {
            SectionLanes lanes[2];
            lanes[0].load (&filters[highPass1], &filters[lowPass1]);
            lanes[1].load (&filters[peak], nullptr);
            runCascade (lanes, l, r, wet, n);
            lanes[0].store (&filters[highPass1], &filters[lowPass1]);
            lanes[1].store (&filters[peak], nullptr);
        }

        if (useShaper)
        {
            for (int k = 0; k < 2 * n; ++k)
                wet[k] = shaperDrive * wet[k];
            FloatTanh::tanhInPlace (wet, 2 * n);
            for (int k = 0; k < 2 * n; ++k)
                wet[k] = wet[k] / shaperNorm;
        }
        for (int k = 0; k < n; ++k)
        {
            l[k] = dry * l[k] + mix * wet[2 * k];
            r[k] = dry * r[k] + mix * wet[2 * k + 1];
        }
    }
}
#else
void LoFiVoice::processBothChannels (float* left, float* right, int numSamples) noexcept
{
    // processChannel for both channels in one pass: the same arithmetic per channel, but the
    // two independent filter chains overlap instead of each waiting for its previous sample.
    auto hp1 = filters[highPass1], hp2 = filters[highPass2], lp1 = filters[lowPass1], lp2 = filters[lowPass2],
         pk = filters[peak];
    auto hp1R = filters[highPass1 + 1], hp2R = filters[highPass2 + 1], lp1R = filters[lowPass1 + 1],
         lp2R = filters[lowPass2 + 1], pkR = filters[peak + 1];

    const bool useShaper = shaperDrive > 0.0f;
    const float shaperNorm = useShaper ? FloatTanh::tanh (shaperDrive) : 1.0f;
    const float dry = 1.0f - mix;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = left[i];
        const float u = right[i];
        float y = hp1.processSample (x);
        float v = hp1R.processSample (u);
        if (steep)
        {
            y = hp2.processSample (y);
            v = hp2R.processSample (v);
        }
        y = lp1.processSample (y);
        v = lp1R.processSample (v);
        if (steep)
        {
            y = lp2.processSample (y);
            v = lp2R.processSample (v);
        }
        y = pk.processSample (y);
        v = pkR.processSample (v);
        if (useShaper)
        {
            y = FloatTanh::tanh (shaperDrive * y) / shaperNorm;
            v = FloatTanh::tanh (shaperDrive * v) / shaperNorm;
        }
        left[i] = dry * x + mix * y;
        right[i] = dry * u + mix * v;
    }

    filters[highPass1] = hp1;
    filters[highPass2] = hp2;
    filters[lowPass1] = lp1;
    filters[lowPass2] = lp2;
    filters[peak] = pk;
    filters[highPass1 + 1] = hp1R;
    filters[highPass2 + 1] = hp2R;
    filters[lowPass1 + 1] = lp1R;
    filters[lowPass2 + 1] = lp2R;
    filters[peak + 1] = pkR;
}
#endif
