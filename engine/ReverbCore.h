#pragma once

#include "engine/BiquadFilter.h"
#include "engine/ReverbLfo.h"
#include "engine/SimdDispatch.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** A stereo reverb: eight damped comb filters and four allpasses per channel on the classic
    Schroeder-Moorer tunings (scaled to the sample rate), the comb delay lines slowly
    modulated by sine LFOs, then a 200 Hz low shelf and a 6 kHz high shelf. The output is
    fully wet.

    Delay lines are sized in prepare; process and the setters never allocate. */
class ReverbCore
{
public:
    /** One damped feedback comb whose read position wanders by +-3 samples. The sine LFO
        that moves it belongs to the reverb: a left comb and its right partner share one. */
    class Comb
    {
    public:
        void setSize (int n);
        void clear();
        /** Zeroes the delay line and the damping state; the position runs on. */
        void silence();
        /** Moves the write position on by n samples, as n silent samples would. */
        void skip (int n);

        int getDelaySamples() const noexcept { return delaySamples; }
        int getBufferLength() const noexcept { return (int) buffer.size(); }

        float feedback = 0.5f;
        float damp = 0.5f;
        float undamp = 0.5f;

    private:
        friend class ReverbCore;
        std::vector<float> buffer;
        int writePos = 0;
        int delaySamples = 1;
        float filterStore = 0.0f;
    };

    /** One allpass with a fixed feedback of 0.5. */
    class Allpass
    {
    public:
        void setSize (int n);
        void clear();
        /** Runs n samples through in place. */
        void process (float* data, int n) noexcept;
        void skip (int n);

        int getLength() const noexcept { return (int) buffer.size(); }

        /** One stretch of n samples that does not wrap: data through the line from line[0],
            in the copy compiled for path (every copy computes exactly the same floats). */
        static void runStretch (Simd::Path path, float* data, float* line, int n) noexcept;

    private:
        std::vector<float> buffer;
        int pos = 0;
    };

    static constexpr int numCombs = ReverbLfo::count;
    static constexpr int numAllpasses = 4;
    /** Tunings in samples at 44.1 kHz; the right channel adds stereoSpread to each. */
    static constexpr std::array<int, numCombs> combTunings { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
    static constexpr std::array<int, numAllpasses> allpassTunings { 556, 441, 341, 225 };
    static constexpr int stereoSpread = 23;
    static constexpr float lowShelfHz = 200.0f;
    static constexpr float highShelfHz = 6000.0f;

    ReverbCore();

    /** Sizes every delay line for the rate, sets the LFOs, applies the settings and clears
        all state. Not for the audio thread. */
    void prepare (double newSampleRate);

    /** Each clamped to 0..1; a non-finite value is ignored. */
    void setRoomSize (float value);
    void setDamping (float value);
    void setWidth (float value);

    /** Recomputes the shelves only when either gain changed. */
    void setShelfGains (float lowDb, float highDb);

    /** Comb feedback from the room size (0.7..0.98) and damping from the damping (x 0.9). */
    void updateCombs();
    void updateShelves();
    void reset();

    /** Replaces the first numSamples of channels 0 and 1 by the wet reverb. A mono buffer
        feeds the channel twice and ends up holding the right bank's output. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples);
    void process (juce::AudioBuffer<float>& buffer) { process (buffer, buffer.getNumSamples()); }

    /** True while the reverb rests: its input has been silent and its tail has decayed
        below idleThreshold, so blocks of silence are answered with silence at no cost. */
    bool isIdle() const noexcept { return idle; }
    static constexpr float idleThreshold = 1.0e-9f; // -180 dBFS

    float getRoomSize() const noexcept { return roomSize; }
    float getDamping() const noexcept  { return damping; }
    float getWidth() const noexcept    { return width; }
    double getSampleRate() const noexcept { return sampleRate; }
    const Comb& getComb (int channel, int index) const       { return (channel == 0 ? combsLeft : combsRight)[(size_t) index]; }
    const Allpass& getAllpass (int channel, int index) const { return (channel == 0 ? allpassesLeft : allpassesRight)[(size_t) index]; }

private:
    std::array<Comb, numCombs> combsLeft, combsRight;
    // One LFO per comb pair: both banks' combs i read at the same offset.
    std::array<float, numCombs> lfoPhases {}, lfoIncrements {};
    std::array<Allpass, numAllpasses> allpassesLeft, allpassesRight;
    BiquadFilter lowShelfLeft, lowShelfRight, highShelfLeft, highShelfRight;
    float lowShelfGainDb = 0.0f;
    float highShelfGainDb = 0.0f;
    double sampleRate = 44100.0;
    float roomSize = 0.5f;
    float damping = 0.5f;
    float width = 1.0f;

    // Idle tracking: samples since the input was last non-silent, during which every comb's
    // output stayed below idleThreshold.
    int quietSamples = 0;
    int idleAfterSamples = 0;
    bool idle = false;
    // Silent samples not yet stepped through while idle: the LFOs and positions catch up in
    // one go when the reverb wakes or once maxPendingIdle have gathered, not at every call
    // (stepping n samples costs about what stepping one does, and the results are the same).
    int pendingIdle = 0;
    static constexpr int maxPendingIdle = 4096;

    void enterIdle();
    void clearAllpassesAndShelves();
    void skipIdle (int numSamples);
    void catchUpIdle();
    /** The combs run over stretches of up to maxChunk samples (see ReverbCombs). */
    static constexpr int maxChunk = 256;
    void processChunk (float* left, float* right, int numSamples, float& loudestComb) noexcept;
};
