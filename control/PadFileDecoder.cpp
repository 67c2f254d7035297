#include "control/PadFileDecoder.h"
#include "control/FfmpegStreamDecoder.h"
#include "control/PlainPcmFileStream.h"
#include "platform/RegularFileInputStream.h"

#include <new>

namespace
{
using Result = PadFileDecoder::Result;

Result refuse (PadLoadProblem problem, const juce::String& detail = {})
{
    Result r;
    r.problem = problem;
    r.detail = detail;
    return r;
}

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
Result checkHeader (const juce::AudioFormatReader& reader, juce::int64 streamBytes, double maxSeconds)
{
    const auto channels = reader.numChannels;
    if (channels == 0 || channels > (unsigned int) PadAudioLimits::maxChannels)
        return refuse (PadLoadProblem::headerLies, describeChannels (channels));

    const double rate = reader.sampleRate;
    if (! (rate >= PadAudioLimits::minSampleRate && rate <= PadAudioLimits::maxSampleRate))
        return refuse (PadLoadProblem::headerLies, "claims a sample rate of " + juce::String ((juce::int64) rate) + " Hz");

    const auto bits = reader.bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
        return refuse (PadLoadProblem::headerLies, "claims " + juce::String ((juce::int64) bits) + "-bit samples");

    const auto frames = reader.lengthInSamples;
    if (frames <= 0)
        return frames == 0 ? refuse (PadLoadProblem::noAudio) : refuse (PadLoadProblem::headerLies);

    // Uncompressed audio takes exactly this many bytes: a header announcing more than the
    // file holds is lying (and the reader would pad the missing part with silence).
    const double announcedBytes = (double) frames * (double) channels * (double) (bits / 8);
    if (announcedBytes > (double) streamBytes)
        return refuse (PadLoadProblem::headerLies,
                       "claims " + describeSeconds ((double) frames / rate) + " of audio; the file holds "
                           + describeSeconds ((double) streamBytes / ((double) channels * (bits / 8) * rate)));

    if ((double) frames > maxSeconds * rate)
        return refuse (PadLoadProblem::tooLong, describeSeconds ((double) frames / rate));

    return refuse (PadLoadProblem::none);
}

/** Reads an uncompressed file in blocks into growing storage. */
Result readUncompressed (juce::AudioFormatReader& reader, const std::atomic<bool>& cancel)
{
    const int channels = juce::jmin (2, (int) reader.numChannels);
    PadAudio::Ptr audio (new PadAudio (channels, reader.sampleRate));

    constexpr int blockFrames = 65536;
    juce::AudioBuffer<float> block (channels, blockFrames);
    for (juce::int64 start = 0; start < reader.lengthInSamples; start += blockFrames)
    {
        if (cancel.load())
            return refuse (PadLoadProblem::cancelled);

        const int count = (int) juce::jmin ((juce::int64) blockFrames, reader.lengthInSamples - start);
        if (! reader.read (&block, 0, count, start, true, channels > 1))
            return refuse (PadLoadProblem::unreadable);
        if (! audio->append (block.getArrayOfReadPointers(), count))
            return refuse (PadLoadProblem::tooLarge);
    }

    audio->finish();
    Result r;
    r.audio = audio;
    return r;
}

Result decodeChecked (std::unique_ptr<juce::InputStream> stream, const std::atomic<bool>& cancel, double maxSeconds)
{
    const auto bytes = stream->getTotalLength();
    if (bytes <= 0)
        return refuse (bytes == 0 ? PadLoadProblem::noAudio : PadLoadProblem::unreadable);

    // WAV and AIFF go to JUCE's readers as their format and audio chunks only.
    juce::uint32 refusedChannels = 0;
    if (auto plain = PlainPcmFileStream::open (*stream, PadAudioLimits::maxChannels, refusedChannels))
    {
        juce::WavAudioFormat wav;
        juce::AiffAudioFormat aiff;
        auto& format = plain->getContainer() == PlainPcmFileStream::Container::wav ? static_cast<juce::AudioFormat&> (wav)
                                                                                   : static_cast<juce::AudioFormat&> (aiff);
        // The reader owns the plain stream; the plain stream reads `stream`, which outlives both.
        if (std::unique_ptr<juce::AudioFormatReader> reader { format.createReaderFor (plain.get(), false) })
        {
            plain.release();
            auto checked = checkHeader (*reader, bytes, maxSeconds);
            if (checked.problem != PadLoadProblem::none)
                return checked;
            return readUncompressed (*reader, cancel);
        }
        // A coding the reader does not know (ADPCM, A-law...) may be FFmpeg's.
    }
    else if (refusedChannels > 0)
    {
        return refuse (PadLoadProblem::headerLies, describeChannels (refusedChannels));
    }

    auto decoded = FfmpegStreamDecoder::decode (*stream, cancel, maxSeconds);
    Result r;
    r.audio = decoded.audio;
    r.problem = decoded.problem;
    r.detail = decoded.detail;
    return r;
}
} // namespace

PadFileDecoder::Result PadFileDecoder::decodeStream (std::unique_ptr<juce::InputStream> stream,
                                                     const std::atomic<bool>& cancel, double maxSeconds)
{
    if (stream == nullptr)
        return refuse (PadLoadProblem::unreadable);

    // A long file can need more memory than there is: that refuses the file instead of
    // taking the program down.
    try
    {
        return decodeChecked (std::move (stream), cancel, juce::jmin (maxSeconds, PadAudioLimits::maxSeconds));
    }
    catch (const std::bad_alloc&)
    {
        return refuse (PadLoadProblem::tooLarge);
    }
}

PadFileDecoder::Result PadFileDecoder::decodeFile (const juce::File& file, const std::atomic<bool>& cancel)
{
    RegularFileInputStream::OpenError error;
    juce::String detail;
    auto stream = RegularFileInputStream::open (file, error, detail);
    switch (error)
    {
        case RegularFileInputStream::OpenError::none: break;
        case RegularFileInputStream::OpenError::missing: return refuse (PadLoadProblem::missing);
        case RegularFileInputStream::OpenError::notRegularFile: return refuse (PadLoadProblem::notRegularFile);
        case RegularFileInputStream::OpenError::unreadable: return refuse (PadLoadProblem::unreadable, detail);
    }

    return decodeStream (std::move (stream), cancel);
}
