// Fuzzes the plug-in state block: the bytes go to setStateInformation as a host would
// hand them over, the restored state is played, and a restored state must save the same
// bytes twice in a row.

#include "fuzz/FuzzEngine.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzEngine::processor();
    FuzzEngine::resetParameters();

    processor.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    FuzzEngine::processBlocks (4);

    juce::MemoryBlock first, second;
    processor.getStateInformation (first);
    processor.setStateInformation (first.getData(), (int) first.getSize());
    processor.getStateInformation (second);
    if (first != second)
    {
        std::fprintf (stderr, "a restored state saves different bytes\n");
        std::abort();
    }
    return 0;
}
