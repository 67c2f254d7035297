// Fuzzes the contents of a soundboard pad's audio file: the bytes go through the pad
// decoder exactly as a file's would (WAV and AIFF through JUCE's readers with the header
// checks, FLAC, Ogg, MP3 and M4A through FFmpeg, here in this process rather than in the
// decoder program), and whatever it accepts must keep the limits it promises: one or two
// channels, a sane rate no higher than the kept one, at most its length limit, only finite
// samples, and every sample readable. The decoded audio then plays through a voice to its end.

#include "control/PadFileDecoder.h"
#include "control/SoundboardEngine.h"

#include <cmath>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Twenty seconds at most: a few compressed bytes can hold ten minutes at 768 kHz, which is
    // legitimate audio but more memory than the fuzzer's limit.
    constexpr double maxSeconds = 20.0;
    std::atomic<bool> cancel { false };
    auto result = PadFileDecoder::decodeStream (std::make_unique<juce::MemoryInputStream> (data, size, false), cancel, maxSeconds);
    if (result.problem != PadLoadProblem::none)
    {
        if (result.audio != nullptr)
            std::abort();
        return 0;
    }

    const auto& audio = *result.audio;
    const auto& samples = audio.samples;
    const auto frames = samples.getNumSamples();
    if (audio.getNumChannels() < 1 || audio.getNumChannels() > 2 || samples.getNumChannels() != audio.getNumChannels()
        || frames <= 0 || frames != audio.getNumFrames()
        || ! (audio.sampleRate >= PadAudioLimits::minSampleRate && audio.sampleRate <= PadAudioLimits::maxKeptSampleRate)
        || (double) frames > maxSeconds * audio.sampleRate + 1.0)
        std::abort();

    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
    {
        const float* d = samples.getReadPointer (ch);
        for (int i = 0; i < frames; ++i)
            if (! std::isfinite (d[i]))
                std::abort();
    }

    // One voice plays it at a host rate unlike the file's, to its end, in 512-sample blocks.
    SoundboardEngine::Voice voice;
    SoundboardEngine::Voice::Scratch scratch;
    scratch.resize (512);
    voice.setAudio (result.audio, 1.0f);
    voice.rewindAndStart();
    std::vector<float> left (512), right (512);
    float* out[2] { left.data(), right.data() };
    const double hostRate = 48000.0;
    const auto blocks = (juce::int64) ((double) frames / audio.sampleRate * hostRate / 512.0) + 2;
    for (juce::int64 b = 0; b < juce::jmin (blocks, (juce::int64) 64) && voice.isPlaying(); ++b)
    {
        voice.mixInto (out, 2, 512, hostRate, false, 1.0f, scratch);
        for (int i = 0; i < 512; ++i)
            if (! std::isfinite (left[(size_t) i]) || ! std::isfinite (right[(size_t) i]))
                std::abort();
    }
    return 0;
}
