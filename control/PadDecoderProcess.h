#pragma once

#include "control/PadDecodeResult.h"

#include <juce_core/juce_core.h>

#include <atomic>

/** Decodes a compressed pad file in a separate program, the decoder (vorlan-decoder, shipped
    beside the plug-in's module and the standalone program), so that nothing FFmpeg does on
    a crafted file (it has aborted on some) can take the host down.

    The decoder is started directly (never through a shell) with the file's path as one
    argument; it opens the file as a regular file only and writes the audio to a pipe
    (PadDecoderWire), already mixed down to two channels and resampled to at most
    PadAudioLimits::maxKeptSampleRate. This side checks every number it reads, keeps at most
    maxSeconds of audio, and kills the decoder when cancel is set (polled every 20 ms), when
    it passes a limit and when it says anything unexpected; a decoder that dies or lies
    gives decoderFailed, never a crash. */
class PadDecoderProcess
{
public:
    using Result = PadDecodeResult;

    /** The decoder program beside the module holding this code (the VST3's shared object,
        the standalone program or a test program), else beside the running executable; a
        File that does not exist when neither has it. */
    static juce::File findDecoderProgram();

    /** Runs decoderProgram on audioFile. */
    static Result decode (const juce::File& decoderProgram, const juce::File& audioFile, const std::atomic<bool>& cancel,
                          double maxSeconds = PadAudioLimits::maxSeconds);
};
