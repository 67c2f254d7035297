// Fuzzes the one-value settings files: the same bytes go into each "*.settings" file the
// program reads; the values are read as the processor reads them at start and played with
// (input routing, quality mode), and the update server address goes through the check
// that decides whether it may ever be asked.

#include "fuzz/FuzzEngine.h"
#include "control/UserSettings.h"
#include "control/UpdateChecker.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzEngine::processor();

    for (auto* name : { "launchMasterPreset.settings", "qualityMode.settings", "globalHotkeys.settings",
                        "inputSource.settings", "instrumentSource.settings", "updateServer.settings" })
        FuzzEngine::writeAppFile (name, data, size);

    const int quality = UserSettings::readQualityMode();
    const int input = UserSettings::readInputSource();
    const int instrument = UserSettings::readInstrumentSource();
    if (quality < 0 || quality > 1 || input < 0 || input > 3 || instrument < 0 || instrument > 3)
    {
        std::fprintf (stderr, "a setting read outside its range: %d %d %d\n", quality, input, instrument);
        std::abort();
    }
    juce::ignoreUnused (UserSettings::readGlobalHotkeysEnabled(), UserSettings::readLaunchMasterPreset());

    // The routing the processor then works with; the quality mode is kept at real time so
    // that no studio filter is built for every input.
    processor.setInputSource (input);
    processor.setInstrumentSource (instrument);
    FuzzEngine::processBlocks (2);

    const auto server = UpdateChecker::readUpdateServer();
    juce::ignoreUnused (UpdateChecker::isRequestableAddress (server, false),
                        UpdateChecker::isRequestableAddress (server, true));
    return 0;
}
