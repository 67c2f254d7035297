#include "control/FactoryMasterPresets.h"
#include "control/MasterPresetParameters.h"
#include "engine/ParameterTable.h"

namespace
{
/** Appends one entry: one value per master parameter in list order, except the reverb
    switch (always on), the post-atmosphere placement and the motion bus mix (always off). */
void add (std::vector<MasterPreset>& table, const char* category, const char* name,
          int controlIndex, int characterIndex, int atmosphereIndex, int powerIndex,
          float compressorMacro, float colorAmount, float deesserAmount, float deesserFreq, float controlGain,
          float lowGain, float midGain, float highGain, float lowCut, float highCut, float characterGain,
          float airGain, bool airVintage,
          float reverbAmount, float reverbDecay, float atmosphereGain, float atmosphereLowCut, float atmosphereHighCut,
          float reverbDucking, float delayAmount, int delayRate, bool delayStereo, bool delayOn, float delayDucking,
          float powerAmount, float powerGain, float powerIntensity, float motionAmount, float motionIntensity)
{
    MasterPreset preset;
    preset.name = name;
    preset.category = category;
    preset.controlPresetIndex = controlIndex;
    preset.characterPresetIndex = characterIndex;
    preset.atmospherePresetIndex = atmosphereIndex;
    preset.powerPresetIndex = powerIndex;

    const float values[] = {
        compressorMacro, colorAmount, deesserAmount, deesserFreq, controlGain,
        lowGain, midGain, highGain, lowCut, highCut, characterGain, airGain, airVintage ? 1.0f : 0.0f,
        reverbAmount, reverbDecay, 1.0f, atmosphereGain, atmosphereLowCut, atmosphereHighCut, reverbDucking,
        delayAmount, (float) delayRate, delayStereo ? 1.0f : 0.0f, delayOn ? 1.0f : 0.0f, delayDucking,
        powerAmount, 0.0f, powerGain, powerIntensity,
        motionAmount, motionIntensity, 0.0f
    };

    const auto& ids = MasterPresetParameters::getMasterPresetParameterIDs();
    static_assert (std::size (values) == ParameterTable::numMasterPresetParameters(),
                   "one value per master preset slot of the parameter table");
    for (size_t i = 0; i < ids.size(); ++i)
        preset.values.push_back ({ ids[i], values[i] });

    table.push_back (preset);
}
} // namespace

std::vector<MasterPreset> buildFactoryMasterPresets()
{
    std::vector<MasterPreset> table;
    table.reserve (49);

    // Power indices 6, 7 and 8 lie past the power panel's list: applying such an entry
    // selects no power module preset and leaves the power type as it is.
    add (table, "Core", "Natural", 0, 0, 0, 0,
         24.0f, 100.0f, 15.0f, 5200.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.22f, 1.0f, 0.0f, 10.0f, true, 12.0f, 1.4f, 0.0f, 0.41f, 0.88f, 20.0f, 0.0f, 2, false, false, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Core", "Clean", 0, 1, 0, 0,
         13.0f, 100.0f, 15.0f, 5400.0f, 0.0f, -0.5f, 0.0f, 1.0f, 0.22f, 1.0f, 0.0f, 15.0f, false, 8.0f, 1.0f, 0.0f, 0.41f, 0.9f, 20.0f, 0.0f, 2, false, false, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Core", "Warm", 2, 5, 1, 5,
         35.0f, 100.0f, 20.0f, 5000.0f, 0.0f, 2.0f, 1.0f, -1.0f, 0.2f, 0.92f, 0.0f, 5.0f, true, 14.0f, 1.6f, 0.0f, 0.38f, 0.85f, 20.0f, 0.0f, 2, false, false, 0.0f, 12.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Core", "Bright", 1, 6, 6, 8,
         40.0f, 100.0f, 25.0f, 5800.0f, 0.0f, -1.0f, 0.5f, 4.0f, 0.24f, 1.0f, 0.0f, 40.0f, false, 12.0f, 1.2f, 0.0f, 0.4f, 0.95f, 25.0f, 5.0f, 2, false, true, 20.0f, 5.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Core", "Smooth", 2, 1, 3, 0,
         38.0f, 100.0f, 25.0f, 5000.0f, 0.0f, 1.0f, 0.5f, -0.5f, 0.2f, 0.95f, 0.0f, 10.0f, true, 16.0f, 1.8f, 0.0f, 0.38f, 0.88f, 20.0f, 0.0f, 2, false, false, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Core", "Crisp", 1, 2, 0, 0,
         42.0f, 100.0f, 25.0f, 5800.0f, 0.0f, -1.0f, 0.5f, 3.0f, 0.25f, 1.0f, 0.0f, 30.0f, false, 8.0f, 1.0f, 0.0f, 0.42f, 0.95f, 20.0f, 0.0f, 2, false, false, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Core", "Airy", 0, 1, 6, 8,
         28.0f, 100.0f, 25.0f, 6000.0f, 0.0f, -1.0f, 0.0f, 3.0f, 0.24f, 1.0f, 0.0f, 50.0f, false, 20.0f, 2.2f, 0.0f, 0.4f, 1.0f, 20.0f, 5.0f, 2, true, true, 15.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Core", "Punchy", 1, 3, 2, 4,
         65.0f, 100.0f, 25.0f, 5400.0f, 0.0f, 1.0f, 2.0f, 1.5f, 0.24f, 1.0f, 0.0f, 15.0f, false, 8.0f, 0.9f, 0.0f, 0.42f, 0.9f, 25.0f, 0.0f, 3, false, false, 0.0f, 15.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Core", "Powerful", 5, 5, 9, 4,
         80.0f, 100.0f, 30.0f, 5600.0f, 1.0f, 1.5f, 2.0f, 2.5f, 0.23f, 1.0f, 0.0f, 20.0f, false, 12.0f, 1.4f, 0.0f, 0.4f, 0.92f, 25.0f, 5.0f, 3, false, true, 20.0f, 20.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Core", "Intimate", 6, 0, 12, 0,
         30.0f, 100.0f, 20.0f, 5000.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.18f, 0.9f, 0.0f, 5.0f, true, 6.0f, 0.8f, 0.0f, 0.38f, 0.85f, 15.0f, 0.0f, 2, false, false, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Pop", 1, 6, 7, 8,
         70.0f, 100.0f, 30.0f, 5800.0f, 0.0f, -1.0f, 1.0f, 2.5f, 0.23f, 1.0f, 0.0f, 45.0f, false, 15.0f, 1.2f, 0.0f, 0.39f, 0.93f, 30.0f, 15.0f, 2, true, true, 25.0f, 15.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "R&B", 3, 5, 8, 5,
         55.0f, 100.0f, 25.0f, 5400.0f, 0.0f, 2.0f, 1.0f, 1.5f, 0.21f, 0.95f, 0.0f, 25.0f, true, 20.0f, 2.0f, 0.0f, 0.36f, 0.9f, 25.0f, 10.0f, 1, true, true, 20.0f, 10.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Soul", 2, 5, 1, 5,
         45.0f, 100.0f, 20.0f, 5200.0f, 0.0f, 2.0f, 1.5f, 0.5f, 0.2f, 0.93f, 0.0f, 15.0f, true, 18.0f, 1.8f, 0.0f, 0.36f, 0.88f, 20.0f, 5.0f, 1, false, true, 15.0f, 15.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Ballad", 6, 0, 9, 0,
         35.0f, 100.0f, 20.0f, 5000.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.16f, 0.95f, 0.0f, 20.0f, true, 28.0f, 2.8f, 0.0f, 0.35f, 0.9f, 20.0f, 10.0f, 1, true, true, 20.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "OPM", 2, 5, 7, 5,
         48.0f, 100.0f, 25.0f, 5400.0f, 0.0f, 1.5f, 1.0f, 1.5f, 0.21f, 0.95f, 0.0f, 25.0f, true, 22.0f, 2.2f, 0.0f, 0.36f, 0.9f, 25.0f, 10.0f, 1, true, true, 20.0f, 10.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "P-Pop", 1, 6, 7, 8,
         70.0f, 100.0f, 30.0f, 5800.0f, 0.0f, -1.0f, 1.0f, 2.5f, 0.23f, 1.0f, 0.0f, 45.0f, false, 15.0f, 1.3f, 0.0f, 0.39f, 0.93f, 30.0f, 15.0f, 2, true, true, 25.0f, 15.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Worship", 0, 0, 13, 0,
         29.0f, 100.0f, 20.0f, 5000.0f, 0.0f, 1.5f, 0.0f, 1.0f, 0.18f, 1.0f, 0.0f, 20.0f, false, 35.0f, 3.2f, 0.0f, 0.38f, 0.88f, 15.0f, 10.0f, 1, true, true, 15.0f, 5.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Rock", 3, 3, 4, 4,
         75.0f, 100.0f, 30.0f, 5600.0f, 0.0f, 0.5f, 2.5f, 2.0f, 0.25f, 0.95f, 0.0f, 10.0f, false, 10.0f, 1.2f, 0.0f, 0.42f, 0.88f, 25.0f, 5.0f, 3, false, true, 20.0f, 30.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Country", 2, 0, 10, 5,
         40.0f, 100.0f, 25.0f, 5400.0f, 0.0f, 0.0f, 1.0f, 2.0f, 0.22f, 0.97f, 0.0f, 20.0f, true, 14.0f, 1.4f, 0.0f, 0.4f, 0.9f, 20.0f, 8.0f, 2, false, true, 15.0f, 10.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Hip-Hop", 4, 3, 0, 4,
         85.0f, 100.0f, 30.0f, 5600.0f, 0.0f, 2.0f, 1.0f, 3.0f, 0.24f, 1.0f, 0.0f, 25.0f, false, 4.0f, 0.6f, 0.0f, 0.45f, 0.85f, 15.0f, 0.0f, 3, false, false, 0.0f, 20.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Rap", 4, 3, 0, 4,
         90.0f, 100.0f, 35.0f, 5800.0f, 0.0f, 1.5f, 1.5f, 3.5f, 0.25f, 1.0f, 0.0f, 20.0f, false, 4.0f, 0.6f, 0.0f, 0.45f, 0.85f, 15.0f, 0.0f, 3, false, false, 0.0f, 20.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Trap", 5, 3, 5, 7,
         100.0f, 100.0f, 35.0f, 6000.0f, 0.0f, 3.0f, 0.5f, 4.5f, 0.26f, 1.0f, 0.0f, 35.0f, false, 10.0f, 1.0f, 0.0f, 0.42f, 0.9f, 25.0f, 20.0f, 3, true, true, 30.0f, 25.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "K-Pop", 1, 6, 7, 8,
         72.0f, 100.0f, 30.0f, 5800.0f, 0.0f, -1.5f, 1.0f, 3.5f, 0.24f, 1.0f, 0.0f, 50.0f, false, 14.0f, 1.1f, 0.0f, 0.4f, 0.95f, 30.0f, 12.0f, 3, true, true, 25.0f, 15.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Acoustic", 0, 1, 10, 0,
         30.0f, 100.0f, 20.0f, 5200.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.2f, 0.97f, 0.0f, 15.0f, true, 16.0f, 1.6f, 0.0f, 0.38f, 0.9f, 20.0f, 0.0f, 2, false, false, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Jazz", 2, 5, 1, 5,
         35.0f, 100.0f, 20.0f, 5000.0f, 0.0f, 1.5f, 1.0f, -1.0f, 0.19f, 0.9f, 0.0f, 5.0f, true, 18.0f, 1.8f, 0.0f, 0.36f, 0.86f, 20.0f, 5.0f, 1, false, true, 10.0f, 10.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Gospel", 5, 5, 13, 5,
         60.0f, 100.0f, 30.0f, 5600.0f, 0.0f, 1.0f, 1.5f, 2.0f, 0.21f, 0.97f, 0.0f, 25.0f, false, 30.0f, 3.0f, 0.0f, 0.34f, 0.9f, 20.0f, 10.0f, 1, true, true, 20.0f, 10.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Reggae", 2, 5, 4, 6,
         50.0f, 100.0f, 25.0f, 5200.0f, 0.0f, 2.5f, 1.0f, 0.0f, 0.2f, 0.92f, 0.0f, 10.0f, true, 12.0f, 1.2f, 0.0f, 0.4f, 0.88f, 25.0f, 20.0f, 1, true, true, 25.0f, 10.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Afrobeats", 3, 3, 2, 4,
         62.0f, 100.0f, 30.0f, 5600.0f, 0.0f, 1.5f, 1.5f, 2.5f, 0.23f, 1.0f, 0.0f, 30.0f, false, 12.0f, 1.2f, 0.0f, 0.4f, 0.92f, 25.0f, 15.0f, 3, true, true, 25.0f, 15.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "Latin Pop", 1, 6, 7, 8,
         68.0f, 100.0f, 30.0f, 5800.0f, 0.0f, -0.5f, 1.0f, 3.0f, 0.23f, 1.0f, 0.0f, 40.0f, false, 16.0f, 1.4f, 0.0f, 0.39f, 0.95f, 30.0f, 15.0f, 2, true, true, 25.0f, 12.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Genres", "EDM", 3, 6, 5, 7,
         88.0f, 100.0f, 35.0f, 6000.0f, 0.0f, -2.0f, 1.0f, 5.0f, 0.27f, 1.0f, 0.0f, 50.0f, false, 25.0f, 2.5f, 0.0f, 0.43f, 1.0f, 30.0f, 20.0f, 3, true, true, 30.0f, 20.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Performance", "Live", 0, 0, 1, 0,
         45.0f, 100.0f, 25.0f, 5400.0f, 0.0f, 0.0f, 1.0f, 1.5f, 0.24f, 0.95f, 0.0f, 15.0f, false, 10.0f, 1.0f, 0.0f, 0.42f, 0.9f, 20.0f, 0.0f, 2, false, false, 0.0f, 5.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Performance", "Stage", 0, 0, 9, 2,
         55.0f, 100.0f, 30.0f, 5600.0f, 0.0f, 0.5f, 1.5f, 2.0f, 0.25f, 0.95f, 0.0f, 20.0f, false, 14.0f, 1.4f, 0.0f, 0.42f, 0.9f, 25.0f, 5.0f, 2, false, true, 20.0f, 15.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Performance", "Livestream", 4, 2, 0, 0,
         60.0f, 100.0f, 30.0f, 5400.0f, 0.0f, 1.0f, 1.0f, 1.5f, 0.24f, 0.97f, 0.0f, 20.0f, false, 5.0f, 0.7f, 0.0f, 0.44f, 0.88f, 20.0f, 0.0f, 2, false, false, 0.0f, 5.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Performance", "Karaoke", 3, 5, 7, 5,
         50.0f, 100.0f, 25.0f, 5400.0f, 0.0f, 1.0f, 1.0f, 1.5f, 0.21f, 0.95f, 0.0f, 25.0f, true, 24.0f, 2.2f, 0.0f, 0.36f, 0.9f, 25.0f, 10.0f, 1, true, true, 20.0f, 10.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Performance", "Busking", 0, 0, 0, 0,
         40.0f, 100.0f, 20.0f, 5200.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.24f, 0.93f, 0.0f, 10.0f, false, 6.0f, 0.8f, 0.0f, 0.43f, 0.88f, 20.0f, 0.0f, 2, false, false, 0.0f, 5.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Performance", "Broadcast", 4, 1, 0, 0,
         70.0f, 100.0f, 30.0f, 5400.0f, 0.0f, 2.0f, 1.0f, 1.5f, 0.25f, 0.97f, 0.0f, 15.0f, false, 4.0f, 0.6f, 0.0f, 0.45f, 0.85f, 15.0f, 0.0f, 2, false, false, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Performance", "Radio", 1, 6, 0, 0,
         75.0f, 100.0f, 30.0f, 5800.0f, 0.0f, 0.0f, 2.0f, 3.0f, 0.26f, 0.93f, 0.0f, 30.0f, false, 6.0f, 0.8f, 0.0f, 0.44f, 0.88f, 20.0f, 0.0f, 2, false, false, 0.0f, 10.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Performance", "Concert", 0, 0, 13, 2,
         50.0f, 100.0f, 25.0f, 5400.0f, 0.0f, 0.5f, 1.0f, 2.0f, 0.23f, 0.97f, 0.0f, 20.0f, false, 30.0f, 2.8f, 0.0f, 0.36f, 0.93f, 20.0f, 10.0f, 1, true, true, 20.0f, 10.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Character", "Vintage", 2, 5, 11, 3,
         45.0f, 100.0f, 20.0f, 5000.0f, 0.0f, 1.5f, 1.5f, -2.0f, 0.21f, 0.85f, 0.0f, 0.0f, true, 16.0f, 1.6f, 0.0f, 0.38f, 0.8f, 20.0f, 10.0f, 1, false, true, 15.0f, 25.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Character", "Modern", 1, 6, 6, 8,
         60.0f, 100.0f, 30.0f, 5800.0f, 0.0f, -1.0f, 0.5f, 4.0f, 0.24f, 1.0f, 0.0f, 45.0f, false, 12.0f, 1.2f, 0.0f, 0.4f, 0.96f, 25.0f, 10.0f, 3, true, true, 25.0f, 10.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Character", "Dark", 3, 5, 4, 4,
         55.0f, 100.0f, 20.0f, 4800.0f, 0.0f, 3.0f, 1.0f, -3.0f, 0.2f, 0.82f, 0.0f, 0.0f, true, 20.0f, 2.0f, 0.0f, 0.36f, 0.8f, 20.0f, 5.0f, 1, false, true, 15.0f, 20.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Character", "Retro", 5, 5, 11, 3,
         70.0f, 100.0f, 25.0f, 5000.0f, 0.0f, 1.0f, 2.0f, -1.5f, 0.22f, 0.8f, 0.0f, 0.0f, true, 14.0f, 1.4f, 0.0f, 0.4f, 0.78f, 20.0f, 15.0f, 2, false, true, 20.0f, 30.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Character", "Lo-Fi", 2, 5, 12, 1,
         27.0f, 100.0f, 15.0f, 4800.0f, 0.0f, 1.5f, 0.0f, -4.0f, 0.23f, 0.77f, 0.0f, 0.0f, true, 10.0f, 1.0f, 0.0f, 0.45f, 0.75f, 20.0f, 0.0f, 2, false, false, 0.0f, 35.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Character", "Cinematic", 0, 4, 13, 7,
         40.0f, 100.0f, 25.0f, 5400.0f, 0.0f, 1.0f, 0.5f, 2.0f, 0.18f, 1.0f, 0.0f, 30.0f, false, 34.0f, 3.5f, 0.0f, 0.3f, 1.0f, 20.0f, 15.0f, 1, true, true, 20.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Character", "Aggressive", 1, 3, 0, 4,
         95.0f, 100.0f, 35.0f, 6000.0f, 0.0f, 2.0f, 2.0f, 4.0f, 0.27f, 0.97f, 0.0f, 20.0f, false, 6.0f, 0.7f, 0.0f, 0.44f, 0.88f, 20.0f, 0.0f, 3, false, false, 0.0f, 35.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Character", "Ethereal", 0, 1, 6, 8,
         25.0f, 100.0f, 25.0f, 5800.0f, 0.0f, -2.5f, 0.0f, 3.0f, 0.22f, 1.0f, 0.0f, 50.0f, false, 32.0f, 3.4f, 0.0f, 0.3f, 1.0f, 15.0f, 20.0f, 1, true, true, 15.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Character", "Radio Ready", 1, 6, 0, 0,
         78.0f, 100.0f, 30.0f, 5800.0f, 0.0f, 0.0f, 2.0f, 3.0f, 0.26f, 0.95f, 0.0f, 35.0f, false, 6.0f, 0.8f, 0.0f, 0.44f, 0.9f, 20.0f, 0.0f, 2, false, false, 0.0f, 8.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Character", "Studio Ready", 4, 2, 1, 0,
         50.0f, 100.0f, 25.0f, 5400.0f, 0.0f, 0.5f, 1.0f, 1.5f, 0.22f, 1.0f, 0.0f, 25.0f, false, 8.0f, 1.0f, 0.0f, 0.42f, 0.92f, 20.0f, 0.0f, 2, false, false, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    add (table, "Artist", "Ondrelle", 4, 3, 5, 4,
         66.0f, 65.0f, 30.0f, 5800.0f, 0.0f, -1.0f, 0.0f, 6.5f, 0.22f, 1.0f, 0.0f, 50.0f, false, 15.0f, 1.1f, 0.0f, 0.28f, 1.0f, 25.0f, 10.0f, 2, false, true, 25.0f, 30.0f, 0.0f, 50.0f, 0.0f, 0.0f);
    return table;
}

const std::vector<MasterPreset>& getFactoryMasterPresets()
{
    static const std::vector<MasterPreset> table = buildFactoryMasterPresets();
    return table;
}
