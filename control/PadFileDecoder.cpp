#include "control/PadFileDecoder.h"
#include "control/FfmpegStreamDecoder.h"
#include "control/PadDecoderProcess.h"
#include "control/PlainPcmFileStream.h"
#include "platform/RegularFileInputStream.h"

extern "C"
{
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <array>
#include <new>
#include <optional>
#include <vector>

namespace
{
using Result = PadFileDecoder::Result;

juce::String describeSeconds (double seconds)
{
    if (seconds >= 120.0)
        return juce::String (seconds / 60.0, 1) + " minutes";
    return juce::String (seconds, seconds < 10.0 ? 2 : 1) + " s";
}

juce::String describeChannels (juce::uint32 channels)
{
    return "claims " + juce::String ((juce::int64) channels) + " channels";
}

/** The header's own numbers against the limits and against the bytes the stream holds. */
std::optional<Result> checkHeader (const juce::AudioFormatReader& reader, juce::int64 streamBytes, double maxSeconds)
{
    const auto channels = reader.numChannels;
    if (channels == 0 || channels > (unsigned int) PadAudioLimits::maxChannels)
        return Result::refused (PadLoadProblem::headerLies, describeChannels (channels));

    const double rate = reader.sampleRate;
    if (! (rate >= PadAudioLimits::minSampleRate && rate <= PadAudioLimits::maxSampleRate))
        return Result::refused (PadLoadProblem::headerLies, "claims a sample rate of " + juce::String ((juce::int64) rate) + " Hz");

    const auto bits = reader.bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
        return Result::refused (PadLoadProblem::headerLies, "claims " + juce::String ((juce::int64) bits) + "-bit samples");

    const auto frames = reader.lengthInSamples;
    if (frames <= 0)
        return frames == 0 ? Result::refused (PadLoadProblem::noAudio) : Result::refused (PadLoadProblem::headerLies);

    // Uncompressed audio takes exactly this many bytes: a header announcing more than the
    // file holds is lying (and the reader would pad the missing part with silence).
    const double announcedBytes = (double) frames * (double) channels * (double) (bits / 8);
    if (announcedBytes > (double) streamBytes)
        return Result::refused (PadLoadProblem::headerLies,
                       "claims " + describeSeconds ((double) frames / rate) + " of audio; the file holds "
                           + describeSeconds ((double) streamBytes / ((double) channels * (bits / 8) * rate)));

    if ((double) frames > maxSeconds * rate)
        return Result::refused (PadLoadProblem::tooLong, describeSeconds ((double) frames / rate));

    return std::nullopt;
}

/** Brings planar float audio above the kept rate down to it (libswresample); owns its context. */
class RateReducer
{
public:
    RateReducer (int numChannels, int inRate, int outRate) : channels (numChannels)
    {
        AVChannelLayout layout {};
        av_channel_layout_default (&layout, channels);
        if (swr_alloc_set_opts2 (&context, &layout, AV_SAMPLE_FMT_FLTP, outRate, &layout, AV_SAMPLE_FMT_FLTP, inRate, 0, nullptr) < 0
            || swr_init (context) < 0)
            swr_free (&context);
        av_channel_layout_uninit (&layout);
    }
    ~RateReducer() { swr_free (&context); }

    bool isReady() const noexcept { return context != nullptr; }

    /** Converts (input null flushes) and appends to audio; false when the memory could not be had. */
    bool convertInto (PadAudio& audio, const float* const* input, int frames)
    {
        const int capacity = swr_get_out_samples (context, frames);
        if (capacity <= 0)
            return true;
        for (auto& c : out)
            if ((int) c.size() < capacity)
                c.resize ((size_t) capacity);
        uint8_t* planes[2] { reinterpret_cast<uint8_t*> (out[0].data()), reinterpret_cast<uint8_t*> (out[1].data()) };
        const int done = swr_convert (context, planes, capacity, reinterpret_cast<const uint8_t**> (const_cast<const float**> (input)), frames);
        if (done <= 0)
            return true;
        const float* converted[2] { out[0].data(), out[1].data() };
        return audio.append (converted, juce::jmin (done, (int) (audio.getFrameLimit() - audio.getNumFrames())));
    }

private:
    const int channels;
    SwrContext* context = nullptr;
    std::array<std::vector<float>, 2> out;
};

/** Reads an uncompressed file in blocks into growing storage; above the kept rate, resampled
    down to it on the way. */
Result readUncompressed (juce::AudioFormatReader& reader, const std::atomic<bool>& cancel)
{
    const int channels = juce::jmin (2, (int) reader.numChannels);
    const bool reduce = reader.sampleRate > PadAudioLimits::maxKeptSampleRate;
    const double keptRate = reduce ? PadAudioLimits::maxKeptSampleRate : reader.sampleRate;
    PadAudio::Ptr audio (new PadAudio (channels, keptRate));
    std::unique_ptr<RateReducer> reducer;
    if (reduce)
    {
        reducer = std::make_unique<RateReducer> (channels, (int) reader.sampleRate, (int) keptRate);
        if (! reducer->isReady())
            return Result::refused (PadLoadProblem::unsupportedFormat);
    }

    constexpr int blockFrames = 65536;
    juce::AudioBuffer<float> block (channels, blockFrames);
    for (juce::int64 start = 0; start < reader.lengthInSamples; start += blockFrames)
    {
        if (cancel.load())
            return Result::refused (PadLoadProblem::cancelled);

        const int count = (int) juce::jmin ((juce::int64) blockFrames, reader.lengthInSamples - start);
        if (! reader.read (&block, 0, count, start, true, channels > 1))
            return Result::refused (PadLoadProblem::unreadable);
        const bool kept = reducer != nullptr ? reducer->convertInto (*audio, block.getArrayOfReadPointers(), count)
                                             : audio->append (block.getArrayOfReadPointers(), count);
        if (! kept)
            return Result::refused (PadLoadProblem::tooLarge);
    }
    if (reducer != nullptr && ! reducer->convertInto (*audio, nullptr, 0))
        return Result::refused (PadLoadProblem::tooLarge);

    audio->finish();
    return Result::decoded (audio);
}

/** Where a WAV or AIFF file goes. */
enum class PlainOutcome
{
    decoded,    // result holds the audio or the reason it was refused
    notPlain    // not a WAV or AIFF file the readers take: another decoder may know it
};

PlainOutcome decodePlain (juce::InputStream& stream, juce::int64 bytes, const std::atomic<bool>& cancel, double maxSeconds,
                          Result& result)
{
    // WAV and AIFF go to JUCE's readers as their format and audio chunks only.
    PlainPcmFileStream::Refusal refusal;
    if (auto plain = PlainPcmFileStream::open (stream, PadAudioLimits::maxChannels, refusal, cancel))
    {
        juce::WavAudioFormat wav;
        juce::AiffAudioFormat aiff;
        auto& format = plain->getContainer() == PlainPcmFileStream::Container::wav ? static_cast<juce::AudioFormat&> (wav)
                                                                                   : static_cast<juce::AudioFormat&> (aiff);
        // The reader owns the plain stream; the plain stream reads `stream`, which outlives both.
        if (std::unique_ptr<juce::AudioFormatReader> reader { format.createReaderFor (plain.get(), false) })
        {
            plain.release();
            const auto refusal = checkHeader (*reader, bytes, maxSeconds);
            result = refusal ? *refusal : readUncompressed (*reader, cancel);
            return PlainOutcome::decoded;
        }
        // A coding the reader does not know (ADPCM, A-law...) may be FFmpeg's.
        return PlainOutcome::notPlain;
    }

    if (refusal.cancelled)
        result = Result::refused (PadLoadProblem::cancelled);
    else if (refusal.channels > 0)
        result = Result::refused (PadLoadProblem::headerLies, describeChannels (refusal.channels));
    else if (refusal.tooManyChunks)
        result = Result::refused (PadLoadProblem::headerLies, "holds more than " + juce::String (PlainPcmFileStream::maxChunks) + " chunks");
    else
        return PlainOutcome::notPlain;
    return PlainOutcome::decoded;
}

/** The most bytes a compressed file of maxSeconds can take, judged by its first bytes:
    an MP3 (at most 640 kbit/s, after its ID3 tag, whose length stands in its header), or
    anything else (at most the uncompressed size of the largest audio a pad takes, 8
    channels of 32-bit samples at the highest rate: lossless coders never grow it by more
    than a few per cent). Larger files are refused before any decoder reads them. */
juce::int64 largestPlausibleSize (juce::InputStream& stream, double maxSeconds)
{
    const double seconds = juce::jmax (1.0, maxSeconds);
    uint8_t head[10] {};
    stream.setPosition (0);
    const int got = stream.read (head, (int) sizeof (head));
    const bool id3 = got == 10 && head[0] == 'I' && head[1] == 'D' && head[2] == '3';
    const bool mpegSync = got >= 2 && head[0] == 0xff && (head[1] & 0xe0) == 0xe0;
    if (id3 || mpegSync)
    {
        juce::int64 tag = 0;
        if (id3)
            tag = 10 + (((juce::int64) (head[6] & 0x7f) << 21) | ((head[7] & 0x7f) << 14) | ((head[8] & 0x7f) << 7) | (head[9] & 0x7f));
        return tag + (juce::int64) (seconds * 640000.0 / 8.0) + (4 << 20);
    }
    return (juce::int64) (seconds * PadAudioLimits::maxSampleRate * 8.0 * 4.0 * 1.05) + (16 << 20);
}

juce::String describeBytes (juce::int64 bytes)
{
    return juce::String ((double) bytes / (1024.0 * 1024.0), 1) + " MB";
}

Result decodeChecked (std::unique_ptr<juce::InputStream> stream, const std::atomic<bool>& cancel, double maxSeconds)
{
    const auto bytes = stream->getTotalLength();
    if (bytes <= 0)
        return Result::refused (bytes == 0 ? PadLoadProblem::noAudio : PadLoadProblem::unreadable);

    Result r;
    if (decodePlain (*stream, bytes, cancel, maxSeconds, r) == PlainOutcome::decoded)
        return r;

    return FfmpegStreamDecoder::decode (*stream, cancel, maxSeconds);
}
} // namespace

PadFileDecoder::Result PadFileDecoder::decodeStream (std::unique_ptr<juce::InputStream> stream,
                                                     const std::atomic<bool>& cancel, double maxSeconds)
{
    if (stream == nullptr)
        return Result::refused (PadLoadProblem::unreadable);

    // A long file can need more memory than there is: that refuses the file instead of
    // taking the program down.
    try
    {
        return decodeChecked (std::move (stream), cancel, juce::jmin (maxSeconds, PadAudioLimits::maxSeconds));
    }
    catch (const std::bad_alloc&)
    {
        return Result::refused (PadLoadProblem::tooLarge);
    }
}

PadFileDecoder::Result PadFileDecoder::decodeFile (const juce::File& file, const std::atomic<bool>& cancel,
                                                   const juce::File& decoderProgram)
{
    RegularFileInputStream::OpenError error;
    juce::String detail;
    auto stream = RegularFileInputStream::open (file, error, detail);
    switch (error)
    {
        case RegularFileInputStream::OpenError::none: break;
        case RegularFileInputStream::OpenError::missing: return Result::refused (PadLoadProblem::missing);
        case RegularFileInputStream::OpenError::notRegularFile: return Result::refused (PadLoadProblem::notRegularFile);
        case RegularFileInputStream::OpenError::unreadable: return Result::refused (PadLoadProblem::unreadable, detail);
    }

    const auto bytes = stream->getTotalLength();
    if (bytes <= 0)
        return Result::refused (bytes == 0 ? PadLoadProblem::noAudio : PadLoadProblem::unreadable);

    constexpr double maxSeconds = PadAudioLimits::maxSeconds;
    try
    {
        // WAV and AIFF are read here, by readers that are bounded and stop when asked.
        Result r;
        if (decodePlain (*stream, bytes, cancel, maxSeconds, r) == PlainOutcome::decoded)
            return r;
    }
    catch (const std::bad_alloc&)
    {
        return Result::refused (PadLoadProblem::tooLarge);
    }

    // Everything else goes to the decoder program, unless its size already rules it out.
    const auto largest = largestPlausibleSize (*stream, maxSeconds);
    stream.reset();
    if (bytes > largest)
        return Result::refused (PadLoadProblem::tooLong, describeBytes (bytes) + ", more than " + describeBytes (largest)
                                                    + " of compressed audio could hold");

    const auto program = decoderProgram == juce::File() ? PadDecoderProcess::findDecoderProgram() : decoderProgram;
    try
    {
        return PadDecoderProcess::decode (program, file, cancel, maxSeconds);
    }
    catch (const std::bad_alloc&)
    {
        return Result::refused (PadLoadProblem::tooLarge);
    }
}
