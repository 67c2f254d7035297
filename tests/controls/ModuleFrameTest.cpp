/*
 * Builds module frames at fixed sizes and compares their rectangles, painted pixels, hover texts
 * and preset selection with exact expectations. Most tests go through FrameFixture, which holds
 * the look-and-feel, hover target and content panel a frame refers to and paints it into an image
 * when pixels matter. Bounds come first, because both the geometry and the image size depend on
 * them. Tests that need clicks or hovering put the frame in a parent component and drive that with
 * a PeerMouse. Theme tests switch the theme for one scope and, where the frame must react to the
 * switch, run the pending messages before looking.
 */
#include "editor/CallOutBoxes.h"
#include "editor/EditorTestSupport.h"
#include "editor/PeerMouse.h"
#include "controls/ModuleFrame.h"
#include "controls/RightClickPopupContent.h"
#include "look/ThemedPainters.h"
#include "look/VorlanLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Opaque ground that render() puts under the frame. Red, green and blue are 0x20 = 32, well below
// the brightness limits of 80 and 200 in the card test, so a bright pixel there must come from the
// card.
const juce::Colour bg (0xff202020);

// Keeps the last hover text. Clearing stores an empty string, so an empty `shown` means either
// that nothing was shown yet or that the mouse has left the control.
struct RecordingTarget : HoverInfoTarget
{
    juce::String shown;
    void showHoverInfo (const juce::String& t) override { shown = t; }
    void clearHoverInfo() override { shown = {}; }
};

/** A frame with its content panel and look-and-feel, as an owner holds them. */
struct FrameFixture
{
    // The three default names give preset indices 0 to 2, which the click test relies on when it
    // wraps from the first preset to the last. The frame receives `content` and `target` while the
    // fixture is still being constructed, so both have to exist by then.
    explicit FrameFixture (bool power, bool gain, bool presets, juce::StringArray names = { "Warm", "Bright", "Radio" },
                           juce::String title = "Control")
        : frame (title, "Compressor", names, content, target, power, gain, presets)
    {
        frame.setLookAndFeel (&lnf);
        lnf.applyThemeColours();
    }
    // The destructor body runs before the members are destroyed, so the frame has let go of `lnf`
    // before teardown starts. JUCE expects a look-and-feel to have no users left when it is
    // deleted.
    ~FrameFixture() { frame.setLookAndFeel (nullptr); }

    // Paints the frame without a window. Image coordinates equal the frame's local coordinates, so
    // a test can look up a pixel by its layout position. The frame needs a width and height above
    // zero, since the image is created at that size.
    juce::Image render()
    {
        // Applied again on each render because a test may have switched the theme after the
        // fixture was built.
        lnf.applyThemeColours();
        juce::Image image (juce::Image::ARGB, frame.getWidth(), frame.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (bg);
        frame.paintEntireComponent (g, true);
        return image;
    }

    // Declaration order matters: members are constructed from top to bottom and destroyed in
    // reverse. `frame` comes last so that the look-and-feel, target and content outlive it.
    VorlanLookAndFeel lnf;
    RecordingTarget target;
    juce::Component content;
    ModuleFrame frame;
};
} // namespace

TEST (ModuleFrame, LayoutWithEveryCombinationOfHeaderControlsAndPresetRow)
{
    // A 380 x 300 frame: the inner area is x 10..370, the header y 10..66.
    const struct
    {
        // `gain` says whether the frame is built with a knob, `gainVisible` is passed to
        // setGainKnobVisible afterwards. The fourth row asks for a visible knob on a frame built
        // without one and still expects none.
        bool power, gain, gainVisible, presets;
        // The well starts at x 8, so a width of 282 ends at 290, 6 px before the knob at 296; 310
        // ends at 318, again 6 px before the knob at 324. A gainX of -1 skips the check of the
        // knob's bounds.
        int wellWidth, gainX, contentTop, dividerY;
    } cases[] = {
        { true, true, true, true, 282, 296, 131, 117 },    // knob left of the power slot (and its 4 px gap)
        { false, true, true, true, 310, 324, 131, 117 },   // no power key: the knob at the right end
        { true, true, false, true, 328, -1, 131, 117 },    // knob hidden: title reaches the power slot
        { true, false, true, false, 328, -1, 74, 69 },     // no knob, no preset row
        { false, false, true, false, 356, -1, 74, 69 },    // nothing: the whole header width
    };
    for (const auto& c : cases)
    {
        FrameFixture f (c.power, c.gain, c.presets);
        // Called before the first setBounds, so this test covers a knob hidden before layout; the
        // next test covers hiding it after layout.
        f.frame.setGainKnobVisible (c.gainVisible);
        f.frame.setBounds (0, 0, 380, 300);
        const auto trace = ::testing::Message() << "power " << c.power << " gain " << c.gain << " visible " << c.gainVisible << " presets " << c.presets;

        EXPECT_EQ (f.frame.getHeaderWell(), juce::Rectangle<int> (8, 7, c.wellWidth, 38)) << trace;
        // The content ends at y 290, 10 px above the bottom edge. With a preset row its height is
        // 290 - 131 = 159, without one 290 - 74 = 216.
        EXPECT_EQ (f.frame.getContentBounds(), juce::Rectangle<int> (10, c.contentTop, 360, 290 - c.contentTop)) << trace;
        EXPECT_EQ (f.frame.getDividerY(), c.dividerY) << trace;
        if (c.power)
            EXPECT_EQ (f.frame.powerButton.getBounds(), juce::Rectangle<int> (344, 12, 28, 28)) << trace;
        EXPECT_EQ (f.frame.powerButton.isVisible(), c.power) << trace;
        EXPECT_EQ (f.frame.gainKnob.isVisible(), c.gain && c.gainVisible) << trace;
        // The knob is 46 px wide. At 324 it ends at 370, flush with the inner area; at 296 it ends
        // at 342 and leaves room for the power key.
        if (c.gainX >= 0)
            EXPECT_EQ (f.frame.gainKnob.getBounds(), juce::Rectangle<int> (c.gainX, 10, 46, 56)) << trace;
        EXPECT_EQ (f.frame.presetBox.isVisible(), c.presets) << trace;
        if (c.presets)
        {
            // The row fills the 360 px inner width: 26 for an arrow, 3 gap, 302 for the box, 3
            // gap, 26 for the other arrow.
            EXPECT_EQ (f.frame.previousButton.getBounds(), juce::Rectangle<int> (10, 72, 26, 26)) << trace;
            EXPECT_EQ (f.frame.presetBox.getBounds(), juce::Rectangle<int> (39, 72, 302, 26)) << trace;
            EXPECT_EQ (f.frame.nextButton.getBounds(), juce::Rectangle<int> (344, 72, 26, 26)) << trace;
        }
    }
}

TEST (ModuleFrame, GainKnobVisibilityOnlyMattersWithAKnob)
{
    FrameFixture withKnob (true, true, true);
    withKnob.frame.setBounds (0, 0, 380, 300);
    // Hiding the knob after layout has to widen the well by the knob's 46 px, 282 + 46 = 328,
    // without another setBounds. Showing it again must restore 282.
    withKnob.frame.setGainKnobVisible (false);
    EXPECT_FALSE (withKnob.frame.gainKnob.isVisible());
    EXPECT_EQ (withKnob.frame.getHeaderWell().getWidth(), 328) << "laid out again at once";
    withKnob.frame.setGainKnobVisible (true);
    EXPECT_TRUE (withKnob.frame.gainKnob.isVisible());
    EXPECT_EQ (withKnob.frame.getHeaderWell().getWidth(), 282);

    FrameFixture withoutKnob (true, false, true);
    withoutKnob.frame.setGainKnobVisible (true);
    EXPECT_FALSE (withoutKnob.frame.gainKnob.isVisible()) << "a frame built without a knob never shows one";
    // The knob object exists as a member even here, but it is not a child of the frame, so making
    // it visible could not put it on screen.
    EXPECT_FALSE (withoutKnob.frame.isParentOf (&withoutKnob.frame.gainKnob));
}

TEST (ModuleFrame, TinyFrameHasAnEmptyAreaAndDrawsNoWell)
{
    // One frame too narrow, one too short and one of no size. With 10 px margins on both sides, 15
    // px leaves 15 - 20 = -5, which has to end up as an empty content area.
    for (auto [w, h] : { std::pair { 15, 300 }, std::pair { 300, 15 }, std::pair { 0, 0 } })
    {
        FrameFixture f (true, true, true);
        f.frame.setBounds (0, 0, w, h);
        EXPECT_TRUE (f.frame.getContentBounds().isEmpty()) << w << "x" << h;
        // The well's width is checked for the narrow sizes alone, since the 300 x 15 frame is
        // short but still wide.
        if (w < 20)
            EXPECT_LE (f.frame.getHeaderWell().getWidth(), 0);
        // The 0 x 0 frame is left out because render() cannot create an image of no size.
        if (w > 0 && h > 0)
            f.render();   // must not draw a well of negative size or crash
    }
}

// The expected indices follow (start + step) modulo the item count, brought back to zero or above.
// For 4 items from 1 by 6: 7 mod 4 = 3; by -6: -5 + 8 = 3. With nothing selected the start is -1,
// so "<" on 3 items gives -2 + 3 = 1.
TEST (ModuleFrame, PresetStepsWrapAroundAndNotifyAsynchronously)
{
    // n items, the selected index (-1 for none), the step, the index selected after.
    const struct { int n, start, step, expected; } cases[] = {
        { 3, 0, -1, 2 },  { 3, 2, 1, 0 },  { 3, 1, 1, 2 },  { 3, 1, -1, 0 },
        { 3, -1, -1, 1 }, { 5, -1, -1, 3 },  // "<" with nothing selected: n - 2
        { 2, -1, -1, 0 }, { 1, -1, -1, 0 }, { 3, -1, 1, 0 }, { 1, 0, 1, 0 }, { 4, 1, 6, 3 }, { 4, 1, -6, 3 },
    };
    for (const auto& c : cases)
    {
        juce::StringArray names;
        for (int i = 0; i < c.n; ++i)
            names.add ("Preset " + juce::String (i + 1));
        FrameFixture f (true, true, true, names);
        // Set silently, so that the counter installed below sees the step's notification and not
        // this setup.
        f.frame.presetBox.setSelectedItemIndex (c.start, juce::dontSendNotification);
        int changes = 0;
        f.frame.presetBox.onChange = [&] { ++changes; };

        f.frame.stepPreset (c.step);
        EXPECT_EQ (f.frame.presetBox.getSelectedItemIndex(), c.expected) << c.n << " items from " << c.start << " by " << c.step;
        // The combo box reports the change through the message queue, so the counter is still
        // behind until the messages have run.
        et::dispatchPendingMessages();
        // Stepping a single selected item lands on itself and must not report a change. In the
        // other rows the index moves and exactly one notification is expected, even for a step of
        // 6.
        EXPECT_EQ (changes, c.expected == c.start ? 0 : 1) << c.n << " items from " << c.start << " by " << c.step;
    }

    FrameFixture built (true, true, true);
    EXPECT_EQ (built.frame.presetBox.getSelectedItemIndex(), 0) << "the first preset is shown from the start";
    EXPECT_EQ (built.frame.presetBox.getItemText (1), "Bright");

    // Without presets there is no item count to wrap by, so both directions must leave the
    // selection at -1.
    FrameFixture empty (true, true, true, {});
    empty.frame.stepPreset (1);
    empty.frame.stepPreset (-1);
    EXPECT_EQ (empty.frame.presetBox.getSelectedItemIndex(), -1);
}

TEST (ModuleFrame, ArrowKeysStepThePresetsThroughTheWindow)
{
    juce::Component top;
    top.setSize (380, 300);
    FrameFixture f (true, true, true);
    // The frame fills the parent from its origin, so the buttons' bounds within the frame can be
    // used directly as mouse positions in the window.
    f.frame.setBounds (top.getLocalBounds());
    top.addAndMakeVisible (f.frame);
    et::PeerMouse mouse (top);
    ASSERT_TRUE (mouse.valid());

    const auto left = juce::ModifierKeys::leftButtonModifier;
    mouse.click (f.frame.previousButton.getBounds().getCentre().toFloat(), left);
    EXPECT_EQ (f.frame.presetBox.getSelectedItemIndex(), 2) << "\"<\" on the first preset selects the last";
    mouse.click (f.frame.nextButton.getBounds().getCentre().toFloat(), left);
    EXPECT_EQ (f.frame.presetBox.getSelectedItemIndex(), 0) << "\">\" on the last selects the first";
    EXPECT_EQ (f.frame.previousButton.getTooltip(), "Previous preset");
    EXPECT_EQ (f.frame.nextButton.getTooltip(), "Next preset");
}

TEST (ModuleFrame, HoverHelpOfPowerKeyAndGainKnob)
{
    juce::Component top;
    top.setSize (380, 300);
    // The title is passed because both hover texts contain it. The preset list is empty, but the
    // preset row is still requested.
    FrameFixture f (true, true, true, {}, "Atmosphere");
    f.frame.setBounds (top.getLocalBounds());
    top.addAndMakeVisible (f.frame);
    et::PeerMouse mouse (top);
    ASSERT_TRUE (mouse.valid());

    mouse.move (f.frame.powerButton.getBounds().getCentre().toFloat());
    EXPECT_EQ (f.target.shown, "Bypass Atmosphere");
    mouse.move (f.frame.gainKnob.getBounds().getCentre().toFloat());
    EXPECT_EQ (f.target.shown, "Atmosphere gain -- post-effect trim, rarely needed");
    // This point is in the content area, which starts at y 131, away from the power key and the
    // knob. Leaving the knob has to clear its text.
    mouse.move ({ 200, 200 });
    EXPECT_TRUE (f.target.shown.isEmpty());

    // Without a power key or knob there is no hover helper to return, so callers must be ready for
    // null.
    FrameFixture bare (false, false, false);
    EXPECT_EQ (bare.frame.getPowerHoverInfo(), nullptr);
    EXPECT_EQ (bare.frame.getGainHoverInfo(), nullptr);
}

TEST (ModuleFrame, RightClicksNeitherTurnTheKnobNorFlipThePowerKey)
{
    juce::Component top;
    top.setSize (380, 300);
    FrameFixture f (true, true, true);
    f.frame.setBounds (top.getLocalBounds());
    top.addAndMakeVisible (f.frame);
    auto& slider = f.frame.gainKnob.slider;
    // A range of -24 to 24 leaves room on both sides of 9.0, so a 30 px drag would show up as a
    // changed value instead of stopping at a limit.
    slider.setRange (-24.0, 24.0);
    slider.setValue (9.0, juce::dontSendNotification);
    et::PeerMouse mouse (top);
    ASSERT_TRUE (mouse.valid());

    // The knob's right-click belongs to its owner's binding (its RESET popup).
    mouse.click (f.frame.gainKnob.getBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier, { 0, -30 });
    EXPECT_EQ (slider.getValue(), 9.0) << "the right-drag did not move the knob";
    // A call-out box opened by the first right-click must be gone before the next click, or it
    // could take that click.
    et::closeCallOutBoxes();

    // The power key's right-click belongs to its owner's popup and never flips it.
    mouse.click (f.frame.powerButton.getBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
    // The key is on from construction, so a flip would read as off.
    EXPECT_TRUE (f.frame.powerButton.getToggleState());
    et::closeCallOutBoxes();
}

TEST (ModuleFrame, LightCardOnlyInFizzetWithACardColour)
{
    FrameFixture f (true, true, true);
    f.frame.setBounds (0, 0, 380, 300);
    juce::Component child;
    f.content.addAndMakeVisible (child);
    for (int theme = 0; theme < numThemes; ++theme)
    {
        et::ScopedTheme t (theme);
        // Transparent black stands for "no card colour"; it has to give a dark card even in the
        // one theme that supports light ones.
        f.frame.setCardColour (juce::Colours::transparentBlack);
        EXPECT_FALSE (f.frame.isLightCard()) << theme;
        f.frame.setCardColour (juce::Colour (0xffe8d8f0));
        EXPECT_EQ (f.frame.isLightCard(), theme == ThemeIndex::fizzet) << theme;
        // The child sits in the content panel, not directly in the frame, so the answer has to be
        // found through its parents.
        EXPECT_EQ (isOnLightCard (child), theme == ThemeIndex::fizzet) << "controls inside the card see it";
    }

    et::ScopedTheme fizzet (ThemeIndex::fizzet);
    // This point is halfway across and 20 px above the bottom edge, where the content panel paints
    // nothing, so the pixel shows the card face itself.
    const auto face = f.render().getPixelAt (190, 280);
    EXPECT_GT (et::brightness (face), 200.0f) << "the light card face is painted";
    f.frame.setCardColour (juce::Colours::transparentBlack);
    EXPECT_LT (et::brightness (f.render().getPixelAt (190, 280)), 80.0f) << "the dark Fizzet card";
}

TEST (ModuleFrame, StickersOnlyInTheStickerThemesAndRebuiltOnChange)
{
    // `plain` is rendered outside the sticker themes alone, so it serves as a reference that has
    // not had stickers. `f` goes through the themes in order and could carry stickers over from an
    // earlier one.
    FrameFixture plain (true, true, true);
    plain.frame.setBounds (0, 0, 380, 420);
    FrameFixture f (true, true, true);
    f.frame.setBounds (0, 0, 380, 420);

    for (int theme = 0; theme < numThemes; ++theme)
    {
        et::ScopedTheme t (theme);
        // The theme change has to reach the frame before it is painted, or the picture could still
        // reflect the previous theme.
        et::dispatchPendingMessages();
        const auto image = f.render();
        const bool stickerTheme = theme == ThemeIndex::dinoJungle || theme == ThemeIndex::cat;
        if (stickerTheme)
            EXPECT_FALSE (f.frame.getStickerLayout().empty()) << "theme " << theme;

        // Away from the sticker themes the frame that had stickers draws exactly the card of
        // a frame that never had any.
        if (! stickerTheme)
        {
            const auto clean = plain.render();
            int differing = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    differing += image.getPixelAt (x, y) != clean.getPixelAt (x, y);
            EXPECT_EQ (differing, 0) << "theme " << theme;
        }
    }

    // The layout is kept between paints and rebuilt after a layout change.
    et::ScopedTheme dino (ThemeIndex::dinoJungle);
    f.render();
    // `auto` makes a copy here, so the layout kept from the first paint cannot change with the
    // second one.
    const auto first = f.frame.getStickerLayout();
    f.render();
    ASSERT_EQ (f.frame.getStickerLayout().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ (f.frame.getStickerLayout()[i].x, first[i].x);
    // Shortening the frame from 420 to 300 px forces a new layout; the next paint must fill it
    // again.
    f.frame.setBounds (0, 0, 380, 300);
    f.render();
    EXPECT_FALSE (f.frame.getStickerLayout().empty());
}

TEST (ModuleFrame, CatBadgeFollowsTheTitle)
{
    // The badge sits right of the title text, centred on the title line (rows 12..25),
    // in the accent colour; only the Cat theme has it.
    const auto accentColumns = [] (const juce::String& title, int theme) {
        et::ScopedTheme t (theme);
        et::dispatchPendingMessages();
        FrameFixture f (true, true, true, { "a" }, title);
        f.frame.setBounds (0, 0, 380, 300);
        const auto image = f.render();
        // The Cat accent is used whatever theme is drawn, so the Dino Jungle call looks for the
        // same colour and has to find none.
        const auto accent = getThemePalette (ThemeIndex::cat).accent;
        // Starts as the empty range 0..0. A union with that would stretch back to column 0, so the
        // first hit replaces it. Hits at 80 and 91 give 80..92, a length of 12.
        juce::Range<int> columns;
        // The scan stops at x 250, left of the knob at 296 and the power key, whose colours could
        // otherwise count as the badge.
        for (int y = 12; y < 26; ++y)
            for (int x = 20; x < 250; ++x)
                if (image.getPixelAt (x, y) == accent)
                    columns = columns.isEmpty() ? juce::Range<int> (x, x + 1) : columns.getUnionWith (juce::Range<int> (x, x + 1));
        return columns;
    };
    const auto shortTitle = accentColumns ("Tavro", ThemeIndex::cat);
    const auto longTitle = accentColumns ("Atmosphere", ThemeIndex::cat);
    EXPECT_FALSE (shortTitle.isEmpty()) << "the paw is drawn";
    EXPECT_LE (shortTitle.getLength(), 14);
    EXPECT_GT (longTitle.getStart(), shortTitle.getStart() + 20) << "it moves with the title's width";
    EXPECT_TRUE (accentColumns ("Tavro", ThemeIndex::dinoJungle).isEmpty()) << "no badge outside the Cat theme";
}

TEST (ModuleFrame, ThemeChangeRestylesThePresetBox)
{
    FrameFixture f (true, true, true);
    for (int theme : { ThemeIndex::oceanBlue, ThemeIndex::crimson })
    {
        et::ScopedTheme t (theme);
        // The colours are not reapplied by the test here, so the box can get its new text colour
        // only through the theme change and its messages.
        et::dispatchPendingMessages();
        EXPECT_EQ (f.frame.presetBox.findColour (juce::ComboBox::textColourId), getThemePalette (theme).menuText);
    }
}

TEST (ModuleFrame, GalleryOneFrameInEveryTheme)
{
    // Paints a faint panel at the top of the content area, so that the gallery shows where a
    // module's controls would begin.
    struct Content : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.fillRoundedRectangle (getLocalBounds().toFloat().removeFromTop (90.0f).reduced (10.0f, 0.0f), 8.0f);
        }
    };
    constexpr int w = 380, h = 400, columns = 5;
    // Five columns and two rows, 1960 x 870 px: 5 * 380 plus six 10 px gaps across, 2 * 430 plus
    // 10 down. There is room for ten themes.
    juce::Image sheet (juce::Image::ARGB, w * columns + 10 * (columns + 1), (h + 30) * 2 + 10, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff101010));
    for (int theme = 0; theme < numThemes; ++theme)
    {
        et::ScopedTheme t (theme);
        VorlanLookAndFeel lnf;
        lnf.applyThemeColours();
        RecordingTarget target;
        Content content;
        ModuleFrame frame ("Control", "Compressor", { "Vocal Glue", "Broadcast" }, content, target, true, true, true);
        frame.setLookAndFeel (&lnf);
        frame.setCardColour (theme == ThemeIndex::fizzet ? juce::Colour (0xffd9ecf7) : juce::Colours::transparentBlack);
        frame.setBounds (0, 0, w, h);

        // Theme 7 goes to column 2, row 1: x = 10 + 2 * 390 = 790, y = 10 + 430 = 440. Its picture
        // starts 22 px lower, under the name, and ends at 862.
        const auto x = 10 + (theme % columns) * (w + 10), y = 10 + (theme / columns) * (h + 30);
        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        g.drawText (getThemeName (theme), x, y, w, 20, juce::Justification::centredLeft);
        auto shot = frame.createComponentSnapshot (frame.getLocalBounds(), true, 1.0f);
        g.drawImageAt (shot, x, y + 22);
        // Detached while both are alive; the frame and its look-and-feel end with this loop pass.
        frame.setLookAndFeel (nullptr);
    }
    // The sheet is meant to be looked at. The test itself checks only that the file was written.
    const auto file = et::writeGalleryImage (sheet, "module-frame-themes.png");
    EXPECT_TRUE (file.existsAsFile());
}
