#include "control/PadFileDecoder.h"
#include "control/PlainPcmFileStream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int frames = 1000;

/** A few channels of different sines, at amplitudes every sample size holds exactly enough. */
juce::AudioBuffer<float> testSignal (int channels)
{
    juce::AudioBuffer<float> signal (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            signal.setSample (ch, i, 0.5f * std::sin (0.01f * (float) (ch + 1) * (float) i));
    return signal;
}

juce::MemoryBlock writeWithJuce (juce::AudioFormat& format, int channels, int bits, const juce::StringPairArray& metadata = {})
{
    juce::MemoryBlock block;
    {
        auto* out = new juce::MemoryOutputStream (block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (out, 44100.0, (unsigned int) channels, bits, metadata, 0));
        if (writer == nullptr)
        {
            delete out;
            return {};
        }
        const auto signal = testSignal (channels);
        writer->writeFromAudioSampleBuffer (signal, 0, frames);
    }
    return block;
}

/** What JUCE's own reader makes of the whole file, as the pad keeps it (at most two channels). */
juce::AudioBuffer<float> readDirectly (juce::AudioFormat& format, const juce::MemoryBlock& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (file, false), true));
    if (reader == nullptr)
        return {};
    const int channels = juce::jmin (2, (int) reader->numChannels);
    juce::AudioBuffer<float> out (channels, (int) reader->lengthInSamples);
    reader->read (&out, 0, out.getNumSamples(), 0, true, channels > 1);
    return out;
}

PadFileDecoder::Result decode (const juce::MemoryBlock& file)
{
    std::atomic<bool> cancel { false };
    return PadFileDecoder::decodeStream (std::make_unique<juce::MemoryInputStream> (file, false), cancel);
}

void expectSameAudio (const PadFileDecoder::Result& decoded, const juce::AudioBuffer<float>& expected)
{
    ASSERT_EQ (decoded.problem, PadLoadProblem::none) << decoded.detail;
    const auto& got = decoded.audio->samples;
    ASSERT_EQ (got.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ (got.getNumSamples(), expected.getNumSamples());
    for (int ch = 0; ch < got.getNumChannels(); ++ch)
        for (int i = 0; i < got.getNumSamples(); ++i)
            ASSERT_EQ (got.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", frame " << i;
}

/** A chunk: id, little- or big-endian length, body, pad byte. */
void writeChunk (juce::MemoryOutputStream& out, const char* id, const juce::MemoryBlock& body, bool bigEndian = false,
                 juce::int64 claimedLength = -1)
{
    out.write (id, 4);
    const auto length = (int) (juce::uint32) (claimedLength >= 0 ? claimedLength : (juce::int64) body.getSize());
    bigEndian ? out.writeIntBigEndian (length) : out.writeInt (length);
    out.write (body.getData(), body.getSize());
    if ((body.getSize() & 1) != 0)
        out.writeByte (0);
}

/** The chunks of a WAV or AIFF file: the body after "WAVE" or "AIFF", split at each chunk. */
juce::Array<std::pair<juce::String, juce::MemoryBlock>> chunksOf (const juce::MemoryBlock& file, bool bigEndian = false)
{
    juce::Array<std::pair<juce::String, juce::MemoryBlock>> chunks;
    juce::MemoryInputStream in (file, false);
    in.setPosition (12);
    while (in.getNumBytesRemaining() >= 8)
    {
        char id[5] = {};
        in.read (id, 4);
        const auto length = (juce::uint32) (bigEndian ? in.readIntBigEndian() : in.readInt());
        juce::MemoryBlock body;
        in.readIntoMemoryBlock (body, (ssize_t) length);
        if ((length & 1) != 0)
            in.skipNextBytes (1);
        chunks.add ({ juce::String (id), body });
    }
    return chunks;
}

juce::MemoryBlock chunkNamed (const juce::MemoryBlock& file, const char* id)
{
    for (const auto& chunk : chunksOf (file))
        if (chunk.first == id)
            return chunk.second;
    return {};
}

juce::MemoryBlock riff (const juce::MemoryOutputStream& body, const char* id = "RIFF")
{
    juce::MemoryOutputStream out;
    out.write (id, 4);
    out.writeInt ((int) body.getDataSize() + 4);
    out.write ("WAVE", 4);
    out.write (body.getData(), body.getDataSize());
    return out.getMemoryBlock();
}
} // namespace

// Every honest file the readers know decodes to exactly what JUCE's reader makes of it
// directly, metadata and all: the plain stream changes what the reader sees, not what it reads.
TEST (PlainPcmFileStream, HonestFilesDecodeExactlyAsTheReaderReadsThem)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;

    juce::StringPairArray broadcast = juce::WavAudioFormat::createBWAVMetadata ("a description", "VORLAN tests", "ref",
                                                                                juce::Time (2026, 11, 17, 12, 0), 0, "history");
    broadcast.set ("NumCuePoints", "2");
    broadcast.set ("Cue0Identifier", "1");
    broadcast.set ("Cue0Offset", "100");
    broadcast.set ("Cue1Identifier", "2");
    broadcast.set ("Cue1Offset", "500");

    struct Case { const char* name; juce::AudioFormat& format; int channels, bits; juce::StringPairArray metadata; };
    const Case cases[] = {
        { "WAV 16-bit stereo", wav, 2, 16, {} },
        { "WAV 8-bit mono", wav, 1, 8, {} },
        { "WAV 24-bit mono (extensible)", wav, 1, 24, {} },
        { "WAV 32-bit float stereo", wav, 2, 32, {} },
        { "WAV 6 channels (extensible, two kept)", wav, 6, 16, {} },
        { "WAV with broadcast and cue chunks", wav, 2, 24, broadcast },
        { "AIFF 16-bit stereo", aiff, 2, 16, {} },
        { "AIFF 24-bit mono", aiff, 1, 24, {} },
        { "AIFF 8-bit stereo", aiff, 2, 8, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writeWithJuce (c.format, c.channels, c.bits, c.metadata);
        ASSERT_GT (file.getSize(), 0u);
        const auto direct = readDirectly (c.format, file);
        ASSERT_EQ (direct.getNumSamples(), frames);
        expectSameAudio (decode (file), direct);
    }
}

// Files JUCE does not write but others do: RF64, chunks before and after the audio, an odd
// chunk with its pad byte, and an AIFF whose audio starts after an offset.
TEST (PlainPcmFileStream, RareButValidLayoutsDecodeAsThePlainFile)
{
    juce::WavAudioFormat wav;
    const auto plain = writeWithJuce (wav, 2, 16);
    const auto format = chunkNamed (plain, "fmt ");
    const auto audio = chunkNamed (plain, "data");
    ASSERT_GT (audio.getSize(), 0u);
    const auto expected = readDirectly (wav, plain);

    {
        SCOPED_TRACE ("metadata before the format, an odd chunk, metadata after the audio");
        juce::MemoryOutputStream body;
        writeChunk (body, "LIST", juce::MemoryBlock ("INFOISFT\5\0\0\0test\0", 17));
        writeChunk (body, "junk", juce::MemoryBlock (3, true));
        writeChunk (body, "fmt ", format);
        writeChunk (body, "data", audio);
        writeChunk (body, "iXML", juce::MemoryBlock ("<BWFXML/>", 9));
        expectSameAudio (decode (riff (body)), expected);
    }
    {
        SCOPED_TRACE ("RF64, the audio's length in ds64");
        juce::MemoryOutputStream body;
        juce::MemoryOutputStream ds64;
        ds64.writeInt64 (0);
        ds64.writeInt64 ((juce::int64) audio.getSize());
        ds64.writeInt64 (frames);
        ds64.writeInt (0);
        writeChunk (body, "ds64", ds64.getMemoryBlock());
        writeChunk (body, "fmt ", format);
        writeChunk (body, "data", audio, false, 0xffffffff);
        expectSameAudio (decode (riff (body, "RF64")), expected);
    }
    {
        SCOPED_TRACE ("AIFF whose audio starts 6 bytes into its chunk");
        juce::AiffAudioFormat aiff;
        const auto file = writeWithJuce (aiff, 2, 16);
        const auto direct = readDirectly (aiff, file);
        // Rebuild with an offset: COMM as written, SSND = offset 6, block size 0, six spare bytes, audio.
        juce::MemoryBlock comm, sound;
        for (const auto& [id, body] : chunksOf (file, true))
        {
            if (id == "COMM") comm = body;
            if (id == "SSND") sound = body;
        }
        ASSERT_GT (sound.getSize(), 8u);
        juce::MemoryOutputStream ssnd;
        ssnd.writeIntBigEndian (6);
        ssnd.writeIntBigEndian (0);
        ssnd.writeRepeatedByte (0x7f, 6);
        ssnd.write (static_cast<const char*> (sound.getData()) + 8, sound.getSize() - 8);
        juce::MemoryOutputStream body;
        writeChunk (body, "COMM", comm, true);
        writeChunk (body, "ANNO", juce::MemoryBlock ("made by hand", 12), true);
        writeChunk (body, "SSND", ssnd.getMemoryBlock(), true);
        juce::MemoryOutputStream out;
        out.write ("FORM", 4);
        out.writeIntBigEndian ((int) body.getDataSize() + 4);
        out.write ("AIFF", 4);
        out.write (body.getData(), body.getDataSize());
        expectSameAudio (decode (out.getMemoryBlock()), direct);
    }
}

// What the readers would act on before anyone could check it never reaches them: a metadata
// chunk claiming gigabytes, an extensible format naming thousands of channels. The audio of a
// file with such a metadata chunk still plays; too many channels are refused with the count.
TEST (PlainPcmFileStream, HostileChunksNeverReachTheReader)
{
    juce::WavAudioFormat wav;
    const auto plain = writeWithJuce (wav, 2, 16);
    const auto format = chunkNamed (plain, "fmt ");
    const auto audio = chunkNamed (plain, "data");
    const auto expected = readDirectly (wav, plain);

    for (const char* id : { "bext", "cue ", "smpl", "inst", "LIST" })
    {
        SCOPED_TRACE (id);
        juce::MemoryOutputStream body;
        writeChunk (body, "fmt ", format);
        writeChunk (body, "data", audio);
        // 4 GB claimed, 16 bytes there: the reader would take the 4 GB first.
        writeChunk (body, id, juce::MemoryBlock (16, true), false, 0xfffffff0);
        const auto file = riff (body);

        juce::uint32 refused = 0;
        juce::MemoryInputStream source (file, false);
        auto stream = PlainPcmFileStream::open (source, 64, refused);
        ASSERT_NE (stream, nullptr);
        juce::MemoryBlock seen;
        stream->readIntoMemoryBlock (seen);
        EXPECT_EQ (chunksOf (seen).size(), 3) << "ds64, fmt and data only";
        for (const auto& chunk : chunksOf (seen))
            EXPECT_TRUE (chunk.first == "ds64" || chunk.first == "fmt " || chunk.first == "data") << chunk.first;

        expectSameAudio (decode (file), expected);
    }

    for (const int channels : { 65, 8192, 32767, 65535 })
    {
        SCOPED_TRACE (channels);
        juce::MemoryBlock lying (format);
        static_cast<juce::uint8*> (lying.getData())[2] = (juce::uint8) (channels & 0xff);
        static_cast<juce::uint8*> (lying.getData())[3] = (juce::uint8) (channels >> 8);
        juce::MemoryOutputStream body;
        writeChunk (body, "fmt ", lying);
        writeChunk (body, "data", audio);
        const auto result = decode (riff (body));
        EXPECT_EQ (result.problem, PadLoadProblem::headerLies);
        EXPECT_EQ (result.detail, "claims " + juce::String (channels) + " channels");
    }
}

// A damaged chunk list ends the walk without reading past the file or looping: whatever the
// lengths say, every cut of a valid file is handled (refused or decoded short).
TEST (PlainPcmFileStream, EveryTruncationOfAFileIsHandled)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    for (auto* format : { static_cast<juce::AudioFormat*> (&wav), static_cast<juce::AudioFormat*> (&aiff) })
    {
        const auto file = writeWithJuce (*format, 2, 16);
        for (size_t size = 0; size < 120; ++size)
        {
            juce::MemoryBlock cut (file.getData(), size);
            const auto result = decode (cut);
            if (result.problem == PadLoadProblem::none)
                EXPECT_LE (result.audio->getNumFrames(), (juce::int64) size / 4) << size;
        }
    }
}
