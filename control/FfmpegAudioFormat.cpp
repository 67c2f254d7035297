/*
 * Decodes an MPEG-4 audio stream completely into planar float memory through FFmpeg, then serves
 * reads from that memory. createReaderFor runs decodeStream first and builds a FfmpegReader only
 * when it succeeds, so the reader's length is the number of samples really decoded. In
 * decodeStream, packets go to the decoder, drainFrames collects the finished frames, and
 * appendConverted passes each through the resampler onto the end of DecodedStream. DecodeSession
 * carries the FFmpeg objects through these steps and releases them on whichever return is taken.
 */
#include "control/FfmpegAudioFormat.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstring>
#include <vector>

namespace
{
//==============================================================================
/** FFmpeg reads through our InputStream, so any JUCE stream (file or memory) works. */
int readFromStream (void* opaque, uint8_t* buffer, int size)
{
    auto* stream = static_cast<juce::InputStream*> (opaque);
    const int got = stream->read (buffer, size);
    // FFmpeg expects AVERROR_EOF at the end, not 0. A negative result from the stream is reported
    // the same way, so a failed read looks like the end of the data.
    return got > 0 ? got : AVERROR_EOF;
}

int64_t seekInStream (void* opaque, int64_t offset, int whence)
{
    auto* stream = static_cast<juce::InputStream*> (opaque);
    const auto total = stream->getTotalLength();
    // FFmpeg may add the AVSEEK_FORCE bit to whence; without the mask such a request would match
    // no case.
    switch (whence & ~AVSEEK_FORCE)
    {
        // A question about the length, not a move: the stream position must stay as it is.
        case AVSEEK_SIZE: return total >= 0 ? total : -1;
        case SEEK_SET: break;
        case SEEK_CUR: offset += stream->getPosition(); break;
        case SEEK_END: if (total < 0) return -1; offset += total; break;
        default: return -1;
    }
    return stream->setPosition (offset) ? stream->getPosition() : -1;
}

/** Owns every FFmpeg object of one decode and frees them in the right order. */
struct DecodeSession
{
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;

    ~DecodeSession()
    {
        // Each free call accepts a member that is still null, so decodeStream can return at any
        // stage. The I/O context goes after the format context, which points to it through pb.
        av_frame_free (&frame);
        av_packet_free (&packet);
        swr_free (&resampler);
        avcodec_free_context (&codec);
        avformat_close_input (&format); // custom I/O: the context stays ours
        if (io != nullptr)
        {
            // FFmpeg may have replaced the buffer that decodeStream allocated, so the current one
            // is freed through the context. avio_context_free does not free it.
            av_freep (&io->buffer);
            avio_context_free (&io);
        }
    }
};

/** The whole decoded stream, planar float, at the stream's own rate. */
struct DecodedStream
{
    std::vector<std::vector<float>> channels;
    double sampleRate = 0.0;
};

// Null input with 0 samples flushes what the resampler still holds. False means a resampler error
// or a total above maxSamples.
bool appendConverted (DecodeSession& s, const uint8_t** input, int inputSamples, DecodedStream& out, juce::int64 maxSamples)
{
    // An upper bound that counts samples buffered in the resampler, so the channels grow to it
    // first and are cut back after the conversion.
    const int capacity = swr_get_out_samples (s.resampler, inputSamples);
    if (capacity < 0)
        return false;
    if (capacity == 0)
        return true;

    const auto start = out.channels[0].size();
    for (auto& ch : out.channels)
        ch.resize (start + (size_t) capacity);

    // Two planes are enough because decodeStream never asks for more than two output channels.
    uint8_t* planes[2] {};
    for (size_t ch = 0; ch < out.channels.size(); ++ch)
        planes[ch] = reinterpret_cast<uint8_t*> (out.channels[ch].data() + start);

    const int converted = swr_convert (s.resampler, planes, capacity, input, inputSamples);
    if (converted < 0)
        return false;

    // With start 1024, capacity 1056 and 1000 samples converted, the channels grow to 2080 and are
    // cut to 2024, where the next block begins.
    for (auto& ch : out.channels)
        ch.resize (start + (size_t) converted);

    return (juce::int64) out.channels[0].size() <= maxSamples;
}

bool drainFrames (DecodeSession& s, DecodedStream& out, juce::int64 maxSamples)
{
    for (;;)
    {
        const int result = avcodec_receive_frame (s.codec, s.frame);
        // Both are normal ends of the loop: the decoder wants another packet, or it has been
        // flushed completely.
        if (result == AVERROR (EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;

        const bool ok = appendConverted (s, const_cast<const uint8_t**> (s.frame->extended_data), s.frame->nb_samples,
                                         out, maxSamples);
        av_frame_unref (s.frame);
        if (! ok)
            return false;
    }
}

bool decodeStream (juce::InputStream& stream, DecodedStream& out)
{
    DecodeSession s;
    constexpr int ioBufferSize = 32768;
    auto* ioBuffer = static_cast<unsigned char*> (av_malloc (ioBufferSize));
    if (ioBuffer == nullptr)
        return false;

    // The context is read-only (0, no write callback). Once it exists it owns the buffer; until
    // then a failure must free the buffer by hand.
    s.io = avio_alloc_context (ioBuffer, ioBufferSize, 0, &stream, readFromStream, nullptr, seekInStream);
    if (s.io == nullptr)
    {
        av_free (ioBuffer);
        return false;
    }

    s.format = avformat_alloc_context();
    if (s.format == nullptr)
        return false;
    // Must be set before the open call, which gets no file name and can reach the data only
    // through pb.
    s.format->pb = s.io;
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input (&s.format, nullptr, nullptr, nullptr) < 0)
        return false; // the format context was freed by the failed open
    if (avformat_find_stream_info (s.format, nullptr) < 0)
        return false;

    const AVCodec* decoder = nullptr;
    const int streamIndex = av_find_best_stream (s.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || decoder == nullptr)
        return false;

    s.codec = avcodec_alloc_context3 (decoder);
    if (s.codec == nullptr
        || avcodec_parameters_to_context (s.codec, s.format->streams[streamIndex]->codecpar) < 0
        || avcodec_open2 (s.codec, decoder, nullptr) < 0
        || s.codec->sample_rate <= 0 || s.codec->ch_layout.nb_channels <= 0)
        return false;

    // Mono stays mono; a 5.1 stream with 6 channels becomes 2.
    const int outChannels = juce::jmin (2, s.codec->ch_layout.nb_channels);
    AVChannelLayout outLayout {}, inLayout {};
    av_channel_layout_default (&outLayout, outChannels);
    // Some streams name only a channel count: read them as the usual layout of that count.
    if (s.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default (&inLayout, s.codec->ch_layout.nb_channels);
    else if (av_channel_layout_copy (&inLayout, &s.codec->ch_layout) < 0)
        return false;
    // Input and output rates are equal, so only the sample format and the channel mix change.
    const int setUp = swr_alloc_set_opts2 (&s.resampler, &outLayout, AV_SAMPLE_FMT_FLTP, s.codec->sample_rate,
                                           &inLayout, s.codec->sample_fmt, s.codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit (&outLayout);
    av_channel_layout_uninit (&inLayout);
    if (setUp < 0 || swr_init (s.resampler) < 0)
        return false;

    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (s.packet == nullptr || s.frame == nullptr)
        return false;

    out.sampleRate = s.codec->sample_rate;
    out.channels.assign ((size_t) outChannels, {});
    // The limit counts samples per channel: 600 s at 44100 Hz gives 26460000.
    const auto maxSamples = (juce::int64) (FfmpegAudioFormat::maxSeconds * out.sampleRate);

    for (;;)
    {
        const int read = av_read_frame (s.format, s.packet);
        if (read < 0)
            break; // end of stream (or a damaged tail: keep what was decoded)

        // A packet the decoder refuses is skipped; the frames around it still count.
        if (s.packet->stream_index == streamIndex)
            avcodec_send_packet (s.codec, s.packet);
        // Packets of other streams are released here too; av_read_frame hands out a new reference
        // each time.
        av_packet_unref (s.packet);
        if (! drainFrames (s, out, maxSamples))
            return false;
    }

    // Flush the decoder, then the resampler.
    avcodec_send_packet (s.codec, nullptr);
    // The null packet makes the decoder give up its delayed frames. They still pass through the
    // resampler, so its own flush has to come last.
    if (! drainFrames (s, out, maxSamples) || ! appendConverted (s, nullptr, 0, out, maxSamples))
        return false;

    // A stream without a single sample counts as a failure, so a reader always has some audio.
    return ! out.channels[0].empty();
}

//==============================================================================
class FfmpegReader : public juce::AudioFormatReader
{
public:
    // The base class takes ownership of the stream. The fields below read from data, since decoded
    // has been moved from.
    FfmpegReader (juce::InputStream* stream, DecodedStream&& decoded)
        : juce::AudioFormatReader (stream, "MPEG-4 Audio"), data (std::move (decoded))
    {
        sampleRate = data.sampleRate;
        numChannels = (unsigned int) data.channels.size();
        lengthInSamples = (juce::int64) data.channels[0].size();
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // Zeroes the part of the request past the end and shortens numSamples to match. With 1000
        // samples in the file, a read of 256 from 900 copies 100 and clears 156.
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                           numSamples, lengthInSamples);
        if (numSamples <= 0)
            return true;

        // Destinations beyond the last channel repeat it, so a mono file fills both sides of a
        // stereo buffer. Null destinations are skipped.
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (auto* dest = destChannels[ch])
                std::memcpy (reinterpret_cast<float*> (dest) + startOffsetInDestBuffer,
                             data.channels[(size_t) juce::jmin (ch, (int) numChannels - 1)].data() + startSampleInFile,
                             (size_t) numSamples * sizeof (float));
        return true;
    }

private:
    DecodedStream data;
};
} // namespace

//==============================================================================
FfmpegAudioFormat::FfmpegAudioFormat()
    : juce::AudioFormat ("MPEG-4 Audio", juce::StringArray (".m4a"))
{
    // Damaged files are expected input here: FFmpeg's own messages would only clutter stderr.
    av_log_set_level (AV_LOG_QUIET);
}

FfmpegAudioFormat::~FfmpegAudioFormat() = default;

// On success the reader owns sourceStream. On failure it is deleted only if the caller asked for
// that; otherwise it remains the caller's.
juce::AudioFormatReader* FfmpegAudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    DecodedStream decoded;
    if (decodeStream (*sourceStream, decoded))
        return new FfmpegReader (sourceStream, std::move (decoded));

    if (deleteStreamIfOpeningFails)
        delete sourceStream;
    return nullptr;
}
