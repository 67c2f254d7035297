#pragma once

#include "engine/PadSamples.h"

#include <atomic>
#include <vector>

/** One playing copy of a soundboard pad's audio, resampled from the audio's own rate to the
    host's with a four-point cubic (SoundboardVoiceMix). A pad's voices share its audio. */
class PadVoice
{
public:
    /** Exchanges the audio (message thread) and returns the previous one, to be
        released by the caller outside any lock. Rewinds; leaves the voice stopped. */
    PadSamples::Ptr setAudio (PadSamples::Ptr newAudio, float initialGain);

    void rewindAndStart();
    /** Starts from the current position (resume). */
    void start();
    /** Marks the voice as stopped; returns at once and never waits for the audio thread. */
    void stop() noexcept { playing.store (false); }

    bool isPlaying() const noexcept { return playing.load(); }
    bool hasAudio() const noexcept { return loaded.load(); }
    /** The position has come within 0.01 s of the end. */
    bool hasReachedEnd() const;
    double getPositionSeconds() const;
    double getLengthSeconds() const;

    /** Per-block working memory of the mixing path, sized by prepareToPlay and shared
        by all voices (they render one after another on the audio thread). */
    struct Scratch
    {
        std::vector<int> index;      // integer part of each output sample's file position
        std::vector<float> fraction; // its fractional part
        std::vector<float> gains;    // the gain ramp of a block in which the gain changed
        void resize (int blockSize);
    };

    /** Adds numSamples of the voice to dest[0 .. numChannels-1] (at most two channels),
        ramping from the previous gain to gain (audio thread). Leaves the playing state
        when a non-looping file has been played to its end. */
    void mixInto (float* const* dest, int numChannels, int numSamples, double hostRate, bool looping, float gain,
                  Scratch& scratch);

    int triggerOrder = 0; // guarded by the owner's lock (the pad's)

private:
    /** Guards the audio and the read position while the voice renders or is started. */
    juce::CriticalSection renderLock;
    PadSamples::Ptr audio;
    std::atomic<bool> loaded { false }, playing { false };
    std::atomic<double> position { 0.0 };          // in samples of the file
    std::atomic<double> lengthSamples { 0.0 }, fileRate { 0.0 };
    float lastGain = 1.0f;
};
