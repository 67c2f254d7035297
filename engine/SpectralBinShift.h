#pragma once

#include "engine/SimdDispatch.h"

/** The per-bin lookups of the spectral shifter's shift step, over whole spectra: every
    output bin reads the fine structure, the true frequency and the envelope from source
    bins given by precomputed tables (linear interpolation between two bins) and the
    analysis phase of its nearest source bin.

    The tables are kept as separate arrays (indices and weights each in their own), so the
    vector body can fetch eight bins' sources and compute eight bins at once. It performs
    the float operations of the one-bin-at-a-time loop in the same order on each bin, so
    both give the same bits (the one-by-one forms are the references tests compare with). */
namespace SpectralBinShift
{
struct Tables
{
    // Pitch shift: bins below pitchEnd read fine structure and frequency from
    // keep * x[low] + fraction * x[high]; bins from pitchEnd on lie beyond the spectrum's
    // end in the source, so their fine structure is 0 and their frequency 0.
    const int* pitchLow = nullptr;
    const int* pitchHigh = nullptr;
    const float* pitchKeep = nullptr;
    const float* pitchFraction = nullptr;
    int pitchEnd = 0;
    // The nearest source bin and the window-centre phase slope there.
    const int* nearest = nullptr;
    const float* nearestSlope = nullptr;
    // Formant shift of the envelope (always inside the spectrum: clamped at its end).
    const int* formantLow = nullptr;
    const int* formantHigh = nullptr;
    const float* formantKeep = nullptr;
    const float* formantFraction = nullptr;
};

struct Spectra
{
    int count = 0;                       // bins
    float pitchFactor = 1.0f;
    const float* fineStructure = nullptr;
    const float* trueFrequency = nullptr;
    const float* envelope = nullptr;
    const float* analysisPhase = nullptr; // the frame's analysis phases
    float* shiftedFrequency = nullptr;   // out: pitchFactor * interpolated frequency
    float* logMagnitude = nullptr;       // out: moved envelope + moved fine structure
    float* centredPhase = nullptr;       // out: analysisPhase[nearest] + nearestSlope
};

/** The analysis step's per-bin work, one frame: each bin's true frequency from its phase
    advance since the previous frame, folded into -pi..pi around the advance of the bin's
    own frequency (frequency[j] = j * binWidth on the first frame, without a previous
    one); then previous takes the new phases and magnitude[j] += 1e-9 (the floor before
    the log). The phases are atan2 results (within -pi..pi), which keeps the folded
    angles inside the four- and eight-lane fold's range. */
struct Analysis
{
    int count = 0;
    bool firstFrame = false;
    float rate = 48000.0f, binWidth = 0.0f, expectedAdvance = 0.0f, hopSize = 0.0f;
    const float* phase = nullptr;
    float* previousPhase = nullptr;
    float* magnitude = nullptr;
    float* frequency = nullptr;
};

void analyse (const Analysis& a) noexcept;
void analyse (Simd::Path path, const Analysis& a) noexcept;
void analyseOneByOne (const Analysis& a) noexcept;

/** The phase locking of the bins first to end - 1: each bin's phase is its peak's
    synthesis phase plus the bin's centred phase relative to the peak's, less the window
    centre's slope over their distance, folded into -pi..pi:
    out[m] = fold (peakPhase[m] + (centred[m] - peakCentred[m]) - slope * (m - peakBin[m])).
    The folded angles must stay within +-12000 (the caller's bound). */
struct Locking
{
    int first = 0, end = 0;
    float slope = 0.0f;
    const int* peakBin = nullptr;
    const float* peakPhase = nullptr;
    const float* peakCentred = nullptr;
    const float* centred = nullptr;
    float* out = nullptr;
};

void lock (const Locking& l) noexcept;
void lock (Simd::Path path, const Locking& l) noexcept;
void lockOneByOne (const Locking& l) noexcept;

/** Each takes the fastest copy this machine runs, or the one compiled for path. */
void shift (const Tables& tables, const Spectra& spectra) noexcept;
void shift (Simd::Path path, const Tables& tables, const Spectra& spectra) noexcept;
void shiftOneByOne (const Tables& tables, const Spectra& spectra) noexcept;
} // namespace SpectralBinShift
