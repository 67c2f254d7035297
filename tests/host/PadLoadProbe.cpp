// Hosts the built VST3 bundle with pads whose files are hostile, as a host would, for
// scripts/measure-pad-loads.sh (run it under /usr/bin/time for the peak memory):
//   vorlan_pad_load_probe <VORLAN.vst3> <seconds>
//     makes an instance (it loads the pads named in $HOME's soundboard.json), plays blocks
//     for the given seconds, then destroys it and prints how long each step took.
//   vorlan_pad_load_probe --make <kind> <file>
//     writes one of the audio files the hostile cases start from (see makeFile).

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

namespace
{
double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** kind: "flac-<rate>-<seconds>" (stereo silence) or "wav-<rate>-<seconds>" (stereo tone). */
int makeFile (const juce::String& kind, const juce::File& file)
{
    const auto parts = juce::StringArray::fromTokens (kind, "-", {});
    if (parts.size() != 3)
        return 2;
    const double rate = parts[1].getDoubleValue();
    const auto frames = (juce::int64) (rate * parts[2].getDoubleValue());
    std::unique_ptr<juce::AudioFormat> format;
    if (parts[0] == "flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    file.deleteFile();
    auto out = file.createOutputStream();
    if (out == nullptr)
        return 1;
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (out.get(), rate, 2, 16, {}, 0));
    if (writer == nullptr)
    {
        std::cerr << "no writer for " << kind << std::endl;
        return 1;
    }
    out.release();
    juce::AudioBuffer<float> block (2, 65536);
    block.clear();
    const bool tone = parts[0] != "flac";
    for (juce::int64 done = 0; done < frames;)
    {
        const int n = (int) juce::jmin ((juce::int64) block.getNumSamples(), frames - done);
        if (tone)
            for (int i = 0; i < n; ++i)
                block.setSample (0, i, 0.25f * (float) std::sin ((double) (done + i) * 0.05));
        writer->writeFromAudioSampleBuffer (block, 0, n);
        done += n;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 4 && juce::String (argv[1]) == "--make")
        return makeFile (argv[2], juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));
    if (argc != 3)
    {
        std::cout << "usage: vorlan_pad_load_probe <VORLAN.vst3> <seconds> | --make <kind> <file>" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::error_code ec;
    const juce::File bundle { juce::String (std::filesystem::weakly_canonical (argv[1], ec).string()) };
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    juce::OwnedArray<juce::PluginDescription> found;
    for (int i = 0; i < formats.getNumFormats(); ++i)
        if (auto* vst3 = dynamic_cast<juce::VST3PluginFormat*> (formats.getFormat (i)))
            vst3->findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        std::cout << "no plug-in in " << bundle.getFullPathName() << std::endl;
        return 1;
    }

    auto start = std::chrono::steady_clock::now();
    juce::String error;
    auto instance = formats.createPluginInstance (*found[0], 48000.0, 512, error);
    if (instance == nullptr)
    {
        std::cout << "no instance: " << error << std::endl;
        return 1;
    }
    instance->prepareToPlay (48000.0, 512);
    std::cout << "created in " << secondsSince (start) << " s" << std::endl;

    // Plays as a host does, in real time, while the pads load.
    const double seconds = juce::String (argv[2]).getDoubleValue();
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    start = std::chrono::steady_clock::now();
    double worstBlock = 0.0;
    while (secondsSince (start) < seconds)
    {
        buffer.clear();
        const auto blockStart = std::chrono::steady_clock::now();
        instance->processBlock (buffer, midi);
        worstBlock = juce::jmax (worstBlock, secondsSince (blockStart));
        std::this_thread::sleep_for (std::chrono::microseconds (10667));
    }
    std::cout << "played " << seconds << " s; longest block " << worstBlock * 1000.0 << " ms" << std::endl;

    start = std::chrono::steady_clock::now();
    instance->releaseResources();
    instance.reset();
    std::cout << "destroyed in " << secondsSince (start) << " s" << std::endl;

    // This process's own peak (time -v reports the larger of it and the decoder program's).
    juce::StringArray status;
    status.addLines (juce::File ("/proc/self/status").loadFileAsString());
    for (const auto& line : status)
        if (line.startsWith ("VmHWM:"))
            std::cout << "host peak " << line.fromFirstOccurrenceOf (":", false, false).trim() << std::endl;
    return 0;
}
