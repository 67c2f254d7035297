/*
 * Runs PadDecoderProcess::decode against two kinds of child program and checks what the caller
 * gets back. The real decoder program has to match, byte for byte, what FfmpegStreamDecoder gives
 * in the test's own process. Small shell scripts then take its place and print hand-made answers,
 * die or hang, so that each failure can be matched with a PadLoadProblem and a piece of its detail
 * text. The fixture's cancel flag goes into these calls and stays false except in the last test,
 * where a second thread sets it while decode is blocked.
 */
#include "control/FfmpegStreamDecoder.h"
#include "control/PadDecoderProcess.h"
#include "control/PadFileDecoder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const juce::File fixtures (VORLAN_TEST_FIXTURES_DIR);

/** An executable shell script standing in for the decoder program. */
juce::File writeFakeDecoder (const juce::File& dir, const juce::String& name, const juce::String& body)
{
    const auto file = dir.getChildFile (name);
    // The explicit "\n" matters: JUCE writes "\r\n" by default, and a carriage return after
    // /bin/sh would become part of the interpreter's name, so the script could not start.
    file.replaceWithText ("#!/bin/sh\n" + body + "\n", false, false, "\n");
    ::chmod (file.getFullPathName().toRawUTF8(), 0700);
    return file;
}

/** The start of an answer: one channel at 48 kHz, as shell printf octal escapes. */
const juce::String monoHeader = "VPAD\\001\\000\\000\\000\\001\\000\\000\\000\\200\\273\\000\\000";
/** A block of one frame of silence. */
const juce::String oneFrame = "!BLK\\001\\000\\000\\000\\000\\000\\000\\000";

struct PadDecoderProcessTest : ::testing::Test
{
    vt::TempAppData appData;
    // Built from appData, so it must stay declared after it.
    juce::File dir = appData.base().getChildFile ("decoder");
    const juce::File audio = fixtures.getChildFile ("sine440-44k1-mono.mp3");
    std::atomic<bool> cancel { false };
    PadDecoderProcessTest() { dir.createDirectory(); }
};
} // namespace

// The program shipped beside this test program decodes exactly what FFmpeg decodes in this
// process, for each compressed fixture.
TEST_F (PadDecoderProcessTest, TheDecoderProgramGivesWhatFfmpegDecodes)
{
    const auto program = PadDecoderProcess::findDecoderProgram();
    ASSERT_TRUE (program.existsAsFile()) << program.getFullPathName();

    for (auto* name : { "sine440-44k1-mono.mp3", "sine440-44k1-mono.m4a", "tone440-880-48k-stereo-alac.m4a" })
    {
        SCOPED_TRACE (name);
        const auto file = fixtures.getChildFile (name);
        const auto viaProgram = PadDecoderProcess::decode (program, file, cancel);
        ASSERT_EQ (viaProgram.problem, PadLoadProblem::none) << viaProgram.detail;

        juce::FileInputStream in (file);
        const auto inProcess = FfmpegStreamDecoder::decode (in, cancel);
        ASSERT_EQ (inProcess.problem, PadLoadProblem::none);

        const auto& a = viaProgram.audio->samples;
        const auto& b = inProcess.audio->samples;
        // These two stop the test on a mismatch because the loop below takes its channel count and
        // byte length from a alone; a smaller b would be read past its end.
        ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        EXPECT_EQ (viaProgram.audio->sampleRate, inProcess.audio->sampleRate);
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            EXPECT_EQ (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()), 0);
    }

    // Its refusals come across with their reason.
    const auto notAudio = dir.getChildFile ("text.mp3");
    notAudio.replaceWithText ("not audio at all");
    EXPECT_EQ (PadDecoderProcess::decode (program, notAudio, cancel).problem, PadLoadProblem::unsupportedFormat);
    EXPECT_EQ (PadDecoderProcess::decode (program, dir.getChildFile ("gone.mp3"), cancel).problem, PadLoadProblem::missing);
    EXPECT_EQ (PadDecoderProcess::decode (program, dir, cancel).problem, PadLoadProblem::notRegularFile);
}

// A decoder that crashes, lies or says nonsense gives the pad a reason, never audio nor a crash.
TEST_F (PadDecoderProcessTest, ADecoderThatDiesOrLiesGivesAClearProblem)
{
    struct Case
    {
        const char* label;
        juce::String script;
        PadLoadProblem problem;
        const char* detailHas;
    };
    // The scripts signal themselves through $$, so the decoder process itself dies by the signal.
    // The block size \237\206\001\000 is 0x0001869F = 99999 frames; the block that stops in the
    // middle announces 8 frames and sends two bytes of them.
    const Case cases[] = {
        { "aborts at once", "kill -ABRT $$", PadLoadProblem::decoderFailed, "signal 6" },
        { "aborts in the audio", "printf '" + monoHeader + oneFrame + "'; kill -SEGV $$", PadLoadProblem::decoderFailed, "signal 11" },
        { "exits with an error", "exit 7", PadLoadProblem::decoderFailed, "status 7" },
        { "says nothing", "exit 0", PadLoadProblem::decoderFailed, "no answer" },
        { "answers text", "echo 'hello, this is not audio'", PadLoadProblem::decoderFailed, "something else" },
        { "claims three channels", "printf 'VPAD\\001\\000\\000\\000\\003\\000\\000\\000\\200\\273\\000\\000'",
          PadLoadProblem::decoderFailed, "3 channels" },
        { "claims 384 kHz", "printf 'VPAD\\001\\000\\000\\000\\001\\000\\000\\000\\000\\334\\005\\000'",
          PadLoadProblem::decoderFailed, "384000 Hz" },
        { "sends an oversized block", "printf '" + monoHeader + "!BLK\\237\\206\\001\\000'", PadLoadProblem::decoderFailed, "99999 frames" },
        { "stops inside a block", "printf '" + monoHeader + "!BLK\\010\\000\\000\\000\\000\\000'", PadLoadProblem::decoderFailed, "middle" },
        { "ends without audio", "printf '" + monoHeader + "!END'", PadLoadProblem::noAudio, "" },
        { "fails with an unknown reason", "printf '!FIL\\377\\000\\000\\000\\000\\000\\000\\000'", PadLoadProblem::decoderFailed, "something else" },
        { "fails with a huge detail", "printf '!FIL\\004\\000\\000\\000\\377\\377\\000\\000'", PadLoadProblem::decoderFailed, "something else" },
        { "fails properly", "printf '!FIL\\004\\000\\000\\000\\004\\000\\000\\000oops'", PadLoadProblem::unsupportedFormat, "oops" },
        { "sends audio past the limit", "printf '" + monoHeader + "'; while :; do printf '" + oneFrame + "'; done",
          PadLoadProblem::tooLong, "" },
    };

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto program = writeFakeDecoder (dir, "decoder-" + juce::String (n++), c.script);
        // The last script prints blocks forever, so its case ends only because decode gives up on
        // it.
        const auto result = PadDecoderProcess::decode (program, audio, cancel, 0.01);
        EXPECT_EQ (result.problem, c.problem) << result.detail;
        EXPECT_TRUE (result.detail.contains (c.detailHas)) << result.detail;
        // Holds even where a complete frame arrived before the crash: audio already received is
        // not handed out with a failure.
        EXPECT_EQ (result.audio, nullptr);
    }

    const auto missing = PadDecoderProcess::decode (dir.getChildFile ("no-such-decoder"), audio, cancel);
    // A missing decoder is decoderFailed; PadLoadProblem::missing is what a missing audio file
    // gives.
    EXPECT_EQ (missing.problem, PadLoadProblem::decoderFailed);
    EXPECT_TRUE (missing.detail.contains ("missing"));

    // A well-formed answer is taken as it is.
    const auto good = writeFakeDecoder (dir, "decoder-good", "printf '" + monoHeader + oneFrame + oneFrame + "!END'");
    const auto result = PadDecoderProcess::decode (good, audio, cancel);
    ASSERT_EQ (result.problem, PadLoadProblem::none) << result.detail;
    EXPECT_EQ (result.audio->getNumFrames(), 2);
    EXPECT_EQ (result.audio->sampleRate, 48000.0);
}

// A decoder that hangs is killed when the load is cancelled, and the call returns.
TEST_F (PadDecoderProcessTest, CancelKillsAHangingDecoder)
{
    const auto pidFile = dir.getChildFile ("pid");
    // The shell writes its own process id, and exec then turns that same process into sleep, so
    // the id in the file is that of the process that hangs.
    const auto program = writeFakeDecoder (dir, "decoder-hangs", "echo $$ > '" + pidFile.getFullPathName() + "'; exec sleep 600");

    std::thread canceller ([this, pidFile]
    {
        // Waits for content, not existence, since the redirection creates the file before echo
        // fills it. The wait is bounded at 500 times 10 ms, about 5 seconds, after which cancel is
        // set anyway.
        for (int i = 0; i < 500 && pidFile.getSize() == 0; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        cancel = true;
    });
    const auto result = PadDecoderProcess::decode (program, audio, cancel);
    // No ASSERT may come between starting the thread and this join: an early return would destroy
    // a joinable std::thread and terminate the program.
    canceller.join();
    EXPECT_EQ (result.problem, PadLoadProblem::cancelled);

    const int pid = pidFile.loadFileAsString().trim().getIntValue();
    // An empty or unreadable file gives 0, and kill (0, 0) would address the test's own process
    // group and succeed.
    ASSERT_GT (pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. A killed child that has
    // not been waited for still exists, so decode must also have reaped it before returning.
    EXPECT_NE (::kill (pid, 0), 0) << "the decoder still runs";
}
