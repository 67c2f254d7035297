#include "editor/SettingsWindowLauncher.h"

// Stand-in until the settings window lands: the top bar's settings key opens nothing yet.
void openSettingsWindow (VorlanAudioProcessor&) {}
