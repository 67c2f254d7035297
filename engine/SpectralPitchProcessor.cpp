#include "engine/SpectralPitchProcessor.h"

#include "engine/PhaseWrap.h"
#include "engine/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float twoPiF = 6.283185307179586f;
constexpr float piF = 3.14159265358979f;

// The input and output rings are a power of two long, so positions wrap with a mask.
static_assert ((SpectralPitchProcessor::ringSize & (SpectralPitchProcessor::ringSize - 1)) == 0);
static_assert ((SpectralPitchProcessor::frameLength & (SpectralPitchProcessor::frameLength - 1)) == 0);
constexpr int ringMask = SpectralPitchProcessor::ringSize - 1;
constexpr int frameMask = SpectralPitchProcessor::frameLength - 1;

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
    peakBins.assign ((size_t) binCount, 0);
    sources.pitch.assign ((size_t) binCount, {});
    sources.formant.assign ((size_t) binCount, {});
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
        state.samplesUntilFrame = frameLength;
    }
}

void SpectralPitchProcessor::setPitchSemitones (float semitones) noexcept
{
    if (std::isfinite (semitones))
        pitchFactor = std::exp2 (std::clamp (semitones, -48.0f, 48.0f) / 12.0f);
}

void SpectralPitchProcessor::setFormantSemitones (float semitones) noexcept
{
    if (std::isfinite (semitones))
        formantFactor = std::exp2 (std::clamp (semitones, -48.0f, 48.0f) / 12.0f);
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
    const auto weightsAt = [last] (SourceTables::Source& s, float x)
    {
        s.low = std::min ((int) x, last);
        s.fraction = std::min (x - (float) s.low, 1.0f);
        s.keep = 1.0f - s.fraction;
        s.high = std::min (s.low + 1, last);
    };
    const float centreSlope = piF * (float) (frameLength - 1) / (float) frameLength; // window centre, per bin

    for (int k = 0; k < binCount; ++k)
    {
        auto& p = sources.pitch[(size_t) k];
        const float source = (float) k / pitchFactor;
        p.inRange = source >= 0.0f && source <= lastBin;
        weightsAt (p, p.inRange ? source : 0.0f);
        p.nearest = std::min (roundHalfAway (std::min (source, lastBin)), last);
        p.nearestSlope = centreSlope * (float) p.nearest;

        auto& f = sources.formant[(size_t) k];
        const float envelopeSource = (float) k / formantFactor;
        f.inRange = envelopeSource >= 0.0f;
        weightsAt (f, f.inRange ? std::min (envelopeSource, lastBin) : 0.0f);
    }
    sources.pitchFactor = pitchFactor;
    sources.formantFactor = formantFactor;
}

void SpectralPitchProcessor::processFrame (SpectralChannelState& state) noexcept
{
    const auto rate = (float) sampleRate;
    const float binWidth = rate / (float) frameLength;
    const float expectedAdvance = twoPiF * (float) hopSize / (float) frameLength; // per bin index
    const float hopSeconds = (float) hopSize / rate;

    // 1. Analysis of the newest frameLength input samples, oldest first: the ring from
    //    start to its end, then from its beginning.
    {
        const int start = (state.inputPosition - frameLength) & ringMask;
        const int firstPart = std::min (frameLength, ringSize - start);
        const float* ring = state.inputRing.data();
        for (int i = 0; i < firstPart; ++i)
            frame[(size_t) i] = window[(size_t) i] * ring[start + i];
        for (int i = firstPart; i < frameLength; ++i)
            frame[(size_t) i] = window[(size_t) i] * ring[i - firstPart];
    }
    fft.forwardReal (frame.data(), analysisReal.data(), analysisImag.data());

    // 2. Magnitudes, phases and the true frequency of every bin. The transcendental
    //    functions run over whole arrays (vectorised); the rest per bin.
    const bool firstFrame = ! state.havePreviousFrame;
    VectorMath::hypot (analysisReal.data(), analysisImag.data(), logMagnitude.data(), binCount);
    VectorMath::atan2 (analysisImag.data(), analysisReal.data(), analysisPhase.data(), binCount);
    {
        // Four bins at a time. The angle folded here is within +-(2pi + binCount *
        // expectedAdvance), about 1620, inside the four-lane fold's range (a NaN from a NaN
        // input stays NaN either way).
        const float* phase = analysisPhase.data();
        const float* previous = state.previousPhase.data();
        float* frequency = trueFrequency.data();
        static_assert (twoPiF * (binCount + 2) * hopSize / frameLength < 11000.0f);
        if (firstFrame)
        {
            for (int j = 0; j < binCount; ++j)
                frequency[j] = (float) j * binWidth;
        }
        else
        {
            const __m128 rateV = _mm_set1_ps (rate), denominator = _mm_set1_ps (twoPiF * (float) hopSize);
            const __m128 advance = _mm_set1_ps (expectedAdvance), width = _mm_set1_ps (binWidth);
            int j = 0;
            for (; j + 4 <= binCount; j += 4)
            {
                const __m128 index = _mm_cvtepi32_ps (_mm_setr_epi32 (j, j + 1, j + 2, j + 3));
                const __m128 difference = _mm_sub_ps (_mm_sub_ps (_mm_loadu_ps (phase + j), _mm_loadu_ps (previous + j)),
                                                      _mm_mul_ps (index, advance));
                const __m128 d = PhaseWrap::wrapWithin12000 (difference);
                _mm_storeu_ps (frequency + j, _mm_add_ps (_mm_div_ps (_mm_mul_ps (d, rateV), denominator),
                                                          _mm_mul_ps (index, width)));
            }
            for (; j < binCount; ++j)
            {
                const float d = wrapPhase (phase[j] - previous[j] - (float) j * expectedAdvance);
                frequency[j] = d * rate / (twoPiF * (float) hopSize) + (float) j * binWidth;
            }
        }
        float* __restrict previousOut = state.previousPhase.data();
        float* __restrict magnitude = logMagnitude.data();
        for (int j = 0; j < binCount; ++j)
        {
            previousOut[j] = phase[j];
            magnitude[j] += 1.0e-9f;
        }
    }
    VectorMath::log (logMagnitude.data(), logMagnitude.data(), binCount);
    state.havePreviousFrame = true;

    // 3.-4. Envelope by cepstral liftering; the rest is the fine (harmonic) structure. The
    //       log-magnitude spectrum is real and even, so its cepstrum is a real signal.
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

    // 5. Move the fine structure and frequencies by the pitch factor, the envelope by the
    //    formant factor; their sum is the output bin's log magnitude.
    if (pitchFactor != sources.pitchFactor || formantFactor != sources.formantFactor)
        updateSourceTables();
    for (int k = 0; k < binCount; ++k)
    {
        const auto& p = sources.pitch[(size_t) k];
        float shiftedFine = 0.0f;
        if (p.inRange)
        {
            shiftedFine = p.keep * fineStructure[(size_t) p.low] + p.fraction * fineStructure[(size_t) p.high];
            shiftedFrequency[(size_t) k] = pitchFactor * (p.keep * trueFrequency[(size_t) p.low] + p.fraction * trueFrequency[(size_t) p.high]);
        }
        else
        {
            shiftedFrequency[(size_t) k] = 0.0f;
        }

        const auto& f = sources.formant[(size_t) k];
        const float shiftedEnvelope = f.inRange ? f.keep * envelope[(size_t) f.low] + f.fraction * envelope[(size_t) f.high] : 0.0f;
        magnitudeOut[(size_t) k] = shiftedEnvelope + shiftedFine;
    }
    VectorMath::exp (magnitudeOut.data(), magnitudeOut.data(), binCount);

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
    const float centreSlope = piF * (float) (frameLength - 1) / (float) frameLength; // window centre, per bin
    for (int m = 0; m < binCount; ++m)
    {
        // The analysis phase at the source bin, with the window-centre slope removed; near a
        // partial it is nearly constant across the bins of that partial.
        const auto& p = sources.pitch[(size_t) m];
        centredPhase[(size_t) m] = state.previousPhase[(size_t) p.nearest] + p.nearestSlope;
    }

    // Every bin is written as a candidate and kept by advancing the count: whether a bin
    // is a peak is unpredictable, and a branch on it would often be mispredicted.
    int numPeaks = 0;
    for (int m = 1; m < binCount - 1; ++m)
    {
        peakBins[(size_t) numPeaks] = m;
        numPeaks += (magnitudeOut[(size_t) m] > magnitudeOut[(size_t) m - 1]) & (magnitudeOut[(size_t) m] >= magnitudeOut[(size_t) m + 1]);
    }

    const float hopPhasePerHz = twoPiF * hopSeconds;
    if (numPeaks == 0)
    {
        for (int m = 1; m < binCount - 1; ++m)
        {
            float& accumulated = state.synthesisPhase[(size_t) m];
            accumulated = firstFrame ? wrapPhase (centredPhase[(size_t) m] - centreSlope * (float) m)
                                     : wrapPhase (accumulated + shiftedFrequency[(size_t) m] * hopPhasePerHz);
        }
    }
    else
    {
        for (int i = 0; i < numPeaks; ++i)
        {
            const int p = peakBins[(size_t) i];
            float& accumulated = state.synthesisPhase[(size_t) p];
            accumulated = firstFrame ? wrapPhase (centredPhase[(size_t) p] - centreSlope * (float) p)
                                     : wrapPhase (accumulated + shiftedFrequency[(size_t) p] * hopPhasePerHz);
        }

        int peakIndex = 0;
        for (int m = 1; m < binCount - 1; ++m)
        {
            // The region of a peak reaches halfway to its neighbours.
            while (peakIndex + 1 < numPeaks && 2 * m > peakBins[(size_t) peakIndex] + peakBins[(size_t) peakIndex + 1])
                ++peakIndex;
            const int p = peakBins[(size_t) peakIndex];
            if (m != p)
                state.synthesisPhase[(size_t) m] = wrapPhase (state.synthesisPhase[(size_t) p]
                                                              + (centredPhase[(size_t) m] - centredPhase[(size_t) p])
                                                              - centreSlope * (float) (m - p));
        }
    }

    // The DC and Nyquist bins are real: they keep the sign of their analysis bins. The
    //    negative frequencies are the conjugates of these (a real frame comes out).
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

    // 7. Overlap-add, one sample further on than the read position, so frame sample m
    //    (input sample t - 2047 + m) is heard at t + m + 1: frameLength samples late, as the dry path.
    {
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
}
