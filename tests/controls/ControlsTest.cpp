/*
 * Exercises the custom controls and their look-and-feel by reading back bounds, colours, values
 * and text after each action. Drawing checks go through snapshot, which paints a component over a
 * known grey so that single pixels or the drawn extent can be examined. Interaction checks place
 * controls in a plain parent component and drive them through et::PeerMouse, whose positions are
 * in that parent's coordinates, so moving a control means moving its click points too. Many tests
 * are tables of cases run on one shared object; state carries from row to row unless the loop
 * resets it.
 */
#include "editor/EditorTestSupport.h"
#include "editor/PeerMouse.h"
#include "controls/AirCharacterSwitch.h"
#include "controls/BypassToggleButton.h"
#include "look/CardSurface.h"
#include "controls/ComponentProperties.h"
#include "controls/DragValueBox.h"
#include "controls/HoverInfoAttachment.h"
#include "controls/PowerButton.h"
#include "controls/RotaryKnob.h"
#include "controls/SendMeterTrio.h"
#include "look/ThemedPainters.h"
#include "look/VorlanLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Opaque mid grey, the reference for "nothing drawn here": snapshot fills with it and the dial
// test hands the same colour to et::drawnBounds. Changing it in one place alone would make the
// whole image count as drawn.
const juce::Colour bg (0xff808080);

// Paints the component and its children into an image of its own size, with no window needed. The
// component must have been given a size first. Passing true to paintEntireComponent ignores the
// component's own alpha, so the pixels show what it draws at full strength.
juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (bg);
    c.paintEntireComponent (g, true);
    return image;
}

// Keeps two views of the hover traffic: log holds every call in order, while shown holds the net
// result. Tests read shown where a clear followed by a new show is acceptable, and log where even
// one call would be wrong.
struct RecordingTarget : HoverInfoTarget
{
    juce::StringArray log;
    juce::String shown;
    void showHoverInfo (const juce::String& t) override { log.add ("show " + t); shown = t; }
    void clearHoverInfo() override { log.add ("clear"); shown = {}; }
};

// A component that is also a CardSurface. Struct inheritance is public by default, so code that
// holds the juce::Component can find the CardSurface side with a dynamic_cast.
struct LightCard : juce::Component, CardSurface
{
    bool isLightCard() const override { return true; }
};
} // namespace

// One look-and-feel goes through all themes in turn, so applyThemeColours must overwrite each
// listed colour; an entry it forgot would keep the previous theme's value and fail on the next
// round.
TEST (VorlanLookAndFeel, ThemeColoursForEveryTheme)
{
    VorlanLookAndFeel lnf;
    for (int theme = 0; theme < numThemes; ++theme)
    {
        // The theme has to be current before applyThemeColours runs, because that call takes no
        // theme argument.
        et::ScopedTheme t (theme);
        lnf.applyThemeColours();
        const auto& p = getThemePalette (theme);
        // The popup background is the theme background with each channel divided by 1.15 and
        // truncated, not rounded: a channel of 100 gives 86.96 and becomes 86. Rounding would be
        // off by one in some themes.
        const auto popup = juce::Colour ((juce::uint8) (p.background.getRed() / 1.15f), (juce::uint8) (p.background.getGreen() / 1.15f),
                                         (juce::uint8) (p.background.getBlue() / 1.15f));
        const std::pair<int, juce::Colour> table[] = {
            { juce::ResizableWindow::backgroundColourId, p.background }, { juce::Slider::thumbColourId, p.accent },
            { juce::Slider::trackColourId, p.accent },                { juce::Slider::backgroundColourId, p.well },
            { juce::TextButton::buttonColourId, p.surface },           { juce::TextButton::buttonOnColourId, p.active },
            { juce::TextButton::textColourOffId, p.textPrimary },         { juce::TextButton::textColourOnId, p.textOnActive },
            { juce::ComboBox::backgroundColourId, p.surface },         { juce::ComboBox::outlineColourId, p.outline },
            { juce::ComboBox::textColourId, juce::Colours::white }, { juce::ComboBox::arrowColourId, juce::Colours::white },
            { juce::Label::textColourId, p.textPrimary },                 { juce::PopupMenu::backgroundColourId, popup },
            { juce::PopupMenu::textColourId, p.menuText },             { juce::PopupMenu::highlightedBackgroundColourId, p.accent.withAlpha (0.25f) },
        };
        for (const auto& [id, colour] : table)
            EXPECT_EQ (lnf.findColour (id), colour) << "theme " << theme << " id 0x" << juce::String::toHexString (id);
    }
}

// The sizes sit on both sides of each switch: a horizontal slider gets the cap at height 12 but is
// flat at 11, and a vertical one gets the fader at width 18 but is flat at 17. Flat radii follow
// min(12, thickness / 2) in whole numbers, so 17 gives 8 and a bar 40 thick stops at 12.
TEST (VorlanLookAndFeel, LinearSliderFormsAndThumbs)
{
    VorlanLookAndFeel lnf;
    const struct { juce::Slider::SliderStyle style; int w, h; VorlanLookAndFeel::LinearForm form; int radius; } cases[] = {
        { juce::Slider::LinearHorizontal, 40, 12, VorlanLookAndFeel::LinearForm::horizontalCap, 4 },   // ceil(33*12/28.5/4)
        { juce::Slider::LinearHorizontal, 40, 11, VorlanLookAndFeel::LinearForm::flat, 5 },           // min(12, 11/2)
        { juce::Slider::TwoValueHorizontal, 200, 40, VorlanLookAndFeel::LinearForm::horizontalCap, 9 },
        { juce::Slider::LinearVertical, 18, 200, VorlanLookAndFeel::LinearForm::verticalFader, 6 },   // handle height 12
        { juce::Slider::LinearVertical, 17, 200, VorlanLookAndFeel::LinearForm::flat, 8 },
        { juce::Slider::LinearBar, 200, 40, VorlanLookAndFeel::LinearForm::flat, 12 },
    };
    for (const auto& c : cases)
    {
        juce::Slider s (c.style, juce::Slider::NoTextBox);
        s.setSize (c.w, c.h);
        EXPECT_EQ (VorlanLookAndFeel::linearFormFor (s, c.style), c.form) << c.w << "x" << c.h;
        EXPECT_EQ (lnf.getSliderThumbRadius (s), c.radius) << c.w << "x" << c.h;
    }
    // The handle height grows slowly with the width: the 18 px fader above has a handle 12 high,
    // and 40 px gives just 14.03.
    EXPECT_NEAR (VorlanLookAndFeel::faderHandleSize (40).getHeight(), 14.03f, 1e-4f);

    // Drawn: at 40 x 12 the thumb is the dark moulded cap; at 40 x 11 it is the flat
    // form's round thumb in the accent.
    et::ScopedTheme t (ThemeIndex::spotlightGold);
    lnf.applyThemeColours();
    for (int h : { 12, 11 })
    {
        juce::Slider s (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        s.setLookAndFeel (&lnf);
        s.setSize (40, h);
        s.setRange (0.0, 1.0);
        s.setValue (0.5);
        // At value 0.5 the thumb is centred near x = 20 of 40, so x = 22 still falls inside it for
        // both radii, 4 and 5. The picture must be taken before the look-and-feel is detached on
        // the next line, or the default one would draw the thumb.
        const auto thumb = snapshot (s).getPixelAt (22, h / 2);
        s.setLookAndFeel (nullptr);
        if (h == 12)
            EXPECT_LT (et::brightness (thumb), 60) << "cap";
        else
            EXPECT_EQ (thumb, getThemePalette (ThemeIndex::spotlightGold).accent) << "round thumb";
    }
}

// The caption takes 14 px from the bottom of a normal knob and 20 px from a large one, and the
// same number is stored as a property on the slider, which tells the dial painter how much to
// leave free. At 60 x 80 the caption therefore starts at y = 66.
TEST (RotaryKnob, CaptionStripAndDialArea)
{
    VorlanLookAndFeel lnf;
    RotaryKnob knob ("Drive");
    knob.setLookAndFeel (&lnf);
    knob.setSize (60, 80);
    EXPECT_EQ ((int) knob.slider.getProperties()[ComponentProperties::knobBottomPad()], 14);
    EXPECT_EQ (knob.label.getBounds(), juce::Rectangle<int> (0, 66, 60, 14));

    // Overwriting the property by hand shows that painting obeys the stored value: 80 - 20 leaves
    // 60 px for the dial. The lower limit of 50 catches a dial that shrank too far or was not
    // drawn at all.
    knob.slider.getProperties().set (ComponentProperties::knobBottomPad(), 20);
    const auto dial = et::drawnBounds (snapshot (knob.slider), bg);
    EXPECT_LE (dial.getBottom(), 60) << "the dial stays in the top 60 x 60";
    EXPECT_GE (dial.getBottom(), 50);

    RotaryKnob bare ("");
    bare.setSize (60, 80);
    // Without a caption the property is absent, not zero. Setting a text later has to add it and
    // reserve the strip.
    EXPECT_FALSE (bare.slider.getProperties().contains (ComponentProperties::knobBottomPad()));
    bare.setLabelText ("Mix");
    EXPECT_EQ ((int) bare.slider.getProperties()[ComponentProperties::knobBottomPad()], 14);
    // A knob lower than its 14 px strip gives the caption the full height, starting at 0 instead
    // of at -4.
    bare.setSize (60, 10);
    EXPECT_EQ (bare.label.getBounds(), juce::Rectangle<int> (0, 0, 60, 10));
    RotaryKnob large ("Big", true);
    large.setSize (80, 100);
    EXPECT_EQ ((int) large.slider.getProperties()[ComponentProperties::knobBottomPad()], 20);
    knob.setLookAndFeel (nullptr);
}

// The first scale dot must be unlit at the minimum and lit at a value barely above it. Brightness
// is compared between two snapshots of the same pixel, so the test holds for light and dark themes
// without fixed colours.
TEST (RotaryKnob, ScaleDotsLightFromJustPastTheMinimum)
{
    VorlanLookAndFeel lnf;
    for (auto theme : et::representativeThemes())
    {
        et::ScopedTheme t (theme);
        RotaryKnob knob ("");
        knob.setLookAndFeel (&lnf);
        knob.setSize (80, 80);
        const auto params = knob.slider.getRotaryParameters();
        const auto k = 37.0f - 2.0f;
        // Rotary angles run clockwise from twelve o'clock, hence sine for x and minus cosine for
        // y. The centre is (40, 40) and the dot lies 0.93 * 35 = 32.55 px from it; a change to the
        // dial's geometry in the painter has to be repeated here.
        const juce::Point<float> dot0 (40.0f + 0.93f * k * std::sin (params.startAngleRadians),
                                       40.0f - 0.93f * k * std::cos (params.startAngleRadians));
        knob.slider.setValue (0.0);
        const auto atMin = snapshot (knob.slider).getPixelAt ((int) dot0.x, (int) dot0.y);
        knob.slider.setValue (0.02);
        const auto past = snapshot (knob.slider).getPixelAt ((int) dot0.x, (int) dot0.y);
        EXPECT_GT (et::brightness (past), et::brightness (atMin) + 30) << theme;
        knob.setLookAndFeel (nullptr);
    }
}

TEST (RotaryKnob, PercentagePopupTextAndAccent)
{
    RotaryKnob knob ("Amount");
    // Halves round up: 0.125 is 12.5 and prints 13%, and 0.005 is 0.5 and prints 1%, where
    // rounding half to even would give 12% and 0%. The percentage is the position within the
    // range, so 0 in -12..12 is 50%. The last row has an empty range and must print 0% instead of
    // dividing by zero.
    const struct { double lo, hi, v; const char* text; } cases[] = {
        { 0, 1, 0.125, "13%" }, { 0, 1, 0.5, "50%" }, { 0, 1, 1, "100%" }, { -12, 12, 0, "50%" },
        { -12, 12, -12, "0%" }, { 0, 1, 0.005, "1%" }, { 2, 2, 2, "0%" },
    };
    for (const auto& c : cases)
    {
        if (c.hi > c.lo)
            knob.slider.setRange (c.lo, c.hi);
        // The empty range goes straight to percentageText, since the loop gives the slider just
        // the ranges with hi above lo.
        EXPECT_EQ (c.hi > c.lo ? knob.slider.getTextFromValue (c.v) : percentageText (c.v, c.lo, c.hi), juce::String (c.text));
    }
    // Alpha is what decides: a fully transparent accent removes the override, while even alpha 1
    // of 255 counts as a colour and sets it.
    knob.setAccentColour (juce::Colour (0x01ff0000));
    EXPECT_TRUE (knob.slider.isColourSpecified (juce::Slider::rotarySliderFillColourId));
    knob.setAccentColour (juce::Colour (0x00ff0000));
    EXPECT_FALSE (knob.slider.isColourSpecified (juce::Slider::rotarySliderFillColourId));
}

// The printed height is 1.15 times the label's font height but at least 11: 8 gives 9.2 and is
// raised to 11, and 12 gives 13.8. A text too wide for the label then shrinks the font until it
// fits the width less 2 px.
TEST (PrintedLabel, FontSizeFitsAndCaptionColourFollowsTheCard)
{
    PrintedLabel label;
    label.setText ("Mix", juce::dontSendNotification);
    label.setSize (200, 20);
    label.setFont (juce::Font (8.0f));
    EXPECT_FLOAT_EQ (label.getPrintFont().getHeight(), 11.0f);
    label.setFont (juce::Font (12.0f));
    EXPECT_NEAR (label.getPrintFont().getHeight(), 13.8f, 1e-4f);

    label.setText ("A caption far longer than the knob is wide", juce::dontSendNotification);
    label.setSize (60, 20);
    EXPECT_LE (label.getPrintFont().getStringWidthFloat (label.getText()), 58.0f + 0.5f);
    EXPECT_LT (label.getPrintFont().getHeight(), 13.8f);

    LightCard card;
    RotaryKnob knob ("Tone");
    // The caption is a grandchild of the card, so the colour lookup has to climb past the knob to
    // find it. The same card gives light text at first and dark text once the fizzet theme is
    // current, so the colour must be worked out at each call and not kept from the time the knob
    // was added.
    card.addAndMakeVisible (knob);
    EXPECT_EQ (cardTextColour (knob.label), juce::Colour (CardText::light));
    et::ScopedTheme t (ThemeIndex::fizzet);
    EXPECT_EQ (cardTextColour (knob.label), juce::Colour (CardText::dark));
}

TEST (ComponentProperties, MacroIDsAndMarks)
{
    juce::Component c;
    EXPECT_TRUE (getMacroParamIDs (c).isEmpty());
    // The IDs are stored as one comma-separated text. A trailing comma yields an extra empty ID,
    // whereas an empty text yields no IDs at all. As all rows write to the same component, each
    // call must replace the earlier list.
    const struct { const char* ids; juce::StringArray expected; } cases[] = {
        { "a_gain", { "a_gain" } }, { "a_lo,a_hi", { "a_lo", "a_hi" } }, { "a_gain,", { "a_gain", "" } }, { "", {} },
    };
    for (const auto& cs : cases)
    {
        setMacroParamIDs (c, cs.ids);
        EXPECT_EQ (getMacroParamIDs (c), cs.expected) << cs.ids;
    }
    setMacroParamIDPair (c, "x_min", "x_max");
    EXPECT_EQ (getMacroParamIDs (c), juce::StringArray ({ "x_min", "x_max" }));
    EXPECT_FALSE (hasOwnRightClickPopup (c));
    markHasRightClickPopup (c);
    EXPECT_TRUE (hasOwnRightClickPopup (c));
}

TEST (SendMeterTrio, MappingLayoutAndRepaintOnlyOnChange)
{
    SendMeterTrio trio ("REVERB");
    // In and out levels map -60..12 dB onto 0..1, so -24 gives 36 / 72 = 0.5; ducking maps 0..-24
    // dB, so -12 gives 0.5. Values beyond either end are clamped, and NaN must come out as 0,
    // which a plain min/max clamp does not guarantee.
    const struct { float in, duck, out, inLevel, duckAmount, outLevel; } cases[] = {
        { -60, 0, -60, 0, 0, 0 }, { -80, 5, -100, 0, 0, 0 }, { 12, -24, 12, 1, 1, 1 }, { 20, -30, 40, 1, 1, 1 },
        { -24, -12, -24, 0.5f, 0.5f, 0.5f }, { NAN, NAN, NAN, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        trio.setLevels (c.in, c.duck, c.out);
        EXPECT_NEAR (trio.getInLevel(), c.inLevel, 1e-6f) << c.in;
        EXPECT_NEAR (trio.getDuckAmount(), c.duckAmount, 1e-6f) << c.duck;
        EXPECT_NEAR (trio.getOutLevel(), c.outLevel, 1e-6f) << c.out;
    }

    trio.setSize (90, 80);
    EXPECT_EQ (trio.getTitleArea(), juce::Rectangle<int> (0, 0, 90, 14));
    for (int i = 0; i < 3; ++i)
    {
        // Each of the three columns is 30 px wide with a 10 px bar in its middle. Vertically, the
        // title takes 14 px, the bar runs from 14 to 67, and after a 2 px gap the 11 px label ends
        // at 80.
        EXPECT_EQ (trio.getLabelArea (i), juce::Rectangle<int> (30 * i, 69, 30, 11));
        EXPECT_EQ (trio.getBarArea (i), juce::Rectangle<float> (10.0f + 30.0f * (float) i, 14, 10, 53));
    }

    // Every repaint request of a component reaches its cached image first: count them.
    struct CountingCache : juce::CachedComponentImage
    {
        int invalidations = 0;
        void paint (juce::Graphics&) override {}
        // Returning true lets the repaint carry on as usual; the cache just counts it.
        bool invalidateAll() override { ++invalidations; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++invalidations; return true; }
        void releaseResources() override {}
    };
    // The component takes ownership of the cache, so it is not deleted here, and the pointer must
    // not be used after setCachedComponentImage (nullptr) at the end.
    auto* cache = new CountingCache();
    // JUCE drops repaint requests of an invisible component, so without this the count would stay
    // at zero.
    trio.setVisible (true);
    trio.setCachedComponentImage (cache);
    // The base is read after the cache is installed, because installing it can itself ask for a
    // repaint.
    const auto base = cache->invalidations;
    // All three levels change from 0 here, yet one request is expected: the update compares
    // everything first and repaints once.
    trio.setLevels (-24, -6, -30);
    EXPECT_EQ (cache->invalidations, base + 1);
    trio.setLevels (-24, -6, -30);
    EXPECT_EQ (cache->invalidations, base + 1) << "unchanged values repaint nothing";
    trio.setLevels (-23, -6, -30);
    EXPECT_EQ (cache->invalidations, base + 2);
    trio.setCachedComponentImage (nullptr);
}

// The attachment must cover the knob's children as well, since the mouse is over the dial or the
// caption and not the knob itself. Crossing between them may pass through a clear, so the text
// finally shown is what counts.
TEST (HoverInfo, EnterExitAndNestedChildrenReachTheTarget)
{
    RecordingTarget target;
    juce::Component top;
    top.setSize (300, 120);
    RotaryKnob knob ("Drive");
    knob.setBounds (10, 10, 60, 80);
    top.addAndMakeVisible (knob);
    juce::Component other;
    other.setBounds (150, 10, 60, 60);
    top.addAndMakeVisible (other);

    auto knobHelp = std::make_unique<HoverInfoAttachment> (knob, target, "Drive -- pushes the saturation harder");
    HoverInfoAttachment otherHelp (other, target, "Other -- something else");

    et::PeerMouse mouse (top);
    ASSERT_TRUE (mouse.valid());
    mouse.move ({ 40, 30 });   // the dial
    EXPECT_EQ (target.shown, "Drive -- pushes the saturation harder");
    mouse.move ({ 40, 85 });   // the caption, another child of the knob
    EXPECT_EQ (target.shown, "Drive -- pushes the saturation harder") << target.log.joinIntoString (" | ");
    mouse.move ({ 180, 30 });
    EXPECT_EQ (target.shown, "Other -- something else");
    mouse.move ({ 120, 110 }); // empty space
    EXPECT_TRUE (target.shown.isEmpty());
    EXPECT_TRUE (target.log.contains ("clear"));

    // The log is emptied after the attachment is destroyed, so that a clear sent by its destructor
    // does not count against the check that follows.
    knobHelp.reset();
    target.log.clear();
    mouse.move ({ 40, 30 });
    EXPECT_TRUE (target.log.isEmpty()) << "a destroyed attachment changes nothing";
}

// A drag of 150 px covers the whole range, and the result is rounded to the step: 31 px over
// 0..100 is 20.67, so 20 becomes 40.67 and then 41. A wheel event moves one step whatever its
// size, and a sideways one counts with its sign reversed.
TEST (DragValueBox, DragWheelTypingAndEscape)
{
    juce::Component top;
    top.setSize (200, 100);
    DragValueBox box (DragValueBox::numeric);
    box.setBounds (50, 40, 80, 24);
    top.addAndMakeVisible (box);
    int calls = 0;
    box.onValueChange = [&] { ++calls; };
    et::PeerMouse mouse (top);
    ASSERT_TRUE (mouse.valid());
    const juce::Point<float> centre (90, 52);
    const auto left = juce::ModifierKeys::leftButtonModifier;

    struct Case { const char* what; double lo, hi, step, start; std::function<void()> act; double expected; };
    const std::vector<Case> cases = {
        { "75 px up covers half the range", 0, 100, 0.1, 20, [&] { mouse.click (centre, left, { 0, -75 }); }, 70 },
        { "whole-number step stays whole", 0, 100, 1, 20, [&] { mouse.click (centre, left, { 0, -31 }); }, 41 },
        { "pinned at the top", 0, 100, 1, 90, [&] { mouse.click (centre, left, { 0, -60 }); }, 100 },
        { "pinned at the bottom", 0, 100, 1, 10, [&] { mouse.click (centre, left, { 0, 60 }); }, 0 },
        { "wheel up adds a step", 0, 10, 0.5, 5, [&] { mouse.wheel (centre, 0, 0.2f); }, 5.5 },
        { "horizontal-only wheel steps down", 0, 10, 0.5, 5, [&] { mouse.wheel (centre, 0.3f, 0); }, 4.5 },
        { "right-drag does nothing", 0, 100, 1, 20, [&] { mouse.click (centre, juce::ModifierKeys::rightButtonModifier, { 0, -75 }); }, 20 },
    };
    for (const auto& c : cases)
    {
        // The range goes in before the start value; the other way round, the last row's 20 would
        // meet the 0..10 range left by the row before it.
        box.setRange (c.lo, c.hi, c.step);
        box.setValue (c.start, false);
        c.act();
        EXPECT_NEAR (box.getValue(), c.expected, 1e-9) << c.what;
    }
    box.setRange (0, 100, 1);
    box.setValue (10, false);
    calls = 0;
    // From 10 the value reaches 0 after 15 of the 60 px, so most of this drag happens at the limit
    // and still has to call onValueChange.
    mouse.click (centre, left, { 0, 60 });
    EXPECT_EQ (box.getValue(), 0);
    EXPECT_GE (calls, 4) << "every drag event reports, also when pinned";

    // Typing: a double-click opens the editor; Return commits clamped, Escape keeps the value.
    box.setRange (2, 12, 0.5);
    box.setValue (5, false);
    mouse.doubleClick (centre);
    ASSERT_TRUE (box.isEditingText());
    box.getTextEditor()->selectAll();
    box.getTextEditor()->insertTextAtCaret ("12.5x");
    EXPECT_EQ (box.getTextEditor()->getText(), "12.5") << "only digits and the point are accepted";
    box.getTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The queue is drained before the result is read, so that a commit or cancel sent as a message
    // has taken effect.
    et::dispatchPendingMessages();
    EXPECT_FALSE (box.isEditingText());
    EXPECT_EQ (box.getValue(), 12);

    mouse.doubleClick (centre);
    ASSERT_TRUE (box.isEditingText());
    box.getTextEditor()->selectAll();
    box.getTextEditor()->insertTextAtCaret ("3");
    box.getTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    et::dispatchPendingMessages();
    EXPECT_FALSE (box.isEditingText());
    EXPECT_EQ (box.getValue(), 12);
    EXPECT_EQ (box.getDisplayText(), "12.0");
    // The suffix follows the number without a space. 5.23 shows as 5.2 although the step is 0.5,
    // so setValue does not snap to the step.
    box.setSuffix ("kHz");
    box.setValue (5.23, false);
    EXPECT_EQ (box.getDisplayText(), "5.2kHz");
}

// Rows run in order on one box, so a rejected text leaves the value of the row before: 7.3 until
// "9.5" is accepted, then 9.5. The start of 7.3 is away from both limits, which makes a fall back
// to the minimum of 2 visible. Rejected input must not call onValueChange, and ".5" is reported
// once as 2.
TEST (DragValueBox, TypedTextThatIsNoNumberKeepsTheValue)
{
    juce::Component top;
    top.setSize (200, 100);
    DragValueBox box (DragValueBox::numeric);
    box.setBounds (50, 40, 80, 24);
    top.addAndMakeVisible (box);
    int calls = 0;
    box.onValueChange = [&] { ++calls; };
    et::PeerMouse mouse (top);
    ASSERT_TRUE (mouse.valid());
    box.setRange (2, 12, 0.1);
    box.setValue (7.3, false);

    // Letters never reach the editor; what is left must still read as a number.
    const struct { const char* typed; double expected; int calls; } cases[] = {
        { "abc", 7.3, 0 },   // nothing left: not the minimum
        { "", 7.3, 0 },
        { ".", 7.3, 0 },
        { "1.2.3", 7.3, 0 },
        { "lots", 7.3, 0 },
        { "9.5", 9.5, 1 },
        { "..", 9.5, 0 },
        { ".5", 2, 1 },      // a number, limited to the range
    };
    for (const auto& c : cases)
    {
        calls = 0;
        mouse.doubleClick ({ 90, 52 });
        ASSERT_TRUE (box.isEditingText());
        box.getTextEditor()->selectAll();
        box.getTextEditor()->insertTextAtCaret (c.typed);
        box.getTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        et::dispatchPendingMessages();
        EXPECT_FALSE (box.isEditingText());
        EXPECT_DOUBLE_EQ (box.getValue(), c.expected) << '"' << c.typed << '"';
        EXPECT_EQ (calls, c.calls) << '"' << c.typed << '"';
    }
}

// An empty list reports index 0 with an empty text, so an index of 0 does not prove that an item
// exists. Double-clicking opens no editor in this mode.
TEST (DragValueBox, ListMode)
{
    juce::Component top;
    top.setSize (200, 100);
    DragValueBox box (DragValueBox::list);
    box.setBounds (50, 40, 80, 24);
    top.addAndMakeVisible (box);
    et::PeerMouse mouse (top);
    ASSERT_TRUE (mouse.valid());
    const juce::Point<float> centre (90, 52);

    EXPECT_EQ (box.getDisplayText(), "");
    EXPECT_EQ (box.getSelectedIndex(), 0);
    box.setItems ({ "1/4", "1/8", "1/16", "1/32" });
    mouse.click (centre, juce::ModifierKeys::leftButtonModifier, { 0, -45 });
    EXPECT_EQ (box.getSelectedIndex(), 2);
    EXPECT_EQ (box.getDisplayText(), "1/16");
    mouse.doubleClick (centre);
    EXPECT_FALSE (box.isEditingText());
    mouse.wheel (centre, 0, 1);
    EXPECT_EQ (box.getSelectedIndex(), 3);
    mouse.wheel (centre, 0, 1);
    EXPECT_EQ (box.getSelectedIndex(), 3) << "clamped";
    // Shortening the list must pull the index back inside it: 3 is no longer valid with one item
    // and becomes 0.
    box.setItems ({ "a" });
    EXPECT_EQ (box.getSelectedIndex(), 0);
}

// The power and bypass buttons start on and the air switch starts off, so the right-click checks
// expect those states and the left-click checks their opposites. Both rounds use the same points,
// apart from the last click, which drags with the right button alone.
TEST (RightClick, NeverChangesAValueButLeftClicksStillDo)
{
    juce::Component top;
    top.setSize (500, 120);
    PowerButton power;
    AirCharacterSwitch airSwitch;
    BypassToggleButton bypass ("ON");
    RotaryKnob knob ("Drive");
    SafeSlider linear (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    power.setBounds (10, 10, 40, 40);
    airSwitch.setBounds (60, 10, 60, 30);
    bypass.setBounds (130, 10, 70, 40);
    knob.setBounds (210, 10, 60, 80);
    linear.setBounds (290, 10, 200, 30);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &power, &airSwitch, &bypass, &knob, &linear })
        top.addAndMakeVisible (c);
    int ownerRightClicks = 0;
    bypass.onRightClick = [&] { ++ownerRightClicks; };
    linear.setValue (0.5);
    knob.slider.setValue (0.5);

    // A listener on the control (as the reset popup will be) still hears the right button.
    struct Listener : juce::MouseListener { int downs = 0; void mouseDown (const juce::MouseEvent& e) override { downs += e.mods.isRightButtonDown(); } } listener;
    // The false limits the listener to events on the slider itself, leaving out its children. It
    // counts right presses alone, so the single right-click on the slider must give exactly 1.
    linear.addMouseListener (&listener, false);

    et::PeerMouse mouse (top);
    ASSERT_TRUE (mouse.valid());
    const auto right = juce::ModifierKeys::rightButtonModifier;
    const auto left = juce::ModifierKeys::leftButtonModifier;

    mouse.click ({ 30, 30 }, right);
    mouse.click ({ 90, 25 }, right);
    mouse.click ({ 165, 30 }, right);
    mouse.click ({ 240, 40 }, right, { 0, -50 });
    mouse.click ({ 470, 25 }, right, { -100, 0 });
    EXPECT_TRUE (power.getToggleState());
    EXPECT_FALSE (airSwitch.getToggleState());
    EXPECT_TRUE (bypass.getToggleState());
    EXPECT_EQ (ownerRightClicks, 1);
    EXPECT_EQ (knob.slider.getValue(), 0.5);
    EXPECT_EQ (linear.getValue(), 0.5);
    EXPECT_EQ (listener.downs, 1);

    // The same input path with the left button acts, so the right-clicks above were really delivered.
    mouse.click ({ 30, 30 }, left);
    mouse.click ({ 90, 25 }, left);
    mouse.click ({ 165, 30 }, left);
    mouse.click ({ 240, 40 }, left, { 0, -50 });
    mouse.click ({ 470, 25 }, left);
    EXPECT_FALSE (power.getToggleState());
    EXPECT_TRUE (airSwitch.getToggleState());
    EXPECT_FALSE (bypass.getToggleState());
    EXPECT_GT (knob.slider.getValue(), 0.5);
    EXPECT_GT (linear.getValue(), 0.9);
    // The left click toggled the bypass button without reaching onRightClick, so the count stays
    // at the one from the right-click.
    EXPECT_EQ (ownerRightClicks, 1);

    // A right-click on the bypass key with no owner callback does nothing either.
    bypass.onRightClick = nullptr;
    mouse.click ({ 165, 30 }, right);
    EXPECT_FALSE (bypass.getToggleState());
    // JUCE keeps a plain pointer to the listener, which is destroyed before the slider because it
    // was declared later, so it is taken off first.
    linear.removeMouseListener (&listener);
}
