// Builds the plug-in's editor and its settings window in this process, as the plug-in
// does, and prints where the controls an end-to-end test drives lie. A host sees the
// plug-in's editor only as a foreign window, so the hosting test asks this program where
// to point the mouse instead of hard-coding the layout.
//
// Output, one control per line: "<name> <x> <y> <width> <height>", editor controls
// relative to the editor's top-left corner, settings window controls relative to the
// settings window's; and "settingsTitle <title>". The mute key's right-click popup is
// opened with the editor where the hosting test shows it (at 20, 20 on the display), and
// its "MIDI Learn" key is given relative to the editor too.

#include "editor/CallOutBoxes.h"
#include "controls/ComponentProperties.h"
#include "editor/EditorTestSupport.h"
#include "editor/PeerMouse.h"
#include "controls/RightClickPopupContent.h"
#include "editor/VorlanAudioProcessorEditor.h"
#include "engine/ParameterIDs.h"
#include "processor/VorlanAudioProcessor.h"
#include "panels/SettingsWindow.h"
#include "platform/UserFolders.h"

#include <iostream>

void prepareXForTests();

namespace
{
void print (const char* name, juce::Rectangle<int> r)
{
    std::cout << name << ' ' << r.getX() << ' ' << r.getY() << ' ' << r.getWidth() << ' ' << r.getHeight() << std::endl;
}

juce::Slider* findSliderFor (juce::Component& root, const juce::String& paramID)
{
    for (auto* child : root.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            if (getMacroParamIDs (*slider).contains (paramID))
                return slider;

        if (auto* found = findSliderFor (*child, paramID))
            return found;
    }
    return nullptr;
}


int probe()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<VorlanAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    auto* shell = dynamic_cast<VorlanAudioProcessorEditor*> (editor.get());
    if (shell == nullptr)
        return 1;

    auto* outputKnob = findSliderFor (*shell, ParameterIDs::globalOutputGainDb);
    if (outputKnob == nullptr)
        return 1;
    print ("outputKnob", shell->getLocalArea (outputKnob, outputKnob->getLocalBounds()));

    auto& mute = shell->getMainView().getBottomBar().muteButton;
    const auto muteArea = shell->getLocalArea (&mute, mute.getLocalBounds());
    print ("muteButton", muteArea);
    {
        shell->setTopLeftPosition (20, 20);
        et::PeerMouse mouse (*shell);
        mouse.click (muteArea.getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
        et::runMessageLoopFor (300);
        auto* popup = et::openPopup<RightClickPopupContent>();
        if (popup == nullptr)
            return 1;
        print ("midiLearnButton", popup->getMidiButton().getScreenBounds() - shell->getScreenPosition());
        et::closeCallOutBoxes();
    }

    auto& settingsButton = shell->getMainView().getTopBar().settingsButton;
    print ("settingsButton", shell->getLocalArea (&settingsButton, settingsButton.getLocalBounds()));

    settingsButton.triggerClick();
    et::runMessageLoopFor (200);
    auto* window = et::findOnDesktop<SettingsWindow>();
    if (window == nullptr)
        return 1;

    auto& general = window->getContent().getGeneralPage();
    const auto origin = window->getScreenPosition();
    std::cout << "settingsTitle " << window->getName() << std::endl;
    print ("settingsWindow", window->getLocalBounds());
    print ("studioToggle", general.studioModeToggle.getScreenBounds() - origin);
    print ("hotkeysToggle", general.hotkeysToggle.getScreenBounds() - origin);

    SettingsWindow::closeAllFor (*processor);
    processor->editorBeingDeleted (editor.get());
    editor.reset();
    processor.reset();
    et::runMessageLoopFor (50);
    return 0;
}
} // namespace

int main()
{
    prepareXForTests();

    // Nothing this program does may reach the user's own settings.
    const auto appData = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("vorlan-editor-probe", {}, false);
    appData.createDirectory();
    UserFolders::setApplicationDataBaseOverride (appData);

    int result = 1;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        result = probe();
    }

    UserFolders::clearApplicationDataBaseOverride();
    appData.deleteRecursively();
    if (result != 0)
        std::cout << "probe FAILED: a control was not found" << std::endl;
    return result;
}
