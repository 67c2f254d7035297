#pragma once

#include "control/PadDecodeResult.h"

#include <juce_core/juce_core.h>

#include <atomic>

/** Decodes the compressed audio files a pad takes (FLAC, Ogg Vorbis/Opus/FLAC, MP3 and
    MPEG-4 audio: AAC or ALAC) through the system's FFmpeg libraries.

    Only those containers and codecs are opened (FFmpeg's whitelists), so a file cannot
    steer FFmpeg into any other demuxer or decoder. The stream is decoded packet by packet
    and handed on as it comes, so memory follows the audio the file really holds, whatever
    its header announces; decoding stops at the file's real end, and at the length limit,
    where the stream is refused as too long. At most two channels are kept (more are mixed
    down) and rates above PadAudioLimits::maxKeptSampleRate are resampled to it, both by
    FFmpeg's resampler, which also converts every sample format to float. Frames whose
    rate, channels or sample format differ from the stream's first are skipped.

    FFmpeg has aborted the whole process on crafted files, so the soundboard runs this only
    inside its decoder program (PadDecoderProcess); the fuzzer runs it directly. Safe to run
    on any thread; cancel is polled between packets and inside every read FFmpeg makes. */
class FfmpegStreamDecoder
{
public:
    using Result = PadDecodeResult;

    /** Where the decoded audio goes. */
    struct Sink
    {
        virtual ~Sink() = default;
        /** Once, before any audio: 1 or 2 channels, a rate within the kept limits. False stops
            the decoding (as tooLarge). */
        virtual bool begin (int numChannels, double sampleRate) = 0;
        /** A block of planar audio; any problem but none stops the decoding with it. */
        virtual PadLoadProblem append (const float* const* channels, int numFrames) = 0;
    };

    /** Decodes the stream (read from its start; its total length must be known) into the
        sink. none when the whole stream went to the sink; streams longer than maxSeconds
        are refused as tooLong once that much has been decoded. */
    static PadLoadProblem decodeInto (juce::InputStream& stream, Sink& sink, const std::atomic<bool>& cancel,
                                      double maxSeconds, juce::String& detail);

    /** decodeInto a PadAudio. */
    static Result decode (juce::InputStream& stream, const std::atomic<bool>& cancel,
                          double maxSeconds = PadAudioLimits::maxSeconds);
};
