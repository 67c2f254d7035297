#pragma once

#include "engine/AudioMath.h"
#include "engine/CutFilterPair.h"
#include "engine/SendDucker.h"
#include "engine/SendMixing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

/** Peaks of one effect send over a host block (linear), and the deepest ducking (dB). */
struct SendLevels
{
    float send = 0.0f, returned = 0.0f, duckingDb = 0.0f;
};

/** One effect send of the voice: the send is filled with the voice (or silence while it is
    off), runs through the effect and the cut filters, is ducked by the voice and added back
    at the return amount. The effect runs on a silent send too, so that its tail rings out
    after the send is switched off.

    Effect needs prepare (double), process (buffer, n) and the const, noexcept query isAtRest,
    true while a silent send is known to come out silent. The effect's own settings are the
    owner's to set, through getEffect, before process. */
template <typename Effect, bool (Effect::*isAtRest)() const noexcept>
class SendChain
{
public:
    /** What one block of the send reads. */
    struct Settings
    {
        bool on = false;         // fill the send with the voice
        float lowCut = 0.0f;     // cut filter positions, 0..1
        float highCut = 1.0f;
        float ducking = 0.0f;    // ducking depth, percent
        float returnAmount = 0.0f; // return level, percent (clamped to 0..100)
    };

    /** Prepares the effect, the filters and the ducker, and sizes the send for blocks of up
        to maxBlockSize samples. Not for the audio thread. */
    void prepare (double sampleRate, int numChannels, int maxBlockSize)
    {
        effect.prepare (sampleRate);
        cut.prepare (sampleRate);
        ducker.prepare (sampleRate);
        send.setSize (numChannels, maxBlockSize, false, true, true);
    }

    Effect& getEffect() noexcept { return effect; }
    const Effect& getEffect() const noexcept { return effect; }

    /** Runs the send for the first n samples of voice and adds its return. The meters skip
        what is known to be silence: a send switched off, and the return of a resting effect
        through resting cut filters. */
    void process (juce::AudioBuffer<float>& voice, int n, const Settings& settings, SendLevels& levels)
    {
        auto view = SendMixing::workView (send, n);
        SendMixing::fillSend (view, voice, n, settings.on);
        if (settings.on)
            levels.send = std::max (levels.send, bufferPeak (view, n));
        effect.process (view, n);
        cut.setLowCut (settings.lowCut);
        cut.setHighCut (settings.highCut);
        cut.process (view, n);
        ducker.setAmount (settings.ducking);
        ducker.process (voice, view, n); // keyed by the voice before this return
        levels.duckingDb = std::min (levels.duckingDb, ducker.getGainReductionDb());
        if (! ((effect.*isAtRest)() && cut.isAtRest()))
            levels.returned = std::max (levels.returned, bufferPeak (view, n));
        SendMixing::addReturn (voice, view, n, AudioMath::toPercent (settings.returnAmount));
    }

private:
    Effect effect;
    CutFilterPair cut;
    SendDucker ducker;
    juce::AudioBuffer<float> send;
};
