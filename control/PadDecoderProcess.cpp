/*
 * Runs a separate decoder program for one audio file and turns the byte stream on its standard
 * output into a PadAudio, so that a crash while decoding ends that program and not the host.
 * decode() starts a Child, checks the stream's header, then loops over tagged records: sample
 * blocks go into the audio, an end tag completes it, a failure tag carries the decoder's own
 * reason. Whichever way decode() returns, the Child on its stack is killed if need be and reaped.
 * A broken stream is reported by how the process ended where that is known, otherwise by what was
 * wrong with the stream.
 */
#include "control/PadDecoderProcess.h"
#include "control/PadDecoderWire.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using Result = PadDecoderProcess::Result;

/** How a reaped decoder ended, in words, when it did not end normally; killedByUs: our own
    SIGKILL is not news. */
juce::String describeEnd (int status, bool killedByUs)
{
    // A segmentation fault reads "it ended with signal 11: " plus the system's name for it. With
    // killedByUs false a SIGKILL is reported too, since then it came from elsewhere.
    if (WIFSIGNALED (status) && ! (killedByUs && WTERMSIG (status) == SIGKILL))
        return "it ended with signal " + juce::String (WTERMSIG (status)) + ": " + juce::String (::strsignal (WTERMSIG (status)));
    if (WIFEXITED (status) && WEXITSTATUS (status) != 0)
        return "it exited with status " + juce::String (WEXITSTATUS (status));
    // Empty means a normal end with status 0, or our own kill; callers test for that.
    return {};
}

/** The running decoder: killed and reaped when this goes away, whatever happened. */
class Child
{
public:
    ~Child()
    {
        // Stays -1 when start() failed, so there is nothing to close then.
        if (readEnd >= 0)
            ::close (readEnd);
        stop();
    }

    bool start (const juce::File& program, const juce::File& audioFile, double maxSeconds, juce::String& error)
    {
        int fds[2] { -1, -1 };
        // Close-on-exec is set as the pipe is made, so a program that another host thread starts
        // at the same moment does not inherit the write end and hold the pipe open after the
        // decoder has gone.
        if (::pipe2 (fds, O_CLOEXEC) != 0)
        {
            error = std::strerror (errno);
            return false;
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
        // The actions run in the order they are added: the pipe must become descriptor 1 before
        // everything from 3 up is closed. The duplicate does not carry close-on-exec, so it
        // survives into the decoder.
        posix_spawn_file_actions_adddup2 (&actions, fds[1], 1);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        // Nothing else of the host's open files reaches the decoder.
        posix_spawn_file_actions_addclosefrom_np (&actions, 3);

        // Its own signal handling: the host may block or catch signals in this thread.
        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        sigset_t none, all;
        sigemptyset (&none);
        sigfillset (&all);
        posix_spawnattr_setsigmask (&attributes, &none);
        posix_spawnattr_setsigdefault (&attributes, &all);
        // Without these flags the mask and the default set above would be ignored.
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        const auto programPath = program.getFullPathName().toStdString();
        const auto filePath = audioFile.getFullPathName().toStdString();
        // Passed as text with three decimals: 2.5 becomes "2.500". The three strings must outlive
        // the spawn call, as argv only points into them.
        const auto seconds = juce::String (maxSeconds, 3).toStdString();
        char* const argv[] { const_cast<char*> (programPath.c_str()), const_cast<char*> (filePath.c_str()),
                             const_cast<char*> (seconds.c_str()), nullptr };
        const int spawned = ::posix_spawn (&pid, programPath.c_str(), &actions, &attributes, argv, environ);
        posix_spawn_file_actions_destroy (&actions);
        posix_spawnattr_destroy (&attributes);
        ::close (fds[1]);
        // Our copy of the write end is closed by now; while we held it, a read would never see the
        // end of the stream after the decoder died. posix_spawn returns its error code directly,
        // hence strerror (spawned) and not errno.
        if (spawned != 0)
        {
            // pid has no defined value after a failed spawn, and stop() must find nothing to kill.
            pid = -1;
            ::close (fds[0]);
            error = std::strerror (spawned);
            return false;
        }
        readEnd = fds[0];
        return true;
    }

    /** Reads exactly n bytes; false at the end, on an error, or when cancel is set (then
        cancelled is true). */
    bool readExact (void* destination, size_t n, const std::atomic<bool>& cancel)
    {
        auto* dest = static_cast<char*> (destination);
        while (n > 0)
        {
            if (cancel.load())
            {
                cancelled = true;
                return false;
            }
            pollfd p { readEnd, POLLIN, 0 };
            // Waits at most 20 ms at a time, so a cancel is noticed soon even while the decoder
            // sends nothing.
            const int ready = ::poll (&p, 1, 20);
            if (ready < 0 && errno != EINTR)
                return false;
            if (ready <= 0)
                continue;
            const auto got = ::read (readEnd, dest, n);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // Zero is the end of the stream: the decoder closed its output or died before all n
            // bytes came.
            if (got <= 0)
                return false;
            // A pipe may hand over less than was asked: 800 bytes can come as 500 and then 300.
            dest += got;
            n -= (size_t) got;
        }
        return true;
    }

    bool readWord (uint32_t& word, const std::atomic<bool>& cancel) { return readExact (&word, sizeof (word), cancel); }

    /** Kills the decoder (when it still runs) and reaps it; how it ended, in words, when
        it did not end normally. */
    juce::String stop()
    {
        if (pid <= 0)
            return {};
        int status = 0;
        // It has said all it had to say, or it is being stopped: either way it goes now.
        ::kill (pid, SIGKILL);
        // Tried again when a signal interrupts the wait, or the ended process would stay behind
        // unreaped.
        while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
        pid = -1;
        return describeEnd (status, true);
    }

    /** Waits a moment for a decoder that closed its output to end by itself (it has nothing
        left to do), so that a crash at its very end still shows. */
    juce::String finish()
    {
        if (pid <= 0)
            return {};
        // Up to 50 looks, 2 ms apart: about 100 ms before stop() ends it by force.
        for (int i = 0; i < 50; ++i)
        {
            int status = 0;
            const auto done = ::waitpid (pid, &status, WNOHANG);
            if (done == pid)
            {
                pid = -1;
                return describeEnd (status, false);
            }
            if (done < 0 && errno != EINTR)
                break;
            ::usleep (2000);
        }
        return stop();
    }

    bool cancelled = false;

private:
    // Positive only while a child may still need reaping; stop() and finish() set it back to -1,
    // so calling either again, or the destructor after them, does nothing.
    pid_t pid = -1;
    int readEnd = -1;
};

// How the process ended explains more than the symptom: a crash in mid-block is reported as its
// signal, not as audio that stopped.
juce::String describeFailure (const juce::String& what, const juce::String& howItEnded)
{
    return howItEnded.isNotEmpty() ? howItEnded : what;
}
} // namespace

juce::File PadDecoderProcess::findDecoderProgram()
{
    // The module that holds this function: the VST3's shared object inside its bundle, or
    // the program itself (the standalone program, a test).
    Dl_info info {};
    // A module loaded by a relative path names it so: relative to the working folder.
    if (::dladdr (reinterpret_cast<const void*> (&PadDecoderProcess::findDecoderProgram), &info) != 0
        && info.dli_fname != nullptr && info.dli_fname[0] != 0)
    {
        // getChildFile returns an absolute path unchanged, so the working folder only matters for
        // a relative one.
        const auto module = juce::File::getCurrentWorkingDirectory().getChildFile (juce::CharPointer_UTF8 (info.dli_fname));
        const auto beside = module.getSiblingFile (PadDecoderWire::programName);
        if (beside.existsAsFile())
            return beside;
    }
    // Not checked for existence here; decode() does that and names the path in its refusal.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (PadDecoderWire::programName);
}

PadDecoderProcess::Result PadDecoderProcess::decode (const juce::File& program, const juce::File& audioFile,
                                                     const std::atomic<bool>& cancel, double maxSeconds)
{
    if (! program.existsAsFile())
        return Result::refused (PadLoadProblem::decoderFailed, "the decoder program is missing: " + program.getFullPathName());

    Child child;
    juce::String error;
    if (! child.start (program, audioFile, maxSeconds, error))
        return Result::refused (PadLoadProblem::decoderFailed, "the decoder program could not be started: " + error);

    auto broken = [&] (const juce::String& what)
    {
        // A cancel that arrives just after a read failed also counts as cancelled, and skips the
        // wait in finish().
        if (child.cancelled || cancel.load())
        {
            child.stop();
            return Result::refused (PadLoadProblem::cancelled);
        }
        return Result::refused (PadLoadProblem::decoderFailed, describeFailure (what, child.finish()));
    };

    // A failure may come before any audio, in place of the header.
    uint32_t header[4] {};
    if (! child.readWord (header[0], cancel))
        return broken ("it gave no answer");
    // The first word alone decides what follows: after a failure tag there is no version, channel
    // count or rate to read.
    if (header[0] != PadDecoderWire::failTag && ! child.readExact (header + 1, sizeof (header) - sizeof (header[0]), cancel))
        return broken ("it stopped in the middle of its answer");
    const auto channels = (int) header[2];
    const auto rate = (double) header[3];
    if (header[0] != PadDecoderWire::failTag && (header[0] != PadDecoderWire::magic || header[1] != PadDecoderWire::version))
    {
        return broken ("it answered something else than audio");
    }
    if (header[0] != PadDecoderWire::failTag
        && (channels < 1 || channels > 2 || ! (rate >= PadAudioLimits::minSampleRate && rate <= PadAudioLimits::maxKeptSampleRate)))
    {
        return broken ("it announced " + juce::String (channels) + " channels at " + juce::String ((int) rate) + " Hz");
    }

    // 2.5 s at 48000 Hz allows 120000 frames, provided maxSeconds of the limits is no lower.
    const auto maxFrames = (juce::int64) (juce::jlimit (0.0, PadAudioLimits::maxSeconds, maxSeconds) * juce::jmax (1.0, rate));
    PadAudio::Ptr audio;
    std::vector<float> samples;
    uint32_t tag = header[0];
    // A failure tag in the header's place is already consumed, so the first pass of the loop must
    // not read another. audio stays null then, and the block and end branches require it.
    bool tagRead = header[0] == PadDecoderWire::failTag;
    if (! tagRead)
    {
        audio = new PadAudio (channels, rate, maxFrames);
        samples.resize ((size_t) PadDecoderWire::maxBlockFrames * (size_t) channels);
    }

    for (;;)
    {
        if (! tagRead && ! child.readWord (tag, cancel))
            return broken ("it stopped in the middle of the audio");
        tagRead = false;

        if (tag == PadDecoderWire::blockTag && audio != nullptr)
        {
            uint32_t frames = 0;
            if (! child.readWord (frames, cancel))
                return broken ("it stopped in the middle of the audio");
            // Checked before reading, because samples has room for maxBlockFrames per channel and
            // no more. Empty blocks would never bring the stream nearer to the length limit.
            if (frames == 0 || frames > (uint32_t) PadDecoderWire::maxBlockFrames)
                return broken ("it sent a block of " + juce::String ((juce::int64) frames) + " frames");
            if (audio->getNumFrames() + (juce::int64) frames > maxFrames)
            {
                child.stop();
                return Result::refused (PadLoadProblem::tooLong);
            }
            if (! child.readExact (samples.data(), (size_t) frames * (size_t) channels * sizeof (float), cancel))
                return broken ("it stopped in the middle of the audio");
            // A block holds the whole first channel, then the second: 100 stereo frames are 200
            // floats, the second channel starting at index 100. For mono the second pointer is not
            // read.
            const float* planes[2] { samples.data(), samples.data() + frames };
            if (! audio->append (planes, (int) frames))
            {
                child.stop();
                return Result::refused (PadLoadProblem::tooLarge);
            }
        }
        else if (tag == PadDecoderWire::endTag && audio != nullptr)
        {
            // The end tag alone is not enough: a decoder that crashes or exits with an error after
            // it is still refused.
            const auto ended = child.finish();
            if (ended.isNotEmpty())
                return Result::refused (PadLoadProblem::decoderFailed, ended);
            if (audio->getNumFrames() == 0)
                return Result::refused (PadLoadProblem::noAudio);
            audio->finish();
            return Result::decoded (audio);
        }
        else if (tag == PadDecoderWire::failTag)
        {
            uint32_t numbers[2] {};
            if (! child.readExact (numbers, sizeof (numbers), cancel))
                return broken ("it stopped in the middle of its answer");
            const auto problem = (PadLoadProblem) numbers[0];
            // Relies on the enum's order: reportable problems lie after none and up to
            // decoderFailed. Cancelling is decided on this side, so the decoder may not report it.
            const bool known = numbers[0] > (uint32_t) PadLoadProblem::none && numbers[0] <= (uint32_t) PadLoadProblem::decoderFailed
                               && problem != PadLoadProblem::cancelled;
            if (! known || numbers[1] > (uint32_t) PadDecoderWire::maxDetailBytes)
                return broken ("it answered something else than audio");
            char text[PadDecoderWire::maxDetailBytes] {};
            if (numbers[1] > 0 && ! child.readExact (text, numbers[1], cancel))
                return broken ("it stopped in the middle of its answer");
            // The result is dropped on purpose: the problem the decoder named stands, however it
            // exits.
            child.finish();
            const auto length = (int) numbers[1];
            // The text carries no terminator, so its length is passed along. Bytes that are not
            // valid UTF-8 cost only the detail, not the problem.
            return Result::refused (problem, juce::CharPointer_UTF8::isValidString (text, length) ? juce::String::fromUTF8 (text, length)
                                                                                       : juce::String());
        }
        else
        {
            return broken ("it answered something else than audio");
        }
    }
}
