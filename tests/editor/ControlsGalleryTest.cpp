/*
 * Draws the editor's common controls in chosen states and writes one picture per representative
 * theme, to be judged by eye. The constructor of ControlsBoard creates, sets and places everything
 * by hand, with x and y moving along as each row is filled. The test sets a theme, builds the
 * board, shows it in a window, takes a snapshot and passes that to et::writeGalleryImage(). Its
 * checks cover the picture's size and the file's existence, not how the controls look.
 */
#include "EditorTestSupport.h"
#include "PeerMouse.h"
#include "controls/AirCharacterSwitch.h"
#include "controls/BypassToggleButton.h"
#include "controls/ComponentProperties.h"
#include "controls/DragValueBox.h"
#include "controls/PowerButton.h"
#include "controls/RotaryKnob.h"
#include "controls/SendMeterTrio.h"
#include "look/ThemedPainters.h"
#include "look/VorlanLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
/** The common controls in their states, on a 1200 x 720 board like the editor's window. */
struct ControlsBoard : juce::Component
{
    ControlsBoard()
    {
        // Children without a look of their own take their parent's, so setting it here covers all
        // the controls added below.
        setLookAndFeel (&lnf);
        int x = 20;
        for (auto [caption, value] : { std::pair { "Low", 0.0 }, { "Mid", 0.02 }, { "High", 0.5 }, { "Air", 1.0 } })
        {
            // x is 20, 130, 240 and 350 in turn, so the second argument is false for Low and Mid
            // and true for High and Air. The values cover both ends, the middle and a point just
            // above zero.
            auto* k = knobs.add (new RotaryKnob (caption, x > 200));
            k->slider.setValue (value);
            k->setBounds (x, 20, 90, 110);
            addAndMakeVisible (k);
            x += 110;
        }
        auto* small = knobs.add (new RotaryKnob ("Tiny"));
        small->setBounds (x, 20, 24, 40);
        addAndMakeVisible (small);

        int y = 160;
        for (auto style : { juce::Slider::LinearHorizontal, juce::Slider::TwoValueHorizontal, juce::Slider::LinearBar })
        {
            auto* s = sliders.add (new SafeSlider (style, juce::Slider::NoTextBox));
            s->setRange (-12.0, 12.0);
            // A two-value slider shows a minimum and a maximum thumb, so it is given a pair of
            // values where the other styles take one.
            if (style == juce::Slider::TwoValueHorizontal)
                s->setMinAndMaxValues (-6.0, 8.0);
            else
                s->setValue (5.0);
            s->setBounds (20, y, 400, 30);
            addAndMakeVisible (s);
            // The same style again at a height of only 11 px, to show how the drawing copes with
            // little room.
            auto* thin = sliders.add (new SafeSlider (style, juce::Slider::NoTextBox));
            thin->setRange (0.0, 1.0);
            if (style == juce::Slider::TwoValueHorizontal)
                thin->setMinAndMaxValues (0.2, 0.7);
            else
                thin->setValue (0.7);
            thin->setBounds (440, y + 10, 200, 11);
            addAndMakeVisible (thin);
            y += 50;
        }
        x = 700;
        for (int w : { 40, 17 })
        {
            auto* v = sliders.add (new SafeSlider (juce::Slider::LinearVertical, juce::Slider::NoTextBox));
            v->setRange (-1.0, 1.0);
            v->setValue (0.4);
            v->setBounds (x, 150, w, 200);
            addAndMakeVisible (v);
            x += 60;
        }

        combo.addItemList ({ "Default", "Warm Radio", "Stage" }, 1);
        // Item IDs start at 1 here, so 2 selects "Warm Radio".
        combo.setSelectedId (2);
        combo.setBounds (20, 330, 220, 30);
        addAndMakeVisible (combo);
        for (auto* b : { &prev, &next })
            addAndMakeVisible (b);
        prev.setBounds (250, 330, 30, 30);
        next.setBounds (285, 330, 30, 30);
        toggled.setClickingTogglesState (true);
        toggled.setToggleState (true, juce::dontSendNotification);
        for (auto [b, bx] : { std::pair { &plain, 330 }, { &toggled, 450 } })
        {
            b->setBounds (bx, 328, 110, 34);
            addAndMakeVisible (b);
        }
        caption.setText ("Static caption", juce::dontSendNotification);
        markAsStaticText (caption);
        caption.setBounds (580, 330, 150, 30);
        addAndMakeVisible (caption);

        // x runs on through the whole row from here: power buttons at 20 and 70, switches at 120
        // and 194, the vertical one at 268 and the bypass buttons at 318 and 408. Changing one
        // step moves everything after it.
        x = 20;
        for (bool on : { true, false })
        {
            auto* p = powers.add (new PowerButton());
            p->setToggleState (on, juce::dontSendNotification);
            p->setBounds (x, 400, 40, 40);
            addAndMakeVisible (p);
            x += 50;
        }
        for (bool on : { false, true })
        {
            auto* s = switches.add (new AirCharacterSwitch());
            s->setToggleState (on, juce::dontSendNotification);
            s->setBounds (x, 405, 64, 30);
            addAndMakeVisible (s);
            x += 74;
        }
        auto* vertical = switches.add (new AirCharacterSwitch());
        vertical->setVertical();
        vertical->setToggleState (true, juce::dontSendNotification);
        vertical->setBounds (x, 390, 30, 64);
        addAndMakeVisible (vertical);
        x += 50;
        for (bool on : { true, false })
        {
            auto* b = bypasses.add (new BypassToggleButton (on ? "ON" : "ST"));
            b->setToggleState (on, juce::dontSendNotification);
            b->setBounds (x, 398, 80, 44);
            addAndMakeVisible (b);
            x += 90;
        }

        reverb.setLevels (-18.0f, -6.0f, -30.0f);
        delay.setLevels (0.0f, 0.0f, -60.0f);
        reverb.setBounds (20, 480, 90, 80);
        delay.setBounds (130, 480, 90, 80);
        addAndMakeVisible (reverb);
        addAndMakeVisible (delay);

        tempo.setRange (40, 240, 1);
        tempo.setValue (120, false);
        tempo.setSuffix (" BPM");
        tempo.setLabel ("TEMPO");
        // This box gets no label, so the picture shows boxes both with and without one.
        freq.setRange (1, 20, 0.1);
        freq.setValue (5.2, false);
        freq.setSuffix ("kHz");
        division.setItems ({ "1/4", "1/8", "1/16" });
        division.setSelectedIndex (1, false);
        division.setLabel ("NOTE");
        int bx = 260;
        for (auto* b : { &tempo, &freq, &division })
        {
            b->setBounds (bx, 500, 110, 26);
            addAndMakeVisible (b);
            bx += 120;
        }
    }

    // The base class is destroyed after lnf, so its pointer to lnf has to be cleared first.
    ~ControlsBoard() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (themeBackgroundColour()); }

    // Declared before the controls and therefore destroyed after them, since they use it until
    // they are gone.
    VorlanLookAndFeel lnf;
    juce::OwnedArray<RotaryKnob> knobs;
    juce::OwnedArray<SafeSlider> sliders;
    juce::ComboBox combo;
    juce::TextButton prev { "<" }, next { ">" }, plain { "Preset" }, toggled { "Active" };
    juce::Label caption;
    juce::OwnedArray<PowerButton> powers;
    juce::OwnedArray<AirCharacterSwitch> switches;
    juce::OwnedArray<BypassToggleButton> bypasses;
    SendMeterTrio reverb { "REVERB" }, delay { "DELAY" };
    DragValueBox tempo { DragValueBox::numeric }, freq { DragValueBox::numeric }, division { DragValueBox::list };
};
} // namespace

TEST (Gallery, WritesTheControlsAt1200x720)
{
    for (auto theme : et::representativeThemes())
    {
        // The order of these objects matters. They are destroyed in reverse, so the window goes
        // while the board it shows still exists, and the theme stays set until both are gone.
        et::ScopedTheme t (theme);
        ControlsBoard board;
        board.setSize (1200, 720);
        et::PeerMouse window (board);   // shown in a real window on the virtual display
        ASSERT_TRUE (window.valid());
        // A scale of 1 gives one pixel per unit, so the picture is 1200 x 720 whatever the
        // display's own scale is.
        const auto image = board.createComponentSnapshot (board.getLocalBounds(), true, 1.0f);
        ASSERT_EQ (image.getWidth(), 1200);
        ASSERT_EQ (image.getHeight(), 720);
        // Spaces are dropped from the theme's name, so "Midas Noir" would give
        // controls-MidasNoir.png.
        const auto file = et::writeGalleryImage (image, "controls-" + getThemeName (theme).removeCharacters (" ") + ".png");
        EXPECT_TRUE (file.existsAsFile());
    }
}
