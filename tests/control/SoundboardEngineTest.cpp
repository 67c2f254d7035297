#include "control/SoundboardEngine.h"
#include "control/MidiLearnEngine.h"
#include "control/PadLoadProblem.h"
#include "engine/ParameterIDs.h"
#include "support/AllocationGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int blockSize = 480;

/** Writes a buffer as an audio file with one of JUCE's writers. */
juce::File writeAudio (const juce::File& file, juce::AudioFormat& format, const juce::AudioBuffer<float>& audio,
                       double rate, int bits = 16, int quality = 0)
{
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (new juce::FileOutputStream (file));
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned) audio.getNumChannels(), bits, {}, quality));
    if (writer == nullptr)
        return {};
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return file;
}

/** A mono ramp 0 .. (n-1)/n * 0.5 as a 24-bit WAV at the host rate: each output sample
    tells which file position was played. */
juce::File writeRamp (const juce::File& dir, int numSamples, const juce::String& name = "ramp.wav")
{
    juce::AudioBuffer<float> b (1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        b.setSample (0, i, 0.5f * (float) i / (float) numSamples);
    juce::WavAudioFormat wav;
    return writeAudio (dir.getChildFile (name), wav, b, hostRate, 32);
}

float rampValue (int position, int numSamples) { return 0.5f * (float) position / (float) numSamples; }

juce::File writeDc (const juce::File& dir, int numSamples, float level, const juce::String& name = "dc.wav")
{
    juce::AudioBuffer<float> b (1, numSamples);
    juce::FloatVectorOperations::fill (b.getWritePointer (0), level, numSamples);
    juce::WavAudioFormat wav;
    return writeAudio (dir.getChildFile (name), wav, b, hostRate, 32);
}

/** Mixes one block of the engine into silence and returns it. */
juce::AudioBuffer<float> mixBlock (SoundboardEngine& engine, int channels = 2)
{
    juce::AudioBuffer<float> b (channels, blockSize);
    b.clear();
    engine.mixInto (b);
    return b;
}

struct SoundboardFixture : ::testing::Test
{
    vt::TempAppData appData;
    juce::File dir = appData.base().getChildFile ("audio");
    SoundboardFixture() { dir.createDirectory(); }

    std::unique_ptr<SoundboardEngine> makeEngine()
    {
        auto e = std::make_unique<SoundboardEngine>();
        e->prepareToPlay (hostRate, blockSize);
        e->waitForPendingLoads(); // the stored pads decode in the background
        return e;
    }

    juce::var readState() { return juce::JSON::parse (SoundboardEngine::getStateFile()); }
};

constexpr int rampLength = 48000; // one second

//==============================================================================
// What a trigger does while voice 0 is playing, for every play mode and retrigger behaviour.
TEST_F (SoundboardFixture, TriggerWhilePlayingFollowsTheModeTable)
{
    enum class Expect { restart, goOn, stop };
    struct Case { int mode, retrigger; Expect expect; int pending; const char* name; };
    const Case cases[] = {
        { PadPlayMode::oneShot, 0, Expect::restart, 0, "ONE SHOT" },
        { PadPlayMode::hold, 0, Expect::restart, 0, "HOLD" },
        { PadPlayMode::loop, 0, Expect::stop, 0, "LOOP" },
        { PadPlayMode::toggle, 0, Expect::stop, 0, "TOGGLE" },
        { PadPlayMode::retrigger, PadRetriggerMode::restart, Expect::restart, 0, "Restart" },
        { PadPlayMode::retrigger, PadRetriggerMode::ignoreWhilePlaying, Expect::goOn, 0, "Ignore While Playing" },
        { PadPlayMode::retrigger, PadRetriggerMode::queue, Expect::goOn, 1, "Queue" },
        { PadPlayMode::continuePlay, 0, Expect::goOn, 0, "CONTINUE" },
        { PadPlayMode::playPause, 0, Expect::stop, 0, "PLAY/PAUSE" },
        { 9, 0, Expect::goOn, 0, "play mode outside the table: triggers ignored" },
    };

    auto engine = makeEngine();
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (0, writeRamp (dir, rampLength)));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        engine->setPadPlayMode (0, c.mode);
        engine->setPadRetriggerMode (0, c.retrigger);

        const bool ignored = c.mode >= PadPlayMode::count;
        engine->triggerPad (0);
        if (ignored)
        {
            EXPECT_FALSE (engine->isPadPlaying (0));
            continue;
        }

        for (int i = 0; i < 10; ++i)
            mixBlock (*engine);
        ASSERT_TRUE (engine->isPadPlaying (0));

        engine->triggerPad (0);
        EXPECT_EQ (engine->getPendingTriggers (0), c.pending);
        const auto next = mixBlock (*engine);

        switch (c.expect)
        {
            case Expect::restart:
                EXPECT_FLOAT_EQ (next.getSample (0, 1), rampValue (1, rampLength));
                break;
            case Expect::goOn:
                EXPECT_NEAR (next.getSample (0, 0), rampValue (10 * blockSize, rampLength), 1.0e-6f);
                break;
            case Expect::stop:
                EXPECT_EQ (vt::peak (next), 0.0f);
                EXPECT_FALSE (engine->isPadPlaying (0));
                break;
        }

        // Leave the pad stopped for the next case.
        engine->setPadPlayMode (0, PadPlayMode::hold);
        engine->releasePad (0);
        for (int i = 0; i < 4; ++i)
            mixBlock (*engine);
        engine->setPadRetriggerMode (0, 0);
        ASSERT_FALSE (engine->isPadPlaying (0));
    }
}

TEST_F (SoundboardFixture, EndOfFileLoopTogglePlayPauseAndHold)
{
    constexpr int length = 4 * blockSize + 100;
    auto engine = makeEngine();
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (0, writeRamp (dir, length)));

    // LOOP wraps around to the start; switching to ONE SHOT while it plays ends it at the file's end.
    engine->setPadPlayMode (0, PadPlayMode::loop);
    engine->triggerPad (0);
    for (int i = 0; i < 4; ++i)
        mixBlock (*engine);
    auto wrap = mixBlock (*engine);
    EXPECT_FLOAT_EQ (wrap.getSample (1, 100), 0.0f);
    EXPECT_FLOAT_EQ (wrap.getSample (1, 101), rampValue (1, length));
    EXPECT_TRUE (engine->isPadPlaying (0));
    engine->setPadPlayMode (0, PadPlayMode::oneShot);
    for (int i = 0; i < 5; ++i)
        mixBlock (*engine);
    EXPECT_FALSE (engine->isPadPlaying (0));

    // TOGGLE plays once and stops by itself.
    engine->setPadPlayMode (0, PadPlayMode::toggle);
    engine->triggerPad (0);
    for (int i = 0; i < 5; ++i)
        mixBlock (*engine);
    EXPECT_FALSE (engine->isPadPlaying (0));

    // PLAY/PAUSE: pause at p (progress p / length), resume from p, restart after the end.
    engine->setPadPlayMode (0, PadPlayMode::playPause);
    engine->triggerPad (0);
    mixBlock (*engine);
    mixBlock (*engine);
    engine->triggerPad (0);
    EXPECT_FALSE (engine->isPadPlaying (0));
    EXPECT_NEAR (engine->getPadPlaybackProgress (0), 2.0 * blockSize / length, 1.0e-6);
    EXPECT_EQ (vt::peak (mixBlock (*engine)), 0.0f);
    engine->triggerPad (0);
    EXPECT_NEAR (mixBlock (*engine).getSample (0, 0), rampValue (2 * blockSize, length), 1.0e-6f);
    for (int i = 0; i < 3; ++i)
        mixBlock (*engine);
    EXPECT_FALSE (engine->isPadPlaying (0));
    EXPECT_EQ (engine->getPadPlaybackProgress (0), 0.0f);
    engine->triggerPad (0);
    EXPECT_FLOAT_EQ (mixBlock (*engine).getSample (0, 1), rampValue (1, length));

    // HOLD: a release stops it at once; in other modes a release does nothing.
    engine->setPadPlayMode (0, PadPlayMode::hold);
    engine->triggerPad (0);
    engine->releasePad (0);
    EXPECT_FALSE (engine->isPadPlaying (0));
    engine->setPadPlayMode (0, PadPlayMode::oneShot);
    engine->triggerPad (0);
    engine->releasePad (0);
    EXPECT_TRUE (engine->isPadPlaying (0));
}

// Blocks in which nothing plays skip the pads; a trigger from any thread, however long the
// silence before it, sounds in the very next block.
TEST_F (SoundboardFixture, ATriggerAfterLongSilenceSoundsInTheNextBlock)
{
    auto engine = makeEngine();
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (3, writeDc (dir, blockSize / 2, 0.25f)));
    for (int round = 0; round < 20; ++round)
    {
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ (vt::peak (mixBlock (*engine)), 0.0f);
        std::thread ([&] { engine->triggerPad (3); }).join();
        EXPECT_FLOAT_EQ (mixBlock (*engine).getSample (0, 0), 0.25f) << "round " << round;
        EXPECT_FALSE (engine->isPadPlaying (3)) << "half a block long: it ended";
    }
}

TEST_F (SoundboardFixture, OverlapStartsUpToEightVoicesAndStealsTheOldest)
{
    auto engine = makeEngine();
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (0, writeRamp (dir, rampLength)));
    engine->setPadPlayMode (0, PadPlayMode::retrigger);
    engine->setPadRetriggerMode (0, PadRetriggerMode::overlap);

    for (int k = 0; k < 8; ++k)
    {
        engine->triggerPad (0);
        mixBlock (*engine);
    }
    // The ninth start steals the voice started first; the other seven go on.
    engine->triggerPad (0);
    const auto b = mixBlock (*engine);
    float expected = rampValue (0, rampLength);
    for (int k = 1; k < 8; ++k)
        expected += rampValue ((8 - k) * blockSize, rampLength);
    EXPECT_NEAR (b.getSample (0, 0), expected, 1.0e-5f);
    // Progress follows the most recently started voice.
    EXPECT_NEAR (engine->getPadPlaybackProgress (0), (double) blockSize / rampLength, 1.0e-6);
}

TEST_F (SoundboardFixture, QueueKeepsEightTriggersAndPlaysThemBackToBack)
{
    constexpr int length = 5 * blockSize;
    auto engine = makeEngine();
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (0, writeDc (dir, length, 0.25f)));
    engine->setPadPlayMode (0, PadPlayMode::retrigger);
    engine->setPadRetriggerMode (0, PadRetriggerMode::queue);

    for (int i = 0; i < 10; ++i)
        engine->triggerPad (0);
    EXPECT_EQ (engine->getPendingTriggers (0), 8); // the first started, two were dropped

    // Nine plays of five blocks each, with no silent block between them.
    int soundingBlocks = 0;
    for (int i = 0; i < 60; ++i)
        if (vt::peak (mixBlock (*engine)) > 0.2f)
            ++soundingBlocks;
        else
            break;
    EXPECT_EQ (soundingBlocks, 9 * 5);
    EXPECT_EQ (engine->getPendingTriggers (0), 0);
    EXPECT_FALSE (engine->isPadPlaying (0));

    // Changing the play mode keeps the queue; changing the retrigger behaviour empties it.
    engine->triggerPad (0);
    engine->triggerPad (0);
    engine->triggerPad (0);
    EXPECT_EQ (engine->getPendingTriggers (0), 2);
    engine->setPadPlayMode (0, PadPlayMode::retrigger);
    EXPECT_EQ (engine->getPendingTriggers (0), 2);
    engine->setPadRetriggerMode (0, PadRetriggerMode::queue);
    EXPECT_EQ (engine->getPendingTriggers (0), 0);
}

TEST_F (SoundboardFixture, PadGainIsClampedAndApplied)
{
    struct Case { float requested, stored; };
    const Case cases[] = { { 20.0f, 12.0f }, { -40.0f, -12.0f }, { 6.0f, 6.0f }, { std::nanf (""), 0.0f } };

    auto engine = makeEngine();
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (0, writeDc (dir, rampLength, 0.1f)));
    engine->setPadPlayMode (0, PadPlayMode::loop);
    engine->triggerPad (0);

    for (const auto& c : cases)
    {
        engine->setPadGainDb (0, c.requested);
        EXPECT_EQ (engine->getPadGainDb (0), c.stored);
        mixBlock (*engine); // the gain ramps over one block
        EXPECT_NEAR (mixBlock (*engine).getSample (1, 10), 0.1f * std::pow (10.0f, c.stored / 20.0f), 1.0e-5f);
    }
}

TEST_F (SoundboardFixture, InvalidIndicesAndUnpreparedOrNarrowBuffers)
{
    auto engine = std::make_unique<SoundboardEngine>();
    const auto file = writeDc (dir, rampLength, 0.1f);
    for (int index : { -1, 12 })
    {
        EXPECT_FALSE (engine->loadFileIntoPadAndWait (index, file));
        engine->triggerPad (index);
        engine->releasePad (index);
        engine->clearPad (index);
        engine->setPadPlayMode (index, 2);
        engine->setPadRetriggerMode (index, 1);
        engine->setPadGainDb (index, 3.0f);
        EXPECT_EQ (engine->getPadPlayMode (index), 0);
        EXPECT_EQ (engine->getPadGainDb (index), 0.0f);
        EXPECT_TRUE (engine->getPadFilePath (index).isEmpty());
        EXPECT_FALSE (engine->hasPadFile (index));
        EXPECT_FALSE (engine->isPadPlaying (index));
        EXPECT_EQ (engine->getPadPlaybackProgress (index), 0.0f);
    }

    // Before the first prepareToPlay nothing is added.
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (0, file));
    engine->triggerPad (0);
    EXPECT_EQ (vt::peak (mixBlock (*engine)), 0.0f);

    // A one-channel output gets only the first channel.
    engine->prepareToPlay (hostRate, blockSize);
    EXPECT_NEAR (mixBlock (*engine, 1).getSample (0, 5), 0.1f, 1.0e-6f);

    // A file no format can read, or one whose damaged header claims more samples than a
    // buffer can index (8-bit mono at 2 GHz, four billion samples), leaves the pad as it was.
    const auto junk = dir.getChildFile ("junk.wav");
    junk.replaceWithText ("not audio");
    const auto huge = dir.getChildFile ("huge.wav");
    {
        juce::MemoryOutputStream header;
        header.write ("RIFF", 4);
        header.writeInt (-1);
        header.write ("WAVEfmt ", 8);
        header.writeInt (16);
        header.writeShort (1);             // PCM
        header.writeShort (1);             // mono
        header.writeInt (2000000000);      // sample rate
        header.writeInt (2000000000);      // bytes per second
        header.writeShort (1);             // block align
        header.writeShort (8);             // bits
        header.write ("data", 4);
        header.writeInt ((int) 0xFFFFFFF0u);
        header.writeRepeatedByte (128, 64);
        huge.replaceWithData (header.getData(), header.getDataSize());
    }
    for (const auto& bad : { junk, huge })
    {
        SCOPED_TRACE (bad.getFileName());
        EXPECT_FALSE (engine->loadFileIntoPadAndWait (0, bad));
        EXPECT_EQ (engine->getPadFilePath (0), file.getFullPathName());
        EXPECT_TRUE (engine->hasPadFile (0));
    }
}

//==============================================================================
TEST_F (SoundboardFixture, StateFileLoadsWithClampingAndLimits)
{
    const auto wav = writeDc (dir, 4800, 0.1f);
    juce::String entries;
    for (int i = 0; i < 14; ++i)
        entries << (i > 0 ? "," : "") << "{\"path\":" << juce::JSON::toString (wav.getFullPathName())
                << ",\"mode\":" << (i == 0 ? 9 : 2) << ",\"retrigger\":" << (i == 0 ? -3 : 7)
                << ",\"gain\":" << (i == 0 ? -30 : 1e300) << "}";
    appData.write ("soundboard.json", "[" + entries + "]");

    auto engine = makeEngine();
    EXPECT_EQ (engine->getPadPlayMode (0), PadPlayMode::playPause);
    EXPECT_EQ (engine->getPadRetriggerMode (0), 0);
    EXPECT_EQ (engine->getPadGainDb (0), -12.0f);
    EXPECT_EQ (engine->getPadRetriggerMode (1), 3);
    EXPECT_EQ (engine->getPadGainDb (1), 12.0f);
    for (int i = 0; i < SoundboardEngine::numPads; ++i)
        EXPECT_TRUE (engine->hasPadFile (i)) << i;

    // A pad loaded in LOOP mode loops.
    engine->triggerPad (1);
    for (int i = 0; i < 20; ++i)
        mixBlock (*engine);
    EXPECT_TRUE (engine->isPadPlaying (1));
}

TEST_F (SoundboardFixture, BrokenStateFilesGiveDefaultPads)
{
    const char* texts[] = { "", "[", "{}", "null", "42", "\"text\"", "[1, [2], null]",
                            "[{\"mode\":\"loop\",\"gain\":\"loud\",\"path\":7,\"retrigger\":[1]}]",
                            "[{\"path\":\"relative/file.wav\",\"mode\":1e400}]" };
    for (auto* text : texts)
    {
        SCOPED_TRACE (text);
        appData.write ("soundboard.json", text);
        auto engine = makeEngine();
        for (int i = 0; i < SoundboardEngine::numPads; ++i)
        {
            EXPECT_FALSE (engine->hasPadFile (i));
            EXPECT_EQ (engine->getPadGainDb (i), 0.0f);
            EXPECT_EQ (engine->getPadRetriggerMode (i), 0);
        }
    }
}

TEST_F (SoundboardFixture, EveryChangeIsWrittenAtOnce)
{
    const auto wav = writeDc (dir, 4800, 0.1f);
    auto engine = makeEngine();

    auto pad3 = [this] { return readState()[3]; };
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (3, wav));
    EXPECT_EQ (pad3()["path"].toString(), wav.getFullPathName());
    engine->setPadPlayMode (3, PadPlayMode::toggle);
    EXPECT_EQ ((int) pad3()["mode"], PadPlayMode::toggle);
    engine->setPadRetriggerMode (3, PadRetriggerMode::queue);
    EXPECT_EQ ((int) pad3()["retrigger"], PadRetriggerMode::queue);
    engine->setPadGainDb (3, -4.5f);
    EXPECT_DOUBLE_EQ ((double) pad3()["gain"], -4.5);

    // A second engine built while the first lives sees every change.
    {
        auto other = makeEngine();
        EXPECT_TRUE (other->hasPadFile (3));
        EXPECT_EQ (other->getPadPlayMode (3), PadPlayMode::toggle);
    }

    engine->clearPad (3);
    EXPECT_TRUE (pad3()["path"].toString().isEmpty());
    EXPECT_EQ ((int) pad3()["mode"], 0);
    EXPECT_EQ (readState().size(), SoundboardEngine::numPads);
}

TEST_F (SoundboardFixture, MissingFileKeepsItsPathUntilClearedOrReplaced)
{
    const auto wav = dir.getChildFile ("on-a-drive-unplugged.wav");
    appData.write ("soundboard.json", "[{\"path\":" + juce::JSON::toString (wav.getFullPathName())
                                          + ",\"mode\":2,\"retrigger\":1,\"gain\":3}]");
    {
        auto engine = makeEngine();
        EXPECT_FALSE (engine->hasPadFile (0));
        EXPECT_TRUE (engine->isPadFileMissing (0));
        EXPECT_EQ (engine->getPadFilePath (0), wav.getFullPathName());
        engine->triggerPad (0);
        EXPECT_EQ (vt::peak (mixBlock (*engine)), 0.0f);
        engine->setPadGainDb (0, 2.0f); // a change of another option keeps the path too
    }
    EXPECT_EQ (readState()[0]["path"].toString(), wav.getFullPathName());

    // The file is back: the next engine plays it with the stored options.
    writeDc (dir, 4800, 0.1f, wav.getFileName());
    {
        auto engine = makeEngine();
        EXPECT_TRUE (engine->hasPadFile (0));
        EXPECT_EQ (engine->getPadPlayMode (0), PadPlayMode::loop);
        EXPECT_EQ (engine->getPadGainDb (0), 2.0f);
        wav.deleteFile();
    }

    // Clearing forgets it.
    {
        auto engine = makeEngine();
        engine->clearPad (0);
    }
    EXPECT_TRUE (readState()[0]["path"].toString().isEmpty());
}

//==============================================================================
/** A PCM WAV file of 44 header bytes (68 when extensible) and payloadBytes bytes of quiet
    audio, whose header says whatever it is told. */
juce::File writeWavWithHeader (const juce::File& file, int channels, juce::int64 rate, int bits, juce::uint32 dataBytes,
                               int payloadBytes, bool extensible = false)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((extensible ? 60 : 36) + payloadBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (extensible ? 40 : 16);
    out.writeShort ((short) (extensible ? 0xfffe : 1));
    out.writeShort ((short) (juce::uint16) channels);
    out.writeInt ((int) (juce::uint32) rate);
    out.writeInt ((int) (juce::uint32) (rate * channels * bits / 8));
    out.writeShort ((short) (juce::uint16) (channels * bits / 8));
    out.writeShort ((short) bits);
    if (extensible)
    {
        out.writeShort (22);
        out.writeShort ((short) bits);
        out.writeInt (0); // no channel mask
        // The PCM sub-format's GUID.
        const juce::uint8 pcm[] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
        out.write (pcm, sizeof (pcm));
    }
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    out.writeRepeatedByte (bits == 8 ? 128 : 0, (size_t) payloadBytes);
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

// A header is checked against sane bounds and against the size of the file: one that
// claims what cannot be is refused with its reason, and the pad keeps the sound it had.
TEST_F (SoundboardFixture, WavHeadersThatLieAreRefused)
{
    struct Case { const char* name; int channels; juce::int64 rate; int bits; juce::uint32 dataBytes; int payload; const char* detail; bool extensible = false; };
    const Case cases[] = {
        { "65535 channels in 60 bytes", 65535, 48000, 16, 16, 16, "claims 65535 channels" },
        { "32768 channels in 60 bytes", 32768, 48000, 16, 16, 16, "claims 32768 channels" },
        // The extensible format makes the reader lay out every channel it is told of.
        { "32767 channels, extensible", 32767, 48000, 16, 16, 16, "claims 32767 channels", true },
        { "8192 channels, extensible", 8192, 48000, 16, 16, 16, "claims 8192 channels", true },
        { "65 channels, extensible", 65, 48000, 16, 16, 16, "claims 65 channels", true },
        { "599 s of 48 kHz stereo in 108 bytes", 2, 48000, 16, 599u * 48000u * 4u, 64, "claims 10.0 minutes of audio" },
        { "2^31 - 1 frames of 4 MHz stereo", 2, 4000000, 8, 0xfffffffeu, 64, "claims a sample rate of 4000000 Hz" },
        { "2^31 - 1 frames of 192 kHz stereo", 2, 192000, 8, 0xfffffffeu, 64, "claims 186.4 minutes of audio" },
        { "a rate of 2 GHz", 1, 2000000000LL, 8, 64, 64, "sample rate" },
        { "a rate of 10 Hz", 1, 10, 16, 64, 64, "sample rate" },
    };

    auto engine = makeEngine();
    const auto good = writeDc (dir, 4800, 0.1f);
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (0, good));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writeWavWithHeader (dir.getChildFile ("lying.wav"), c.channels, c.rate, c.bits, c.dataBytes, c.payload,
                                              c.extensible);
        EXPECT_FALSE (engine->loadFileIntoPadAndWait (0, file));
        const auto status = engine->getPadStatus (0);
        EXPECT_EQ (status.refusedPath, file.getFullPathName());
        EXPECT_EQ (status.refusedProblem, PadLoadProblem::headerLies);
        EXPECT_TRUE (status.refusedDetail.contains (c.detail)) << status.refusedDetail;
        EXPECT_EQ (status.filePath, good.getFullPathName());
        EXPECT_EQ (status.state, SoundboardEngine::PadStatus::State::ready);
        EXPECT_NEAR (engine->inspectPad (0)->voices[0].getLengthSeconds(), 0.1, 1.0e-9);
    }

    // A header that tells the truth about a short file is taken, plain or extensible.
    for (const bool extensible : { false, true })
    {
        const auto honest = writeWavWithHeader (dir.getChildFile ("honest.wav"), 2, 48000, 16, 64, 64, extensible);
        EXPECT_TRUE (engine->loadFileIntoPadAndWait (0, honest)) << extensible;
        EXPECT_TRUE (engine->getPadStatus (0).refusedPath.isEmpty());
        EXPECT_NEAR (engine->inspectPad (0)->voices[0].getLengthSeconds(), 16.0 / 48000.0, 1.0e-9);
    }
}

// Every way a file can fail gives the pad a reason. A chosen file that fails leaves the pad
// as it was; a stored one keeps its path and tells why it is silent.
TEST_F (SoundboardFixture, FilesThatCannotBeReadSayWhy)
{
    using State = SoundboardEngine::PadStatus::State;
    const auto fifo = dir.getChildFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = dir.getChildFile ("folder.wav");
    folder.createDirectory();
    const auto text = dir.getChildFile ("notes.mp3");
    text.replaceWithText ("not audio at all, whatever the name says");
    // Eleven minutes of 8-bit mono at 1 kHz: an honest header, a real 660 kB file.
    const auto tooLong = writeWavWithHeader (dir.getChildFile ("long.wav"), 1, 1000, 8, 660000, 660000);
    const auto empty = writeWavWithHeader (dir.getChildFile ("empty.wav"), 1, 48000, 16, 0, 0);

    struct Case { juce::File file; PadLoadProblem problem; State stored; };
    const Case cases[] = {
        { dir.getChildFile ("gone.wav"), PadLoadProblem::missing, State::missing },
        { fifo, PadLoadProblem::notRegularFile, State::unreadable },
        { folder, PadLoadProblem::notRegularFile, State::unreadable },
        { text, PadLoadProblem::unsupportedFormat, State::unreadable },
        { tooLong, PadLoadProblem::tooLong, State::unreadable },
        { empty, PadLoadProblem::noAudio, State::unreadable },
    };

    const auto good = writeDc (dir, 4800, 0.1f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        {
            auto engine = makeEngine();
            ASSERT_TRUE (engine->loadFileIntoPadAndWait (2, good));
            EXPECT_FALSE (engine->loadFileIntoPadAndWait (2, c.file));
            const auto status = engine->getPadStatus (2);
            EXPECT_EQ (status.refusedProblem, c.problem);
            EXPECT_EQ (status.refusedPath, c.file.getFullPathName());
            EXPECT_EQ (status.filePath, good.getFullPathName());
            EXPECT_TRUE (engine->hasPadFile (2));
            EXPECT_FALSE (getPadLoadProblemText (c.problem, status.refusedDetail).isEmpty());
        }

        appData.write ("soundboard.json", "[{\"path\":" + juce::JSON::toString (c.file.getFullPathName()) + ",\"mode\":2}]");
        auto engine = makeEngine();
        const auto status = engine->getPadStatus (0);
        EXPECT_EQ (status.state, c.stored);
        EXPECT_EQ (status.problem, c.problem);
        EXPECT_EQ (status.filePath, c.file.getFullPathName());
        EXPECT_TRUE (engine->isPadFileMissing (0));
        EXPECT_FALSE (engine->hasPadFile (0));
        engine->setPadGainDb (0, 1.0f); // a change of another option keeps the path
        EXPECT_EQ (readState()[0]["path"].toString(), c.file.getFullPathName());
    }
}

// A damaged float file (NaN, infinity, values near the float range) plays as finite sound:
// the voices' interpolation would otherwise send infinities to the host.
TEST_F (SoundboardFixture, DamagedFloatSamplesPlayFinite)
{
    juce::AudioBuffer<float> samples (1, 4800);
    const float values[] = { 0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             3.0e38f, -3.0e38f, -0.25f };
    for (int i = 0; i < samples.getNumSamples(); ++i)
        samples.setSample (0, i, values[(size_t) i % std::size (values)]);
    juce::WavAudioFormat wav;
    const auto file = writeAudio (dir.getChildFile ("float.wav"), wav, samples, 44100.0, 32);

    auto engine = makeEngine();
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (0, file));
    engine->setPadGainDb (0, SoundboardEngine::maxGainDb);
    engine->triggerPad (0);
    for (int i = 0; i < 12; ++i)
    {
        const auto block = mixBlock (*engine);
        ASSERT_TRUE (vt::allFinite (block)) << "block " << i;
        EXPECT_LE (vt::peak (block), 4.0f * 2.0f * PadAudio::maxSampleValue);
    }
}

/** A FLAC file of half a second whose stream header claims nine minutes. */
juce::File writeFlacClaimingNineMinutes (const juce::File& dir)
{
    juce::FlacAudioFormat flac;
    const auto file = writeAudio (dir.getChildFile ("short.flac"), flac, vt::sine (440.0, 0.5f, 44100.0, 22050, 1), 44100.0);
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // STREAMINFO follows "fLaC" and a 4-byte block header; its 36-bit sample count starts
    // in the low half of its 14th byte.
    auto* b = static_cast<juce::uint8*> (bytes.getData());
    const juce::uint32 claimed = 9u * 60u * 44100u;
    b[21] = (juce::uint8) (b[21] & 0xf0);
    for (int i = 0; i < 4; ++i)
        b[22 + i] = (juce::uint8) (claimed >> (24 - 8 * i));
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// A compressed file takes the memory of the audio it holds, not of what its header claims.
TEST_F (SoundboardFixture, CompressedFilesHoldOnlyTheAudioTheyDecodeTo)
{
    auto engine = makeEngine();
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (0, writeFlacClaimingNineMinutes (dir)));
    EXPECT_NEAR (engine->inspectPad (0)->voices[0].getLengthSeconds(), 0.5, 0.01);
    EXPECT_EQ (engine->inspectPad (0)->voices[0].getLengthSeconds(), engine->inspectPad (0)->voices[7].getLengthSeconds());
}

// A stored path naming a FIFO (which blocks whoever opens it until a writer comes) must not
// hold up the engine's construction, nor any load.
TEST_F (SoundboardFixture, AFifoNeverBlocksTheEngine)
{
    const auto fifo = dir.getChildFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    appData.write ("soundboard.json", "[{\"path\":" + juce::JSON::toString (fifo.getFullPathName()) + "}]");

    std::atomic<bool> built { false };
    std::unique_ptr<SoundboardEngine> engine;
    std::thread maker ([&] { engine = std::make_unique<SoundboardEngine>(); built = true; });
    for (int i = 0; i < 1000 && ! built.load(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    const bool builtInTime = built.load();
    if (! builtInTime)
    {
        // Let the blocked open return so that the test can end.
        const int writer = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY);
        if (writer >= 0)
            ::close (writer);
    }
    maker.join();
    ASSERT_TRUE (builtInTime) << "constructing the engine blocked on a FIFO";
    ASSERT_TRUE (engine->waitForPendingLoads (10000)) << "the loader blocked on a FIFO";
    EXPECT_EQ (engine->getPadStatus (0).problem, PadLoadProblem::notRegularFile);
    EXPECT_EQ (engine->getPadFilePath (0), fifo.getFullPathName());
    engine.reset();
}

//==============================================================================
// Every readable format plays through the processor at the host's rate, audible while the
// voice is muted.
TEST_F (SoundboardFixture, FormatsPlayThroughTheProcessorResampledAndUnderVoiceMute)
{
    constexpr double fileRate = 44100.0;
    const auto tone = vt::sine (440.0, 0.5f, fileRate, (int) (fileRate / 2), 1);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    const juce::File fixtures (VORLAN_TEST_FIXTURES_DIR);

    struct Case { juce::File file; float level; };
    const Case cases[] = {
        { writeAudio (dir.getChildFile ("tone.wav"), wav, tone, fileRate), 0.5f },
        { writeAudio (dir.getChildFile ("tone.aiff"), aiff, tone, fileRate), 0.5f },
        { writeAudio (dir.getChildFile ("tone.flac"), flac, tone, fileRate), 0.5f },
        { writeAudio (dir.getChildFile ("tone.ogg"), ogg, tone, fileRate, 16, 5), 0.5f },
        { fixtures.getChildFile ("sine440-44k1-mono.mp3"), 0.0625f },
        { fixtures.getChildFile ("sine440-44k1-mono.m4a"), 0.0625f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName().toStdString());
        ASSERT_TRUE (c.file.existsAsFile());
        auto processor = vt::makeProcessor();
        processor->prepareToPlay (hostRate, 512);
        vt::setParam (*processor, ParameterIDs::globalVoiceMute, 1.0f);
        ASSERT_TRUE (processor->getSoundboardEngine().loadFileIntoPadAndWait (5, c.file));
        processor->getSoundboardEngine().triggerPad (5);

        const auto out = vt::run (*processor, vt::sine (440.0, 0.5f, hostRate, (int) hostRate, 2), 512);
        EXPECT_NEAR (vt::dominantFrequency (out, 0, hostRate, 2000), 440.0, 2.0);
        EXPECT_NEAR (vt::rms (out, 1, 4000, 16000) * std::sqrt (2.0f), c.level, c.level * 0.1f); // mono on both sides
        // Half a second at the host's rate (compressed formats add a little padding), then silence.
        EXPECT_GT (vt::peak (out, 23000, 23500), c.level * 0.5f);
        EXPECT_EQ (vt::peak (out, 30000, 48000), 0.0f);
    }
}

// A lossless stereo ".m4a" at the host's rate: each channel keeps its own tone and every
// sample (within 16-bit rounding), and the pad ends exactly where the file does.
TEST_F (SoundboardFixture, StereoAlacKeepsItsChannelsAndSamples)
{
    constexpr int length = 12000;
    const juce::File file = juce::File (VORLAN_TEST_FIXTURES_DIR).getChildFile ("tone440-880-48k-stereo-alac.m4a");
    auto processor = vt::makeProcessor();
    processor->prepareToPlay (hostRate, 512);
    vt::setParam (*processor, ParameterIDs::globalVoiceMute, 1.0f);
    ASSERT_TRUE (processor->getSoundboardEngine().loadFileIntoPadAndWait (0, file));
    processor->getSoundboardEngine().triggerPad (0);

    const auto out = vt::run (*processor, vt::silence (length + 2048), 512);
    float maxError = 0.0f;
    for (int i = 0; i < length; ++i)
        for (int ch = 0; ch < 2; ++ch)
        {
            const double frequency = ch == 0 ? 440.0 : 880.0;
            const auto expected = 0.0625f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / hostRate);
            maxError = std::max (maxError, std::abs (out.getSample (ch, i) - expected));
        }
    EXPECT_LT (maxError, 2.0e-4f);
    EXPECT_GT (vt::peak (out, length - 100, length), 0.03f);
    EXPECT_EQ (vt::peak (out, length), 0.0f);
}

// Damaged compressed files (cut short, bytes flipped, not audio at all) never crash a load:
// either the pad refuses the file and stays as it was, or it plays what could be decoded.
TEST_F (SoundboardFixture, DamagedCompressedFilesAreRefusedOrPlayWhatTheyHold)
{
    auto engine = makeEngine();
    const auto good = writeDc (dir, 4800, 0.1f);
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (0, good));

    const juce::File fixtures (VORLAN_TEST_FIXTURES_DIR);
    for (auto* name : { "sine440-44k1-mono.m4a", "sine440-44k1-mono.mp3" })
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (fixtures.getChildFile (name).loadFileAsData (bytes));
        const auto extension = fixtures.getChildFile (name).getFileExtension();

        juce::MemoryBlock flipped (bytes);
        juce::Random random (7);
        for (size_t i = 64; i < flipped.getSize(); i += 37)
            flipped[i] = (char) random.nextInt (256);

        struct Case { juce::String label; juce::MemoryBlock data; };
        const Case cases[] = {
            { "cut to its first half", juce::MemoryBlock (bytes.getData(), bytes.getSize() / 2) },
            { "cut to 100 bytes", juce::MemoryBlock (bytes.getData(), 100) },
            { "bytes flipped", flipped },
            { "text", juce::MemoryBlock ("not audio at all", 16) },
            { "empty", {} },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE ((juce::String (name) + ", " + c.label).toStdString());
            const auto file = dir.getChildFile ("damaged" + extension);
            ASSERT_TRUE (file.replaceWithData (c.data.getData(), c.data.getSize()));

            if (engine->loadFileIntoPadAndWait (0, file))
            {
                engine->setPadPlayMode (0, PadPlayMode::oneShot);
                engine->triggerPad (0);
                for (int i = 0; i < 60; ++i)
                    EXPECT_TRUE (vt::allFinite (mixBlock (*engine)));
            }
            else
            {
                EXPECT_EQ (engine->getPadFilePath (0), good.getFullPathName());
                EXPECT_TRUE (engine->hasPadFile (0));
            }
            if (c.label == "text" || c.label == "empty")
                EXPECT_NE (engine->getPadFilePath (0), file.getFullPathName()) << "refused";
            ASSERT_TRUE (engine->loadFileIntoPadAndWait (0, good));
        }
    }
}

//==============================================================================
/** Runs a job on its own thread and reports how many read system calls that thread made
    (Linux per-thread I/O accounting), read from outside the thread so the count holds
    only the job's own. */
long long readCallsOfJobThread (const std::function<void()>& job)
{
    std::mutex m;
    std::condition_variable cv;
    int stage = 0;
    pid_t tid = 0;
    auto waitFor = [&] (int s) { std::unique_lock<std::mutex> l (m); cv.wait (l, [&] { return stage >= s; }); };
    auto advance = [&] (int s) { { std::lock_guard<std::mutex> l (m); stage = s; } cv.notify_all(); };

    std::thread worker ([&] {
        tid = (pid_t) ::gettid();
        advance (1);
        waitFor (2);
        job();
        advance (3);
        waitFor (4);
    });

    auto syscr = [&] {
        std::ifstream io ("/proc/self/task/" + std::to_string (tid) + "/io");
        std::string key;
        long long value = -1;
        while (io >> key >> value)
            if (key == "syscr:")
                return value;
        return -1LL;
    };

    waitFor (1);
    const auto before = syscr();
    advance (2);
    waitFor (3);
    const auto after = syscr();
    advance (4);
    worker.join();
    return before < 0 || after < 0 ? -1 : after - before;
}

TEST_F (SoundboardFixture, TwelvePadsOfEightVoicesPlayWithoutFileReadsOrAllocations)
{
    auto processor = vt::makeProcessor();
    processor->prepareToPlay (hostRate, 256);
    auto& engine = processor->getSoundboardEngine();
    const auto wav = writeRamp (dir, rampLength);
    const auto ogg = [&] {
        juce::OggVorbisAudioFormat format;
        return writeAudio (dir.getChildFile ("tone.ogg"), format, vt::sine (440.0, 0.2f, 44100.0, 44100, 2), 44100.0, 16, 5);
    }();

    // Pads 0..11 in Overlap; each learns a note so that MIDI triggers them inside the blocks.
    for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
    {
        ASSERT_TRUE (engine.loadFileIntoPadAndWait (pad, pad % 2 == 0 ? wav : ogg));
        engine.setPadPlayMode (pad, PadPlayMode::retrigger);
        engine.setPadRetriggerMode (pad, PadRetriggerMode::overlap);
        engine.setPadGainDb (pad, -12.0f);
    }

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    std::size_t violations = 0, lockViolations = 0;
    const vt::DesignedLocks designedLocks (*processor);

    const auto reads = readCallsOfJobThread ([&] {
        AllocationGuard::resetViolations();
        for (int block = 0; block < 150; ++block)
        {
            midi.clear();
            if (block < SoundboardEngine::numPads)
            {
                processor->getMidiLearnEngine().startLearningForPad (block); // message-thread work, outside the guard
            }
            else if (block < SoundboardEngine::numPads + 8)
            {
                for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 40 + pad, (juce::uint8) 100), 0);
            }
            if (block < SoundboardEngine::numPads)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + block, (juce::uint8) 100), 0);

            buffer.clear();
            {
                AllocationGuard::Scoped guard;
                processor->processBlock (buffer, midi);
            }
        }
        violations = AllocationGuard::getViolations();
        lockViolations = AllocationGuard::getLockViolations();
    });

    EXPECT_EQ (violations, 0u) << lockViolations << " of them other locks than the pads' and the MIDI learn engine's";
    EXPECT_EQ (reads, 0) << "the audio thread read from a file";
    for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
        EXPECT_TRUE (engine.isPadPlaying (pad));
    EXPECT_TRUE (vt::allFinite (buffer));
}

//==============================================================================
/** The voice playback written the plain way, one sample at a time: the read position
    advances by fileRate / hostRate in double precision, a four-point cubic Hermite reads
    around it (silence outside the file, or wrapped when looping), the block is weighted by
    a gain ramp from the previous pad gain to the current one, accumulated sample by sample,
    and added to the output. */
struct PlainVoice
{
    const juce::AudioBuffer<float>& audio;
    double step;
    bool looping;
    float lastGain;
    double position = 0.0;
    bool playing = true;

    float tap (int ch, juce::int64 i) const
    {
        const auto* d = audio.getReadPointer (juce::jmin (ch, audio.getNumChannels() - 1));
        const juce::int64 length = audio.getNumSamples();
        if (i >= 0 && i < length)
            return d[i];
        if (! looping)
            return 0.0f;
        i %= length;
        return d[i < 0 ? i + length : i];
    }

    void addTo (juce::AudioBuffer<float>& out, int n, float gain)
    {
        if (! playing)
            return;
        const auto length = (double) audio.getNumSamples();
        const float increment = (gain - lastGain) / (float) n;
        float g = lastGain;
        for (int i = 0; i < n; ++i, g += increment)
        {
            if (position >= length)
            {
                if (! looping)
                {
                    playing = false;
                    break;
                }
                position = std::fmod (position, length);
            }
            const auto index = (juce::int64) position;
            const auto t = (float) (position - (double) index);
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
            {
                const float xm1 = tap (ch, index - 1), x0 = tap (ch, index), x1 = tap (ch, index + 1), x2 = tap (ch, index + 2);
                const float c1 = 0.5f * (x1 - xm1);
                const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
                const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
                const float v = ((c3 * t + c2) * t + c1) * t + x0;
                out.getWritePointer (ch)[i] += v * (gain == lastGain ? gain : g);
            }
            position += step;
        }
        if (! looping && position >= length)
            playing = false;
        lastGain = gain;
    }
};

// Playback at any rate ratio, looped or run to its end, with gain ramps and blocks of
// changing length, adds exactly what the plain per-sample playback gives: bit for bit, also
// across the stretches the engine computes in bulk and the taps near the ends of the file.
TEST_F (SoundboardFixture, VoicesPlayBitIdenticalToPlainPerSamplePlayback)
{
    struct Case
    {
        double fileRate, hostRate;
        int channels, length;
        bool looping;
    };
    const Case cases[] = {
        { 44100.0, 48000.0, 2, 150000, false }, // positions cross several powers of two
        { 44100.0, 48000.0, 1, 3001, true },
        { 22050.0, 48000.0, 2, 777, true },
        { 96000.0, 48000.0, 2, 70001, false },
        { 48000.0, 48000.0, 1, 5000, true },
        { 37000.0, 44100.0, 2, 20000, true },
        { 48000.0, 44100.0, 2, 9000, false },
        { 8000.0, 192000.0, 1, 300, true },    // a tiny step
        { 48000.0, 48000.0, 2, 2, true },      // shorter than the four taps
        { 48000.0, 48000.0, 1, 3, false },
    };

    std::mt19937 rng (5);
    std::uniform_real_distribution<float> sampleValue (-0.9f, 0.9f);
    const float gainsDb[] = { 0.0f, -7.5f, 3.0f, 12.0f };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fileRate) + " Hz file at " + juce::String (c.hostRate) + " Hz, "
                      + juce::String (c.length) + " samples" + (c.looping ? ", looping" : ""));
        juce::AudioBuffer<float> audio (c.channels, c.length);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.length; ++i)
                audio.setSample (ch, i, sampleValue (rng));
        juce::WavAudioFormat wav;
        const auto file = writeAudio (dir.getChildFile ("voice.wav"), wav, audio, c.fileRate, 32);

        constexpr int maxBlock = 256;
        SoundboardEngine engine;
        engine.prepareToPlay (c.hostRate, maxBlock);
        engine.clearPad (0); // the previous case's stored gain would otherwise come back
        ASSERT_TRUE (engine.loadFileIntoPadAndWait (0, file));
        engine.setPadPlayMode (0, c.looping ? PadPlayMode::loop : PadPlayMode::oneShot);
        engine.triggerPad (0);
        PlainVoice plain { audio, c.fileRate / c.hostRate, c.looping, 1.0f };

        const int blocks = (int) (1.2 * c.length * c.hostRate / c.fileRate) / 200 + 4; // past the end
        for (int block = 0; block < blocks; ++block)
        {
            if (block % 7 == 2)
                engine.setPadGainDb (0, gainsDb[(size_t) (block / 7) % std::size (gainsDb)]);
            const float gain = std::pow (10.0f, engine.getPadGainDb (0) / 20.0f);

            const int n = block % 5 == 4 ? 1 + (int) (rng() % maxBlock) : maxBlock;
            juce::AudioBuffer<float> mixed (2, n), expected (2, n);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    mixed.setSample (ch, i, 0.25f * (float) ((i + ch) % 3)); // the pads are added to what is there
            expected.makeCopyOf (mixed);

            engine.mixInto (mixed);
            plain.addTo (expected, n, gain);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (mixed.getSample (ch, i), expected.getSample (ch, i))
                        << "block " << block << ", channel " << ch << ", sample " << i;
            ASSERT_EQ (engine.isPadPlaying (0), plain.playing) << "block " << block;
        }
        if (! c.looping)
            EXPECT_FALSE (plain.playing) << "the case should play the file to its end";
    }
}

// Loads, clears and option changes on one thread while another mixes and triggers pads.
struct SoundboardThreadingTest : SoundboardFixture {};

TEST_F (SoundboardThreadingTest, LoadsClearsAndOptionsWhileMixingAndTriggering)
{
    auto engine = makeEngine();
    const auto a = writeRamp (dir, 9600, "a.wav");
    const auto b = writeDc (dir, 4800, 0.1f, "b.wav");
    std::atomic<bool> done { false };
    std::atomic<int> badBlocks { 0 }, soundingBlocks { 0 };

    // At most eight voices of three pads, each at most 0.5 and +12 dB, add to a block.
    constexpr float loudest = 3 * 8 * 0.5f * 4.0f;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        int i = 0;
        while (! done.load())
        {
            engine->triggerPad (i % 3);
            engine->releasePad ((i + 1) % 3);
            buffer.clear();
            engine->mixInto (buffer);
            if (! vt::allFinite (buffer) || vt::peak (buffer) > loudest)
                ++badBlocks;
            if (vt::peak (buffer) > 0.0f)
                ++soundingBlocks;
            ++i;
        }
    });

    // Loads are handed over by the loader thread while the audio thread plays the same pads.
    for (int round = 0; round < 60; ++round)
    {
        const int pad = round % 3;
        engine->loadFileIntoPad (pad, round % 2 == 0 ? a : b);
        engine->setPadPlayMode (pad, round % PadPlayMode::count);
        engine->setPadRetriggerMode (pad, round % PadRetriggerMode::count);
        engine->setPadGainDb (pad, (float) (round % 24 - 12));
        engine->triggerPad (pad);
        engine->getPadPlaybackProgress (pad);
        if (round % 5 == 0)
            engine->clearPad (pad);
        if (round % 7 == 0)
            engine->waitForPendingLoads();
    }
    ASSERT_TRUE (engine->waitForPendingLoads());
    for (int i = 0; i < 20 && soundingBlocks.load() == 0; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    done = true;
    audio.join();

    EXPECT_EQ (badBlocks.load(), 0);
    EXPECT_GT (soundingBlocks.load(), 0);
    // The last request of each pad wins (rounds 57, 58, 59), on the pads and in the file.
    const juce::File last[] = { b, a, b };
    for (int pad = 0; pad < 3; ++pad)
    {
        EXPECT_TRUE (engine->hasPadFile (pad)) << pad;
        EXPECT_EQ (engine->getPadFilePath (pad), last[pad].getFullPathName()) << pad;
        EXPECT_EQ (readState()[pad]["path"].toString(), last[pad].getFullPathName()) << pad;
        EXPECT_EQ (engine->getPadStatus (pad).state, SoundboardEngine::PadStatus::State::ready);
    }
}
} // namespace

//==============================================================================
namespace
{
/** The number of a process that has ended. */
int deadProcessNumber()
{
    const auto child = ::fork();
    if (child == 0)
        ::_exit (0);
    int status = 0;
    ::waitpid (child, &status, 0);
    return (int) child;
}

void writeLoadMarker (int pid, const juce::File& audio)
{
    const auto folder = SoundboardEngine::getLoadMarkerFolder();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("loading-" + juce::String (pid) + "-test").replaceWithText (audio.getFullPathName()));
}
} // namespace

// A pad whose load was under way when its program ended is not loaded at the next start;
// it says why, and loads when the user asks again. A load another running program has
// under way is no such sign.
TEST_F (SoundboardFixture, APadWhoseLoadACrashInterruptedWaitsForTheUser)
{
    const auto crashed = writeDc (dir, 4800, 0.1f, "crashed.wav");
    const auto elsewhere = writeDc (dir, 4800, 0.2f, "elsewhere.wav");
    appData.write ("soundboard.json", "[{\"path\":" + juce::JSON::toString (crashed.getFullPathName()) + "},{\"path\":"
                                          + juce::JSON::toString (elsewhere.getFullPathName()) + "}]");
    writeLoadMarker (deadProcessNumber(), crashed);
    writeLoadMarker ((int) ::getpid(), elsewhere);

    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE ("start " + juce::String (start));
        auto engine = makeEngine();
        const auto status = engine->getPadStatus (0);
        EXPECT_EQ (status.state, SoundboardEngine::PadStatus::State::unreadable);
        EXPECT_EQ (status.problem, PadLoadProblem::interrupted);
        EXPECT_EQ (status.filePath, crashed.getFullPathName());
        EXPECT_FALSE (engine->hasPadFile (0));
        EXPECT_TRUE (engine->hasPadFile (1));
    }

    {
        auto engine = makeEngine();
        const auto ticket = engine->retryPadFile (0);
        ASSERT_NE (ticket, 0u);
        ASSERT_TRUE (engine->waitForPendingLoads());
        EXPECT_TRUE (engine->hasPadFile (0));
        EXPECT_EQ (engine->getPadStatus (0).problem, PadLoadProblem::none);
    }
    // Once retried it loads at every start again, and no marker is left behind.
    auto engine = makeEngine();
    EXPECT_TRUE (engine->hasPadFile (0));
    engine.reset();
    EXPECT_EQ (SoundboardEngine::getLoadMarkerFolder().findChildFiles (juce::File::findFiles, false, "loading-*").size(), 1)
        << "only the marker of the program still running stays";

    // Clearing the pad instead of retrying leaves no record behind either.
    writeLoadMarker (deadProcessNumber(), crashed);
    engine = makeEngine();
    EXPECT_EQ (engine->getPadStatus (0).problem, PadLoadProblem::interrupted);
    engine->clearPad (0);
    EXPECT_TRUE (SoundboardEngine::getLoadMarkerFolder().findChildFiles (juce::File::findFiles, false, "interrupted-*").isEmpty());
}

// An MP3 followed by 45 MB of zeros (a sparse file): FFmpeg searches the zeros for frames
// for seconds. Meanwhile the other pads load, and the engine goes away at once.
TEST_F (SoundboardFixture, ASlowFileHoldsNeitherTheOtherPadsNorTheEngine)
{
    juce::MemoryBlock mp3;
    ASSERT_TRUE (juce::File (VORLAN_TEST_FIXTURES_DIR).getChildFile ("sine440-44k1-mono.mp3").loadFileAsData (mp3));
    const auto slow = dir.getChildFile ("slow.mp3");
    slow.replaceWithData (mp3.getData(), mp3.getSize());
    ASSERT_EQ (::truncate (slow.getFullPathName().toRawUTF8(), (off_t) (45 << 20)), 0);

    auto engine = makeEngine();
    const auto slowTicket = engine->loadFileIntoPad (0, slow);
    for (int pad = 1; pad < 4; ++pad)
        ASSERT_TRUE (engine->loadFileIntoPadAndWait (pad, writeDc (dir, 4800, 0.1f, "pad" + juce::String (pad) + ".wav"), 10000));
    EXPECT_TRUE (engine->isLoadPending (slowTicket)) << "the slow file finished first: the case shows nothing";

    // The decoder program is stopped with the load: the engine does not wait for it.
    const auto start = std::chrono::steady_clock::now();
    engine.reset();
    EXPECT_LT (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_TRUE (SoundboardEngine::getLoadMarkerFolder().findChildFiles (juce::File::findFiles, false, "loading-*").isEmpty());
}

// A FLAC followed by 512 MB of zeros (a sparse file) makes Debian's FFmpeg abort. The decoder
// program takes the abort: the engine, the host and the pad's sound live on, and the pad says
// why the file was refused.
TEST_F (SoundboardFixture, AFileOnWhichFfmpegAbortsCostsOnlyTheDecoder)
{
    auto engine = makeEngine();
    ASSERT_TRUE (engine->loadFileIntoPadAndWait (0, writeDc (dir, 4800, 0.1f)));

    juce::FlacAudioFormat flac;
    const auto file = writeAudio (dir.getChildFile ("then-zeros.flac"), flac, vt::sine (440.0, 0.5f, 48000.0, 48000 * 5), 48000.0);
    ASSERT_TRUE (file.existsAsFile());
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) (file.getSize() + ((juce::int64) 512 << 20))), 0);

    const bool loaded = engine->loadFileIntoPadAndWait (0, file);
    const auto status = engine->getPadStatus (0);
    if (! loaded)
    {
        // Where FFmpeg is mended it may play the audio before the zeros instead.
        EXPECT_EQ (status.refusedProblem, PadLoadProblem::decoderFailed) << status.refusedDetail;
        EXPECT_TRUE (status.refusedDetail.contains ("signal")) << status.refusedDetail;
        EXPECT_EQ (status.filePath, dir.getChildFile ("dc.wav").getFullPathName());
        EXPECT_TRUE (engine->hasPadFile (0));
    }
}
