/*
 * Tests the top bar of the editor: tap tempo, the tempo box, the themes menu, the update dot, the
 * layout and the look of its keys. Most tests put a bar in a BarWindow on the fixture's processor,
 * act on it by mouse, by key or by calling its timer callback, and then read both the control and
 * the parameter behind it. Small listeners count parameter writes and theme messages, which shows
 * that nothing is sent twice or echoed back. Time for the taps comes from a hand-moved clock, so
 * those results do not depend on the speed of the machine.
 */
#include "MacroTestFixture.h"
#include "PeerMouse.h"
#include "editor/BottomBar.h"
#include "controls/ModuleFrame.h"
#include "controls/RightClickPopupContent.h"
#include "editor/TapTempo.h"
#include "editor/TopBar.h"
#include "look/VorlanLookAndFeel.h"
#include "control/ThemeSettings.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>

// The shared macro-aware editor fixture, named after this file's subject.
using TopBarTest = et::MacroUiTest;


namespace
{
/** A clock the test moves by hand. */
struct FakeClock
{
    double now = 0.0;
    // The returned function captures this object's address, so the clock must stay in place for as
    // long as taps are read through it.
    TapTempo::Clock clock() { return [this] { return now; }; }
};

/** Counts every value the parameter receives (from the bar or from anyone else). */
struct WriteCounter : juce::AudioProcessorParameter::Listener
{
    // Counting starts at construction, so a test creates the counter after its setup writes. The
    // parameter must outlive the counter, which removes itself as a listener at the end.
    explicit WriteCounter (juce::AudioProcessorParameter& p) : param (p) { param.addListener (this); }
    ~WriteCounter() override { param.removeListener (this); }
    void parameterValueChanged (int, float) override { ++writes; }
    void parameterGestureChanged (int, bool) override { ++gestures; }
    juce::AudioProcessorParameter& param;
    int writes = 0, gestures = 0;
};

// Counts theme change messages. Messages still pending from an earlier theme switch have to be
// dispatched before one is created, or they could be counted too.
struct ChangeCounter : juce::ChangeListener
{
    ChangeCounter() { addThemeListener (this); }
    ~ChangeCounter() override { removeThemeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

/** The top bar on an editor-sized strip inside a macro host. */
struct BarWindow : et::MacroHostWindow
{
    explicit BarWindow (VorlanAudioProcessor& p) : bar (p.getValueTreeState(), p)
    {
        setLookAndFeel (&lnf);
        lnf.applyThemeColours();
        setSize (1176, 56);
        bar.setBounds (getLocalBounds());
        addAndMakeVisible (bar);
    }
    // The look and feel is a member and is destroyed before the component base class, so the
    // component must let go of it first.
    ~BarWindow() override { setLookAndFeel (nullptr); }
    VorlanLookAndFeel lnf;
    TopBar bar;
};

using et::runMessageLoopFor;

// Finds an open popup menu by its component name, since JUCE keeps the menu's window class
// private. Returns null when no menu is showing.
juce::Component* findMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}
} // namespace

// The tempo is 60000 divided by the mean interval of the kept taps. Taps at 0, 500, 1000, 1500 and
// 1750 span 1750 ms over four intervals, so the mean is 437.5 ms, about 137.14 BPM. A further tap
// at 2250 pushes out the one at 0, and 500 to 2250 is again 1750 ms over four intervals. Without
// that limit the mean would be 450 ms.
TEST (TapTempo, MeanOfTheKeptTapsAndRestartAfterALongGap)
{
    // Each row: tap times in ms, and the result of the last tap.
    const struct { std::vector<double> taps; double bpm; } cases[] = {
        { { 0 }, -1.0 },                                   // one tap: no tempo
        { { 0, 500 }, 120.0 },
        { { 0, 500, 1000, 1500 }, 120.0 },
        { { 0, 500, 1000, 1500, 1750 }, 60000.0 / 437.5 }, // five kept taps
        { { 0, 500, 1000, 1500, 1750, 2250 }, 60000.0 / 437.5 }, // the tap at 0 dropped
        { { 0, 100, 200, 300 }, 600.0 },
        { { 0, 2000, 4000 }, 30.0 },                       // exactly 2000 ms keeps the history
        { { 0, 500, 2501 }, -1.0 },                        // 2001 ms: a new measurement starts
        { { 0, 500, 2501, 3001 }, 120.0 },
        { { 1000, 1000 }, -1.0 },                          // no interval: no tempo
    };
    for (const auto& c : cases)
    {
        FakeClock clock;
        TapTempo tempo (clock.clock());
        double result = 0;
        for (auto t : c.taps)
        {
            clock.now = t;
            // Each tap overwrites the result, so only the value after the last tap of the row is
            // compared.
            result = tempo.tap();
        }
        EXPECT_NEAR (result, c.bpm, 1e-9) << ::testing::PrintToString (c.taps);
        EXPECT_LE (tempo.getTaps().size(), TapTempo::maxTaps);
    }
}

TEST_F (TopBarTest, TapKeySetsTheBoxAndTheParameterWithinTheLimits)
{
    auto& bpm = param (ParameterIDs::atmosphereBpm);
    // The box limits the tempo to 40..240: taps 100 ms apart mean 600 BPM and give 240, and taps
    // 2000 ms apart mean 30 BPM and give 40. The other rows lie inside the range, such as 60000 /
    // 480 = 125.
    const struct { double interval; double expected; } cases[] = {
        { 500.0, 120.0 }, { 100.0, 240.0 }, { 2000.0, 40.0 }, { 400.0, 150.0 }, { 480.0, 125.0 },
    };
    for (const auto& c : cases)
    {
        // A new window for each row starts with an empty tap history. The processor is shared, so
        // the parameter keeps its value from the row before.
        BarWindow window (*processor);
        FakeClock clock;
        clock.now = 10000.0;
        window.bar.tapTempo.setClock (clock.clock());
        // 97 is none of the expected results, so a first tap that changed the tempo, or later taps
        // that did not, would show.
        window.bar.bpmBox.setValue (97.0, true);

        et::clickButton (window.bar.tapButton);
        EXPECT_EQ (window.bar.bpmBox.getValue(), 97.0) << "a single tap changes nothing";
        // Three more taps make four in all, with three equal intervals between them.
        for (int i = 0; i < 3; ++i)
        {
            clock.now += c.interval;
            et::clickButton (window.bar.tapButton);
        }
        EXPECT_EQ (window.bar.bpmBox.getValue(), c.expected) << "taps " << c.interval << " ms apart";
        EXPECT_EQ (bpm.convertFrom0to1 (bpm.getValue()), (float) c.expected);

        // A tap after a gap of more than two seconds starts again and leaves the tempo alone.
        clock.now += 2001.0;
        // The restarted history holds just this tap. One tap has no interval and so no tempo, and
        // the box must keep the value from before the gap.
        et::clickButton (window.bar.tapButton);
        EXPECT_EQ (window.bar.bpmBox.getValue(), c.expected);
        EXPECT_EQ (window.bar.tapTempo.getTaps().size(), 1u);
    }
}

TEST_F (TopBarTest, TempoBoxWritesSnappedValuesAndFollowsOutsideChangesWithoutWritingBack)
{
    auto& bpm = param (ParameterIDs::atmosphereBpm);
    vt::setParam (*processor, ParameterIDs::atmosphereBpm, 300.0f);   // beyond the box's range, if the parameter allows it
    // The window is built after the parameter is set, so this checks the value the box takes in
    // its constructor.
    BarWindow window (*processor);
    EXPECT_GE (window.bar.bpmBox.getValue(), TopBar::minBpm);
    EXPECT_LE (window.bar.bpmBox.getValue(), TopBar::maxBpm) << "the box starts at the parameter limited to 40..240";

    WriteCounter counter (bpm);
    window.bar.bpmBox.setValue (97.4, true);
    // The parameter stores a normalised float, so the value read back may differ by a rounding
    // error. Hence the tolerance.
    EXPECT_NEAR (bpm.convertFrom0to1 (bpm.getValue()), 97.4f, 1e-3f) << "the plain value through the parameter's range";
    EXPECT_EQ (counter.writes, 1);
    EXPECT_EQ (counter.gestures, 0) << "no change gesture";

    // A macro or MIDI moves the parameter: the box follows within one timer period, and the
    // parameter hears nothing back.
    counter.writes = 0;
    vt::setParam (*processor, ParameterIDs::atmosphereBpm, 133.0f);
    // This one write is the outside change itself. The count must still be 1 after the timer has
    // run, otherwise the box has sent the value back.
    ASSERT_EQ (counter.writes, 1);
    // The extra 40 ms leave room for the timer to fire late.
    runMessageLoopFor (TopBar::timerIntervalMs + 40);
    EXPECT_EQ (window.bar.bpmBox.getValue(), 133.0);
    EXPECT_EQ (counter.writes, 1) << "the box's change callback did not run";
    EXPECT_EQ (window.bar.bpmBox.getProperties()["vorlanMacroParamIDs"].toString(), "atmosphere_bpm");
}

TEST_F (TopBarTest, TempoBoxKeepsItsTempoWhenTheTypedTextIsNoNumber)
{
    auto& bpm = param (ParameterIDs::atmosphereBpm);
    vt::setParam (*processor, ParameterIDs::atmosphereBpm, 128.0f);
    BarWindow window (*processor);
    auto& box = window.bar.bpmBox;
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());
    WriteCounter counter (bpm);

    // Types into the box as a user does: a double click opens its text editor, the selection makes
    // the new text replace the old, and return commits it. The lambda returns nothing, as
    // ASSERT_TRUE requires.
    const auto type = [&] (const char* text) {
        mouse.doubleClick (box.getBounds().getCentre().toFloat());
        ASSERT_TRUE (box.isEditingText());
        box.getTextEditor()->selectAll();
        box.getTextEditor()->insertTextAtCaret (text);
        box.getTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        et::dispatchPendingMessages();
    };
    type ("abc");
    // JUCE reads text without a number as 0, which the box's range would raise to 40. The old
    // tempo has to survive instead, with no write to the parameter.
    EXPECT_EQ (box.getValue(), 128.0) << "not 40";
    EXPECT_EQ (counter.writes, 0);
    EXPECT_NEAR (bpm.convertFrom0to1 (bpm.getValue()), 128.0f, 1e-3f);

    // A valid entry afterwards shows that the rejected text did not leave the box stuck.
    type ("96");
    EXPECT_EQ (box.getValue(), 96.0);
    EXPECT_NEAR (bpm.convertFrom0to1 (bpm.getValue()), 96.0f, 1e-3f);
}

TEST_F (TopBarTest, TempoBoxRightClickResetsTo120AndOffersAddToMacro)
{
    BarWindow window (*processor);
    // The host window gets the macro engine before the click, because the popup opened over it is
    // expected to offer the macro entry.
    window.engine = &macros();
    // Starting at 90 makes the reset to 120 visible, and also shows whether the right click itself
    // moved the value.
    window.bar.bpmBox.setValue (90.0, true);
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());

    mouse.click (window.bar.bpmBox.getBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
    auto* popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_FALSE (popup->hasMidi());
    EXPECT_FALSE (popup->hasHotkey());
    EXPECT_TRUE (popup->hasMacro());
    EXPECT_EQ (window.bar.bpmBox.getValue(), 90.0) << "the right button left the box alone";
    et::clickButton (popup->getResetButton());
    EXPECT_EQ (window.bar.bpmBox.getValue(), 120.0);
    auto& bpm = param (ParameterIDs::atmosphereBpm);
    EXPECT_EQ (bpm.convertFrom0to1 (bpm.getValue()), 120.0f);
}

TEST_F (TopBarTest, ThemesMenuChoosesSavesAndRestylesEveryThemedComponent)
{
    et::ScopedTheme start (ThemeIndex::spotlightGold);
    // Delivers any message from the theme switch above now, before the counter below starts
    // listening.
    et::dispatchPendingMessages();
    const auto file = ThemeSettings::file();

    BarWindow window (*processor);
    juce::Component content;
    ModuleFrame frame ("Control", "Compressor", { "A", "B" }, content, window.bar, true, true, true);
    BottomBar bottom (window.bar, processor->getValueTreeState(), {}, {}, processor->getMidiLearnEngine(), processor->getHotkeyLearnEngine());
    ChangeCounter counter;
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());

    // Dismissed, or the current theme chosen: no file, no message.
    file.deleteFile();
    // The argument is the chosen item ID: 0 means the menu was dismissed, and a theme's ID is its
    // index plus one. The second call therefore picks the theme that is already active.
    TopBar::applyThemesMenuResult (0);
    TopBar::applyThemesMenuResult (ThemeIndex::spotlightGold + 1);
    et::dispatchPendingMessages();
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (counter.changes, 0);

    // The real menu: ten themes, the current one ticked.
    const auto menu = TopBar::buildThemesMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    int n = 0;
    while (items.next())
    {
        // IDs start at 1 because JUCE reserves 0 for a dismissed menu.
        EXPECT_EQ (items.getItem().itemID, n + 1);
        EXPECT_EQ (items.getItem().text, getThemeName (n));
        EXPECT_EQ (items.getItem().isTicked, n == ThemeIndex::spotlightGold);
        ++n;
    }
    EXPECT_EQ (n, numThemes);

    // Open it from the key and pick Fizzet with the keyboard, as a user can.
    mouse.click (window.bar.themesButton.getBounds().getCentre().toFloat(), juce::ModifierKeys::leftButtonModifier);
    auto* menuWindow = findMenuWindow();
    ASSERT_NE (menuWindow, nullptr);
    // The first down key highlights the first item, so reaching index n takes n + 1 presses. This
    // is why the loop includes the theme's own index.
    for (int i = 0; i <= ThemeIndex::fizzet; ++i)
        menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The menu delivers its result through the message loop, so the theme changes only after this
    // has run.
    runMessageLoopFor (50);

    EXPECT_EQ (getThemeIndex(), ThemeIndex::fizzet);
    // The exact text is compared, so a change to the saved format fails here.
    EXPECT_EQ (file.loadFileAsString(), "v2:8");
    EXPECT_EQ (counter.changes, 1);
    const auto& fizzet = getThemePalette (ThemeIndex::fizzet);
    // One colour is read from each of the bar, the module frame and the bottom bar, which shows
    // that all three took up the new theme.
    EXPECT_EQ (window.bar.hoverLabel.findColour (juce::Label::textColourId), fizzet.topBarText);
    EXPECT_EQ (frame.presetBox.findColour (juce::ComboBox::textColourId), fizzet.menuText);
    EXPECT_EQ (bottom.inputKnob.slider.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (BottomBar::fizzetInputAccent));
    // Removes the saved choice so that it does not carry over into later tests.
    file.deleteFile();
}

TEST_F (TopBarTest, UpdateFlagShowsTheDotAndSwitchesTheTooltip)
{
    et::ScopedTheme theme (ThemeIndex::oceanBlue);
    BarWindow window (*processor);
    const auto dotCentre = window.bar.getUpdateDotBounds().getCentre();
    // The dot fills the 8 pixel gap between the settings key, which ends at x = 38, and the themes
    // key, which starts at 46. Its centre is (42, 28).
    EXPECT_EQ (window.bar.getUpdateDotBounds(), juce::Rectangle<int> (38, 24, 8, 8));

    const auto pixelAtDot = [&] {
        // At scale 1 a snapshot pixel matches a component coordinate, so the dot's centre can be
        // used directly.
        const auto image = window.bar.createComponentSnapshot (window.bar.getLocalBounds(), true, 1.0f);
        return image.getPixelAt (dotCentre.x, dotCentre.y);
    };
    // The bar takes up the update flag in its timer callback. Calling it directly avoids waiting
    // for the timer.
    window.bar.timerCallback();
    EXPECT_FALSE (window.bar.isUpdateDotShown());
    EXPECT_EQ (window.bar.settingsButton.getTooltip(), "Settings -- app preferences (General, About)");
    EXPECT_NE (pixelAtDot(), getThemePalette (ThemeIndex::oceanBlue).accent);

    processor->getUpdateChecker().updateAvailable = true;
    window.bar.timerCallback();
    EXPECT_TRUE (window.bar.isUpdateDotShown());
    EXPECT_EQ (window.bar.settingsButton.getTooltip(), "Settings -- an update is available, see About");
    EXPECT_EQ (pixelAtDot(), getThemePalette (ThemeIndex::oceanBlue).accent);

    // The key's hover help keeps the first text.
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());
    // The update flag is still set here, so the tooltip and the hover label show different texts
    // for the same key.
    mouse.move (window.bar.settingsButton.getBounds().getCentre().toFloat());
    EXPECT_TRUE (window.bar.hoverLabel.isVisible());
    EXPECT_EQ (window.bar.hoverLabel.getText(), "Settings -- app preferences (General, About)");
    // The centre of the label lies well outside the key, so this move counts as leaving it.
    mouse.move (window.bar.hoverLabel.getBounds().getCentre().toFloat());
    EXPECT_FALSE (window.bar.hoverLabel.isVisible());
    EXPECT_EQ (window.bar.hoverLabel.getText(), "Settings -- app preferences (General, About)") << "hidden, not cleared";

    processor->getUpdateChecker().updateAvailable = false;
    window.bar.timerCallback();
    EXPECT_EQ (window.bar.settingsButton.getTooltip(), "Settings -- app preferences (General, About)");
    EXPECT_FALSE (window.bar.isUpdateDotShown());
}

TEST_F (TopBarTest, TopBarLayoutKeysAndCallbacks)
{
    BarWindow window (*processor);
    auto& b = window.bar;
    // Expected bounds at the full width of 1176. The last key ends exactly there, at 1070 + 106.
    // Hidden pieces are listed too, since the layout gives them bounds even while they are
    // invisible.
    const std::pair<juce::Component*, juce::Rectangle<int>> table[] = {
        { &b.settingsButton, { 0, 8, 38, 40 } },       { &b.themesButton, { 46, 8, 90, 40 } },
        { &b.previousPresetButton, { 144, 8, 28, 40 } }, { &b.presetNameButton, { 176, 8, 188, 40 } },
        { &b.nextPresetButton, { 368, 8, 28, 40 } },   { &b.savePresetButton, { 404, 8, 42, 40 } },
        { &b.deletePresetButton, { 454, 8, 90, 40 } }, { &b.favouriteButton, { 552, 8, 94, 40 } },
        { &b.bpmBox, { 830, 8, 66, 40 } },             { &b.tapButton, { 900, 8, 48, 40 } },
        { &b.instrumentButton, { 956, 8, 106, 40 } },  { &b.stageButton, { 1070, 8, 106, 40 } },
        { &b.hoverLabel, { 656, 0, 164, 56 } },
    };
    for (const auto& [c, bounds] : table)
        EXPECT_EQ (c->getBounds(), bounds) << c->getName() << " " << c->getBounds().toString();
    EXPECT_FALSE (b.deletePresetButton.isVisible());
    EXPECT_FALSE (b.hoverLabel.isVisible());
    EXPECT_EQ (b.settingsButton.getButtonText(), juce::String::charToString ((juce::juce_wchar) 0x2699));
    for (auto* key : { &b.settingsButton, &b.themesButton, &b.tapButton, &b.stageButton, &b.deletePresetButton })
        EXPECT_TRUE ((bool) key->getProperties()["sunkKey"]);
    EXPECT_FALSE (b.presetNameButton.getProperties().contains ("sunkKey"));

    // A narrow bar squeezes the pieces instead of overlapping them or going negative.
    b.setSize (300, 56);
    EXPECT_GE (b.hoverLabel.getWidth(), 0);
    EXPECT_LE (b.favouriteButton.getRight(), 300);

    int opened = 0;
    b.onSettingsClicked = [&] { ++opened; };
    // The full width comes back before the click, because (19, 28) is the centre of the settings
    // key only in that layout: 38 / 2 across and 8 + 40 / 2 down.
    b.setSize (1176, 56);
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());
    mouse.click ({ 19, 28 }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (opened, 1);
    b.onSettingsClicked = nullptr;
    b.settingsButton.triggerClick();   // no shell attached: nothing happens
}

TEST_F (TopBarTest, SunkKeysSitInAWellAndGalleryOfTheBars)
{
    // The same key drawn plain and sunk: the sunk one has the dark well at its rim.
    VorlanLookAndFeel lnf;
    lnf.applyThemeColours();
    juce::TextButton plain ("Tap"), sunk ("Tap");
    sunk.getProperties().set ("sunkKey", true);
    // Draws the key on its own and reads a pixel near the middle of its top edge. The look and
    // feel is attached only for the drawing, so the key keeps no pointer to it.
    const auto rimBrightness = [&] (juce::TextButton& key) {
        key.setLookAndFeel (&lnf);
        key.setSize (48, 40);
        const auto image = et::render (48, 40, [&] (juce::Graphics& g) { key.paintEntireComponent (g, true); });
        key.setLookAndFeel (nullptr);
        return et::brightnessAt (image, 24, 1);
    };
    EXPECT_LT (rimBrightness (sunk), rimBrightness (plain));

    // Both bars as the editor shows them, in three themes.
    const auto themes = et::representativeThemes();
    // Each theme gets a band of 130 pixels: the top bar from 4 to 60 and the bottom bar from 66 to
    // 122, with the theme's background showing around them.
    juce::Image sheet (juce::Image::ARGB, 1176, (int) themes.size() * 130, true);
    juce::Graphics g (sheet);
    int y = 0;
    for (auto theme : themes)
    {
        et::ScopedTheme t (theme);
        // The theme message is delivered before the bars are built, so they are created with the
        // switch already complete.
        et::dispatchPendingMessages();
        BarWindow top (*processor);
        // Sets the flag and runs the timer callback so that the picture includes the update dot.
        processor->getUpdateChecker().updateAvailable = true;
        top.bar.timerCallback();
        top.bar.presetNameButton.setButtonText ("Default");
        top.bar.showHoverInfo ("Tap in rhythm (a few times) to set the BPM");
        juce::Component content;
        // The level callback captures this variable by reference, so it is declared before the bar
        // that reads it.
        float level = -24.0f;
        BottomBar bottom (top.bar, processor->getValueTreeState(), [&] { return level; }, [] { return -6.0f; },
                          processor->getMidiLearnEngine(), processor->getHotkeyLearnEngine());
        // The bottom bar is not a child of the top window and does not inherit its look and feel.
        // It borrows it here and gives it back before the window is destroyed.
        bottom.setLookAndFeel (&top.lnf);
        bottom.setBounds (0, 0, 1176, 56);
        bottom.timerCallback();

        g.setColour (getThemePalette (theme).background);
        g.fillRect (0, y, 1176, 130);
        g.drawImageAt (top.createComponentSnapshot (top.getLocalBounds(), true, 1.0f), 0, y + 4);
        g.drawImageAt (bottom.createComponentSnapshot (bottom.getLocalBounds(), true, 1.0f), 0, y + 66);
        bottom.setLookAndFeel (nullptr);
        // The processor is shared by all the bands, so the flag is put back after each one.
        processor->getUpdateChecker().updateAvailable = false;
        y += 130;
    }
    // Only the existence of the picture is checked. Its content is not compared with anything.
    EXPECT_TRUE (et::writeGalleryImage (sheet, "top-and-bottom-bars.png").existsAsFile());
}
