/*
 * Keeps one standalone-type processor alive in a temporary data folder and lets fuzz targets plant
 * files, reset parameters and push noise through it. The first call that needs the fixture builds
 * it through get(), and later calls share it, so audio state carries over between inputs.
 */
#include "fuzz/FuzzEngine.h"
#include "control/SafeFile.h"
#include "platform/UserFolders.h"
#include "control/AppDataFolder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace FuzzEngine
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

struct Fixture
{
    Fixture()
    {
        base = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorlan-fuzz-", "");
        base.createDirectory();
        // Has to be in place before the processor is built, as its constructor already reads the
        // user settings.
        UserFolders::setApplicationDataBaseOverride (base);
        AppDataFolder::getFolder().createDirectory();

        // The AudioProcessor base constructor picks this type up, which makes processPiece take
        // its standalone branches. It is set back afterwards so that later processors are not
        // affected.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<VorlanAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        processor->getStateInformation (defaultState);

        buffer.setSize (2, blockSize);
    }

    ~Fixture()
    {
        processor->releaseResources();
        processor.reset();
        UserFolders::clearApplicationDataBaseOverride();
        base.deleteRecursively();
    }

    // Declared first, so it is destroyed last and JUCE outlives the other members.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File base;
    std::unique_ptr<VorlanAudioProcessor> processor;
    juce::MemoryBlock defaultState;
    juce::AudioBuffer<float> buffer;
    juce::Random random { 1 };
};

Fixture* fixture = nullptr;

Fixture& get()
{
    if (fixture == nullptr)
    {
        fixture = new Fixture();
        // Taken down before libFuzzer's own exit handling, so that JUCE's singletons and
        // the processor's threads are gone when the process ends.
        std::atexit ([] { delete fixture; fixture = nullptr; });
    }
    return *fixture;
}
} // namespace

VorlanAudioProcessor& processor() { return *get().processor; }
juce::File baseFolder()           { return get().base; }

juce::File appFile (const juce::String& name)
{
    get();
    return AppDataFolder::getFile (name);
}

void forgetKeptFiles()
{
    SafeFile::takeNotices();
    for (const auto& kept : AppDataFolder::getFolder().findChildFiles (juce::File::findFiles, false, "*.corrupt-*"))
        kept.deleteFile();
}

void writeAppFile (const juce::String& name, const uint8_t* data, size_t size)
{
    forgetKeptFiles();
    appFile (name).replaceWithData (data, size);
}

void resetParameters()
{
    auto& f = get();
    // Restores the parameters only; files and filter states stay.
    f.processor->setStateInformation (f.defaultState.getData(), (int) f.defaultState.getSize());
}

void processBlocks (int numBlocks, const juce::MidiBuffer& firstBlockMidi)
{
    auto& f = get();
    for (int b = 0; b < numBlocks; ++b)
    {
        // The noise lies between -0.05 and 0.05 and is refilled each time, since processBlock
        // overwrites the buffer.
        for (int ch = 0; ch < f.buffer.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                f.buffer.setSample (ch, i, 0.1f * (f.random.nextFloat() - 0.5f));

        juce::MidiBuffer midi;
        if (b == 0)
            midi = firstBlockMidi;
        f.processor->processBlock (f.buffer, midi);

        for (int ch = 0; ch < f.buffer.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (f.buffer.getSample (ch, i)))
                {
                    std::fprintf (stderr, "output not finite at block %d, channel %d, sample %d\n", b, ch, i);
                    // Aborting makes libFuzzer record the input as a crash.
                    std::abort();
                }
    }
}
} // namespace FuzzEngine
