#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Reads MPEG-4 audio files (".m4a": AAC or ALAC) through the system's FFmpeg libraries.

    Reading only. The reader decodes the whole stream when it is created, so it knows
    the exact length (container durations of compressed audio are estimates) and serves
    every later read from memory. At most two channels are kept: more are mixed down
    to stereo by FFmpeg's resampler, which also converts every sample format to float.
    Streams longer than maxSeconds are refused. */
class FfmpegAudioFormat : public juce::AudioFormat
{
public:
    static constexpr double maxSeconds = 600.0;

    FfmpegAudioFormat();
    ~FfmpegAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
    using juce::AudioFormat::createWriterFor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FfmpegAudioFormat)
};
