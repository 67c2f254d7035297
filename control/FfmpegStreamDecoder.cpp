#include "control/FfmpegStreamDecoder.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <array>
#include <vector>

namespace
{
// The demuxers and decoders a pad's compressed file may use; FFmpeg refuses all others.
constexpr const char* allowedFormats = "flac,ogg,mp3,mov,mp4,m4a";
constexpr const char* allowedCodecs = "flac,vorbis,opus,mp3,mp3float,mp2,mp2float,mp1,mp1float,aac,aac_fixed,alac";

//==============================================================================
/** FFmpeg reads through our InputStream, so any JUCE stream (file or memory) works. */
struct StreamSource
{
    juce::InputStream& stream;
    const std::atomic<bool>& cancel;
};

int readFromStream (void* opaque, uint8_t* buffer, int size)
{
    auto& source = *static_cast<StreamSource*> (opaque);
    // FFmpeg's demuxers can read a long way without returning a packet (a tag of many
    // megabytes, gigabytes of zeros): every read checks for a stop.
    if (source.cancel.load())
        return AVERROR_EXIT;
    const int got = source.stream.read (buffer, size);
    return got > 0 ? got : AVERROR_EOF;
}

int64_t seekInStream (void* opaque, int64_t offset, int whence)
{
    auto* stream = &static_cast<StreamSource*> (opaque)->stream;
    const auto total = stream->getTotalLength();
    switch (whence & ~AVSEEK_FORCE)
    {
        case AVSEEK_SIZE: return total >= 0 ? total : -1;
        case SEEK_SET: break;
        case SEEK_CUR: offset += stream->getPosition(); break;
        case SEEK_END: if (total < 0) return -1; offset += total; break;
        default: return -1;
    }
    if (offset < 0)
        return -1;
    return stream->setPosition (offset) ? stream->getPosition() : -1;
}

int stopRequested (void* opaque)
{
    return static_cast<const std::atomic<bool>*> (opaque)->load() ? 1 : 0;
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

    // What the resampler was set up for; frames that differ are skipped.
    int inRate = 0, inChannels = 0, inFormat = -1;
    int outChannels = 0;
    juce::int64 maxFrames = 0, framesOut = 0;
    FfmpegStreamDecoder::Sink* sink = nullptr;
    std::array<std::vector<float>, 2> chunk;

    ~DecodeSession()
    {
        av_frame_free (&frame);
        av_packet_free (&packet);
        swr_free (&resampler);
        avcodec_free_context (&codec);
        avformat_close_input (&format); // custom I/O: the context stays ours
        if (io != nullptr)
        {
            av_freep (&io->buffer);
            avio_context_free (&io);
        }
    }
};

using Result = FfmpegStreamDecoder::Result;

/** Keeps the audio in memory. */
struct PadAudioSink : FfmpegStreamDecoder::Sink
{
    PadAudio::Ptr audio;

    bool begin (int numChannels, double sampleRate) override
    {
        audio = new PadAudio (numChannels, sampleRate);
        return true;
    }

    PadLoadProblem append (const float* const* channels, int numFrames) override
    {
        return audio->append (channels, numFrames) ? PadLoadProblem::none : PadLoadProblem::tooLarge;
    }
};

/** Converts input (nullptr flushes the resampler) and appends it. none, tooLong or tooLarge. */
PadLoadProblem appendConverted (DecodeSession& s, const uint8_t** input, int inputFrames)
{
    const int capacity = swr_get_out_samples (s.resampler, inputFrames);
    if (capacity <= 0)
        return PadLoadProblem::none;

    const int channels = s.outChannels;
    uint8_t* planes[2] {};
    for (int ch = 0; ch < channels; ++ch)
    {
        if ((int) s.chunk[(size_t) ch].size() < capacity)
            s.chunk[(size_t) ch].resize ((size_t) capacity);
        planes[ch] = reinterpret_cast<uint8_t*> (s.chunk[(size_t) ch].data());
    }

    const int converted = swr_convert (s.resampler, planes, capacity, input, inputFrames);
    if (converted <= 0)
        return PadLoadProblem::none; // a frame the resampler refuses is skipped

    // Stops here: the rest of a long file is never decoded.
    if (s.framesOut + converted > s.maxFrames)
        return PadLoadProblem::tooLong;

    const float* sources[2] { s.chunk[0].data(), s.chunk[1].data() };
    s.framesOut += converted;
    return s.sink->append (sources, converted);
}

PadLoadProblem drainFrames (DecodeSession& s)
{
    for (;;)
    {
        const int result = avcodec_receive_frame (s.codec, s.frame);
        if (result < 0)
            return PadLoadProblem::none; // needs more input, the end, or a frame it could not decode

        auto problem = PadLoadProblem::none;
        if (s.frame->sample_rate == s.inRate && s.frame->ch_layout.nb_channels == s.inChannels
            && s.frame->format == s.inFormat && s.frame->nb_samples > 0)
            problem = appendConverted (s, const_cast<const uint8_t**> (s.frame->extended_data), s.frame->nb_samples);
        av_frame_unref (s.frame);
        if (problem != PadLoadProblem::none)
            return problem;
    }
}
} // namespace

//==============================================================================
PadLoadProblem FfmpegStreamDecoder::decodeInto (juce::InputStream& stream, Sink& sink, const std::atomic<bool>& cancel,
                                                double maxSeconds, juce::String& detail)
{
    // Damaged files are expected input here: FFmpeg's own messages would only clutter stderr.
    av_log_set_level (AV_LOG_QUIET);
    detail = {};

    if (! stream.setPosition (0))
        return PadLoadProblem::unreadable;

    StreamSource source { stream, cancel };
    DecodeSession s;
    s.sink = &sink;
    constexpr int ioBufferSize = 32768;
    auto* ioBuffer = static_cast<unsigned char*> (av_malloc (ioBufferSize));
    if (ioBuffer == nullptr)
        return PadLoadProblem::tooLarge;

    s.io = avio_alloc_context (ioBuffer, ioBufferSize, 0, &source, readFromStream, nullptr, seekInStream);
    if (s.io == nullptr)
    {
        av_free (ioBuffer);
        return PadLoadProblem::tooLarge;
    }

    s.format = avformat_alloc_context();
    if (s.format == nullptr)
        return PadLoadProblem::tooLarge;
    s.format->pb = s.io;
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    s.format->interrupt_callback.callback = stopRequested;
    s.format->interrupt_callback.opaque = const_cast<std::atomic<bool>*> (&cancel);
    s.format->format_whitelist = av_strdup (allowedFormats);
    s.format->codec_whitelist = av_strdup (allowedCodecs);
    if (avformat_open_input (&s.format, nullptr, nullptr, nullptr) < 0)
        return cancel.load() ? PadLoadProblem::cancelled : PadLoadProblem::unsupportedFormat;
    if (avformat_find_stream_info (s.format, nullptr) < 0)
        return cancel.load() ? PadLoadProblem::cancelled : PadLoadProblem::unsupportedFormat;

    const AVCodec* decoder = nullptr;
    const int streamIndex = av_find_best_stream (s.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || decoder == nullptr)
        return PadLoadProblem::unsupportedFormat;

    s.codec = avcodec_alloc_context3 (decoder);
    if (s.codec == nullptr)
        return PadLoadProblem::tooLarge;
    s.codec->codec_whitelist = av_strdup (allowedCodecs);
    if (avcodec_parameters_to_context (s.codec, s.format->streams[streamIndex]->codecpar) < 0
        || avcodec_open2 (s.codec, decoder, nullptr) < 0)
        return PadLoadProblem::unsupportedFormat;

    const int channels = s.codec->ch_layout.nb_channels;
    const double rate = s.codec->sample_rate;
    if (channels <= 0 || channels > PadAudioLimits::maxChannels)
    {
        detail = "claims " + juce::String (channels) + " channels";
        return PadLoadProblem::headerLies;
    }
    if (! (rate >= PadAudioLimits::minSampleRate && rate <= PadAudioLimits::maxSampleRate))
    {
        detail = "claims a sample rate of " + juce::String (s.codec->sample_rate) + " Hz";
        return PadLoadProblem::headerLies;
    }

    // Two channels at most, at no more than the kept rate: the resampler mixes down and
    // converts while decoding, so a pad never holds more than it can use.
    s.outChannels = juce::jmin (2, channels);
    const int outRate = (int) juce::jmin (rate, PadAudioLimits::maxKeptSampleRate);
    AVChannelLayout outLayout {}, inLayout {};
    av_channel_layout_default (&outLayout, s.outChannels);
    // Some streams name only a channel count: read them as the usual layout of that count.
    if (s.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default (&inLayout, channels);
    else if (av_channel_layout_copy (&inLayout, &s.codec->ch_layout) < 0)
        return PadLoadProblem::unsupportedFormat;
    const int setUp = swr_alloc_set_opts2 (&s.resampler, &outLayout, AV_SAMPLE_FMT_FLTP, outRate,
                                           &inLayout, s.codec->sample_fmt, s.codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit (&outLayout);
    av_channel_layout_uninit (&inLayout);
    if (setUp < 0 || swr_init (s.resampler) < 0)
        return PadLoadProblem::unsupportedFormat;

    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (s.packet == nullptr || s.frame == nullptr)
        return PadLoadProblem::tooLarge;

    s.inRate = s.codec->sample_rate;
    s.inChannels = channels;
    s.inFormat = s.codec->sample_fmt;
    s.maxFrames = (juce::int64) (juce::jmin (maxSeconds, PadAudioLimits::maxSeconds) * outRate);
    if (! sink.begin (s.outChannels, outRate))
        return PadLoadProblem::tooLarge;

    auto problem = PadLoadProblem::none;
    while (problem == PadLoadProblem::none)
    {
        if (cancel.load())
            return PadLoadProblem::cancelled;

        const int read = av_read_frame (s.format, s.packet);
        if (read < 0)
            break; // the end of the stream (or a damaged tail: keep what was decoded)

        // A packet the decoder refuses is skipped; the frames around it still count.
        if (s.packet->stream_index == streamIndex)
            avcodec_send_packet (s.codec, s.packet);
        av_packet_unref (s.packet);
        problem = drainFrames (s);
    }
    if (cancel.load())
        return PadLoadProblem::cancelled;

    // Flush the decoder, then the resampler.
    if (problem == PadLoadProblem::none)
    {
        avcodec_send_packet (s.codec, nullptr);
        problem = drainFrames (s);
    }
    if (problem == PadLoadProblem::none)
        problem = appendConverted (s, nullptr, 0);
    if (problem != PadLoadProblem::none)
        return problem;
    return s.framesOut == 0 ? PadLoadProblem::noAudio : PadLoadProblem::none;
}

FfmpegStreamDecoder::Result FfmpegStreamDecoder::decode (juce::InputStream& stream, const std::atomic<bool>& cancel,
                                                          double maxSeconds)
{
    PadAudioSink sink;
    juce::String detail;
    const auto problem = decodeInto (stream, sink, cancel, maxSeconds, detail);
    if (problem != PadLoadProblem::none)
        return Result::refused (problem, detail);
    sink.audio->finish();
    return Result::decoded (sink.audio);
}
