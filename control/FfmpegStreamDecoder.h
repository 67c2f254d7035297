#pragma once

#include "control/PadAudio.h"
#include "control/PadLoadProblem.h"

#include <juce_core/juce_core.h>

#include <atomic>

/** Decodes the compressed audio files a pad takes (FLAC, Ogg Vorbis/Opus/FLAC, MP3 and
    MPEG-4 audio: AAC or ALAC) through the system's FFmpeg libraries.

    Only those containers and codecs are opened (FFmpeg's whitelists), so a file cannot
    steer FFmpeg into any other demuxer or decoder. The stream is decoded packet by packet
    and appended to the audio as it comes, so memory follows the audio the file really
    holds, whatever its header announces; decoding stops at the file's real end and
    refuses a stream that runs past the length limit. At most two channels are kept: more
    are mixed down by FFmpeg's resampler, which also converts every sample format to float.
    Frames whose rate, channels or sample format differ from the stream's first are
    skipped. Safe to run on any thread; cancel is polled between packets. */
class FfmpegStreamDecoder
{
public:
    struct Result
    {
        PadAudio::Ptr audio; // set when problem is none
        PadLoadProblem problem = PadLoadProblem::unsupportedFormat;
        juce::String detail;
    };

    /** The stream is read from its start; its total length must be known. Streams longer
        than maxSeconds are refused. */
    static Result decode (juce::InputStream& stream, const std::atomic<bool>& cancel,
                          double maxSeconds = PadAudioLimits::maxSeconds);
};
