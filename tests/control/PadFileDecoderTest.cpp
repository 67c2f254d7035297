#include "control/PadFileDecoder.h"
#include "control/PlainPcmFileStream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
const juce::File fixtures (VORLAN_TEST_FIXTURES_DIR);

/** Writes a stereo tone (left 1 kHz, right 2 kHz) with one of JUCE's writers. */
juce::File writeTone (const juce::File& file, juce::AudioFormat& format, double rate, double seconds, int channels = 2)
{
    file.deleteFile();
    auto out = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (out.get(), rate, (unsigned) channels, 16, {}, 0));
    if (writer == nullptr)
        return {};
    out.release();
    const auto frames = (juce::int64) (rate * seconds);
    juce::AudioBuffer<float> block (channels, 65536);
    for (juce::int64 done = 0; done < frames;)
    {
        const int n = (int) juce::jmin ((juce::int64) block.getNumSamples(), frames - done);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (ch + 1) * (double) (done + i) / rate));
        writer->writeFromAudioSampleBuffer (block, 0, n);
        done += n;
    }
    return file;
}

/** A WAV whose format chunk and 800 frames of audio follow `junk` empty chunks. */
juce::File writeChunkyWav (const juce::File& file, int junk)
{
    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);
    for (int i = 0; i < junk; ++i)
    {
        body.write ("JUNK", 4);
        body.writeInt (0);
    }
    body.write ("fmt ", 4);
    body.writeInt (16);
    body.writeShort (1);
    body.writeShort (1);
    body.writeInt (8000);
    body.writeInt (16000);
    body.writeShort (2);
    body.writeShort (16);
    body.write ("data", 4);
    body.writeInt (1600);
    body.writeRepeatedByte (0, 1600);

    juce::MemoryOutputStream whole;
    whole.write ("RIFF", 4);
    whole.writeInt ((int) body.getDataSize());
    whole << body.getMemoryBlock();
    file.replaceWithData (whole.getData(), whole.getDataSize());
    return file;
}

/** A sparse file: `head` then zeros up to `size` bytes, costing no disk. */
juce::File writeSparse (const juce::File& file, const juce::MemoryBlock& head, juce::int64 size)
{
    file.replaceWithData (head.getData(), head.getSize());
    EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) size), 0);
    return file;
}

struct PadFileDecoderTest : ::testing::Test
{
    vt::TempAppData appData;
    juce::File dir = appData.base().getChildFile ("audio");
    std::atomic<bool> cancel { false };
    PadFileDecoderTest() { dir.createDirectory(); }
};
} // namespace

// The chunk walk of a WAV is bounded: a real file's few chunks are walked, a file of empty
// chunks (a million of them, or a sparse quarter gigabyte) is refused after a few thousand,
// and a cancel stops it at once.
TEST_F (PadFileDecoderTest, TheWavChunkWalkIsBoundedAndStopsWhenAsked)
{
    const auto fewChunks = PadFileDecoder::decodeFile (writeChunkyWav (dir.getChildFile ("few.wav"), 100), cancel);
    ASSERT_EQ (fewChunks.problem, PadLoadProblem::none) << fewChunks.detail;
    EXPECT_EQ (fewChunks.audio->getNumFrames(), 800);

    const auto many = PadFileDecoder::decodeFile (writeChunkyWav (dir.getChildFile ("many.wav"), 1000000), cancel);
    EXPECT_EQ (many.problem, PadLoadProblem::headerLies);
    EXPECT_TRUE (many.detail.contains ("chunks")) << many.detail;

    juce::MemoryBlock riff;
    riff.append ("RIFF\xf8\xff\xff\x0fWAVE", 12);
    const auto sparse = writeSparse (dir.getChildFile ("empty-chunks.wav"), riff, (juce::int64) 256 << 20);
    EXPECT_EQ (PadFileDecoder::decodeFile (sparse, cancel).problem, PadLoadProblem::headerLies);

    std::atomic<bool> cancelled { true };
    EXPECT_EQ (PadFileDecoder::decodeFile (sparse, cancelled).problem, PadLoadProblem::cancelled);
}

// Above 96 kHz a file is resampled to 96 kHz while it is decoded, whatever its format: the
// tones stay where they were, and the pad holds a quarter of a 384 kHz file's samples.
TEST_F (PadFileDecoderTest, RatesAbove96kHzAreResampledWhileDecoding)
{
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    struct Case { const char* name; juce::AudioFormat* format; double rate; };
    for (const auto& c : { Case { "tone.wav", &wav, 192000.0 }, Case { "tone.flac", &flac, 384000.0 },
                           Case { "tone-96k.flac", &flac, 96000.0 } })
    {
        SCOPED_TRACE (c.name);
        const auto file = writeTone (dir.getChildFile (c.name), *c.format, c.rate, 2.0);
        ASSERT_TRUE (file.existsAsFile());
        const auto result = PadFileDecoder::decodeFile (file, cancel);
        ASSERT_EQ (result.problem, PadLoadProblem::none) << result.detail;
        EXPECT_EQ (result.audio->sampleRate, 96000.0);
        EXPECT_NEAR ((double) result.audio->getNumFrames(), 192000.0, 200.0);
        ASSERT_EQ (result.audio->getNumChannels(), 2);
        EXPECT_NEAR (vt::dominantFrequency (result.audio->samples, 0, 96000.0, 1000), 1000.0, 20.0);
        EXPECT_NEAR (vt::dominantFrequency (result.audio->samples, 1, 96000.0, 1000), 2000.0, 20.0);
    }
}

// A file longer than ten minutes is refused once ten minutes are decoded, never decoded to
// its end; a compressed file larger than any ten minutes could be is refused before a
// decoder reads it.
TEST_F (PadFileDecoderTest, LongAndOversizedFilesAreRefusedEarly)
{
    juce::FlacAudioFormat flac;
    const auto eleven = writeTone (dir.getChildFile ("eleven-minutes.flac"), flac, 8000.0, 660.0, 1);
    const auto result = PadFileDecoder::decodeFile (eleven, cancel);
    EXPECT_EQ (result.problem, PadLoadProblem::tooLong) << result.detail;

    juce::MemoryBlock mp3;
    ASSERT_TRUE (fixtures.getChildFile ("sine440-44k1-mono.mp3").loadFileAsData (mp3));
    const auto huge = writeSparse (dir.getChildFile ("huge.mp3"), mp3, (juce::int64) 3 << 30);
    const auto refused = PadFileDecoder::decodeFile (huge, cancel);
    EXPECT_EQ (refused.problem, PadLoadProblem::tooLong);
    EXPECT_TRUE (refused.detail.contains ("MB")) << refused.detail;

    // The same audio with a little silence after it still plays.
    const auto padded = writeSparse (dir.getChildFile ("padded.mp3"), mp3, (juce::int64) mp3.getSize() + 4096);
    EXPECT_EQ (PadFileDecoder::decodeFile (padded, cancel).problem, PadLoadProblem::none);
}
