// vorlan-decoder: decodes one compressed pad file for the soundboard, in a process of its
// own so that nothing the decoding library does on a crafted file can take the host down.
//   vorlan-decoder <file> <max seconds>
// Writes the audio to standard output in the form control/PadDecoderWire.h describes, and
// exits. Started by PadDecoderProcess, which kills it when it is no longer wanted.

#include "control/FfmpegStreamDecoder.h"
#include "control/PadDecoderWire.h"
#include "platform/RegularFileInputStream.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{
/** Writes everything or ends the program: a reader that went away wants nothing more. */
void writeAll (const void* data, size_t n)
{
    auto* bytes = static_cast<const char*> (data);
    while (n > 0)
    {
        const auto done = ::write (1, bytes, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            std::_Exit (3);
        bytes += done;
        n -= (size_t) done;
    }
}

void writeWord (uint32_t word) { writeAll (&word, sizeof (word)); }

void writeFailure (PadLoadProblem problem, const juce::String& detail)
{
    // The detail is cut to the limit at a character boundary.
    auto text = detail;
    while (text.getNumBytesAsUTF8() > (size_t) PadDecoderWire::maxDetailBytes)
        text = text.dropLastCharacters (1);
    writeWord (PadDecoderWire::failTag);
    writeWord ((uint32_t) problem);
    writeWord ((uint32_t) text.getNumBytesAsUTF8());
    writeAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** Sends the audio on as it is decoded, in blocks the reader accepts. */
struct PipeSink : FfmpegStreamDecoder::Sink
{
    int channels = 0;
    std::vector<float> block;

    bool begin (int numChannels, double sampleRate) override
    {
        channels = numChannels;
        block.resize ((size_t) PadDecoderWire::maxBlockFrames * (size_t) channels);
        const uint32_t header[4] { PadDecoderWire::magic, PadDecoderWire::version, (uint32_t) numChannels,
                                   (uint32_t) sampleRate };
        writeAll (header, sizeof (header));
        return true;
    }

    PadLoadProblem append (const float* const* source, int numFrames) override
    {
        for (int done = 0; done < numFrames;)
        {
            const int n = juce::jmin (PadDecoderWire::maxBlockFrames, numFrames - done);
            writeWord (PadDecoderWire::blockTag);
            writeWord ((uint32_t) n);
            writeAll (source[0] + done, (size_t) n * sizeof (float));
            if (channels > 1)
                writeAll (source[1] + done, (size_t) n * sizeof (float));
            done += n;
        }
        return PadLoadProblem::none;
    }
};
} // namespace

int main (int argc, char** argv)
{
    // Ends with the program that started it, leaves no core file behind when the decoding
    // library aborts, and cannot take more than a gigabyte of address space whatever a file
    // makes the library ask for (the audio itself leaves through the pipe at once).
    ::prctl (PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 4;
    const rlimit noCore { 0, 0 };
    ::setrlimit (RLIMIT_CORE, &noCore);
    // Ten minutes of any accepted format decode in a few seconds: a decoder still busy after
    // two minutes of processor time is stuck in a loop.
    const rlimit processorTime { 120, 120 };
    ::setrlimit (RLIMIT_CPU, &processorTime);
#if ! defined (VORLAN_SANITIZER_BUILD)
    const rlimit memory { (rlim_t) 1 << 30, (rlim_t) 1 << 30 };
    ::setrlimit (RLIMIT_AS, &memory);
#endif

    if (argc != 3)
        return 2;
    const double maxSeconds = juce::jlimit (0.0, PadAudioLimits::maxSeconds, std::atof (argv[2]));

    RegularFileInputStream::OpenError error;
    juce::String detail;
    auto stream = RegularFileInputStream::open (juce::File (juce::CharPointer_UTF8 (argv[1])), error, detail);
    switch (error)
    {
        case RegularFileInputStream::OpenError::none: break;
        case RegularFileInputStream::OpenError::missing: writeFailure (PadLoadProblem::missing, {}); return 0;
        case RegularFileInputStream::OpenError::notRegularFile: writeFailure (PadLoadProblem::notRegularFile, {}); return 0;
        case RegularFileInputStream::OpenError::unreadable: writeFailure (PadLoadProblem::unreadable, detail); return 0;
    }

    PipeSink sink;
    const std::atomic<bool> never { false };
    const auto problem = FfmpegStreamDecoder::decodeInto (*stream, sink, never, maxSeconds, detail);
    if (problem == PadLoadProblem::none)
        writeWord (PadDecoderWire::endTag);
    else
        writeFailure (problem, detail);
    return 0;
}
