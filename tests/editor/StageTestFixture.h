#pragma once

#include "MacroTestFixture.h"
#include "control/SoundboardEngine.h"
#include "controls/HoverInfoTarget.h"

#include <gtest/gtest.h>

namespace et
{
/** Remembers the last hover text it was shown. */
struct RecordingHoverTarget : HoverInfoTarget
{
    void showHoverInfo (const juce::String& text) override { shown = text; }
    void clearHoverInfo() override { shown.clear(); }
    juce::String shown;
};

/** The real processor and its engines over clean binding and soundboard files, with a
    folder of small audio files that the tests write. */
class SoundboardUiTest : public MacroUiTest
{
protected:
    void SetUp() override
    {
        SoundboardEngine::getStateFile().deleteFile();
        MacroUiTest::SetUp();
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("vorlan-pad-files", {}, false);
        folder.createDirectory();
    }

    void TearDown() override
    {
        MacroUiTest::TearDown();
        SoundboardEngine::getStateFile().deleteFile();
        folder.deleteRecursively();
    }

    SoundboardEngine& soundboard() { return processor->getSoundboardEngine(); }

    /** A stereo sine file in the given format ("wav", "aiff", "flac"). */
    juce::File writeAudio (const juce::String& fileName, double seconds = 0.5)
    {
        const auto file = folder.getChildFile (fileName);
        std::unique_ptr<juce::AudioFormat> format;
        const auto ext = file.getFileExtension().toLowerCase();
        if (ext == ".aiff" || ext == ".aif")
            format = std::make_unique<juce::AiffAudioFormat>();
        else if (ext == ".flac")
            format = std::make_unique<juce::FlacAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();

        const double rate = 48000.0;
        const int n = (int) (seconds * rate);
        juce::AudioBuffer<float> buffer (2, n);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.25f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * (float) i / (float) rate));

        auto stream = file.createOutputStream();
        EXPECT_NE (stream, nullptr);
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate, 2, 16, {}, 0));
        EXPECT_NE (writer, nullptr);
        if (writer != nullptr)
        {
            stream.release(); // the writer owns it now
            writer->writeFromAudioSampleBuffer (buffer, 0, n);
        }
        return file;
    }

    /** A file that has an audio extension but holds no audio. */
    juce::File writeJunk (const juce::String& fileName)
    {
        const auto file = folder.getChildFile (fileName);
        file.replaceWithText ("this is not audio at all");
        return file;
    }

    /** Lets the engine play a few blocks, as the audio thread would. */
    void playBlocks (int blocks)
    {
        soundboard().prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            soundboard().mixInto (buffer);
        }
    }

    juce::File folder;
};
} // namespace et
