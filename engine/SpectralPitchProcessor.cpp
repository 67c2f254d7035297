#include "engine/SpectralPitchProcessor.h"

#include "engine/PhaseWrap.h"
#include "engine/SpectralBinShift.h"
#include "engine/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace
{
typedef Simd::Floats<4> Floats4;
typedef Simd::Ints<4> Ints4;

constexpr double pi = 3.14159265358979323846;
constexpr float twoPiF = 6.283185307179586f;
constexpr float piF = 3.14159265358979f;

// The input and output rings are a power of two long, so positions wrap with a mask.
static_assert ((SpectralPitchProcessor::ringSize & (SpectralPitchProcessor::ringSize - 1)) == 0);
static_assert ((SpectralPitchProcessor::frameLength & (SpectralPitchProcessor::frameLength - 1)) == 0);
constexpr int ringMask = SpectralPitchProcessor::ringSize - 1;
constexpr int frameMask = SpectralPitchProcessor::frameLength - 1;

/** The phase slope per bin of a window centred in the frame. */
constexpr float centreSlope = piF * (float) (SpectralPitchProcessor::frameLength - 1) / (float) SpectralPitchProcessor::frameLength;

/** An angle folded into -pi..pi. */
inline float wrapPhase (float d) noexcept { return PhaseWrap::wrap (d); }

/** std::lround of a non-negative float below 2^23, inline (the library call is not): the
    fraction x - trunc (x) is exact there, so comparing it with one half decides exactly
    as lround does. */
inline int roundHalfAway (float x) noexcept
{
    const int whole = (int) x;
    return whole + (x - (float) whole >= 0.5f ? 1 : 0);
}

} // namespace

SpectralPitchProcessor::SpectralPitchProcessor() = default;

void SpectralPitchProcessor::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    inputRingSize = ringSize;
    outputRingSize = ringSize;

    window.resize ((size_t) frameLength);
    windowSquared.resize ((size_t) frameLength);
    for (int i = 0; i < frameLength; ++i)
    {
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos (2.0 * pi * i / (frameLength - 1)));
        windowSquared[(size_t) i] = window[(size_t) i] * window[(size_t) i];
    }

    // Only the first channel state runs the transform; the second lends its dry line to
    // the right channel, so it keeps just that.
    auto& first = channel[0];
    first.inputRing.assign ((size_t) inputRingSize, 0.0f);
    first.previousPhase.assign ((size_t) binCount, 0.0f);
    first.synthesisPhase.assign ((size_t) binCount, 0.0f);
    first.outputAccumulator.assign ((size_t) outputRingSize, 0.0f);
    first.windowAccumulator.assign ((size_t) outputRingSize, 0.0f);
    for (auto& state : channel)
        state.dryRing.assign ((size_t) frameLength, 0.0f);

    for (auto* v : { &frame, &cepstrum, &outputFrame })
        v->assign ((size_t) frameLength, 0.0f);
    for (auto* v : { &analysisReal, &analysisImag, &envelopeImag, &zeroImag, &synthesisReal, &synthesisImag })
        v->assign ((size_t) binCount, 0.0f);
    for (auto* v : { &analysisPhase, &logMagnitude, &envelope, &fineStructure, &trueFrequency, &shiftedFrequency })
        v->assign ((size_t) binCount, 0.0f);
    magnitudeOut.assign ((size_t) binCount, 0.0f);
    centredPhase.assign ((size_t) binCount, 0.0f);
    // Four spare elements: the peak list and the locking arrays are written four at a time.
    peakBins.assign ((size_t) binCount + 4, 0);
    lockBin.assign ((size_t) binCount + 4, 0);
    lockPhase.assign ((size_t) binCount + 4, 0.0f);
    lockCentred.assign ((size_t) binCount + 4, 0.0f);
    for (auto* v : { &sources.pitchLow, &sources.pitchHigh, &sources.nearest, &sources.formantLow, &sources.formantHigh })
        v->assign ((size_t) binCount, 0);
    for (auto* v : { &sources.pitchKeep, &sources.pitchFraction, &sources.nearestSlope, &sources.formantKeep, &sources.formantFraction })
        v->assign ((size_t) binCount, 0.0f);
    sources.pitchFactor = sources.formantFactor = 0.0f; // rebuilt at the first frame

    powerCoefficient = (float) (1.0 - std::exp (-1.0 / (0.08 * sampleRate)));
    gainCoefficient = (float) (1.0 - std::exp (-1.0 / (0.01 * sampleRate)));
    reset();
}

void SpectralPitchProcessor::reset()
{
    gain = 1.0f;
    dryPower = wetPower = 0.0f;
    resetChannels();
}

void SpectralPitchProcessor::resetChannels()
{
    for (auto& state : channel)
    {
        for (auto* v : { &state.inputRing, &state.previousPhase, &state.synthesisPhase, &state.outputAccumulator,
                         &state.windowAccumulator, &state.dryRing })
            std::fill (v->begin(), v->end(), 0.0f);
        state.inputPosition = 0;
        state.outputPosition = 0;
        state.dryPosition = 0;
        state.havePreviousFrame = false;
        state.samplesUntilFrame = frameLength + framePhase;
    }
}

void SpectralPitchProcessor::setFramePhase (int samples) noexcept
{
    framePhase = std::clamp (samples, 0, hopSize - 1);
}

void SpectralPitchProcessor::setPitchSemitones (float semitones) noexcept
{
    if (std::isfinite (semitones) && semitones != pitchSemitones)
    {
        pitchSemitones = semitones;
        pitchFactor = std::exp2 (std::clamp (semitones, -48.0f, 48.0f) / 12.0f);
    }
}

void SpectralPitchProcessor::setFormantSemitones (float semitones) noexcept
{
    if (std::isfinite (semitones) && semitones != formantSemitones)
    {
        formantSemitones = semitones;
        formantFactor = std::exp2 (std::clamp (semitones, -48.0f, 48.0f) / 12.0f);
    }
}

void SpectralPitchProcessor::setMix (float amount) noexcept
{
    mix = std::isfinite (amount) ? std::clamp (amount, 0.0f, 100.0f) / 100.0f : 0.0f;
}

void SpectralPitchProcessor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    if (mix <= 0.0f || ! isPrepared() || numChannels <= 0)
        return;

    const int numSamples = buffer.getNumSamples();
    float* left = buffer.getWritePointer (0);
    float* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
    auto& state = channel[0];
    auto& rightState = channel[1];

    // The running values live in locals for the loop: written through the buffer's
    // pointers, members would have to be reloaded after every store.
    float* const dryRingLeft = state.dryRing.data();
    float* const dryRingRight = rightState.dryRing.data();
    float* const inputRing = state.inputRing.data();
    float* const outputAccumulator = state.outputAccumulator.data();
    float* const windowAccumulator = state.windowAccumulator.data();
    int dryPosition = state.dryPosition;
    int samplesUntilFrame = state.samplesUntilFrame;
    float runningDryPower = dryPower, runningWetPower = wetPower, runningGain = gain;
    const float wetMix = mix, dryMix = 1.0f - mix;

    for (int i = 0; i < numSamples; ++i)
    {
        const float inLeft = left[i];
        const float inRight = right != nullptr ? right[i] : inLeft;

        // Dry delay of frameLength samples, the same as the wet path's.
        const float dryLeft = dryRingLeft[dryPosition];
        dryRingLeft[dryPosition] = inLeft;
        float dryRight = dryLeft;
        if (right != nullptr)
        {
            dryRight = dryRingRight[dryPosition];
            dryRingRight[dryPosition] = inRight;
        }
        dryPosition = (dryPosition + 1) & frameMask;

        inputRing[state.inputPosition] = right != nullptr ? (inLeft + inRight) * 0.5f : inLeft;
        state.inputPosition = (state.inputPosition + 1) & ringMask;

        if (--samplesUntilFrame <= 0)
        {
            processFrame (state);
            samplesUntilFrame += hopSize;
        }

        const int out = state.outputPosition;
        const float y = outputAccumulator[out];
        const float weight = windowAccumulator[out];
        outputAccumulator[out] = 0.0f;
        windowAccumulator[out] = 0.0f;
        state.outputPosition = (out + 1) & ringMask;
        const float wet = weight > 0.05f ? y / weight : y;

        // Match the wet loudness to the dry voice.
        const float dryMono = right != nullptr ? (dryLeft + dryRight) * 0.5f : dryLeft;
        runningDryPower += (dryMono * dryMono - runningDryPower) * powerCoefficient;
        runningWetPower += (wet * wet - runningWetPower) * powerCoefficient;
        const float target = (runningDryPower > 1.0e-10f && runningWetPower > 1.0e-10f)
                                 ? std::clamp (std::sqrt (runningDryPower / runningWetPower), 0.5f, 4.0f)
                                 : runningGain;
        runningGain += (target - runningGain) * gainCoefficient;

        const float wetPart = wetMix * runningGain * wet;
        left[i] = dryMix * dryLeft + wetPart;
        if (right != nullptr)
            right[i] = dryMix * dryRight + wetPart;
    }

    state.dryPosition = rightState.dryPosition = dryPosition;
    state.samplesUntilFrame = samplesUntilFrame;
    dryPower = runningDryPower;
    wetPower = runningWetPower;
    gain = runningGain;
}

void SpectralPitchProcessor::updateSourceTables() noexcept
{
    // Where each output bin reads from: bin k / factor, as linear-interpolation indices and
    // weights (the last bin repeated beyond the end), and for the pitch also the nearest
    // source bin, whose phase the output bin's phase is locked to.
    const int last = binCount - 1;
    const auto lastBin = (float) last;
    const auto weightsAt = [last] (int& low, int& high, float& keep, float& fraction, float x)
    {
        low = std::min ((int) x, last);
        fraction = std::min (x - (float) low, 1.0f);
        keep = 1.0f - fraction;
        high = std::min (low + 1, last);
    };

    // The factors are positive, so the sources grow with k: the pitch sources inside the
    // spectrum are a leading run of bins, and no envelope source is negative.
    sources.pitchEnd = 0;
    for (int k = 0; k < binCount; ++k)
    {
        const auto i = (size_t) k;
        const float source = (float) k / pitchFactor;
        const bool inRange = source >= 0.0f && source <= lastBin;
        if (inRange && sources.pitchEnd == k)
            sources.pitchEnd = k + 1;
        weightsAt (sources.pitchLow[i], sources.pitchHigh[i], sources.pitchKeep[i], sources.pitchFraction[i],
                   inRange ? source : 0.0f);
        sources.nearest[i] = std::min (roundHalfAway (std::min (source, lastBin)), last);
        sources.nearestSlope[i] = centreSlope * (float) sources.nearest[i];

        const float envelopeSource = (float) k / formantFactor;
        weightsAt (sources.formantLow[i], sources.formantHigh[i], sources.formantKeep[i], sources.formantFraction[i],
                   envelopeSource >= 0.0f ? std::min (envelopeSource, lastBin) : 0.0f);
    }
    sources.pitchFactor = pitchFactor;
    sources.formantFactor = formantFactor;
}

void SpectralPitchProcessor::windowNewestFrame (const SpectralChannelState& state) noexcept
{
    // The ring from start to its end, then from its beginning.
    const int start = (state.inputPosition - frameLength) & ringMask;
    const int firstPart = std::min (frameLength, ringSize - start);
    const float* ring = state.inputRing.data();
    for (int i = 0; i < firstPart; ++i)
        frame[(size_t) i] = window[(size_t) i] * ring[start + i];
    for (int i = firstPart; i < frameLength; ++i)
        frame[(size_t) i] = window[(size_t) i] * ring[i - firstPart];
}

void SpectralPitchProcessor::analyseBins (SpectralChannelState& state, bool firstFrame) noexcept
{
    // The transcendental functions run over whole arrays (vectorised); the rest per bin.
    const auto rate = (float) sampleRate;
    const float binWidth = rate / (float) frameLength;
    const float expectedAdvance = twoPiF * (float) hopSize / (float) frameLength; // per bin index
    VectorMath::hypot (analysisReal.data(), analysisImag.data(), logMagnitude.data(), binCount);
    VectorMath::atan2 (analysisImag.data(), analysisReal.data(), analysisPhase.data(), binCount);

    // The angle folded per bin is within +-(2pi + binCount * expectedAdvance), about
    // 1620, inside the four- and eight-lane fold's range (a NaN from a NaN input stays
    // NaN either way).
    static_assert (twoPiF * (binCount + 2) * hopSize / frameLength < 11000.0f);
    SpectralBinShift::Analysis analysis;
    analysis.count = binCount;
    analysis.firstFrame = firstFrame;
    analysis.rate = rate;
    analysis.binWidth = binWidth;
    analysis.expectedAdvance = expectedAdvance;
    analysis.hopSize = (float) hopSize;
    analysis.phase = analysisPhase.data();
    analysis.previousPhase = state.previousPhase.data();
    analysis.magnitude = logMagnitude.data();
    analysis.frequency = trueFrequency.data();
    SpectralBinShift::analyse (analysis);

    VectorMath::log (logMagnitude.data(), logMagnitude.data(), binCount);
}

void SpectralPitchProcessor::splitEnvelope() noexcept
{
    // The log-magnitude spectrum is real and even, so its cepstrum is a real signal; its
    // low quefrencies (below about 3 ms) are the envelope.
    fft.inverseReal (logMagnitude.data(), zeroImag.data(), cepstrum.data());

    int lifter = (int) (0.003 * sampleRate);
    if (lifter < 3)
        lifter = 2;
    const int keptAbove = std::max (lifter, frameLength - lifter + 1); // keep k < lifter or k > frameLength - lifter
    for (int k = lifter; k < keptAbove; ++k)
        cepstrum[(size_t) k] = 0.0f;
    fft.forwardReal (cepstrum.data(), envelope.data(), envelopeImag.data());
    for (int j = 0; j < binCount; ++j)
    {
        fineStructure[(size_t) j] = logMagnitude[(size_t) j] - envelope[(size_t) j];
    }
}

void SpectralPitchProcessor::shiftSpectra (const SpectralChannelState& state) noexcept
{
    if (pitchFactor != sources.pitchFactor || formantFactor != sources.formantFactor)
        updateSourceTables();

    SpectralBinShift::Tables tables;
    tables.pitchLow = sources.pitchLow.data();
    tables.pitchHigh = sources.pitchHigh.data();
    tables.pitchKeep = sources.pitchKeep.data();
    tables.pitchFraction = sources.pitchFraction.data();
    tables.pitchEnd = sources.pitchEnd;
    tables.nearest = sources.nearest.data();
    tables.nearestSlope = sources.nearestSlope.data();
    tables.formantLow = sources.formantLow.data();
    tables.formantHigh = sources.formantHigh.data();
    tables.formantKeep = sources.formantKeep.data();
    tables.formantFraction = sources.formantFraction.data();

    // The analysis phases of this frame are in previousPhase by now; centredPhase is
    // the source bin's phase with the window-centre slope removed (see processFrame).
    SpectralBinShift::Spectra spectra;
    spectra.count = binCount;
    spectra.pitchFactor = pitchFactor;
    spectra.fineStructure = fineStructure.data();
    spectra.trueFrequency = trueFrequency.data();
    spectra.envelope = envelope.data();
    spectra.analysisPhase = state.previousPhase.data();
    spectra.shiftedFrequency = shiftedFrequency.data();
    spectra.logMagnitude = magnitudeOut.data();
    spectra.centredPhase = centredPhase.data();
    SpectralBinShift::shift (tables, spectra);

    VectorMath::exp (magnitudeOut.data(), magnitudeOut.data(), binCount);
}

int SpectralPitchProcessor::findPeaks() noexcept
{
    // Strictly above the left neighbour and at least the right one, four bins compared at
    // a time; the hits are packed into the list from a table of the sixteen comparison
    // patterns (four candidates stored, the count advanced by the hits), so there is no
    // branch on whether a bin is a peak.
    struct Pattern { int lanes[4]; int count; };
    static constexpr Pattern patterns[16] = {
        { { 0, 0, 0, 0 }, 0 }, { { 0, 0, 0, 0 }, 1 }, { { 1, 0, 0, 0 }, 1 }, { { 0, 1, 0, 0 }, 2 },
        { { 2, 0, 0, 0 }, 1 }, { { 0, 2, 0, 0 }, 2 }, { { 1, 2, 0, 0 }, 2 }, { { 0, 1, 2, 0 }, 3 },
        { { 3, 0, 0, 0 }, 1 }, { { 0, 3, 0, 0 }, 2 }, { { 1, 3, 0, 0 }, 2 }, { { 0, 1, 3, 0 }, 3 },
        { { 2, 3, 0, 0 }, 2 }, { { 0, 2, 3, 0 }, 3 }, { { 1, 2, 3, 0 }, 3 }, { { 0, 1, 2, 3 }, 4 } };
    const float* magnitude = magnitudeOut.data();
    int* peaks = peakBins.data();
    int numPeaks = 0;
    int m = 1;
    for (; m + 4 <= binCount - 1; m += 4)
    {
        const auto centre = Simd::load<Floats4> (magnitude + m);
        const auto above = (centre > Simd::load<Floats4> (magnitude + m - 1)) & (centre >= Simd::load<Floats4> (magnitude + m + 1));
        const Pattern& pattern = patterns[Simd::bitmask (above)];
        Simd::store (peaks + numPeaks, Simd::load<Ints4> (pattern.lanes) + m);
        numPeaks += pattern.count;
    }
    for (; m < binCount - 1; ++m)
    {
        peaks[numPeaks] = m;
        numPeaks += (magnitude[m] > magnitude[m - 1]) & (magnitude[m] >= magnitude[m + 1]);
    }
    return numPeaks;
}

float SpectralPitchProcessor::hopPhasePerHz() const noexcept
{
    const auto rate = (float) sampleRate;
    const float hopSeconds = (float) hopSize / rate;
    return twoPiF * hopSeconds;
}

void SpectralPitchProcessor::advanceAllPhases (SpectralChannelState& state, bool firstFrame) noexcept
{
    const float perHz = hopPhasePerHz();
    for (int m = 1; m < binCount - 1; ++m)
    {
        float& accumulated = state.synthesisPhase[(size_t) m];
        accumulated = firstFrame ? wrapPhase (centredPhase[(size_t) m] - centreSlope * (float) m)
                                 : wrapPhase (accumulated + shiftedFrequency[(size_t) m] * perHz);
    }
}

void SpectralPitchProcessor::advancePeakPhases (SpectralChannelState& state, int numPeaks, bool firstFrame) noexcept
{
    // Four peaks at a time. The angles stay far inside the four-lane fold's range: a
    // centred phase is at most pi + 1024 pi, as is the slope term; an accumulated phase is
    // folded (at most pi) and the advance at most
    // (rate / 2 + pitch factor 16 * the largest deviation rate / (2 hop)) * 2 pi hop / rate
    // = (hop + 16) pi, whatever the rate.
    static_assert (piF + (float) (hopSize + 16) * piF < 12000.0f);
    const float perHz = hopPhasePerHz();
    const int* peaks = peakBins.data();
    float* accumulated = state.synthesisPhase.data();
    const float* source = firstFrame ? centredPhase.data() : shiftedFrequency.data();
    const float factor = firstFrame ? centreSlope : perHz;
    int i = 0;
    for (; i + 4 <= numPeaks; i += 4)
    {
        const int p0 = peaks[i], p1 = peaks[i + 1], p2 = peaks[i + 2], p3 = peaks[i + 3];
        const Floats4 values { source[p0], source[p1], source[p2], source[p3] };
        Floats4 angle;
        if (firstFrame)
            angle = values - factor * __builtin_convertvector ((Ints4 { p0, p1, p2, p3 }), Floats4);
        else
            angle = Floats4 { accumulated[p0], accumulated[p1], accumulated[p2], accumulated[p3] } + values * factor;
        const Floats4 lanes = PhaseWrap::wrapWithin12000 (angle);
        accumulated[p0] = lanes[0];
        accumulated[p1] = lanes[1];
        accumulated[p2] = lanes[2];
        accumulated[p3] = lanes[3];
    }
    for (; i < numPeaks; ++i)
    {
        const int p = peaks[i];
        accumulated[p] = firstFrame ? wrapPhase (centredPhase[(size_t) p] - centreSlope * (float) p)
                                    : wrapPhase (accumulated[p] + shiftedFrequency[(size_t) p] * perHz);
    }
}

void SpectralPitchProcessor::assignPeakRegions (const SpectralChannelState& state, int numPeaks) noexcept
{
    // The region of a peak reaches halfway to its neighbours: bin m belongs to the first
    // peak i with 2m <= p[i] + p[i + 1]. Each bin gets its peak's bin and phases, so the
    // locking is one loop over all bins without a branch.
    int* owner = lockBin.data();
    float* ownerPhase = lockPhase.data();
    float* ownerCentred = lockCentred.data();
    const float* synthesis = state.synthesisPhase.data();
    const float* centred = centredPhase.data();
    int regionStart = 1;
    for (int i = 0; i < numPeaks; ++i)
    {
        const int p = peakBins[(size_t) i];
        const int regionEnd = i + 1 < numPeaks ? (p + peakBins[(size_t) i + 1]) / 2 : binCount - 2;
        // Four at a time, possibly past the region's end: the next region (or the
        // spare elements) overwrites the excess. Most regions are a few bins wide.
        const auto bin = Simd::splat<Ints4> (p);
        const auto phase = Simd::splat<Floats4> (synthesis[p]), centre = Simd::splat<Floats4> (centred[p]);
        for (int m = regionStart; m <= regionEnd; m += 4)
        {
            Simd::store (owner + m, bin);
            Simd::store (ownerPhase + m, phase);
            Simd::store (ownerCentred + m, centre);
        }
        regionStart = regionEnd + 1;
    }
}

void SpectralPitchProcessor::lockToPeaks (SpectralChannelState& state, int numPeaks) noexcept
{
    // The folded angle stays within +-(pi + 2 * 3216 + 3216): the centred phases are
    // at most pi + pi * 1024 in size, and so is the slope across a region; inside the
    // four-lane fold's range.
    static_assert (piF + 3.0f * (piF + piF * (float) (binCount - 1)) < 12000.0f);
    float* locked = state.synthesisPhase.data();
    SpectralBinShift::Locking locking;
    locking.first = 1;
    locking.end = binCount - 1;
    locking.slope = centreSlope;
    locking.peakBin = lockBin.data();
    locking.peakPhase = lockPhase.data();
    locking.peakCentred = lockCentred.data();
    locking.centred = centredPhase.data();
    locking.out = locked;
    SpectralBinShift::lock (locking);

    // The peaks keep their own accumulated phase.
    for (int i = 0; i < numPeaks; ++i)
    {
        const int p = peakBins[(size_t) i];
        locked[p] = lockPhase[(size_t) p];
    }
}

void SpectralPitchProcessor::resynthesise (const SpectralChannelState& state) noexcept
{
    // The DC and Nyquist bins are real: they keep the sign of their analysis bins. The
    // negative frequencies are the conjugates of these (a real frame comes out).
    const auto realBin = [this] (int bin)
    {
        const float magnitude = magnitudeOut[(size_t) bin];
        return analysisReal[(size_t) bin] < 0.0f ? -magnitude : magnitude;
    };
    const int nyquist = frameLength / 2;
    synthesisReal[0] = realBin (0);
    synthesisImag[0] = 0.0f;
    VectorMath::sinCos (state.synthesisPhase.data() + 1, synthesisImag.data() + 1, synthesisReal.data() + 1, nyquist - 1);
    for (int m = 1; m < nyquist; ++m)
    {
        const float magnitude = magnitudeOut[(size_t) m];
        synthesisReal[(size_t) m] *= magnitude;
        synthesisImag[(size_t) m] *= magnitude;
    }
    synthesisReal[(size_t) nyquist] = realBin (nyquist);
    synthesisImag[(size_t) nyquist] = 0.0f;
    fft.inverseReal (synthesisReal.data(), synthesisImag.data(), outputFrame.data());
}

void SpectralPitchProcessor::overlapAdd (SpectralChannelState& state) noexcept
{
    // One sample further on than the read position, so frame sample m (input sample
    // t - 2047 + m) is heard at t + m + 1: frameLength samples late, as the dry path.
    const int start = (state.outputPosition + 1) & ringMask;
    const int firstPart = std::min (frameLength, ringSize - start);
    float* __restrict output = state.outputAccumulator.data();
    float* __restrict weights = state.windowAccumulator.data();
    const float* __restrict w = window.data();
    const float* __restrict w2 = windowSquared.data();
    const float* __restrict y = outputFrame.data();
    for (int m = 0; m < firstPart; ++m)
    {
        output[start + m] += w[m] * y[m];
        weights[start + m] += w2[m];
    }
    for (int m = firstPart; m < frameLength; ++m)
    {
        output[m - firstPart] += w[m] * y[m];
        weights[m - firstPart] += w2[m];
    }
}

void SpectralPitchProcessor::processFrame (SpectralChannelState& state) noexcept
{
    // 1. Analysis of the newest frameLength input samples, oldest first.
    windowNewestFrame (state);
    fft.forwardReal (frame.data(), analysisReal.data(), analysisImag.data());

    // 2. Magnitudes, phases and the true frequency of every bin.
    const bool firstFrame = ! state.havePreviousFrame;
    analyseBins (state, firstFrame);
    state.havePreviousFrame = true;

    // 3.-4. Envelope by cepstral liftering; the rest is the fine (harmonic) structure.
    splitEnvelope();

    // 5. Move the fine structure and frequencies by the pitch factor, the envelope by the
    //    formant factor; their sum is the output bin's log magnitude.
    shiftSpectra (state);

    // 6. Resynthesis. Each output bin's magnitude is the moved envelope times the moved fine
    //    structure. Phases: a partial spreads over several neighbouring bins whose phases must
    //    keep the relation of a window centred in the frame; bins that each accumulated their
    //    own phase would drift apart (and, moved together by the pitch factor, land in phase
    //    with one another, which puts the partial's energy at the frame edges where the window
    //    removes it). So only the spectral peaks accumulate their phase from frame to frame;
    //    every other bin is locked to the peak nearest to it with the phase offset it had in
    //    the analysis around its source bin. Without a pitch change this reproduces the
    //    analysis phases exactly, so the wet path equals the input. Phases are kept folded so
    //    float precision does not wear away over a long performance.
    const int numPeaks = findPeaks();
    if (numPeaks == 0)
    {
        advanceAllPhases (state, firstFrame);
    }
    else
    {
        advancePeakPhases (state, numPeaks, firstFrame);
        assignPeakRegions (state, numPeaks);
        lockToPeaks (state, numPeaks);
    }
    resynthesise (state);

    // 7. Overlap-add into the output ring.
    overlapAdd (state);
}
