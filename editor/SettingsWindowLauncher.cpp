#include "editor/SettingsWindowLauncher.h"

#include "processor/VorlanAudioProcessor.h"
#include "panels/SettingsWindow.h"

#include <map>

void openSettingsWindow (VorlanAudioProcessor& processor)
{
    // One window per processor. The holder empties itself when its window is deleted (the
    // window closes with the processor's editor), so a stale entry only means "none open".
    static std::map<const VorlanAudioProcessor*, SettingsWindow::Holder> holders;
    auto& holder = holders[&processor];
    SettingsWindow::showOrBringToFront (processor.getValueTreeState(), processor.getSoundboardEngine(), processor, holder);
}
