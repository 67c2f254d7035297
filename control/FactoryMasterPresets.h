#pragma once

#include "control/MasterPreset.h"

#include <vector>

/** The 49 factory master presets, built once on first use and never changed.
    The same object on every call; safe to call first from any thread. */
const std::vector<MasterPreset>& getFactoryMasterPresets();

/** Builds the table (getFactoryMasterPresets keeps the result). */
std::vector<MasterPreset> buildFactoryMasterPresets();
