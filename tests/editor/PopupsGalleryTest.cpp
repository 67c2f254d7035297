#include "CallOutBoxes.h"
#include "EditorTestSupport.h"
#include "PeerMouse.h"
#include "control/AppDataFolder.h"
#include "control/MacroEngine.h"
#include "editor/ColourThemes.h"
#include "editor/PickerContent.h"
#include "editor/RightClickPopupContent.h"
#include "editor/VorlanAudioProcessorEditor.h"
#include "engine/ParameterIDs.h"
#include "panels/MacroButtonPopupContent.h"
#include "panels/SoundboardPadOptionsPanel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
class PopupsGallery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        removeFiles();
        processor = vt::makeProcessor (vt::Wrapper::standalone);
        editor.reset (dynamic_cast<VorlanAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<et::PeerMouse> (*editor);
        ASSERT_TRUE (window->valid());
    }

    void TearDown() override
    {
        et::closeCallOutBoxes();
        window.reset();
        editor.reset();
        et::dispatchPendingMessages();
        processor.reset();
        removeFiles();
    }

    static void removeFiles()
    {
        for (auto* name : { "macroNames.json", "macroLinks.json", "midiBindings.json", "hotkeyBindings.json" })
            AppDataFolder::getFile (name).deleteRecursively();
    }

    juce::Point<float> centreOf (juce::Component& c) const
    {
        return editor->getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat();
    }

    /** The editor with the open call-out boxes drawn where they stand on the screen. */
    juce::Image snapshotWithPopups()
    {
        const auto editorArea = editor->getScreenBounds();
        auto area = editorArea;
        for (auto* box : et::openCallOutBoxes())
            area = area.getUnion (box->getScreenBounds());

        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff404040));
        const auto at = [&area] (juce::Rectangle<int> r) { return r.getPosition() - area.getPosition(); };
        g.drawImageAt (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), at (editorArea).x, at (editorArea).y);
        for (auto* box : et::openCallOutBoxes())
            g.drawImageAt (box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f), at (box->getScreenBounds()).x,
                           at (box->getScreenBounds()).y);
        return image;
    }

    std::unique_ptr<VorlanAudioProcessor> processor;
    std::unique_ptr<VorlanAudioProcessorEditor> editor;
    std::unique_ptr<et::PeerMouse> window;
};

/** Lowest contrast (difference of brightness) between a label's text and what lies
    behind it in the popup's own drawing. */
float textContrast (const juce::Label& label, juce::Component& box)
{
    const auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
    const auto centre = box.getLocalArea (&label, label.getLocalBounds()).getCentre();
    const auto behind = image.getPixelAt (centre.x, box.getLocalArea (&label, label.getLocalBounds()).getY() + 1);
    return std::abs (et::brightness (label.findColour (juce::Label::textColourId)) - et::brightness (behind));
}
} // namespace

TEST_F (PopupsGallery, RightClickMacroPickerAndPadOptionsPopupsInThreeThemes)
{
    auto& view = editor->getMainView();
    processor->getMacroEngine().addOrUpdateLink (0, ParameterIDs::globalVoiceMute);
    processor->getMacroEngine().addOrUpdateLink (0, ParameterIDs::controlGateAmount);

    struct Popup
    {
        const char* name;
        std::function<void()> open;
        std::function<const juce::Label*()> someLabel;
    };
    const Popup popups[] = {
        { "rightclick",
          [&] { window->click (centreOf (view.bottomBar.muteButton), juce::ModifierKeys::rightButtonModifier); },
          [] { return &et::openPopup<RightClickPopupContent>()->getHotkeyLabel(); } },
        { "macro",
          [&] {
              view.setPage (MainView::stagePage);
              window->click (centreOf (*view.macroButtons[0]), juce::ModifierKeys::rightButtonModifier);
          },
          [] { return &et::openPopup<MacroButtonPopupContent>()->getHotkeyBindingLabel(); } },
        { "addtomacro",
          [&] {
              window->click (centreOf (view.bottomBar.muteButton), juce::ModifierKeys::rightButtonModifier);
              et::clickButton (et::openPopup<RightClickPopupContent>()->getAddToMacroButton());
          },
          [] { return static_cast<const juce::Label*> (nullptr); } },
        { "padoptions",
          [&] {
              view.setPage (MainView::stagePage);
              window->click (centreOf (view.stageView.getPad (0)), juce::ModifierKeys::rightButtonModifier);
          },
          [] { return &et::openPopup<SoundboardPadOptionsPanel>()->hotkeyBindingText; } },
    };

    for (auto theme : et::representativeThemes())
    {
        et::ScopedTheme t (theme);
        et::dispatchPendingMessages();
        for (const auto& popup : popups)
        {
            SCOPED_TRACE (getThemeName (theme) + " " + popup.name);
            view.setPage (MainView::modulesPage);
            popup.open();
            et::dispatchPendingMessages();
            const auto boxes = et::openCallOutBoxes();
            ASSERT_EQ (boxes.size(), 1);

            const auto image = snapshotWithPopups();
            const auto name = juce::String ("popup-") + popup.name + "-" + getThemeName (theme).removeCharacters (" ") + ".png";
            EXPECT_TRUE (et::writeGalleryImage (image, name).existsAsFile());

            // The popup's texts stand out from the popup's own background in every theme.
            if (const auto* label = popup.someLabel())
                EXPECT_GT (textContrast (*label, *boxes.getFirst()), 60.0f);
            et::closeCallOutBoxes();
        }
    }
}
