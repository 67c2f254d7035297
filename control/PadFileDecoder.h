#pragma once

#include "control/PadDecodeResult.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

/** Decodes a soundboard pad's file into memory, trusting nothing the file says about itself.

    Only a regular file is opened (a FIFO, device or folder is refused before it is opened,
    and the open never blocks). Uncompressed WAV and AIFF go through JUCE's readers, which
    see only their format and audio chunks (PlainPcmFileStream): their channel count, rate
    and sample size must lie within PadAudioLimits and the audio their
    header announces must fit in the file's real size, or the file is refused as damaged.
    Everything else (FLAC, Ogg, MP3, M4A) is decoded by FFmpeg in the decoder program
    (PadDecoderProcess), so a file that makes FFmpeg abort costs only that program; a file
    larger than any compressed audio of the length limit could be is refused before it runs.
    Either way the memory held grows with the audio actually read, never with a header's
    claim; at most two channels at no more than PadAudioLimits::maxKeptSampleRate are kept
    (more are mixed down, higher rates resampled while decoding), and a file longer than
    PadAudioLimits::maxSeconds is refused as soon as that much has been decoded.

    Runs on any thread (the soundboard's loader threads); cancel is polled at every chunk of
    a WAV or AIFF header, between blocks, and every 20 ms while the decoder program runs. */
class PadFileDecoder
{
public:
    using Result = PadDecodeResult;

    /** decoderProgram: the decoder program to run; by default the one beside this module
        (PadDecoderProcess::findDecoderProgram). */
    static Result decodeFile (const juce::File& file, const std::atomic<bool>& cancel,
                              const juce::File& decoderProgram = {});

    /** The same checks and decoders over any stream whose total length is known (the fuzzer
        feeds memory), all in this process: FFmpeg included. The stream's length stands for
        the file's size. maxSeconds may lower the length limit (the fuzzer keeps its memory
        small). */
    static Result decodeStream (std::unique_ptr<juce::InputStream> stream, const std::atomic<bool>& cancel,
                                double maxSeconds = PadAudioLimits::maxSeconds);
};
