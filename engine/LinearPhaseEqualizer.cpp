#include "engine/LinearPhaseEqualizer.h"

#include <cmath>
#include <thread>
#include <vector>

//==============================================================================
void LinearPhaseEqualizer::SettingsSnapshot::write (const CharacterEqSettings& s)
{
    const auto start = sequence.load (std::memory_order_relaxed);
    sequence.store (start + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);

    curve.store (s.curve, std::memory_order_relaxed);
    lowGainDb.store (s.lowGainDb, std::memory_order_relaxed);
    midGainDb.store (s.midGainDb, std::memory_order_relaxed);
    highGainDb.store (s.highGainDb, std::memory_order_relaxed);
    lowCutHz.store (s.lowCutHz, std::memory_order_relaxed);
    highCutHz.store (s.highCutHz, std::memory_order_relaxed);

    sequence.store (start + 2, std::memory_order_release);
}

bool LinearPhaseEqualizer::SettingsSnapshot::read (CharacterEqSettings& out) const
{
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const auto before = sequence.load (std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;

        CharacterEqSettings s;
        s.curve = curve.load (std::memory_order_relaxed);
        s.lowGainDb = lowGainDb.load (std::memory_order_relaxed);
        s.midGainDb = midGainDb.load (std::memory_order_relaxed);
        s.highGainDb = highGainDb.load (std::memory_order_relaxed);
        s.lowCutHz = lowCutHz.load (std::memory_order_relaxed);
        s.highCutHz = highCutHz.load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);
        if (sequence.load (std::memory_order_relaxed) == before)
        {
            out = s;
            return true;
        }
    }
    return false;
}

//==============================================================================
LinearPhaseEqualizer::LinearPhaseEqualizer() = default;

LinearPhaseEqualizer::~LinearPhaseEqualizer()
{
    stopTimer();
}

juce::AudioBuffer<float> LinearPhaseEqualizer::designFilter (const CharacterEqSettings& settings, double rate)
{
    const auto coefficients = designCharacterEq (settings, rate);
    const auto nyquist = rate * 0.5;

    // Zero-phase spectrum: real, even, one magnitude per bin.
    std::vector<juce::dsp::Complex<float>> spectrum ((size_t) fftSize), impulse ((size_t) fftSize);
    for (int i = 0; i <= fftSize / 2; ++i)
    {
        auto f = rate * i / fftSize;
        f = f < 1.0 ? 1.0 : juce::jmin (f, nyquist - 1.0);
        const auto m = (float) coefficients.magnitudeAt (f, rate);
        spectrum[(size_t) i] = { m, 0.0f };
        if (i > 0 && i < fftSize / 2)
            spectrum[(size_t) (fftSize - i)] = { m, 0.0f };
    }

    juce::dsp::FFT fft (fftOrder);
    fft.perform (spectrum.data(), impulse.data(), true);

    // The zero-phase response sits around index 0 (and wraps to the end). Its two halves are
    // averaged so that the taps are exactly symmetric, then centred and windowed.
    juce::AudioBuffer<float> filter (1, numTaps);
    auto* h = filter.getWritePointer (0);
    const auto denominator = (double) (numTaps - 1);
    for (int k = 0; k <= centreTap; ++k)
    {
        const auto value = k == 0 ? (double) impulse[0].real()
                                  : 0.5 * ((double) impulse[(size_t) k].real() + (double) impulse[(size_t) (fftSize - k)].real());
        const auto j = (double) (centreTap + k);
        const auto x = juce::MathConstants<double>::twoPi * j / denominator;
        const auto w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2.0 * x) - 0.01168 * std::cos (3.0 * x);
        h[centreTap + k] = h[centreTap - k] = (float) (w * value);
    }
    return filter;
}

int LinearPhaseEqualizer::claimSlotForPrepare()
{
    for (;;)
    {
        for (int state : { (int) slotEmpty, (int) slotReady })
        {
            int expected = state;
            if (waitingFilterState.compare_exchange_strong (expected, slotWriting))
                return state;
        }
        // The timer is writing a filter: it finishes in well under a millisecond.
        std::this_thread::yield();
    }
}

void LinearPhaseEqualizer::prepare (double newSampleRate, int maximumBlockSize, const CharacterEqSettings& current)
{
    // A rebuild running on the message thread now sees that it must not touch the convolver
    // (it checks after claiming the slot, which this holds while it resizes everything).
    prepared = false;
    claimSlotForPrepare();
    generation.fetch_add (1);

    if (newSampleRate > 0.0)
        sampleRate = newSampleRate;
    const auto rate = sampleRate.load();

    snapshot.write (current);

    convolver.prepare (juce::jmax (1, maximumBlockSize), numTaps, (int) std::floor (crossfadeSeconds * rate));
    for (auto& f : filters)
        convolver.allocateFilter (f);

    // The right filter plays from the first block, with no crossfade; any filter waiting in
    // the slot belonged to the old settings or rate.
    const auto taps = designFilter (current, rate);
    convolver.computeFilter (taps.getReadPointer (0), numTaps, filters[0]);
    convolver.setFilter (&filters[0], &filters[2]);
    waitingFilter = &filters[1];
    waitingFilterState.store (slotEmpty, std::memory_order_release);

    prepared = true;
    // The filter just installed answers every earlier request.
    rebuildPending = false;
    startTimer (100);
}

void LinearPhaseEqualizer::setSettings (const CharacterEqSettings& settings)
{
    snapshot.write (settings);
}

void LinearPhaseEqualizer::requestRebuild()
{
    rebuildPending.exchange (true);
}

void LinearPhaseEqualizer::timerCallback()
{
    if (rebuildPending.exchange (false))
        rebuild();
}

void LinearPhaseEqualizer::rebuild()
{
    if (! prepared.load())
        return;

    const auto startGeneration = generation.load();
    CharacterEqSettings settings;
    if (! snapshot.read (settings))
    {
        rebuildPending = true; // the settings kept changing under us: try at the next tick
        return;
    }

    const auto taps = designFilter (settings, sampleRate.load());

    // Claim the slot: empty, or holding a filter the audio thread has not taken yet (it is
    // replaced). If the audio thread is taking it at this moment, try again at the next tick.
    int previousState = slotEmpty;
    if (! waitingFilterState.compare_exchange_strong (previousState, slotWriting))
    {
        previousState = slotReady;
        if (! waitingFilterState.compare_exchange_strong (previousState, slotWriting))
        {
            rebuildPending = true;
            return;
        }
    }

    // prepare() ran (or runs) since the design began: the convolver may be resized and the
    // rate changed; prepare() installs a filter of its own.
    if (! prepared.load() || generation.load() != startGeneration)
    {
        waitingFilterState.store (previousState, std::memory_order_release);
        return;
    }

    convolver.computeFilter (taps.getReadPointer (0), numTaps, *waitingFilter);
    waitingFilterState.store (slotReady, std::memory_order_release);
}

void LinearPhaseEqualizer::takeWaitingFilter()
{
    // Like a convolution engine change, a new filter waits until a running crossfade ends.
    if (convolver.isCrossfading())
        return;

    int expected = slotReady;
    if (! waitingFilterState.compare_exchange_strong (expected, slotTaking, std::memory_order_acquire))
        return;

    // The filter that faded out last goes back into the slot as the storage for the next one.
    waitingFilter = convolver.changeFilter (waitingFilter);
    waitingFilterState.store (slotEmpty, std::memory_order_release);
}

void LinearPhaseEqualizer::process (juce::AudioBuffer<float>& buffer)
{
    if (! prepared.load (std::memory_order_relaxed))
        return;

    takeWaitingFilter();

    const auto numChannels = juce::jmin (2, buffer.getNumChannels());
    if (numChannels == 0 || buffer.getNumSamples() == 0)
        return;

    convolver.process (buffer.getArrayOfWritePointers(), numChannels, buffer.getNumSamples());
}

void LinearPhaseEqualizer::reset()
{
    convolver.reset();
}
