#pragma once

#include "processor/VorlanAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

/** Helpers shared by the tests: a temporary application-data folder, processors made
    as plug-in or standalone, test signals, running audio through processBlock, and
    measurements. */
namespace vt
{
/** Points the application-data base at a fresh temporary folder for its lifetime, then
    puts back whatever was in force before (so nested ones never reach the real home). */
class TempAppData
{
public:
    TempAppData();
    /** The same at a given folder (created if missing, removed at the end), for a test that
        needs the path to be the same on every run; the caller keeps other processes out of it. */
    explicit TempAppData (const juce::File& base);
    ~TempAppData();

    /** The "Vorlan Audio/VORLAN" folder inside the temporary base (may not exist yet). */
    juce::File folder() const;
    juce::File base() const { return baseDir; }
    juce::File file (const juce::String& name) const { return folder().getChildFile (name); }
    void write (const juce::String& name, const juce::String& text) const;

private:
    juce::File baseDir;
    juce::File previousBase;
    bool hadPrevious = false;
};

enum class Wrapper { plugin, standalone };

std::unique_ptr<VorlanAudioProcessor> makeProcessor (Wrapper wrapper = Wrapper::plugin);

/** Sets a parameter by its plain value through the parameter object (as the host would). */
void setParam (VorlanAudioProcessor& p, const juce::String& id, float plainValue);
float getParam (VorlanAudioProcessor& p, const juce::String& id);

/** Switches every module that colours the voice off, so the chain is plain gain. */
void makeChainNeutral (VorlanAudioProcessor& p);

/** Gives the processor its own state back, as a host restoring a session does. */
void restoreOwnState (VorlanAudioProcessor& p);

/** Restores a session that names no parameter: every parameter at its table default (a
    fresh processor holds each module's first preset instead). */
void restoreDefaults (VorlanAudioProcessor& p);

// Signals, stereo unless told otherwise.
juce::AudioBuffer<float> sine (double frequency, float amplitude, double sampleRate, int numSamples, int channels = 2);
juce::AudioBuffer<float> impulse (int position, int numSamples, float amplitude = 1.0f, int channels = 2);
juce::AudioBuffer<float> noise (float amplitude, int numSamples, int channels = 2, int seed = 1);
juce::AudioBuffer<float> silence (int numSamples, int channels = 2);

/** Runs input through processBlock in blocks of blockSize and returns the output.
    With guardAllocations, every block runs under the allocation guard. */
juce::AudioBuffer<float> run (juce::AudioProcessor& p, const juce::AudioBuffer<float>& input, int blockSize,
                              bool guardAllocations = false);

/** Like run, with the latency the processor reports taken off: sample i of the result is
    the chain's answer to input sample i. The input is followed by that many samples of
    silence, so the processor has seen that much more when the call returns. For chains
    whose delay is the report exactly: every module that adds latency switched off (each
    then delays by whole samples), or on with a delay of whole samples. */
juce::AudioBuffer<float> runCompensated (VorlanAudioProcessor& p, const juce::AudioBuffer<float>& input, int blockSize,
                                         bool guardAllocations = false);

/** Runs numSamples of the given signal through the processor (prepared by the caller). */
float peak (const juce::AudioBuffer<float>& b, int start = 0, int end = -1);
float rms (const juce::AudioBuffer<float>& b, int channel, int start = 0, int end = -1);

/** Index of the largest magnitude sample in a channel. */
int peakIndex (const juce::AudioBuffer<float>& b, int channel);

/** Delay in samples (fractional, parabolic interpolation) of out relative to in, by cross-correlation. */
double measureDelay (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int channel, int maxLag);

/** Frequency of the strongest FFT bin of a channel (Hann window, parabolic interpolation). */
double dominantFrequency (const juce::AudioBuffer<float>& b, int channel, double sampleRate, int start = 0);

bool allFinite (const juce::AudioBuffer<float>& b);
bool anySubnormal (const juce::AudioBuffer<float>& b);
/** While alive, tells the real-time guard which locks the audio thread is designed to take:
    the MIDI learn engine's lock, and each pad's lock and its voices' render locks. Any other
    lock taken under the guard is a violation. (A learned controller that sets a parameter
    also runs the framework's parameter listeners, which take locks of their own: tests that
    dispatch controllers check allocations only.) */
class DesignedLocks
{
public:
    explicit DesignedLocks (VorlanAudioProcessor&);
    ~DesignedLocks();
    DesignedLocks (const DesignedLocks&) = delete;
    DesignedLocks& operator= (const DesignedLocks&) = delete;
};

} // namespace vt
