/*
 * Times the life of one plug-in instance: creation, an optional state restore with two saves, and
 * deletion. Each step restarts the same tick counter just before the call it measures and prints
 * the elapsed time straight after. The result is 1 when no instance could be made or the block
 * file could not be read, otherwise 0.
 */
#include "LoadProbe.h"

#include <iostream>

namespace hosttest
{
namespace
{
double millisecondsSince (juce::int64 start)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0;
}
} // namespace

int loadProbe (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc, const juce::File& blockFile)
{
    auto start = juce::Time::getHighResolutionTicks();
    juce::String error;
    auto instance = formats.createPluginInstance (desc, 48000.0, 512, error);
    std::cout << "created " << millisecondsSince (start) << " ms" << std::endl;
    if (instance == nullptr)
    {
        std::cout << "no instance: " << error << std::endl;
        return 1;
    }

    // A default-constructed File stands for "no block given" and skips both restore and saves.
    if (blockFile != juce::File())
    {
        juce::MemoryBlock block;
        if (! blockFile.loadFileAsData (block))
            return 1;

        // JUCE's VST3 host keeps the component's state as base64 text in its own XML.
        juce::XmlElement hostState ("VST3PluginState");
        hostState.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
        juce::MemoryBlock wrapped;
        juce::AudioProcessor::copyXmlToBinary (hostState, wrapped);

        // The clock restarts only here, so reading the file and encoding it as base64 do not count
        // towards the restore time.
        start = juce::Time::getHighResolutionTicks();
        instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        std::cout << "restored " << millisecondsSince (start) << " ms" << std::endl;

        for (const char* what : { "saved", "saved again" })
        {
            juce::MemoryBlock saved;
            start = juce::Time::getHighResolutionTicks();
            instance->getStateInformation (saved);
            std::cout << what << " " << millisecondsSince (start) << " ms (" << saved.getSize() << " bytes)" << std::endl;
        }
    }

    start = juce::Time::getHighResolutionTicks();
    // Resetting explicitly puts the destructor inside the timed span; left to the end of the
    // scope, it would run after the print.
    instance.reset();
    std::cout << "deleted " << millisecondsSince (start) << " ms" << std::endl;
    return 0;
}
} // namespace hosttest
