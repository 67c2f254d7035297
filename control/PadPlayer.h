#pragma once

#include "control/PadPlayMode.h"
#include "control/PadRetriggerMode.h"
#include "engine/PadVoice.h"

#include <array>
#include <atomic>

/** One soundboard pad: its voices, which share the pad's audio, and its options. The
    triggers, the mixer, the loader (through assignAudio) and the queries all work on it. */
struct PadPlayer
{
    static constexpr int voicesPerPad = 8;
    static constexpr float minGainDb = -12.0f, maxGainDb = 12.0f;

    std::array<PadVoice, voicesPerPad> voices;
    std::atomic<int> playMode { PadPlayMode::oneShot };
    std::atomic<int> retriggerMode { PadRetriggerMode::restart };
    std::atomic<float> gainDb { 0.0f };
    std::atomic<float> gainFactor { 1.0f };
    std::atomic<int> pendingTriggers { 0 };
    int triggerCounter = 0;       // guarded by lock
    /** Guards the voice exchange of loads and clears, the Overlap voice choice and the Queue. */
    juce::CriticalSection lock;

    /** Gives every voice the audio (nullptr: none), stopped and rewound; forgets the queue
        (message or loader thread). The previous audio is released outside the lock. */
    void assignAudio (PadSamples::Ptr audio);
    /** Sets the gain, held within minGainDb..maxGainDb (0 dB when not a number). */
    void applyGain (float newGainDb);
};
