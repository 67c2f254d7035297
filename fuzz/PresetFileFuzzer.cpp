// Fuzzes the preset readers: a ".vlpreset" file, the user preset list and the favourites
// list, each read from a file holding the fuzzer's bytes.

#include "control/MasterPresetFiles.h"
#include "control/AppDataFolder.h"
#include "control/SafeFile.h"
#include "platform/UserFolders.h"

#include <cstddef>
#include <cstdint>

namespace
{
juce::File workFolder()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorlan-fuzz-", "");
        f.createDirectory();
        UserFolders::setApplicationDataBaseOverride (f);
        return f;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto base = workFolder();
    const auto appFolder = AppDataFolder::getFolder();
    appFolder.createDirectory();

    const auto write = [&] (const juce::File& f) { f.replaceWithData (data, size); };

    const auto single = base.getChildFile ("input.vlpreset");
    write (single);
    MasterPreset preset;
    if (MasterPresetFiles::readMasterPresetFile (single, preset))
    {
        // Whatever was read must survive a write and a second read.
        if (MasterPresetFiles::writeMasterPresetFile (preset, single))
        {
            MasterPreset again;
            MasterPresetFiles::readMasterPresetFile (single, again);
        }
    }

    write (MasterPresetFiles::masterPresetsFile());
    const auto presets = MasterPresetFiles::loadUserMasterPresets();
    for (const auto& p : presets)
        juce::ignoreUnused (p.toVar());

    write (MasterPresetFiles::favoritePresetsFile());
    juce::ignoreUnused (MasterPresetFiles::loadFavoritePresetNames());

    // Unusable lists were kept aside with a notice: drop them before the next input.
    SafeFile::takeNotices();
    for (const auto& kept : appFolder.findChildFiles (juce::File::findFiles, false, "*.corrupt-*"))
        kept.deleteFile();
    return 0;
}
