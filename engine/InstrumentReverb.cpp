/*
 * Turns a block into its reverb in place: a main reverb voiced by the chosen algorithm, then wet
 * filters or Lofi's hold and noise, then the algorithm's own treatment and for some a slowly
 * drifting delay. The setters lead to updateAlgorithm, which derives the values process reads from
 * the stored percentages, so the same three parameters mean different things per algorithm. Bloom
 * and Swell also measure the input before the reverb overwrites it and apply the resulting gains
 * afterwards. prepare must run before process, as it sizes the work buffers that bound a block.
 */
#include "engine/InstrumentReverb.h"
#include "engine/AudioMath.h"
#include "engine/FilterDesign.h"

#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float driftRateHz = 0.3f;
constexpr double driftMaxSeconds = 0.003;
constexpr double springSeconds = 0.007;
constexpr float effectThreshold = 0.001f;

/** The main reverb's voicing per algorithm (room size comes from the decay). */
struct Voicing
{
    float damping, width, lowShelfDb, highShelfDb;
};

// Indexed by algorithm, so the rows must stay in the order of the algorithm constants. A row left
// out would still compile and give zeros, including a width of 0.
constexpr std::array<Voicing, InstrumentReverb::numAlgorithms> voicings { {
    { 0.5f, 0.75f, 0.0f, 0.0f },   // Room
    { 0.3f, 1.0f, 0.0f, 0.0f },    // Hall
    { 0.15f, 0.5f, -2.0f, 2.0f },  // Plate
    { 0.15f, 0.3f, -4.0f, 2.0f },  // Spring
    { 0.3f, 1.0f, 0.0f, 0.0f },    // Shimmer
    { 0.1f, 1.0f, 0.0f, -2.0f },   // Cloud
    { 0.2f, 1.0f, 0.0f, 0.0f },    // Bloom
    { 0.3f, 0.9f, 0.0f, 0.0f },    // Swell
    { 0.5f, 0.6f, 2.0f, -6.0f },   // Lofi
} };

using Design = juce::dsp::IIR::ArrayCoefficients<float>;

/** Whether the algorithm's wet signal goes through the drift delay. */
bool drifts (int algorithm) noexcept
{
    using R = InstrumentReverb;
    return algorithm == R::room || algorithm == R::hall || algorithm == R::plate || algorithm == R::lofi;
}

/** A view of the first n samples of a work buffer (no allocation for up to 32 channels). */
juce::AudioBuffer<float> viewOf (juce::AudioBuffer<float>& work, int channels, int n)
{
    return { work.getArrayOfWritePointers(), juce::jmin (channels, work.getNumChannels()), 0, n };
}

/** A view of the first n samples of a work buffer holding a copy of the buffer's. */
juce::AudioBuffer<float> copyInto (juce::AudioBuffer<float>& work, const juce::AudioBuffer<float>& buffer, int channels, int n)
{
    auto view = viewOf (work, channels, n);
    for (int c = 0; c < view.getNumChannels(); ++c)
        view.copyFrom (c, 0, buffer, c, 0, n);
    return view;
}

/** The wet high-pass (and low-pass) of both channels in one pass: each filter takes exactly
    the steps of running it over the block on its own, but the four recurrences overlap
    instead of each waiting for its own previous sample. */
template <bool withLowPass>
void runWetFilters (BiquadFilter& highPassL, BiquadFilter& highPassR, BiquadFilter& lowPassL, BiquadFilter& lowPassR,
                    float* left, float* right, int n) noexcept
{
    auto hl = highPassL, hr = highPassR, ll = lowPassL, lr = lowPassR;
    for (int s = 0; s < n; ++s)
    {
        auto l = hl.processSample (left[s]);
        auto r = hr.processSample (right[s]);
        if constexpr (withLowPass)
        {
            l = ll.processSample (l);
            r = lr.processSample (r);
        }
        left[s] = l;
        right[s] = r;
    }
    highPassL = hl;
    highPassR = hr;
    if constexpr (withLowPass)
    {
        lowPassL = ll;
        lowPassR = lr;
    }
}
} // namespace

//==============================================================================
void InstrumentReverb::DriftDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // The delay swings up to twice the depth plus 2 samples. At 44100 Hz the depth reaches 132.3
    // samples, so the longest delay is 266.6 and the line of 2 x 133 + 16 = 282 holds it.
    const int length = juce::jmax (8, 2 * (int) std::ceil (driftMaxSeconds * sampleRate) + 16);
    line.setSize (2, length, false, true, false);
    reset();
}

void InstrumentReverb::DriftDelay::reset()
{
    line.clear();
    writePos = 0;
    phaseLeft = 0.0f;
    // The right channel starts a quarter cycle ahead, so the two sides drift differently: at first
    // the left delay is depth + 2 and the right one 2 x depth + 2.
    phaseRight = juce::MathConstants<float>::halfPi;
}

void InstrumentReverb::DriftDelay::process (juce::AudioBuffer<float>& buffer, int numSamples, float depthSamples)
{
    const int length = line.getNumSamples();
    if (length == 0)
        return;

    const int channels = juce::jmin (2, buffer.getNumChannels());
    const float step = twoPi * driftRateHz / (float) sampleRate;
    auto* out0 = buffer.getWritePointer (0);
    auto* out1 = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    auto* lineLeft = line.getWritePointer (0);
    auto* lineRight = line.getWritePointer (1);

    auto readAt = [length] (const float* ring, float position)
    {
        const int i = (int) position;
        const float f = position - (float) i;
        // The neighbour of the last slot is slot 0: in a ring of 282, position 281.25 gives 0.75 x
        // ring[281] + 0.25 x ring[0].
        const int next = i + 1 < length ? i + 1 : 0;
        return ring[i] * (1.0f - f) + ring[next] * f;
    };

    auto readPosition = [length, depthSamples, this] (float phase)
    {
        // Adding the depth to the sine keeps the delay between 2 and 2 x depth + 2, so both
        // interpolated samples are already written. With writePos 10, depth 132.3 and phase 0 the
        // position is 10 - 134.3 = -124.3, which wraps to 157.7 in a ring of 282.
        auto r = (float) writePos - (std::sin (phase) * depthSamples + depthSamples + 2.0f);
        while (r < 0.0f)
            r += (float) length;
        return r;
    };

    for (int s = 0; s < numSamples; ++s)
    {
        lineLeft[writePos] = out0[s];
        if (out1 != nullptr)
            lineRight[writePos] = out1[s];

        out0[s] = readAt (lineLeft, readPosition (phaseLeft));
        phaseLeft += step;
        if (phaseLeft > twoPi)
            phaseLeft -= twoPi;

        if (out1 != nullptr)
        {
            out1[s] = readAt (lineRight, readPosition (phaseRight));
            phaseRight += step;
            if (phaseRight > twoPi)
                phaseRight -= twoPi;
        }

        // Wrapping by comparison: a division per sample would sit in the loop's chain.
        if (++writePos >= length)
            writePos = 0;
    }
}

//==============================================================================
void InstrumentReverb::SwellEnvelope::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    attackCoefficient = AudioMath::onePoleCoefficient (0.005f, (float) sampleRate);
    releaseCoefficient = AudioMath::onePoleCoefficient (0.3f, (float) sampleRate);
    reset();
}

void InstrumentReverb::SwellEnvelope::reset()
{
    envelopeDb = -100.0f;
    // Starts open and armed: the reverb is heard in full until the envelope first passes -40 dB,
    // which then starts the fade.
    gain = 1.0f;
    armed = true;
}

float InstrumentReverb::SwellEnvelope::next (float peakLevel)
{
    const auto levelDb = AudioMath::levelToDb (peakLevel);
    const auto c = levelDb > envelopeDb ? attackCoefficient : releaseCoefficient;
    // c is the share of the old distance that remains: with c 0.9, an envelope of -100 and a level
    // of -20 it moves to -20 - 80 x 0.9 = -92.
    envelopeDb = levelDb + (envelopeDb - levelDb) * c;

    // Two thresholds keep a level hovering around -40 dB from restarting the fade: after a trigger
    // the envelope has to fall below -50 dB before the next one. Between them the armed state is
    // kept, and gain is not lowered when a phrase ends, so its tail rings on.
    if (armed && envelopeDb > -40.0f)
    {
        gain = 0.0f; // a new phrase: the reverb starts again from nothing
        armed = false;
    }
    else if (envelopeDb < -50.0f)
    {
        armed = true;
    }

    gain = std::min (1.0f, gain + gainStep);
    return gain;
}

//==============================================================================
InstrumentReverb::InstrumentReverb()
{
    // Designs for the default rate until prepare gives the real one.
    for (auto* f : { &highPassLeft, &highPassRight })
        FilterDesign::assign (*f, Design::makeHighPass (sampleRate, 20.0f));
    for (auto* f : { &lowPassLeft, &lowPassRight })
        FilterDesign::assign (*f, Design::makeLowPass (sampleRate, 18000.0f));
    for (auto* f : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        f->reset();
}

void InstrumentReverb::prepare (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 44100.0;
    blockSize = juce::jmax (1, blockSize);

    mainReverb.prepare (sampleRate);
    cloudReverb.prepare (sampleRate);
    shimmerShifter.prepare (sampleRate);
    cloudReverb.setRoomSize (0.9f);
    cloudReverb.setDamping (0.25f);
    cloudReverb.setWidth (1.0f);
    cloudReverb.setShelfGains (0.0f, -1.5f);
    cloudBuffer.setSize (2, blockSize, false, true, false);
    shimmerBuffer.setSize (2, blockSize, false, true, false);

    drift.prepare (sampleRate);
    springDelaySamples = (int) std::lround (springSeconds * sampleRate);
    springLine.setSize (2, springDelaySamples + 4, false, true, false);

    swellEnvelope.prepare (sampleRate);
    swellGains.setSize (1, blockSize, false, true, false);

    updateAlgorithm();
    reset();
}

void InstrumentReverb::clearTreatments()
{
    for (auto* f : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        f->reset();
    drift.reset();
    springLine.clear();
    springWritePos = 0;
    swellEnvelope.reset();
}

void InstrumentReverb::reset()
{
    mainReverb.reset();
    cloudReverb.reset();
    shimmerShifter.reset();
    clearTreatments();
    swellGains.clear();
    holdCounters = { 0, 0 };
    heldValues = { 0.0f, 0.0f };
}

void InstrumentReverb::setAlgorithm (int index)
{
    index = juce::jlimit (0, (int) numAlgorithms - 1, index);
    // InstrumentChannel sets the algorithm in every block; without this return the clearing below
    // would cut the treatments each time.
    if (index == algorithm)
        return;

    algorithm = index;
    // The main reverb keeps ringing across the change; the other algorithm's own
    // treatments start from silence. The Lofi held values stay (they are overwritten on
    // the first hold anyway).
    cloudReverb.reset();
    shimmerShifter.reset();
    clearTreatments();
    holdCounters = { 0, 0 };
    updateAlgorithm();
}

bool InstrumentReverb::takeNew (float percent, float& stored)
{
    if (! std::isfinite (percent))
        return false;
    percent = juce::jlimit (0.0f, 100.0f, percent);
    if (AudioMath::approximatelyEqual (percent, stored))
        return false;
    stored = percent;
    return true;
}

void InstrumentReverb::setDecay (float percent)  { if (takeNew (percent, decay))  updateAlgorithm(); }
void InstrumentReverb::setParam1 (float percent) { if (takeNew (percent, param1)) updateAlgorithm(); }
void InstrumentReverb::setParam2 (float percent) { if (takeNew (percent, param2)) updateAlgorithm(); }
void InstrumentReverb::setParam3 (float percent) { if (takeNew (percent, param3)) updateAlgorithm(); }

// Derives the current algorithm's values and leaves those it does not use as they were;
// setAlgorithm calls this again on a switch, so an outdated filter design or drift depth is
// replaced before it is used.
void InstrumentReverb::updateAlgorithm()
{
    const auto a = (size_t) algorithm;
    const auto d = decay / 100.0f;
    const auto& v = voicings[a];
    mainReverb.setRoomSize (juce::jlimit (0.0f, 1.0f, roomSizeBase[a] + roomSizeSlope[a] * d));
    mainReverb.setDamping (v.damping);
    mainReverb.setWidth (v.width);
    mainReverb.setShelfGains (v.lowShelfDb, v.highShelfDb);

    const auto rate = (float) sampleRate;
    if (algorithm == shimmer)
        shimmerShifter.setMix (100.0f);
    // gainStep spreads the fade from 0 to 1 over 50 to 3000 ms: param3 50 gives 1525 ms, which is
    // 73200 samples at 48000 Hz and a step of 1/73200. The lower bound of one sample keeps the
    // step at 1 or less.
    if (algorithm == bloom)
        swellEnvelope.gainStep = 1.0f / std::max (1.0f, (50.0f + param3 * 2950.0f / 100.0f) * 0.001f * rate);
    if (algorithm == swell)
        swellEnvelope.gainStep = 1.0f / std::max (1.0f, (20.0f + param3 * 1480.0f / 100.0f) * 0.001f * rate);

    if (algorithm == lofi)
    {
        // From 1 sample, which leaves the signal as it is, to 20; param1 50 gives 10.5, rounded to
        // 11.
        holdSamples = std::max (1, (int) std::lround (param1 * 19.0f / 100.0f + 1.0f));
    }
    else
    {
        // Exponential, so equal knob steps are equal musical intervals: param1 0 gives 20 Hz, 50
        // about 141 Hz and 100 gives 1000 Hz.
        const auto hz = FilterDesign::clampBelowNyquist (20.0f * std::pow (50.0f, param1 / 100.0f), sampleRate);
        const auto c = Design::makeHighPass (sampleRate, hz);
        FilterDesign::assign (highPassLeft, c);
        FilterDesign::assign (highPassRight, c);
    }

    if (algorithm == shimmer)
    {
        // 0 to 24 semitones, so 50 is one octave. No low-pass is designed here because filterWet
        // leaves it out for Shimmer.
        shimmerShifter.setSemitones (param2 * 24.0f / 100.0f);
    }
    else if (algorithm == lofi)
    {
        noiseLevel = param2 / 100.0f * 0.125f;
    }
    else
    {
        // From 800 Hz at param2 0 through about 3795 Hz at 50 to 18000 Hz at 100, before the
        // Nyquist clamp.
        const auto hz = FilterDesign::clampBelowNyquist (800.0f * std::pow (22.5f, param2 / 100.0f), sampleRate);
        const auto c = Design::makeLowPass (sampleRate, hz);
        FilterDesign::assign (lowPassLeft, c);
        FilterDesign::assign (lowPassRight, c);
    }

    if (drifts (algorithm))
        driftDepthSamples = (float) (sampleRate * driftMaxSeconds) * param3 / 100.0f;
}

void InstrumentReverb::followPhrases (const float* left, const float* right, int numSamples)
{
    auto* gains = swellGains.getWritePointer (0);
    for (int s = 0; s < numSamples; ++s)
    {
        const auto p = std::max (std::abs (left[s]), std::abs (right != nullptr ? right[s] : left[s]));
        gains[s] = swellEnvelope.next (p);
    }
}

void InstrumentReverb::filterWet (juce::AudioBuffer<float>& buffer, int channels, int numSamples)
{
    auto* left = buffer.getWritePointer (0);
    auto* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    // With both channels in one memory the single pass would read each sample twice and let the
    // right result overwrite the left; the loop below runs one channel's filters after the other's
    // instead.
    if (right != nullptr && right != left)
    {
        if (algorithm == shimmer)
            runWetFilters<false> (highPassLeft, highPassRight, lowPassLeft, lowPassRight, left, right, numSamples);
        else
            runWetFilters<true> (highPassLeft, highPassRight, lowPassLeft, lowPassRight, left, right, numSamples);
        return;
    }

    for (int c = 0; c < channels; ++c)
    {
        auto* x = buffer.getWritePointer (c);
        (c == 0 ? highPassLeft : highPassRight).process (x, numSamples);
        if (algorithm != shimmer)
            (c == 0 ? lowPassLeft : lowPassRight).process (x, numSamples);
    }
}

void InstrumentReverb::addSpringSlap (float* left, float* right, int numSamples)
{
    auto t = param3 / 100.0f;
    if (t <= effectThreshold)
        return;
    // At most half of the result is the echo: param3 60 gives t 0.3, so 0.7 of the current sample
    // plus 0.3 of the one 7 ms earlier.
    t *= 0.5f;
    const int length = springLine.getNumSamples();
    auto* lineLeft = springLine.getWritePointer (0);
    auto* lineRight = springLine.getWritePointer (1);
    for (int s = 0; s < numSamples; ++s)
    {
        auto read = springWritePos - springDelaySamples;
        if (read < 0)
            read += length;

        const auto delayedLeft = lineLeft[read];
        // The line takes the plain input before the mix replaces it, so there is a single echo and
        // no feedback.
        lineLeft[springWritePos] = left[s];
        left[s] = (1.0f - t) * left[s] + t * delayedLeft;

        if (right != nullptr)
        {
            const auto delayedRight = lineRight[read];
            lineRight[springWritePos] = right[s];
            right[s] = (1.0f - t) * right[s] + t * delayedRight;
        }

        if (++springWritePos >= length)
            springWritePos = 0;
    }
}

void InstrumentReverb::addShimmer (juce::AudioBuffer<float>& buffer, int channels, int numSamples)
{
    const auto a = param3 / 100.0f;
    if (a <= effectThreshold)
        return;
    // Shifting a copy leaves the original in buffer; the shifted signal is added on top, scaled by
    // a, without lowering the rest.
    auto shifted = copyInto (shimmerBuffer, buffer, channels, numSamples);
    shimmerShifter.process (shifted);
    for (int c = 0; c < channels; ++c)
        buffer.addFrom (c, 0, shifted, c, 0, numSamples, a);
}

void InstrumentReverb::blendCloud (juce::AudioBuffer<float>& buffer, int channels, int numSamples)
{
    const auto a = param3 / 100.0f;
    if (a <= effectThreshold)
        return;
    // The second reverb is fed with the filtered output of the first, in series, then crossfaded:
    // param3 25 leaves 0.75 of the first and adds 0.25 of the second.
    auto second = copyInto (cloudBuffer, buffer, channels, numSamples);
    cloudReverb.process (second, numSamples);
    for (int c = 0; c < channels; ++c)
    {
        buffer.applyGain (c, 0, numSamples, 1.0f - a);
        buffer.addFrom (c, 0, second, c, 0, numSamples, a);
    }
}

void InstrumentReverb::fadeIn (juce::AudioBuffer<float>& buffer, int channels, int numSamples)
{
    const auto* gains = swellGains.getReadPointer (0);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), gains, numSamples);
}

void InstrumentReverb::holdAndHiss (juce::AudioBuffer<float>& buffer, int channels, int numSamples)
{
    // Sample and hold: each value is kept for holdSamples samples.
    for (int c = 0; c < channels; ++c)
    {
        auto* x = buffer.getWritePointer (c);
        for (int s = 0; s < numSamples; ++s)
        {
            // A counter per channel carries the hold over block borders. With holdSamples 3 the
            // input 1, 2, 3, 4 becomes 1, 1, 1, 4.
            if (holdCounters[(size_t) c] < 1)
            {
                heldValues[(size_t) c] = x[s];
                holdCounters[(size_t) c] = holdSamples;
            }
            x[s] = heldValues[(size_t) c];
            --holdCounters[(size_t) c];
        }
    }
    if (noiseLevel > 0.0001f)
        for (int c = 0; c < channels; ++c)
        {
            auto* x = buffer.getWritePointer (c);
            // Noise comes after the hold, so it changes with every sample; nextFloat's 0 to 1
            // becomes -1 to 1 before scaling, drawn separately per channel.
            for (int s = 0; s < numSamples; ++s)
                x[s] += (noise.nextFloat() * 2.0f - 1.0f) * noiseLevel;
        }
}

void InstrumentReverb::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int h = juce::jmin (2, buffer.getNumChannels());
    // swellGains has the length prepare gave the work buffers and stands for them here; it is
    // empty before prepare, so an early call returns below.
    numSamples = juce::jmin (numSamples, buffer.getNumSamples(), swellGains.getNumSamples());
    if (h == 0 || numSamples <= 0)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = h > 1 ? buffer.getWritePointer (1) : nullptr;
    const bool fades = algorithm == bloom || algorithm == swell;

    // Bloom and Swell listen to the dry input for new phrases before it turns wet.
    if (fades)
        followPhrases (left, right, numSamples);

    mainReverb.process (buffer, numSamples);

    // Lofi's hold and noise take the place of the wet filters.
    if (algorithm != lofi)
        filterWet (buffer, h, numSamples);

    switch (algorithm)
    {
        case spring:  addSpringSlap (left, right, numSamples); break;
        case shimmer: addShimmer (buffer, h, numSamples); break;
        case cloud:   blendCloud (buffer, h, numSamples); break;
        case bloom:
        case swell:   fadeIn (buffer, h, numSamples); break;
        case lofi:    holdAndHiss (buffer, h, numSamples); break;
        default:      break;
    }

    // Even at depth 0 the drift delay would hold the signal back by 2 samples, so it is skipped
    // when param3 turns it off.
    if (drifts (algorithm) && driftDepthSamples > 0.01f)
        drift.process (buffer, numSamples, driftDepthSamples);
}
