/*
 * Drives the voice effects page in a window of its own, with simulated mouse input against a real
 * processor, and checks geometry, parameter writes, right-click popups, macro marks and hover
 * texts. Each test builds an EffectsWindow on the fixture's processor, so the page is bound to
 * live parameters and what a click does is read back from the processor. The mouse works in window
 * coordinates, which is why positions go through centreOf or getLocalArea first. Changes made on
 * the parameter side are followed by a dispatch of pending messages before the controls are used
 * or read.
 */
#include "PeerMouse.h"
#include "StageTestFixture.h"
#include "controls/ComponentProperties.h"
#include "controls/RightClickPopupContent.h"
#include "panels/VoiceEffectsContent.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;
constexpr auto right = juce::ModifierKeys::rightButtonModifier;
constexpr auto left = juce::ModifierKeys::leftButtonModifier;

/** The voice effects at the size the stage page gives them, in a macro host window. */
struct EffectsWindow : et::MacroHostWindow
{
    explicit EffectsWindow (VorlanAudioProcessor& p)
        : effects (hover, p.getValueTreeState(), p.getMidiLearnEngine(), p.getHotkeyLearnEngine())
    {
        engine = &p.getMacroEngine();
        setSize (434, 273);
        // Needs the setSize above it: the page takes whatever local bounds the window has at this
        // moment, 434 by 273, which gives two columns of 217.
        effects.setBounds (getLocalBounds());
        addAndMakeVisible (effects);
    }

    // Converts from the control's own coordinates to the window's, through all parents between.
    // The first toggle of the right column sits at (4, 3, 209, 48) inside a column that starts at
    // x = 217, so its centre comes out as (325, 27).
    juce::Point<float> centreOf (juce::Component& c) { return getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat(); }

    // Declared before effects because effects takes a reference to it in the constructor and
    // members are built in declaration order. It is also destroyed after effects.
    et::RecordingHoverTarget hover;
    VoiceEffectsContent effects;
};

using VoiceEffects = et::SoundboardUiTest;
} // namespace

TEST_F (VoiceEffects, LayoutOfBothColumns)
{
    EffectsWindow w (*processor);
    auto& l = w.effects.leftColumn;
    auto& r = w.effects.rightColumn;
    EXPECT_EQ (l.getBounds(), R (0, 0, 217, 273));
    EXPECT_EQ (r.getBounds(), R (217, 0, 217, 273));
    ASSERT_EQ (l.getNumRows(), 4);
    ASSERT_EQ (r.getNumRows(), 2);
    // The row pitch is the height divided by four in whole pixels: 273 / 4 = 68, with one pixel
    // left over. Within a row the toggle ends at y = 51, the slider runs from 53 to 65, and the
    // next toggle starts at 71.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (l.getToggle (i).getBounds(), R (4, 3 + 68 * i, 209, 48)) << i;
        EXPECT_EQ (l.getSlider (i).getBounds(), R (4, 53 + 68 * i, 209, 12)) << i;
    }
    EXPECT_EQ (r.getToggle (1).getBounds(), R (4, 71, 209, 48));
    // Motion takes the place of rows three and four: 3 + 2 * 68 = 139, the same y as the third
    // toggle on the left.
    EXPECT_EQ (r.getMotionDividerY(), 139);
    EXPECT_EQ (r.getMotionToggle().getBounds(), R (4, 139, 209, 48));
    EXPECT_EQ (r.getMotionPresetBox().getBounds(), R (4, 191, 209, 24));
    EXPECT_EQ (r.getIntensityLabel().getBounds(), R (4, 229, 58, 18));
    EXPECT_EQ (r.getMotionIntensitySlider().getBounds(), R (62, 231, 151, 14));
    EXPECT_EQ (r.getDryWetLabel().getBounds(), R (4, 251, 58, 18));
    EXPECT_EQ (r.getMotionDryWetSlider().getBounds(), R (62, 253, 151, 14));

    // The Motion section exists only on the right.
    EXPECT_FALSE (l.getMotionToggle().isVisible());
    // A null parent is stronger than being invisible: the left column never adds the control as a
    // child, so it cannot take part in layout or mouse handling there.
    EXPECT_EQ (l.getMotionToggle().getParentComponent(), nullptr);
}

// As the height shrinks the Motion section gives up its toggle and box first, then the
// Intensity row, the Dry/Wet row last; nothing is ever negative.
TEST_F (VoiceEffects, SquashedColumnsShrinkInOrder)
{
    EffectsWindow w (*processor);
    auto& r = w.effects.rightColumn;
    // The heights cross each threshold in turn. They give rows of 68, 40, 30, 22, 15, 10, 6, 2 and
    // 0 pixels, and so a Motion space of 130, 74, 54, 38, 24, 14, 6, 0 and 0.
    for (int height : { 273, 160, 120, 90, 60, 40, 27, 10, 0 })
    {
        SCOPED_TRACE (height);
        r.setSize (217, height);
        const int row = height / 4;
        // The clamp matters at the small end: height 10 gives row 2 and 2 * 2 - 6 = -2, which must
        // count as no space.
        const int space = juce::jmax (0, 2 * row - 6);
        for (auto* c : r.getChildren())
        {
            EXPECT_GE (c->getHeight(), 0);
            EXPECT_GE (c->getWidth(), 0);
        }
        // Reached for heights 27, 10 and 0. Heights were checked as non-negative above, so a sum
        // of zero means that both the toggle and the slider are gone.
        if (row < 7)
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ (r.getToggle (i).getHeight() + r.getSlider (i).getHeight(), 0);
        const int dryWet = r.getDryWetLabel().getHeight();
        const int intensity = r.getIntensityLabel().getHeight();
        const int upper = r.getMotionToggle().getHeight() + r.getMotionPresetBox().getHeight();
        // Dry/Wet is served first from the bottom. At height 60 the space is 24 and it keeps its
        // full 18; at height 40 the space is 14 and it gets just those 14, so Intensity and
        // everything above must be zero.
        EXPECT_EQ (dryWet, juce::jmin (space, 18));
        // Lower rows keep their height until the ones above them are gone.
        if (intensity < 18)
            EXPECT_EQ (upper, 0);
        if (dryWet < 18)
            EXPECT_EQ (intensity, 0);
        // The section stays inside its two rows.
        if (dryWet > 0)
            EXPECT_EQ (r.getDryWetLabel().getBottom(), r.getMotionDividerY() + space);
    }
}

// Each control writes its own parameter.
TEST_F (VoiceEffects, ControlsWriteTheirParameters)
{
    EffectsWindow w (*processor);
    et::PeerMouse mouse (w);
    ASSERT_TRUE (mouse.valid());
    auto& l = w.effects.leftColumn;
    auto& r = w.effects.rightColumn;

    const std::pair<juce::Button*, const char*> toggles[] = {
        { &l.getToggle (0), "stage_megaphone_on" },       { &l.getToggle (1), "stage_telephone_on" },
        { &l.getToggle (2), "stage_super_reverb_on" },    { &l.getToggle (3), "stage_spooky_on" },
        { &r.getToggle (0), "stage_male_to_female_on" },  { &r.getToggle (1), "stage_female_to_male_on" },
    };
    for (const auto& [b, id] : toggles)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (vt::getParam (*processor, id), 0.0f);
        mouse.click (w.centreOf (*b), left);
        EXPECT_EQ (vt::getParam (*processor, id), 1.0f);
        EXPECT_TRUE (b->getToggleState());
    }
    // Motion starts switched on, unlike the six toggles above, so its click is expected to switch
    // it off.
    EXPECT_EQ (vt::getParam (*processor, "motion_active"), 1.0f);
    mouse.click (w.centreOf (r.getMotionToggle()), left);
    EXPECT_EQ (vt::getParam (*processor, "motion_active"), 0.0f);

    const std::pair<juce::Slider*, const char*> sliders[] = {
        { &l.getSlider (0), "stage_megaphone_amount" },      { &l.getSlider (1), "stage_telephone_amount" },
        { &l.getSlider (2), "stage_super_reverb_amount" },   { &l.getSlider (3), "stage_spooky_amount" },
        { &r.getSlider (0), "stage_male_to_female_amount" }, { &r.getSlider (1), "stage_female_to_male_amount" },
        { &r.getMotionIntensitySlider(), "motion_intensity" }, { &r.getMotionDryWetSlider(), "motion_amount" },
    };
    for (const auto& [s, id] : sliders)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (s->getMinimum(), 0.0);
        EXPECT_EQ (s->getMaximum(), 100.0);
        EXPECT_EQ (s->getTextBoxPosition(), juce::Slider::NoTextBox);
        // A click at a quarter of the track sets about 25 %.
        const auto area = w.getLocalArea (s, s->getLocalBounds()).toFloat();
        // The position comes from the slider's whole width, not from its inner track, hence the
        // wide tolerance below: 19 to 31 passes. The range of 0 to 100 checked above is what makes
        // a quarter come out near 25.
        mouse.click ({ area.getX() + area.getWidth() * 0.25f, area.getCentreY() }, left);
        EXPECT_NEAR (vt::getParam (*processor, id), 25.0f, 6.0f);
    }

    // Item ids count from one, since id 0 means no selection in a JUCE ComboBox, while the
    // parameter counts from zero: id 3 is value 2. The synchronous notification lets the parameter
    // be read on the next line.
    r.getMotionPresetBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (vt::getParam (*processor, "motion_preset_type"), 2.0f);
    // Outside changes show on the controls.
    vt::setParam (*processor, "stage_spooky_on", 0.0f);
    // Value 3 is the fourth preset, whose text is checked below.
    vt::setParam (*processor, "motion_preset_type", 3.0f);
    et::dispatchPendingMessages();
    EXPECT_FALSE (l.getToggle (3).getToggleState());
    EXPECT_EQ (r.getMotionPresetBox().getText(), "Sweep");
}

// Right-clicks: every toggle offers reset, MIDI and hotkey learn and "Add to Macro..."; the
// sliders offer no hotkey learn; each reset returns its control to its own neutral value.
TEST_F (VoiceEffects, RightClickPopupsAndResets)
{
    EffectsWindow w (*processor);
    et::PeerMouse mouse (w);
    ASSERT_TRUE (mouse.valid());
    auto& l = w.effects.leftColumn;
    auto& r = w.effects.rightColumn;

    // The changed value has to differ from the reset value, or the reset check would pass without
    // the button doing anything.
    struct Case
    {
        juce::Component* control;
        const char* id;
        float changed, reset;
        bool hotkey;
    };
    // Neutral differs by control: 100 for the plain effect amounts, 50 for the two formant sliders
    // whose centre means no shift, 0 for the Motion sliders, and on for the Motion toggle. No
    // slider is preset to 50, because a click at its centre that moved it would land near there
    // and go unnoticed.
    const Case cases[] = {
        { &l.getToggle (0), "stage_megaphone_on", 1.0f, 0.0f, true },
        { &r.getToggle (1), "stage_female_to_male_on", 1.0f, 0.0f, true },
        { &r.getMotionToggle(), "motion_active", 0.0f, 1.0f, true },
        { &l.getSlider (0), "stage_megaphone_amount", 20.0f, 100.0f, false },
        { &l.getSlider (3), "stage_spooky_amount", 20.0f, 100.0f, false },
        { &r.getSlider (0), "stage_male_to_female_amount", 90.0f, 50.0f, false },
        { &r.getSlider (1), "stage_female_to_male_amount", 10.0f, 50.0f, false },
        { &r.getMotionIntensitySlider(), "motion_intensity", 70.0f, 0.0f, false },
        { &r.getMotionDryWetSlider(), "motion_amount", 70.0f, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        vt::setParam (*processor, c.id, c.changed);
        et::dispatchPendingMessages();
        mouse.click (w.centreOf (*c.control), right);
        auto* popup = et::openPopup<RightClickPopupContent>();
        // Fatal on purpose, as the popup is dereferenced right after.
        ASSERT_NE (popup, nullptr);
        EXPECT_TRUE (popup->hasMidi());
        EXPECT_EQ (popup->hasHotkey(), c.hotkey);
        EXPECT_TRUE (popup->hasMacro());
        EXPECT_EQ (vt::getParam (*processor, c.id), c.changed) << "the right button moved nothing";
        et::clickButton (popup->getResetButton());
        et::dispatchPendingMessages();
        EXPECT_EQ (vt::getParam (*processor, c.id), c.reset);
        // The reset must also close the popup; otherwise the next round could find this one
        // instead of its own.
        EXPECT_TRUE (et::openCallOutBoxes().isEmpty());
    }
}

// The preset box has no popup of its own: it only names its parameter for the main view's
// add-to-macro routing. The Motion controls name theirs; the row controls do not.
TEST_F (VoiceEffects, MacroParameterMarks)
{
    EffectsWindow w (*processor);
    auto& l = w.effects.leftColumn;
    auto& r = w.effects.rightColumn;
    EXPECT_EQ (getMacroParamIDs (r.getMotionPresetBox()), juce::StringArray ("motion_preset_type"));
    EXPECT_FALSE (hasOwnRightClickPopup (r.getMotionPresetBox()));
    EXPECT_EQ (getMacroParamIDs (r.getMotionToggle()), juce::StringArray ("motion_active"));
    EXPECT_EQ (getMacroParamIDs (r.getMotionIntensitySlider()), juce::StringArray ("motion_intensity"));
    EXPECT_EQ (getMacroParamIDs (r.getMotionDryWetSlider()), juce::StringArray ("motion_amount"));
    EXPECT_TRUE (getMacroParamIDs (l.getToggle (0)).isEmpty());
    EXPECT_TRUE (getMacroParamIDs (r.getSlider (1)).isEmpty());

    et::PeerMouse mouse (w);
    ASSERT_TRUE (mouse.valid());
    mouse.click (w.centreOf (r.getMotionPresetBox()), right);
    EXPECT_EQ (et::openPopup<RightClickPopupContent>(), nullptr);
}

TEST_F (VoiceEffects, HoverHelp)
{
    EffectsWindow w (*processor);
    et::PeerMouse mouse (w);
    ASSERT_TRUE (mouse.valid());
    auto& l = w.effects.leftColumn;
    auto& r = w.effects.rightColumn;
    const std::pair<juce::Component*, const char*> cases[] = {
        { &l.getToggle (0), "Megaphone -- boxy, shouty bullhorn character" },
        { &l.getSlider (0), "Megaphone amount -- wet/dry blend once toggled on" },
        { &l.getToggle (3), "Spooky -- deep monster character with a heavy reverb tail (stays in key)" },
        { &r.getToggle (0), "Male to Female -- one octave up (same notes, stays in key); the slider shifts the voice character, centre = 0" },
        { &r.getSlider (0), "Male to Female formants -- centre = 0 (natural voice), left = larger/darker, right = smaller/brighter" },
        { &r.getSlider (1), "Female to Male formants -- centre = 0 (natural voice), right = deeper/larger, left = brighter/smaller" },
        { &r.getMotionToggle(), "Motion on/off -- Twin Voice / Wild Motion / Shimmer / Sweep" },
        { &r.getMotionPresetBox(), "Motion preset" },
        { &r.getMotionDryWetSlider(), "Dry/Wet -- how much of the Motion effect blends with the original vocal" },
    };
    for (const auto& [c, text] : cases)
    {
        // Parks the pointer in the window's corner, left of and above the first control at (4, 3),
        // so that the next move enters the control from outside.
        mouse.move ({ 1.0f, 1.0f });
        mouse.move (w.centreOf (*c));
        EXPECT_EQ (w.hover.shown, text);
    }
}
