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
int readFromStream (void* opaque, uint8_t* buffer, int size)
{
    auto* stream = static_cast<juce::InputStream*> (opaque);
    const int got = stream->read (buffer, size);
    return got > 0 ? got : AVERROR_EOF;
}

int64_t seekInStream (void* opaque, int64_t offset, int whence)
{
    auto* stream = static_cast<juce::InputStream*> (opaque);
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
    juce::int64 maxFrames = 0;
    PadAudio::Ptr audio;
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

Result fail (PadLoadProblem problem, const juce::String& detail = {})
{
    Result r;
    r.problem = problem;
    r.detail = detail;
    return r;
}

/** Converts input (nullptr flushes the resampler) and appends it. none, tooLong or tooLarge. */
PadLoadProblem appendConverted (DecodeSession& s, const uint8_t** input, int inputFrames)
{
    const int capacity = swr_get_out_samples (s.resampler, inputFrames);
    if (capacity <= 0)
        return PadLoadProblem::none;

    const int channels = s.audio->getNumChannels();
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

    if (s.audio->getNumFrames() + converted > s.maxFrames)
        return PadLoadProblem::tooLong;

    const float* sources[2] { s.chunk[0].data(), s.chunk[1].data() };
    return s.audio->append (sources, converted) ? PadLoadProblem::none : PadLoadProblem::tooLarge;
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
FfmpegStreamDecoder::Result FfmpegStreamDecoder::decode (juce::InputStream& stream, const std::atomic<bool>& cancel,
                                                          double maxSeconds)
{
    // Damaged files are expected input here: FFmpeg's own messages would only clutter stderr.
    av_log_set_level (AV_LOG_QUIET);

    if (! stream.setPosition (0))
        return fail (PadLoadProblem::unreadable);

    DecodeSession s;
    constexpr int ioBufferSize = 32768;
    auto* ioBuffer = static_cast<unsigned char*> (av_malloc (ioBufferSize));
    if (ioBuffer == nullptr)
        return fail (PadLoadProblem::tooLarge);

    s.io = avio_alloc_context (ioBuffer, ioBufferSize, 0, &stream, readFromStream, nullptr, seekInStream);
    if (s.io == nullptr)
    {
        av_free (ioBuffer);
        return fail (PadLoadProblem::tooLarge);
    }

    s.format = avformat_alloc_context();
    if (s.format == nullptr)
        return fail (PadLoadProblem::tooLarge);
    s.format->pb = s.io;
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    s.format->interrupt_callback.callback = stopRequested;
    s.format->interrupt_callback.opaque = const_cast<std::atomic<bool>*> (&cancel);
    s.format->format_whitelist = av_strdup (allowedFormats);
    s.format->codec_whitelist = av_strdup (allowedCodecs);
    if (avformat_open_input (&s.format, nullptr, nullptr, nullptr) < 0)
        return fail (cancel.load() ? PadLoadProblem::cancelled : PadLoadProblem::unsupportedFormat);
    if (avformat_find_stream_info (s.format, nullptr) < 0)
        return fail (cancel.load() ? PadLoadProblem::cancelled : PadLoadProblem::unsupportedFormat);

    const AVCodec* decoder = nullptr;
    const int streamIndex = av_find_best_stream (s.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || decoder == nullptr)
        return fail (PadLoadProblem::unsupportedFormat);

    s.codec = avcodec_alloc_context3 (decoder);
    if (s.codec == nullptr)
        return fail (PadLoadProblem::tooLarge);
    s.codec->codec_whitelist = av_strdup (allowedCodecs);
    if (avcodec_parameters_to_context (s.codec, s.format->streams[streamIndex]->codecpar) < 0
        || avcodec_open2 (s.codec, decoder, nullptr) < 0)
        return fail (PadLoadProblem::unsupportedFormat);

    const int channels = s.codec->ch_layout.nb_channels;
    const double rate = s.codec->sample_rate;
    if (channels <= 0 || channels > PadAudioLimits::maxChannels)
        return fail (PadLoadProblem::headerLies, "claims " + juce::String (channels) + " channels");
    if (! (rate >= PadAudioLimits::minSampleRate && rate <= PadAudioLimits::maxSampleRate))
        return fail (PadLoadProblem::headerLies, "claims a sample rate of " + juce::String (s.codec->sample_rate) + " Hz");

    const int outChannels = juce::jmin (2, channels);
    AVChannelLayout outLayout {}, inLayout {};
    av_channel_layout_default (&outLayout, outChannels);
    // Some streams name only a channel count: read them as the usual layout of that count.
    if (s.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default (&inLayout, channels);
    else if (av_channel_layout_copy (&inLayout, &s.codec->ch_layout) < 0)
        return fail (PadLoadProblem::unsupportedFormat);
    const int setUp = swr_alloc_set_opts2 (&s.resampler, &outLayout, AV_SAMPLE_FMT_FLTP, s.codec->sample_rate,
                                           &inLayout, s.codec->sample_fmt, s.codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit (&outLayout);
    av_channel_layout_uninit (&inLayout);
    if (setUp < 0 || swr_init (s.resampler) < 0)
        return fail (PadLoadProblem::unsupportedFormat);

    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (s.packet == nullptr || s.frame == nullptr)
        return fail (PadLoadProblem::tooLarge);

    s.inRate = s.codec->sample_rate;
    s.inChannels = channels;
    s.inFormat = s.codec->sample_fmt;
    s.maxFrames = (juce::int64) (juce::jmin (maxSeconds, PadAudioLimits::maxSeconds) * rate);
    s.audio = new PadAudio (outChannels, rate);

    auto problem = PadLoadProblem::none;
    while (problem == PadLoadProblem::none)
    {
        if (cancel.load())
            return fail (PadLoadProblem::cancelled);

        const int read = av_read_frame (s.format, s.packet);
        if (read < 0)
            break; // the end of the stream (or a damaged tail: keep what was decoded)

        // A packet the decoder refuses is skipped; the frames around it still count.
        if (s.packet->stream_index == streamIndex)
            avcodec_send_packet (s.codec, s.packet);
        av_packet_unref (s.packet);
        problem = drainFrames (s);
    }

    // Flush the decoder, then the resampler.
    if (problem == PadLoadProblem::none)
    {
        avcodec_send_packet (s.codec, nullptr);
        problem = drainFrames (s);
    }
    if (problem == PadLoadProblem::none)
        problem = appendConverted (s, nullptr, 0);
    if (problem != PadLoadProblem::none)
        return fail (problem);
    if (s.audio->getNumFrames() == 0)
        return fail (PadLoadProblem::noAudio);

    s.audio->finish();
    Result r;
    r.audio = s.audio;
    r.problem = PadLoadProblem::none;
    return r;
}
