#pragma once

#include "engine/CharacterEqCurves.h"
#include "engine/PartitionedConvolver.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>

/** Plays the character EQ's magnitude response as a linear-phase FIR filter (studio mode).

    Threads:
    - The audio thread publishes the EQ settings whenever they change (setSettings), raises
      the rebuild request (requestRebuild) and runs process(). It never designs a filter.
    - A 100 ms timer on the message thread takes the request, designs the filter from a
      consistent snapshot of the published settings, transforms it into the convolver's
      partition spectra and leaves them in a hand-over slot.
    - process() swaps a waiting filter into the convolver (a pointer exchange among three
      preallocated filters, once no crossfade is running) and crossfades to it over 50 ms.
    No lock is taken: the request is an atomic flag, the settings travel through a sequence
    counter, and the hand-over slot is owned by whichever side wins a compare-and-swap. */
class LinearPhaseEqualizer : public juce::Timer
{
public:
    /** An odd number of taps, so that the filter is exactly symmetric about its centre tap
        and delays every frequency by a whole number of samples. */
    static constexpr int numTaps = 1023;
    static constexpr int centreTap = (numTaps - 1) / 2;
    static constexpr int fftOrder = 13;
    static constexpr int fftSize = 1 << fftOrder;

    LinearPhaseEqualizer();
    ~LinearPhaseEqualizer() override;

    /** How long the change to a new filter crossfades. */
    static constexpr double crossfadeSeconds = 0.05;

    /** Prepares the convolution for the rate and block size with a filter designed from the
        given settings, installed before this returns; starts the rebuild timer. Not to be
        called while process() runs. */
    void prepare (double sampleRate, int maximumBlockSize, const CharacterEqSettings& current);

    /** Audio thread: filters channels 0 and 1 in place once prepared. */
    void process (juce::AudioBuffer<float>& buffer);

    /** Audio thread: publishes the settings a later rebuild will use. */
    void setSettings (const CharacterEqSettings& settings);

    /** Any thread: asks the timer to rebuild the filter at its next tick. */
    void requestRebuild();
    bool isRebuildPending() const { return rebuildPending.load(); }

    /** Message thread: rebuilds when a rebuild has been requested. */
    void timerCallback() override;

    /** Clears the convolution's history and ends any crossfade in progress. */
    void reset();

    bool isPrepared() const { return prepared.load(); }

    /** The filter's delay, which is also what the processor reports for it. */
    int getLatencySamples() const { return centreTap; }

    /** The FIR for a set of settings: the EQ's magnitude sampled on an 8192-point grid,
        made zero-phase by an inverse FFT, centred and cut to numTaps with a 4-term
        Blackman-Harris window. Allocates; never call it on the audio thread. */
    static juce::AudioBuffer<float> designFilter (const CharacterEqSettings& settings, double sampleRate);

private:
    /** Settings shared by the audio thread (single writer) and the message thread (reader).
        A reader retries while a write is in progress, so it never sees a mix of two writes. */
    class SettingsSnapshot
    {
    public:
        void write (const CharacterEqSettings& s);
        bool read (CharacterEqSettings& out) const;

    private:
        std::atomic<std::uint32_t> sequence { 0 };
        std::atomic<int> curve { 0 };
        std::atomic<float> lowGainDb { 0.0f }, midGainDb { 0.0f }, highGainDb { 0.0f };
        std::atomic<float> lowCutHz { 20.0f }, highCutHz { 20000.0f };
    };

    enum SlotState : int { slotEmpty, slotWriting, slotReady, slotTaking };

    void rebuild();
    void takeWaitingFilter();

    /** Takes the hand-over slot from whatever state it is in except while the audio thread
        takes from it or the timer writes to it (it waits for those). Returns the state it
        replaced. For prepare(), while process() does not run. */
    int claimSlotForPrepare();

    PartitionedConvolver convolver;
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<bool> prepared { false };
    std::atomic<bool> rebuildPending { true };
    std::atomic<std::uint32_t> generation { 0 };  // counts prepare() calls
    SettingsSnapshot snapshot;

    // Three filters' storage: the one playing, the one the slot holds, and the one a running
    // crossfade fades out (or that last faded out).
    std::array<PartitionedConvolver::Filter, 3> filters;
    PartitionedConvolver::Filter* waitingFilter = nullptr; // owned by the slot's holder
    std::atomic<int> waitingFilterState { slotEmpty };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinearPhaseEqualizer)
};
