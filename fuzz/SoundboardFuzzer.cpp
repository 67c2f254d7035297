// Fuzzes "soundboard.json": the pad list is loaded by the soundboard engine (which decodes
// the files it names in the background; the harness waits for them), every pad is triggered, played, released and queried. The text
// "@WORK@" in an input stands for this process's work folder, where a few small audio files
// are written once, so seeds can name real files.

#include "fuzz/FuzzEngine.h"

namespace
{
void writeWav (const juce::File& file, double rate, int channels, int length)
{
    juce::AudioBuffer<float> samples (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            samples.setSample (ch, i, 0.25f * std::sin (0.05f * (float) (i * (ch + 1))));

    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), rate, (unsigned int) channels, 16, {}, 0));
    if (writer != nullptr)
    {
        out.release(); // the writer owns the stream now
        writer->writeFromAudioSampleBuffer (samples, 0, length);
    }
}

void writeAudioFilesOnce()
{
    static bool written = false;
    if (written)
        return;
    written = true;

    const auto base = FuzzEngine::baseFolder();
    writeWav (base.getChildFile ("mono48k.wav"), 48000.0, 1, 2400);
    writeWav (base.getChildFile ("stereo44k.wav"), 44100.0, 2, 4410);
    writeWav (base.getChildFile ("empty.wav"), 48000.0, 1, 0);
    base.getChildFile ("broken.wav").replaceWithText ("RIFF\x10\0\0\0WAVEfmt ");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzEngine::processor();
    auto& soundboard = processor.getSoundboardEngine();
    writeAudioFilesOnce();

    // Every pad empty and at its defaults, so each input is loaded onto the same board.
    for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
        if (soundboard.getPadFilePath (pad).isNotEmpty() || soundboard.getPadPlayMode (pad) != 0
            || soundboard.getPadRetriggerMode (pad) != 0 || soundboard.getPadGainDb (pad) != 0.0f)
            soundboard.clearPad (pad);

    // Valid UTF-8 gets the folder of the test sounds put in; anything else is stored as the
    // raw bytes (JUCE's string functions are only safe on valid UTF-8, and the engine's
    // reader refuses such a file anyway).
    const auto* chars = reinterpret_cast<const char*> (data);
    const int length = (int) juce::jmin (size, (size_t) 1 << 20);
    FuzzEngine::forgetKeptFiles();
    const auto file = FuzzEngine::appFile ("soundboard.json");
    if (juce::CharPointer_UTF8::isValidString (chars, length))
        file.replaceWithText (juce::String::fromUTF8 (chars, length).replace ("@WORK@", FuzzEngine::baseFolder().getFullPathName()));
    else
        file.replaceWithData (data, (size_t) length);
    soundboard.loadState();
    soundboard.waitForPendingLoads(); // the pads decode on the engine's loader thread

    for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
    {
        juce::ignoreUnused (soundboard.hasPadFile (pad), soundboard.isPadFileMissing (pad));
        soundboard.triggerPad (pad);
        soundboard.triggerPad (pad);
    }
    FuzzEngine::processBlocks (3);
    for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
    {
        juce::ignoreUnused (soundboard.getPadPlaybackProgress (pad), soundboard.getPendingTriggers (pad));
        soundboard.releasePad (pad);
    }
    FuzzEngine::processBlocks (1);

    // Stop every voice before the next input.
    for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
        if (soundboard.isPadPlaying (pad))
            soundboard.clearPad (pad);
    return 0;
}
