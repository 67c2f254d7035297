/*
 * Opens the editor's popups one after another in several themes, writes a picture of each to the
 * gallery and checks its colours against the theme's palette. The fixture supplies a processor, an
 * editor on the desktop and a mouse that clicks through the window's peer. Two tests walk tables
 * whose rows know how to open a popup, the larger one also how to check and close it; each row
 * must leave nothing open, as lookups search whatever is on the screen. The remaining tests cover
 * a theme change under open popups and the lifetime of the default look-and-feel.
 */
#include "CallOutBoxes.h"
#include "EditorTestSupport.h"
#include "PeerMouse.h"
#include "StableTempFolder.h"
#include "control/AppDataFolder.h"
#include "control/MacroEngine.h"
#include "control/MasterPresetParameters.h"
#include "control/SafeFile.h"
#include "control/SoundboardEngine.h"
#include "look/ColourThemes.h"
#include "controls/PickerContent.h"
#include "controls/RightClickPopupContent.h"
#include "look/ThemedPainters.h"
#include "look/VorlanLookAndFeel.h"
#include "editor/VorlanAudioProcessorEditor.h"
#include "engine/ParameterIDs.h"
#include "panels/MacroButtonPopupContent.h"
#include "panels/SettingsWindow.h"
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
        // Removed before the processor is made, so no names, links or bindings left on the disk
        // can be there for it to find.
        removeFiles();
        processor = vt::makeProcessor (vt::Wrapper::standalone);
        editor.reset (dynamic_cast<VorlanAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<et::PeerMouse> (*editor);
        ASSERT_TRUE (window->valid());
    }

    void TearDown() override
    {
        // Taken down from the outside in: the boxes, then the mouse, which refers to the editor,
        // then the editor, then its pending messages, and the processor last, because the editor
        // was created from it.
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

    /** Closes the editor and opens a new one for the same processor. */
    void reopenEditor()
    {
        // The same order as in TearDown, but the processor stays. References into the old editor
        // are dangling after this call and have to be fetched again.
        et::closeCallOutBoxes();
        window.reset();
        editor.reset();
        et::dispatchPendingMessages();
        editor.reset (dynamic_cast<VorlanAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<et::PeerMouse> (*editor);
    }

    juce::Point<float> centreOf (juce::Component& c) const
    {
        // Converts through all the parents between the component and the editor, whose coordinates
        // are the ones the mouse takes.
        return editor->getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat();
    }

    /** The editor with the open call-out boxes drawn where they stand on the screen. */
    juce::Image snapshotWithPopups()
    {
        const auto editorArea = editor->getScreenBounds();
        // Grows to take in boxes that reach past the editor's edge. With the editor at x = 100 and
        // a box at x = 80 the area starts at 80, so the editor is drawn at 20 and the box at 0.
        auto area = editorArea;
        for (auto* box : et::openCallOutBoxes())
            area = area.getUnion (box->getScreenBounds());

        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        // Shows wherever neither the editor nor a box covers the united area.
        g.fillAll (juce::Colour (0xff404040));
        const auto at = [&area] (juce::Rectangle<int> r) { return r.getPosition() - area.getPosition(); };
        g.drawImageAt (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), at (editorArea).x, at (editorArea).y);
        for (auto* box : et::openCallOutBoxes())
            g.drawImageAt (box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f), at (box->getScreenBounds()).x,
                           at (box->getScreenBounds()).y);
        return image;
    }

    // The order matters if the members are destroyed without TearDown having run: the window goes
    // first, then the editor, then the processor.
    std::unique_ptr<VorlanAudioProcessor> processor;
    std::unique_ptr<VorlanAudioProcessorEditor> editor;
    std::unique_ptr<et::PeerMouse> window;
};

/** Lowest contrast (difference of brightness) between a label's text and what lies
    behind it in the popup's own drawing. */
float textContrast (const juce::Label& label, juce::Component& box)
{
    // Compares the label's text colour with one pixel of the drawing, in the middle of the label's
    // width and 1 px below its top edge, above where the glyphs are expected.
    const auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
    const auto centre = box.getLocalArea (&label, label.getLocalBounds()).getCentre();
    const auto behind = image.getPixelAt (centre.x, box.getLocalArea (&label, label.getLocalBounds()).getY() + 1);
    return std::abs (et::brightness (label.findColour (juce::Label::textColourId)) - et::brightness (behind));
}

/** The largest difference of one colour channel. */
int colourDistance (juce::Colour a, juce::Colour b)
{
    // For example, (10, 20, 30) against (13, 20, 25) gives 5. Alpha takes no part.
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

/** How many pixels of an area lie within a tolerance of a colour. */
int pixelsNear (const juce::Image& image, juce::Colour colour, int tolerance, juce::Rectangle<int> area)
{
    // Clipped first, so an area reaching past the image counts real pixels alone, and one wholly
    // outside gives 0.
    area = area.getIntersection (image.getBounds());
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourDistance (image.getPixelAt (x, y), colour) <= tolerance)
                ++n;
    return n;
}

/** Bounds of the pixels of an area that differ from a colour by more than a tolerance. */
juce::Rectangle<int> boundsOfPixelsApartFrom (const juce::Image& image, juce::Colour colour, int tolerance,
                                              juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    juce::Rectangle<int> found;
    bool any = false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourDistance (image.getPixelAt (x, y), colour) > tolerance)
            {
                const juce::Rectangle<int> p (x, y, 1, 1);
                // Grows the result by one-pixel rectangles: hits at (3, 4) and (10, 6) give x 3, y
                // 4, width 8, height 3. With no hit the result stays empty, which callers use as
                // "nothing there".
                found = any ? found.getUnion (p) : p;
                any = true;
            }
    return found;
}

/** True when a button's face is the editor's moulded key in the current theme: its left
    part (where no text is) matches the themed key body drawn alone, at rest or under the
    mouse. */
bool drawnAsThemedKey (juce::Button& button)
{
    const auto shot = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
    const auto w = button.getWidth(), h = button.getHeight();
    // Both states are tried because the test's mouse may be resting over the button when the
    // picture is taken.
    for (const bool highlighted : { false, true })
    {
        juce::Image key (juce::Image::ARGB, w, h, true);
        {
            // The inner scope ends the drawing before the pixels are read.
            juce::Graphics g (key);
            drawThemedButtonBody (g, button.getLocalBounds().toFloat(), button.getToggleState(), false, highlighted);
        }
        int worst = 0;
        // Samples the middle third of the height, from x = 4 to a sixth of the width. A button of
        // 90 x 30 is compared over x 4 to 14 and y 10 to 19; the maximum with 5 keeps at least one
        // column on narrow buttons.
        for (int y = h / 3; y < h * 2 / 3; ++y)
            for (int x = 4; x < juce::jmax (5, w / 6); ++x)
                worst = juce::jmax (worst, colourDistance (shot.getPixelAt (x, y), key.getPixelAt (x, y)));
        // The worst pixel decides, not an average, so a single stray one in the sample is enough
        // to rule this state out.
        if (worst <= 3)
            return true;
    }
    return false;
}

// Searches depth first in child order, testing a child before its own children. The parent itself
// is not tested, and null means that no descendant has the type.
template <typename Type>
Type* findChildOfType (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;
        if (auto* deeper = findChildOfType<Type> (*child))
            return deeper;
    }
    return nullptr;
}

/** The showing top-level windows that are neither one of these nor a tooltip window. */
juce::Array<juce::Component*> otherWindows (std::initializer_list<const juce::Component*> known)
{
    juce::Array<juce::Component*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* c = desktop.getComponent (i);
        // Tooltips are left out because one can appear under the resting mouse and would be taken
        // for the popup.
        if (c != nullptr && c->isVisible() && std::find (known.begin(), known.end(), c) == known.end()
            && dynamic_cast<juce::TooltipWindow*> (c) == nullptr)
            found.add (c);
    }
    return found;
}

/** An alert window in the theme's colours: its background, its title, its first button,
    and its icon (if any) inside the window, left of the text and clear of it. */
void expectAlertInThemeColours (juce::AlertWindow& alert)
{
    // Reads the palette of the theme in force, so callers must have the wanted theme set and its
    // messages dispatched.
    const auto& p = getThemePalette (getThemeIndex());
    const auto image = alert.createComponentSnapshot (alert.getLocalBounds(), true, 1.0f);
    const auto w = image.getWidth(), h = image.getHeight();
    // Ten pixels in from the right edge at half height, taken as plain background; the later
    // comparisons all measure from this pixel.
    const auto background = image.getPixelAt (w - 10, h / 2);
    EXPECT_LE (colourDistance (background, p.surface), 2) << background.toDisplayString (false);
    EXPECT_EQ (alert.findColour (juce::AlertWindow::textColourId), p.textStrong);
    // With an icon the search for the title starts at x = 80, so that the icon's own pixels cannot
    // pass for text. An alert 400 wide is searched over x 80 to 399 and y 28 to 53.
    const auto textLeft = alert.getAlertType() == juce::MessageBoxIconType::NoIcon ? 0 : 80;
    EXPECT_GT (pixelsNear (image, p.textStrong, 40, { textLeft, 28, w - textLeft, 26 }), 20) << "the title in the theme's text colour";

    juce::TextButton* firstButton = nullptr;
    for (auto* child : alert.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && firstButton == nullptr)
            firstButton = b;
    // Like every fatal assertion in a helper or lambda here, this leaves only the function it
    // stands in; the calling test carries on and can still close the popup.
    ASSERT_NE (firstButton, nullptr);
    EXPECT_TRUE (drawnAsThemedKey (*firstButton)) << firstButton->getButtonText();

    if (alert.getAlertType() == juce::MessageBoxIconType::NoIcon)
        return;
    // Nothing but the background above the title, right of the icon's column...
    EXPECT_TRUE (boundsOfPixelsApartFrom (image, background, 2, { 80, 3, w - 83, 24 }).isEmpty())
        << boundsOfPixelsApartFrom (image, background, 2, { 80, 3, w - 83, 24 }).toString();
    // ...and the icon whole inside the window, in that column, above the buttons.
    const auto buttonsTop = firstButton->getY();
    // The search leaves out the outermost 3 px of the window. If no icon was drawn the result is
    // empty at 0, 0, so the position and width checks below fail instead of passing by default.
    const auto icon = boundsOfPixelsApartFrom (image, background, 2, { 3, 3, 77, buttonsTop - 6 });
    EXPECT_GE (icon.getX(), 8) << icon.toString();
    EXPECT_GE (icon.getY(), 8) << icon.toString();
    EXPECT_LE (icon.getRight(), 72) << icon.toString();
    EXPECT_GE (icon.getWidth(), 24) << icon.toString();
    if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        EXPECT_GT (pixelsNear (image, p.alert, 6, icon), 200) << "a warning in the theme's alert colour";
}
} // namespace

TEST_F (PopupsGallery, RightClickMacroPickerAndPadOptionsPopupsInThreeThemes)
{
    auto& view = editor->getMainView();
    // Two links on the first macro, whose button is the one clicked further down, so its popup
    // opens with links present.
    processor->getMacroEngine().addOrUpdateLink (0, ParameterIDs::globalVoiceMute);
    processor->getMacroEngine().addOrUpdateLink (0, ParameterIDs::controlGateAmount);

    struct Popup
    {
        const char* name;
        std::function<void()> open;
        // May return null, as the macro picker's row does; the contrast check is then left out.
        std::function<const juce::Label*()> someLabel;
    };
    // The rows hold a reference to the main view, which works because this test keeps one editor
    // throughout.
    const Popup popups[] = {
        { "rightclick",
          [&] { window->click (centreOf (view.getBottomBar().muteButton), juce::ModifierKeys::rightButtonModifier); },
          [] { return &et::openPopup<RightClickPopupContent>()->getHotkeyLabel(); } },
        { "macro",
          [&] {
              // The loop goes to the modules page before each popup, so rows that click something
              // on the stage have to switch first.
              view.setPage (MainView::stagePage);
              window->click (centreOf (*view.getMacroButtons()[0]), juce::ModifierKeys::rightButtonModifier);
          },
          [] { return &et::openPopup<MacroButtonPopupContent>()->getHotkeyBindingLabel(); } },
        { "addtomacro",
          [&] {
              window->click (centreOf (view.getBottomBar().muteButton), juce::ModifierKeys::rightButtonModifier);
              // The picker is reached through the first popup and has to take its place, since the
              // loop expects exactly one open box.
              et::clickButton (et::openPopup<RightClickPopupContent>()->getAddToMacroButton());
          },
          [] { return static_cast<const juce::Label*> (nullptr); } },
        { "padoptions",
          [&] {
              view.setPage (MainView::stagePage);
              window->click (centreOf (view.getStageView().getPad (0)), juce::ModifierKeys::rightButtonModifier);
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
            // Closed before the next row, which would otherwise count two boxes.
            et::closeCallOutBoxes();
        }
    }
}

// Every other popup of the editor, drawn into the gallery in three themes, each in the
// theme's colours and the editor's own look: the menus, the alert windows (a message, a
// question, the import report and the notice of files kept aside), the text dialog and
// the file chooser, and the pad options' call-out box.
TEST_F (PopupsGallery, MenusAlertsDialogsAndTheFileChooserInTheThemesColours)
{
    // The pictures show paths (the chooser's folder, a pad's file, a kept copy in the
    // application-data folder) and the files' dates: all the same on every run, so that the
    // pictures of two runs compare pixel for pixel.
    et::StableTempFolder scratch ("popups-gallery");
    ASSERT_TRUE (scratch.isValid());
    // Declared after the scratch folder it lies in, so it is destroyed before that folder.
    vt::TempAppData appData (scratch.getFile().getChildFile ("app-data"));
    const auto folder = scratch.getFile().getChildFile ("Presets");
    ASSERT_TRUE (folder.createDirectory());
    for (auto* name : { "Evening Show.vlpreset", "Podcast.vlpreset" })
    {
        folder.getChildFile (name).replaceWithText ("{}");
        // Set after the writing, which would give the file the current time. juce::Time counts
        // months from 0, so month 2 is March.
        folder.getChildFile (name).setLastModificationTime (juce::Time (2024, 2, 14, 19, 30));
    }
    const auto notAudio = folder.getChildFile ("notes.wav");
    // Plain text under an audio name: the import cannot load it, which is what brings up the
    // report.
    notAudio.replaceWithText ("not audio");

    SettingsWindow::Holder settings;
    std::unique_ptr<juce::FileChooser> chooser;
    auto& soundboard = processor->getSoundboardEngine();
    // A function and not a reference, because one row reopens the editor and a stored reference
    // would then point into the old one.
    auto view = [this]() -> MainView& { return editor->getMainView(); };
    // Takes the first showing window besides the editor. The editor is looked up at each call, so
    // this too survives a reopening.
    const auto menuWindow = [this] { return otherWindows ({ editor.get() }).getFirst(); };

    // Opening returns the popup's window, or null if it failed to appear. Closing also runs after
    // a failed opening, so it must cope with there being nothing to close.
    struct Popup
    {
        const char* name;
        std::function<juce::Component*()> open;
        std::function<void (juce::Component&)> check;
        std::function<void()> close;
    };
    const auto exitModal = [] (juce::Component* c)
    {
        if (c != nullptr)
            c->exitModalState (0);
        // Ending the modal state finishes through the message queue, so the messages are
        // dispatched before the next popup opens.
        et::dispatchPendingMessages();
    };
    const auto alertCheck = [] (juce::Component& c)
    {
        auto* alert = dynamic_cast<juce::AlertWindow*> (&c);
        ASSERT_NE (alert, nullptr);
        expectAlertInThemeColours (*alert);
    };
    const auto menuCheck = [] (juce::Component& menu)
    {
        const auto& p = getThemePalette (getThemeIndex());
        // Made on the spot to supply the menu background colour expected in the current theme.
        VorlanLookAndFeel themed;
        const auto image = menu.createComponentSnapshot (menu.getLocalBounds(), true, 1.0f);
        const auto all = image.getBounds();
        // More than half of the menu must be background: over 30000 pixels for a menu of 200 x
        // 300.
        EXPECT_GT (pixelsNear (image, themed.findColour (juce::PopupMenu::backgroundColourId), 2, all), all.getWidth() * all.getHeight() / 2);
        EXPECT_GT (pixelsNear (image, p.menuText, 40, all), 30) << "menu text in the theme's menu text colour";
    };

    const Popup popups[] = {
        { "menu-themes",
          [&] {
              window->click (centreOf (view().getTopBar().themesButton), juce::ModifierKeys::leftButtonModifier);
              // The menu does not have to be there right after the click, so the message loop runs
              // until its window is found.
              return et::runMessageLoopUntilFound (menuWindow);
          },
          menuCheck, [] { juce::PopupMenu::dismissAllActiveMenus(); et::runMessageLoopFor (20); } },
        { "menu-presets",
          [&] {
              window->click (centreOf (view().getPresetBar().getNameButton()), juce::ModifierKeys::leftButtonModifier);
              return et::runMessageLoopUntilFound (menuWindow);
          },
          menuCheck, [] { juce::PopupMenu::dismissAllActiveMenus(); et::runMessageLoopFor (20); } },
        { "alert-importfailed",
          [&] {
              view().getPresetBar().showMessage ("Import Failed", "Evening Show.vlpreset is not a preset this version can read.");
              et::dispatchPendingMessages();
              return static_cast<juce::Component*> (et::findOnDesktop<juce::AlertWindow>());
          },
          alertCheck, [&] { exitModal (et::findOnDesktop<juce::AlertWindow>()); } },
        { "dialog-savepreset",
          [&] {
              view().getPresetBar().saveCurrentStateAsNewMasterPreset();
              et::dispatchPendingMessages();
              auto* dialog = view().getPresetBar().getSaveDialog();
              // The caret blinks: hidden, it cannot catch one picture lit and the next dark.
              if (auto* text = dialog != nullptr ? dialog->getTextEditor ("name") : nullptr)
                  text->setCaretVisible (false);
              return static_cast<juce::Component*> (dialog);
          },
          [&] (juce::Component& c) {
              alertCheck (c);
              auto* text = dynamic_cast<juce::AlertWindow&> (c).getTextEditor ("name");
              ASSERT_NE (text, nullptr);
              const auto& p = getThemePalette (getThemeIndex());
              EXPECT_EQ (text->findColour (juce::TextEditor::backgroundColourId), p.well);
              EXPECT_EQ (text->findColour (juce::TextEditor::textColourId), p.textStrong);
          },
          [&] { exitModal (view().getPresetBar().getSaveDialog()); } },
        { "alert-holdwarning",
          [&] {
              // The warning belongs to a pad in hold mode whose hotkey is being learned, so the
              // mode is set before the options open. Closing puts the pad back to one-shot for the
              // rows and themes that follow.
              soundboard.setPadPlayMode (0, PadPlayMode::hold);
              view().setPage (MainView::stagePage);
              window->click (centreOf (view().getStageView().getPad (0)), juce::ModifierKeys::rightButtonModifier);
              auto* panel = dynamic_cast<SoundboardPadOptionsPanel*> (et::runMessageLoopUntilFound (
                  [] { return static_cast<juce::Component*> (et::openPopup<SoundboardPadOptionsPanel>()); }));
              if (panel == nullptr)
                  return static_cast<juce::Component*> (nullptr);
              et::clickButton (panel->learnHotkeyButton);
              return static_cast<juce::Component*> (panel->getHoldWarning());
          },
          alertCheck,
          [&] {
              // The warning goes first, while the panel that gives access to it is still open.
              if (auto* panel = et::openPopup<SoundboardPadOptionsPanel>())
                  exitModal (panel->getHoldWarning());
              et::closeCallOutBoxes();
              soundboard.setPadPlayMode (0, PadPlayMode::oneShot);
          } },
        { "alert-filesnotloaded",
          [&] {
              SettingsWindow::showOrBringToFront (processor->getValueTreeState(), soundboard, *processor, settings);
              auto& page = settings->getContent().getGeneralPage();
              // Stands in for the file chooser and answers at once with the unreadable file, so
              // the click below starts the import without another window.
              page.chooseImportFiles = [&] (GeneralSettingsPage::FilesChosen answer) { answer ({ notAudio }); };
              et::clickButton (page.importButton);
              // The load is waited for and the page is told to finish by hand, so the report can
              // be fetched straight away instead of after a timer.
              soundboard.waitForPendingLoads();
              page.finishImportIfDone();
              return static_cast<juce::Component*> (page.getImportReport());
          },
          alertCheck,
          [&] {
              if (settings != nullptr)
                  exitModal (settings->getContent().getGeneralPage().getImportReport());
              // The settings window is deleted once its report has closed; if it is already gone
              // the pointer is null and the delete does nothing.
              delete settings.getComponent();
              et::dispatchPendingMessages();
          } },
        { "alert-fileskeptaside",
          [&] {
              // The damaged file is set aside before the editor reopens, because the new editor is
              // the one that shows the notice.
              const auto broken = AppDataFolder::getFile ("gallery-broken.json");
              broken.replaceWithText ("{");
              const auto kept = SafeFile::setAside (broken);
              reopenEditor();
              auto* dialog = dynamic_cast<juce::AlertWindow*> (
                  et::runMessageLoopUntilFound ([&] { return static_cast<juce::Component*> (editor->getFileNoticeDialog()); }));
              if (dialog == nullptr)
                  return static_cast<juce::Component*> (nullptr);
              // The kept copy's name carries the time it was set aside: the picture shows the
              // notice as it reads with the copy of a fixed time.
              const auto message = dialog->getDescription().fromFirstOccurrenceOf (dialog->getName() + ". ", false, false);
              EXPECT_TRUE (message.contains ("\"" + kept.getFullPathName() + "\"")) << message;
              // The name becomes gallery-broken.json.corrupt-20240314-193000, with month 2 being
              // March as above.
              const auto keptAtFixedTime = broken.getSiblingFile (broken.getFileName() + ".corrupt-"
                                                                  + juce::Time (2024, 2, 14, 19, 30).formatted ("%Y%m%d-%H%M%S"));
              // Names of equal length keep the replaced text as long as the real one.
              EXPECT_EQ (kept.getFileName().length(), keptAtFixedTime.getFileName().length()) << kept.getFileName();
              dialog->setMessage (message.replace (kept.getFullPathName(), keptAtFixedTime.getFullPathName()));
              return static_cast<juce::Component*> (dialog);
          },
          alertCheck,
          [&] {
              exitModal (editor->getFileNoticeDialog());
              // Copies left behind would still be there when the next theme's round makes its own.
              for (const auto& kept : AppDataFolder::getFolder().findChildFiles (juce::File::findFiles, false, "*.corrupt-*"))
                  kept.deleteFile();
          } },
        { "filechooser",
          [&]() -> juce::Component* {
              chooser = MasterPresetParameters::importPresetChooser (folder);
              chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                    [] (const juce::FileChooser&) {});
              // The dialog opens asynchronously, so the loop runs for a moment before it is looked
              // for.
              et::runMessageLoopFor (100);
              return et::findOnDesktop<juce::FileChooserDialogBox>();
          },
          [&] (juce::Component& c) {
              const auto& p = getThemePalette (getThemeIndex());
              const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
              EXPECT_LE (colourDistance (image.getPixelAt (c.getWidth() / 2, 3), p.background), 2);
              auto* list = findChildOfType<juce::ListBox> (c);
              ASSERT_NE (list, nullptr);
              const auto listImage = list->createComponentSnapshot (list->getLocalBounds(), true, 1.0f);
              // Sampled 6 px above the list's bottom, which the few files in the folder leave
              // without rows.
              EXPECT_LE (colourDistance (listImage.getPixelAt (list->getWidth() / 2, list->getHeight() - 6), p.well), 2);
              EXPECT_GT (pixelsNear (listImage, p.textPrimary, 40, listImage.getBounds()), 20) << "file names in the theme's text colour";
              auto* button = findChildOfType<juce::TextButton> (c);
              ASSERT_NE (button, nullptr);
              EXPECT_TRUE (drawnAsThemedKey (*button)) << button->getButtonText();
          },
          [&] { chooser.reset(); et::runMessageLoopFor (20); } },
        { "padoptions-alone",
          [&] {
              view().setPage (MainView::stagePage);
              window->click (centreOf (view().getStageView().getPad (0)), juce::ModifierKeys::rightButtonModifier);
              return et::runMessageLoopUntilFound ([] { return static_cast<juce::Component*> (et::openCallOutBoxes().getFirst()); });
          },
          [&] (juce::Component& box) {
              const auto& p = getThemePalette (getThemeIndex());
              auto* panel = et::openPopup<SoundboardPadOptionsPanel>();
              ASSERT_NE (panel, nullptr);
              // Away from 0 dB, where the volume's track has a lit part.
              panel->volumeSlider.setValue (6.0, juce::dontSendNotification);
              const auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
              // The box around the panel, 3 px out on every side, in the panel's colour.
              const auto content = box.getLocalArea (panel, panel->getLocalBounds());
              // The right and bottom edges are exclusive, hence + 2 against - 3. For a panel
              // covering x 10 to 109 getRight() is 110, and the samples at 7 and 112 are both 3 px
              // from its outermost columns.
              for (const auto& at : { juce::Point<int> (content.getX() - 3, content.getCentreY()),
                                      juce::Point<int> (content.getRight() + 2, content.getCentreY()),
                                      juce::Point<int> (content.getCentreX(), content.getY() - 3),
                                      juce::Point<int> (content.getCentreX(), content.getBottom() + 2) })
                  EXPECT_LE (colourDistance (image.getPixelAt (at.x, at.y), p.surface), 2) << at.toString();
              EXPECT_EQ (panel->titleLabel.findColour (juce::Label::textColourId), p.textStrong);
              // The volume's track in the theme's fill, none of JUCE's blue.
              const auto slider = box.getLocalArea (&panel->volumeSlider, panel->volumeSlider.getLocalBounds());
              // Themes with module colour cards are expected to fill the track in white, the
              // others in their accent colour.
              const auto fill = hasModuleColourCards() ? juce::Colours::white : p.accent;
              EXPECT_GT (pixelsNear (image, fill, 40, slider), 10) << "the volume's fill";
              // No pixel at all may come near this blue, whereas the fill above only has to be
              // present.
              EXPECT_EQ (pixelsNear (image, juce::Colour (0xff42a2c8), 30, slider), 0) << "JUCE's own slider blue";
              EXPECT_TRUE (drawnAsThemedKey (panel->doneButton));
          },
          [] { et::closeCallOutBoxes(); } },
    };

    for (auto theme : et::representativeThemes())
    {
        et::ScopedTheme t (theme);
        et::dispatchPendingMessages();
        for (const auto& popup : popups)
        {
            SCOPED_TRACE (getThemeName (theme) + " " + popup.name);
            // Every popup starts from the same page, whatever the row before it left showing.
            view().setPage (MainView::modulesPage);
            auto* shown = popup.open();
            if (shown == nullptr)
            {
                ADD_FAILURE() << "did not open";
                popup.close(); // a modal window left open would take every later click
                continue;
            }
            if (juce::String (popup.name) == "filechooser" && juce::FileChooser::isPlatformDialogAvailable())
            {
                popup.close();
                continue; // the desktop's own chooser is not ours to draw
            }
            // Every popup window draws with the editor's look-and-feel.
            EXPECT_EQ (&shown->getLookAndFeel(), &editor->getLookAndFeel());
            const auto name = juce::String ("popup-") + popup.name + "-" + getThemeName (theme).removeCharacters (" ") + ".png";
            // The picture is taken before the check, because the pad options' check moves the
            // volume slider.
            EXPECT_TRUE (et::writeGalleryImage (shown->createComponentSnapshot (shown->getLocalBounds(), true, 1.0f), name)
                             .existsAsFile());
            popup.check (*shown);
            popup.close();
        }
    }
    folder.deleteRecursively();
}

// A theme chosen while popups are open restyles them at once.
TEST_F (PopupsGallery, AThemeChangeRestylesOpenPopups)
{
    et::ScopedTheme first (ThemeIndex::spotlightGold);
    et::dispatchPendingMessages();
    auto& view = editor->getMainView();
    view.setPage (MainView::stagePage);
    // The pad options are opened before the alert, which is modal and would take the click.
    window->click (centreOf (view.getStageView().getPad (0)), juce::ModifierKeys::rightButtonModifier);
    et::dispatchPendingMessages();
    view.getPresetBar().showMessage ("Import Failed", "The file is not a preset.");
    et::dispatchPendingMessages();
    auto* alert = et::findOnDesktop<juce::AlertWindow>();
    auto* box = et::openCallOutBoxes().getFirst();
    // The alert is modal: it goes whatever the checks find.
    const auto closeAlert = [&alert]
    {
        if (alert != nullptr)
            alert->exitModalState (0);
        et::dispatchPendingMessages();
    };
    if (alert == nullptr || box == nullptr)
    {
        closeAlert();
        // FAIL leaves the test at once, so the alert has to be closed before it.
        FAIL() << "alert " << (alert != nullptr) << ", box " << (box != nullptr);
    }

    {
        // Both popups were opened in the first theme and are not reopened, so the new colours can
        // only come from restyling them in place.
        et::ScopedTheme noir (ThemeIndex::midasNoir);
        et::dispatchPendingMessages();
        expectAlertInThemeColours (*alert);
        // Looked up again and not assumed, since the theme change might have closed it; that is
        // then recorded as a failure, and the alert still gets closed below.
        if (auto* panel = et::openPopup<SoundboardPadOptionsPanel>())
        {
            const auto image = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);
            const auto content = box->getLocalArea (panel, panel->getLocalBounds());
            // Three pixels left of the panel, in the box around it, which has to follow the theme
            // as the panel does.
            EXPECT_LE (colourDistance (image.getPixelAt (content.getX() - 3, content.getCentreY()),
                                       getThemePalette (ThemeIndex::midasNoir).surface), 2);
            EXPECT_EQ (panel->titleLabel.findColour (juce::Label::textColourId), getThemePalette (ThemeIndex::midasNoir).textStrong);
        }
        else
        {
            ADD_FAILURE() << "the pad options closed";
        }
    }
    closeAlert();
}

// The editor's look-and-feel is the default of every window while an editor of the
// process is open, and JUCE's own again once the last one has closed.
TEST (PopupsLookAndFeel, TheDefaultWhileAnyEditorIsOpen)
{
    // The processors are declared before the editors, so they outlive them even if the test ends
    // early.
    auto first = vt::makeProcessor (vt::Wrapper::plugin);
    auto second = vt::makeProcessor (vt::Wrapper::plugin);
    // Remembered before any editor exists, so the last comparison can tell JUCE's own object from
    // a new one.
    auto* const juceOwn = &juce::LookAndFeel::getDefaultLookAndFeel();
    std::unique_ptr<juce::AudioProcessorEditor> a (first->createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> b (second->createEditor());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &a->getLookAndFeel());
    // Both editors share one look-and-feel, although they belong to different processors.
    EXPECT_EQ (&a->getLookAndFeel(), &b->getLookAndFeel());
    // The editor created first goes first: the default must not depend on the one that was there
    // at the start.
    a.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &b->getLookAndFeel());
    b.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), juceOwn);
    et::dispatchPendingMessages();
}
