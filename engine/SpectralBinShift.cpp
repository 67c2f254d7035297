/*
 * Does the per-bin work of the spectral shift: analyse turns phase advances into frequencies,
 * shift reads the spectra through the source tables, and lock ties bins to their peaks' phases.
 * Each step has a template that takes L bins at a time and finishes the remainder one by one, plus
 * a scalar form for comparison. The three share no state here; all data travels through the
 * pointers in the argument structs. In a frame analyse must come before shift, which reads the
 * frequencies it writes, and lock needs the centred phases from shift.
 */
#include "engine/SpectralBinShift.h"

#include "engine/PhaseWrap.h"

#include <algorithm>

namespace SpectralBinShift
{
namespace
{
/** One bin, the operations the vector body performs on every lane. */
VORLAN_SIMD_INLINE void shiftOneBin (const Tables& t, const Spectra& s, int k) noexcept
{
    // The weights are applied as given: keep 0.75 and fraction 0.25 on envelope values 2 and 4
    // give 2.5. The indices are not checked, so the tables must stay inside the source spectra.
    const float shiftedEnvelope = t.formantKeep[k] * s.envelope[t.formantLow[k]]
                                  + t.formantFraction[k] * s.envelope[t.formantHigh[k]];
    if (k < t.pitchEnd)
    {
        const float keep = t.pitchKeep[k], fraction = t.pitchFraction[k];
        const int low = t.pitchLow[k], high = t.pitchHigh[k];
        const float shiftedFine = keep * s.fineStructure[low] + fraction * s.fineStructure[high];
        s.shiftedFrequency[k] = s.pitchFactor * (keep * s.trueFrequency[low] + fraction * s.trueFrequency[high]);
        s.logMagnitude[k] = shiftedEnvelope + shiftedFine;
    }
    else
    {
        s.shiftedFrequency[k] = 0.0f;
        // Adding zero turns -0.0 into +0.0, so it is kept to match the vector loop bit for bit.
        s.logMagnitude[k] = shiftedEnvelope + 0.0f;
    }
    // Needed on both sides of pitchEnd, since bins beyond it still get a phase.
    s.centredPhase[k] = s.analysisPhase[t.nearest[k]] + t.nearestSlope[k];
}
} // namespace

namespace
{
/** base[indices[k + i]] for the lanes i. */
template <typename Floats>
VORLAN_SIMD_INLINE Floats gather (const float* base, const int* indices, int k) noexcept
{
    Floats v;
    for (int i = 0; i < Simd::lanesOf<Floats>(); ++i)
        v[i] = base[indices[k + i]];
    return v;
}

/** The envelope moved by the formant tables, a vector of bins from k. */
template <typename Floats>
VORLAN_SIMD_INLINE Floats shiftedEnvelope (const Tables& t, const Spectra& s, int k) noexcept
{
    return Simd::load<Floats> (t.formantKeep + k) * gather<Floats> (s.envelope, t.formantLow, k)
           + Simd::load<Floats> (t.formantFraction + k) * gather<Floats> (s.envelope, t.formantHigh, k);
}

struct Shift
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (const Tables& t, const Spectra& s) noexcept
    {
        typedef Simd::Floats<L> Floats;
        // Clamped so the first two loops stay inside the spectra whatever pitchEnd holds. With
        // count 1025, pitchEnd 513 and eight lanes, vectors cover bins 0 to 511, bin 512 goes
        // alone, and 64 vectors cover 513 to 1024.
        const int inRange = std::clamp (t.pitchEnd, 0, s.count);
        int k = 0;
        for (; k + L <= inRange; k += L)
        {
            const auto keep = Simd::load<Floats> (t.pitchKeep + k), fraction = Simd::load<Floats> (t.pitchFraction + k);
            const Floats shiftedFine = keep * gather<Floats> (s.fineStructure, t.pitchLow, k)
                                        + fraction * gather<Floats> (s.fineStructure, t.pitchHigh, k);
            const Floats frequency = keep * gather<Floats> (s.trueFrequency, t.pitchLow, k)
                                      + fraction * gather<Floats> (s.trueFrequency, t.pitchHigh, k);
            // Interpolates first and scales afterwards, as shiftOneBin does; another grouping
            // could round differently.
            Simd::store (s.shiftedFrequency + k, s.pitchFactor * frequency);
            Simd::store (s.logMagnitude + k, shiftedEnvelope<Floats> (t, s, k) + shiftedFine);
            Simd::store (s.centredPhase + k, gather<Floats> (s.analysisPhase, t.nearest, k) + Simd::load<Floats> (t.nearestSlope + k));
        }
        // A vector here would straddle pitchEnd and mix both cases.
        for (; k < inRange; ++k)
            shiftOneBin (t, s, k);

        // Beyond the pitch source's end: the envelope alone, frequency 0.
        for (; k + L <= s.count; k += L)
        {
            Simd::store (s.shiftedFrequency + k, Simd::splat<Floats> (0.0f));
            Simd::store (s.logMagnitude + k, shiftedEnvelope<Floats> (t, s, k) + 0.0f);
            Simd::store (s.centredPhase + k, gather<Floats> (s.analysisPhase, t.nearest, k) + Simd::load<Floats> (t.nearestSlope + k));
        }
        for (; k < s.count; ++k)
            shiftOneBin (t, s, k);
    }
};

/** The bins from j on, one at a time, and the copy of the phases with the magnitude floor. */
VORLAN_SIMD_INLINE void analyseRest (const Analysis& a, int j) noexcept
{
    const float* phase = a.phase;
    const float* previous = a.previousPhase;
    float* frequency = a.frequency;
    if (! a.firstFrame)
        for (; j < a.count; ++j)
        {
            // The fold removes whole turns. With hopSize 512, rate 48000 and an expected advance
            // of pi/2 per bin, bin 2 with a phase difference of -3.0416 gives -6.1832, folded to
            // 0.1; that is 1.49 Hz above 46.875 Hz.
            const float d = PhaseWrap::wrap (phase[j] - previous[j] - (float) j * a.expectedAdvance);
            frequency[j] = d * a.rate / (PhaseWrap::twoPiF * a.hopSize) + (float) j * a.binWidth;
        }
    float* __restrict previousOut = a.previousPhase;
    float* __restrict magnitude = a.magnitude;
    // Starts at 0, not j, because the vector loop leaves this part undone. It must follow the
    // frequency loops, which still need the old phases.
    for (int i = 0; i < a.count; ++i)
    {
        previousOut[i] = phase[i];
        magnitude[i] += 1.0e-9f;
    }
}

struct Analyse
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (const Analysis& a) noexcept
    {
        typedef Simd::Floats<L> Floats;
        typedef Simd::Ints<L> Ints;
        int j = 0;
        if (a.firstFrame)
        {
            // Leaves j at 0; analyseRest then skips the frequencies and only stores the phases and
            // raises the magnitudes.
            for (int i = 0; i < a.count; ++i)
                a.frequency[i] = (float) i * a.binWidth;
        }
        else
        {
            const float denominator = PhaseWrap::twoPiF * a.hopSize;
            for (; j + L <= a.count; j += L)
            {
                const auto index = __builtin_convertvector (Simd::ramp<Ints> (j), Floats);
                const Floats difference = (Simd::load<Floats> (a.phase + j) - Simd::load<Floats> (a.previousPhase + j))
                                           - index * a.expectedAdvance;
                // Valid only for angles within +-12000, so count * expectedAdvance plus a full
                // turn must stay below that.
                const Floats d = PhaseWrap::wrapWithin12000 (difference);
                Simd::store (a.frequency + j, (d * a.rate) / denominator + index * a.binWidth);
            }
        }
        analyseRest (a, j);
    }
};

/** One bin of the locking, with the exact scalar fold. */
inline float lockOne (const Locking& l, int m) noexcept
{
    // With peakPhase 1, a centred difference of 0.5, slope 3 and a bin two above its peak, the
    // angle is 1.5 - 6 = -4.5, folded to about 1.78.
    return PhaseWrap::wrap (l.peakPhase[m] + (l.centred[m] - l.peakCentred[m]) - l.slope * (float) (m - l.peakBin[m]));
}

// Each output depends only on inputs at its own index, so one vector may span bins of different
// peaks. Nothing outside first to end - 1 is written, and an empty range writes nothing.
struct Lock
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (const Locking& l) noexcept
    {
        typedef Simd::Floats<L> Floats;
        typedef Simd::Ints<L> Ints;
        int m = l.first;
        for (; m + L <= l.end; m += L)
        {
            // Subtracted as integers, so the distance is exact; it is negative below the peak.
            const Ints offset = Simd::ramp<Ints> (m) - Simd::load<Ints> (l.peakBin + m);
            const Floats angle = (Simd::load<Floats> (l.peakPhase + m) + (Simd::load<Floats> (l.centred + m) - Simd::load<Floats> (l.peakCentred + m)))
                                  - l.slope * __builtin_convertvector (offset, Floats);
            Simd::store (l.out + m, PhaseWrap::wrapWithin12000 (angle));
        }
        for (; m < l.end; ++m)
            l.out[m] = lockOne (l, m);
    }
};
} // namespace

void shiftOneByOne (const Tables& t, const Spectra& s) noexcept
{
    for (int k = 0; k < s.count; ++k)
        shiftOneBin (t, s, k);
}

void shift (Simd::Path path, const Tables& tables, const Spectra& spectra) noexcept
{
    Simd::run<Shift> (path, tables, spectra);
}

void shift (const Tables& tables, const Spectra& spectra) noexcept
{
    shift (Simd::fastest(), tables, spectra);
}

void analyseOneByOne (const Analysis& a) noexcept
{
    if (a.firstFrame)
        for (int i = 0; i < a.count; ++i)
            a.frequency[i] = (float) i * a.binWidth;
    analyseRest (a, 0);
}

// Call once per frame: the stored phases are replaced, so a second call would measure no advance.
void analyse (Simd::Path path, const Analysis& a) noexcept
{
    Simd::run<Analyse> (path, a);
}

void analyse (const Analysis& a) noexcept
{
    analyse (Simd::fastest(), a);
}

void lockOneByOne (const Locking& l) noexcept
{
    for (int m = l.first; m < l.end; ++m)
        l.out[m] = lockOne (l, m);
}

void lock (Simd::Path path, const Locking& l) noexcept
{
    Simd::run<Lock> (path, l);
}

void lock (const Locking& l) noexcept
{
    lock (Simd::fastest(), l);
}
} // namespace SpectralBinShift
