/*
 * Drives the instrument page through its real controls and checks the result in the processor's
 * parameters. The fixture from the support header gives each test a fresh standalone processor and
 * clears the files the page and learn engines write, so tests start from defaults. Layout,
 * selector and binding tests build the page, or a panel of it, without a window. The popup and
 * gallery tests need real mouse input or a themed picture, so they put the whole page in a window.
 * Much of the work is asynchronous, so pending messages are dispatched before results are read
 * where a click or another thread is involved.
 */
#include "InstrumentTestSupport.h"
#include "MacroTestFixture.h"
#include "PeerMouse.h"
#include "controls/ComponentProperties.h"
#include "controls/RightClickPopupContent.h"
#include "look/VorlanLookAndFeel.h"
#include "engine/ParameterIDs.h"
#include "panels/InstrumentPage.h"

using namespace ParameterIDs;

namespace
{
using R = juce::Rectangle<int>;

// Adds a bare channel panel to the shared fixture, for tests that need neither a window nor a
// mouse. Each panel is a local of its test body, so it is gone before TearDown runs and before the
// fixture's processor is.
class InstrumentPageTest : public et::InstrumentTest
{
protected:
    std::unique_ptr<InstrumentContent> makeChannel()
    {
        auto panel = std::make_unique<InstrumentContent> (hoverTarget, processor->getValueTreeState(), processor->getMidiLearnEngine(),
                                                          processor->getHotkeyLearnEngine());
        // This is the size the page gives the panel at 1176 x 564, so the coordinates in the
        // layout test hold for this panel too. The panel lays out its children only once it has
        // bounds.
        panel->setBounds (0, 0, 340, 362);
        return panel;
    }

    // The three captions are read together because they change as a set with the algorithm: "HP",
    // "LP", "Drift" for Room, but "HP", "Pitch", "Amount" for Shimmer.
    static juce::StringArray captions (const InstrumentContent& c)
    {
        return { c.param1Knob.label.getText(), c.param2Knob.label.getText(), c.param3Knob.label.getText() };
    }
};

/** The page on a window of its own, with the theme's look, as the main view shows it. */
struct PageWindow : et::MacroHostWindow
{
    PageWindow (VorlanAudioProcessor& p, HoverInfoTarget& target)
        : page (p.getValueTreeState(), target, p.getMidiLearnEngine(), p.getHotkeyLearnEngine())
    {
        // The look is set and coloured before the page is added. The colours are taken at
        // construction, so a test that wants a certain theme must switch to it before it builds
        // the window.
        setLookAndFeel (&lnf);
        lnf.applyThemeColours();
        addAndMakeVisible (page);
        page.setBounds (0, 0, 1176, 564);
        setSize (1176, 564);
    }
    // The window has to let go of the look before the members are destroyed, because JUCE expects
    // no component to refer to a LookAndFeel when that is deleted.
    ~PageWindow() override { setLookAndFeel (nullptr); }
    void paint (juce::Graphics& g) override { g.fillAll (themeBackgroundColour()); }

    // Converts from the control's own space to the window's, through however many parents lie
    // between. A control at (4, 14) in a panel at (12, 190) starts at (16, 204) here, which its
    // own getBounds() would not tell.
    juce::Point<float> centreOf (juce::Component& c) { return getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat(); }

    // Declared before the page so that it is destroyed after it: the page's controls draw with
    // this look for as long as they exist.
    VorlanLookAndFeel lnf;
    InstrumentPage page;
};
} // namespace

TEST_F (InstrumentPageTest, LayoutAtTheEditorSizeAndWhenCramped)
{
    InstrumentPage page (processor->getValueTreeState(), hoverTarget, processor->getMidiLearnEngine(), processor->getHotkeyLearnEngine());
    // Nothing is laid out until the first setBounds, so the macro area is still empty here.
    EXPECT_TRUE (page.getMacroArea().isEmpty());
    page.setBounds (0, 0, 1176, 564);

    EXPECT_EQ (page.getMacroArea(), R (12, 12, 340, 168));
    // The twelve buttons form four columns and three rows inside a 4 pixel inset, 8 pixels apart.
    // Steps are therefore 85 across and 56 down: button 5 is column 1, row 1, at 16 + 85 = 101 and
    // 16 + 56 = 72.
    EXPECT_EQ (page.getMacroButtonBounds (0), R (16, 16, 77, 48));
    EXPECT_EQ (page.getMacroButtonBounds (5), R (101, 72, 77, 48));
    EXPECT_EQ (page.getMacroButtonBounds (11), R (271, 128, 77, 48));
    // Valid indices are 0 to 11. One past either end gives an empty rectangle instead of a
    // position outside the grid.
    EXPECT_EQ (page.getMacroButtonBounds (12), R());
    EXPECT_EQ (page.getMacroButtonBounds (-1), R());
    // The left column adds up to the page height: 12 + 168 for the macros, a gap of 10, then 362
    // for the channel, which ends at 552 and leaves a margin of 12.
    EXPECT_EQ (page.channelPanel.getBounds(), R (12, 190, 340, 362));
    EXPECT_EQ (page.eqFrame.getBounds(), R (364, 16, 800, 262));
    EXPECT_EQ (page.preampFrame.getBounds(), R (364, 290, 800, 258));
    EXPECT_EQ (page.eqView.getParentComponent(), &page.eqFrame);
    // The view is a child of its frame, so its bounds are in the frame's space. Its 780 is the
    // frame's 800 less 20 for the sides.
    EXPECT_EQ (page.eqView.getBounds().getWidth(), 780);
    EXPECT_EQ (page.eqView.categoryBox.getBounds(), R (16, 16, 200, 28));

    const auto& c = page.channelPanel;
    EXPECT_EQ (c.onButton.getBounds(), R (4, 14, 60, 32));
    EXPECT_EQ (c.previousAlgorithmButton.getBounds(), R (72, 19, 22, 22));
    EXPECT_EQ (c.algorithmBox.getBounds(), R (98, 19, 108, 22));
    EXPECT_EQ (c.nextAlgorithmButton.getBounds(), R (210, 19, 22, 22));
    EXPECT_EQ (c.volumeKnob.getBounds(), R (240, 4, 96, 52));
    EXPECT_EQ (c.decayKnob.getBounds(), R (57, 109, 112, 120));
    EXPECT_EQ (c.mixKnob.getBounds(), R (170, 109, 112, 120));
    EXPECT_EQ (c.param1Knob.getBounds(), R (16, 235, 80, 88));
    EXPECT_EQ (c.param2Knob.getBounds(), R (129, 235, 80, 88));
    EXPECT_EQ (c.param3Knob.getBounds(), R (242, 235, 80, 88));

    InstrumentPreampView preamp (processor->getValueTreeState());
    preamp.setBounds (0, 0, 780, 174);
    // The outermost of the five knobs are checked, at x = 32 and x = 628, with the view at a fixed
    // size of its own.
    EXPECT_EQ (preamp.preampGainKnob.getBounds(), R (32, 32, 117, 110));
    EXPECT_EQ (preamp.levelKnob.getBounds(), R (628, 32, 117, 110));

    // Cramped sizes give children no negative sizes; a short body folds the knobs away.
    const auto noNegativeSizes = [] (juce::Component& root)
    {
        // A std::function, since the lambda has to call itself by name to go down the whole
        // component tree. It captures itself by reference, so it must not outlive this scope.
        std::function<void (juce::Component&)> check = [&] (juce::Component& comp)
        {
            for (auto* child : comp.getChildren())
            {
                EXPECT_GE (child->getWidth(), 0) << child->getName();
                EXPECT_GE (child->getHeight(), 0) << child->getName();
                check (*child);
            }
        };
        check (root);
    };
    // Smaller than the two 12 pixel margins together: 20 - 24 would be -4 wide if the layout did
    // not stop at zero.
    page.setBounds (0, 0, 20, 20);
    noNegativeSizes (page);
    EXPECT_EQ (page.channelPanel.getWidth(), 0);
    EXPECT_EQ (page.eqFrame.getWidth(), 0);

    auto channel = makeChannel();
    // Only the last term of the height changes between the two cases. With 40 the knobs are tiny
    // but still there; with 31 they must all be empty, so the limit lies between the two.
    channel->setBounds (0, 0, 340, 60 + 10 + 40);
    EXPECT_EQ (channel->decayKnob.getBounds().getWidth(), 12);
    EXPECT_EQ (channel->decayKnob.getBounds().getHeight(), 20);
    EXPECT_EQ (channel->param2Knob.getBounds().getWidth(), 11);
    EXPECT_EQ (channel->param2Knob.getBounds().getHeight(), 14);
    channel->setBounds (0, 0, 340, 60 + 10 + 31);
    for (auto* knob : { &channel->decayKnob, &channel->mixKnob, &channel->param1Knob, &channel->param2Knob, &channel->param3Knob })
        EXPECT_TRUE (knob->getBounds().isEmpty());
    noNegativeSizes (*channel);
}

TEST_F (InstrumentPageTest, AlgorithmSelectorWritesStepsAndRelabels)
{
    auto channel = makeChannel();
    EXPECT_EQ (channel->algorithmBox.getText(), "Room");
    EXPECT_EQ (captions (*channel), juce::StringArray ("HP", "LP", "Drift"));

    const struct
    {
        const char* name;
        float index;
        juce::StringArray labels;
    } cases[] = { { "Shimmer", 4, { "HP", "Pitch", "Amount" } }, { "Lofi", 8, { "Sample", "Noise", "Drift" } },
                  { "Spring", 3, { "HP", "LP", "Dwell" } },      { "Swell", 7, { "HP", "LP", "RiseTime" } },
                  { "Cloud", 5, { "HP", "LP", "Diffusion" } },   { "Bloom", 6, { "HP", "LP", "Length" } },
                  { "Hall", 1, { "HP", "LP", "Drift" } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new counter for each case. Neighbouring cases name different algorithms, so each
        // choice is a real change and must reach the parameter exactly once, with no second write
        // from the box following its own change.
        et::ParameterWriteCounter writes (param (instrumentReverbAlgorithm));
        et::choose (channel->algorithmBox, c.name);
        EXPECT_EQ (plain (instrumentReverbAlgorithm), c.index);
        EXPECT_EQ (writes.count(), 1);
        EXPECT_EQ (captions (*channel), c.labels);
    }

    // "<" and ">" wrap around, also from no selection.
    const struct
    {
        int from, delta;
        const char* to;
    } steps[] = { { 0, -1, "Lofi" }, { 8, 1, "Room" }, { 3, 1, "Shimmer" }, { -1, 1, "Room" }, { -1, -1, "Swell" } };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.to);
        // Silent, so only the box moves and the parameter stays where it was. In the first case
        // the parameter is still 1 (Hall) while the box shows 0, and "<" must give Lofi: the step
        // starts from the box. With nine entries, no selection counts as -1, so "<" goes to -2,
        // which wraps to 7, Swell.
        channel->algorithmBox.setSelectedItemIndex (s.from, juce::dontSendNotification);
        et::clickButton (s.delta > 0 ? channel->nextAlgorithmButton : channel->previousAlgorithmButton);
        EXPECT_EQ (channel->algorithmBox.getText(), s.to);
        EXPECT_EQ (plain (instrumentReverbAlgorithm), (float) instrumentReverbAlgorithmNames().indexOf (s.to));
    }
    EXPECT_EQ (channel->previousAlgorithmButton.getTooltip(), "Previous algorithm");
    EXPECT_EQ (channel->nextAlgorithmButton.getTooltip(), "Next algorithm");

    // A panel built over a stored choice shows it.
    hostSet (instrumentReverbAlgorithm, 4.0f);
    // The new panel is built before the old one is released, so for a moment two panels follow the
    // same parameter.
    channel = makeChannel();
    EXPECT_EQ (channel->algorithmBox.getText(), "Shimmer");
    EXPECT_EQ (captions (*channel), juce::StringArray ("HP", "Pitch", "Amount"));
}

TEST_F (InstrumentPageTest, AlgorithmSelectorFollowsOutsideChangesWithoutWritingBack)
{
    auto channel = makeChannel();
    et::ParameterWriteCounter writes (param (instrumentReverbAlgorithm));

    hostSet (instrumentReverbAlgorithm, 8.0f); // host or macro
    EXPECT_EQ (channel->algorithmBox.getText(), "Lofi");
    EXPECT_EQ (captions (*channel), juce::StringArray ("Sample", "Noise", "Drift"));

    setFromAnotherThread (instrumentReverbAlgorithm, 4.0f); // automation
    EXPECT_EQ (channel->algorithmBox.getText(), "Shimmer");
    EXPECT_EQ (captions (*channel), juce::StringArray ("HP", "Pitch", "Amount"));

    // Learning already uses up one controller message with value 0. The two sends after it test
    // the finished binding at both ends of the range, 0 for the first entry and 127 for the ninth.
    learnController (instrumentReverbAlgorithm, 50); // MIDI: 0 is "Room"
    sendLearnedController (50, 0);
    EXPECT_EQ (channel->algorithmBox.getText(), "Room");
    sendLearnedController (50, 127);
    EXPECT_EQ (channel->algorithmBox.getText(), "Lofi");

    hostSet (instrumentReverbAlgorithm, 3.0f);
    const auto state = saveState();
    // Moves away from the saved value, so that the restore has a change to make and the box must
    // follow it back from 5 to 3.
    hostSet (instrumentReverbAlgorithm, 5.0f);
    restoreState (state); // a preset or session
    EXPECT_EQ (channel->algorithmBox.getText(), "Spring");
    EXPECT_EQ (captions (*channel), juce::StringArray ("HP", "LP", "Dwell"));

    // Counted after all the outside changes, whose own writes may be included. Only a write caused
    // by a message still waiting could raise the number during the dispatch.
    const auto before = writes.count();
    et::dispatchPendingMessages();
    EXPECT_EQ (writes.count(), before);
    EXPECT_EQ (plain (instrumentReverbAlgorithm), 3.0f);
}

TEST_F (InstrumentPageTest, ControlsAreBoundWithTheirHelpAndMacroIDs)
{
    auto channel = makeChannel();
    const struct
    {
        juce::Slider& slider;
        juce::String id;
        double value;
    } knobs[] = { { channel->volumeKnob.slider, instrumentVolume, -7.5 },    { channel->decayKnob.slider, instrumentReverbDecay, 80 },
                  { channel->mixKnob.slider, instrumentReverbMix, 33 },      { channel->param1Knob.slider, instrumentReverbParam1, 10 },
                  { channel->param2Knob.slider, instrumentReverbParam2, 90 }, { channel->param3Knob.slider, instrumentReverbParam3, 61 } };
    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.id);
        // The synchronous notification makes the slider's listeners run before setValue returns,
        // so the parameter can be read on the next line without dispatching.
        k.slider.setValue (k.value, juce::sendNotificationSync);
        EXPECT_NEAR (plain (k.id), (float) k.value, 1.0e-4f);
        EXPECT_EQ (getMacroParamIDs (k.slider), juce::StringArray (k.id));
    }
    EXPECT_EQ (getMacroParamIDs (channel->onButton), juce::StringArray (instrumentOn));
    // The selector carries no macro ID, unlike the knobs and the switch, so it cannot be found as
    // a macro target through its component properties.
    EXPECT_TRUE (getMacroParamIDs (channel->algorithmBox).isEmpty());
    EXPECT_FALSE (channel->onButton.getToggleState()); // the channel starts off
    // triggerClick only posts a message; the toggle happens in the dispatch that follows.
    channel->onButton.triggerClick();
    et::dispatchPendingMessages();
    EXPECT_EQ (plain (instrumentOn), 1.0f);

    // The comparison covers order and repeats as well as wording. The three equal texts at the end
    // belong to the three parameter knobs, whose meaning depends on the algorithm.
    EXPECT_EQ (channel->getHoverTexts(),
               juce::StringArray ({ "Instrument -- whole-channel on/off", "Instrument -- whole-channel volume (post-EQ/reverb)",
                                    "Instrument reverb algorithm -- Room, Hall, Plate, Spring, Shimmer, Cloud, Bloom, Swell, or Lofi",
                                    "Reverb decay time", "Instrument reverb -- wet/dry mix",
                                    "Meaning changes per algorithm -- see the knob's own label",
                                    "Meaning changes per algorithm -- see the knob's own label",
                                    "Meaning changes per algorithm -- see the knob's own label" }));

    // This view is given the parameter state alone, without the learn engines the channel panel
    // takes. The popup test expects its knobs to offer no MIDI learn.
    InstrumentPreampView preamp (processor->getValueTreeState());
    const struct
    {
        RotaryKnob& knob;
        juce::String id;
        double value;
    } preampKnobs[] = { { preamp.preampGainKnob, instrumentPreampGain, 70 }, { preamp.bassKnob, instrumentPreampBass, -4 },
                        { preamp.midKnob, instrumentPreampMid, 2.5 },      { preamp.trebleKnob, instrumentPreampTreble, 6 },
                        { preamp.levelKnob, instrumentPreampLevel, -12 } };
    for (const auto& k : preampKnobs)
    {
        SCOPED_TRACE (k.id);
        k.knob.slider.setValue (k.value, juce::sendNotificationSync);
        EXPECT_NEAR (plain (k.id), (float) k.value, 1.0e-4f);
        EXPECT_EQ (getMacroParamIDs (k.knob.slider), juce::StringArray (k.id));
    }
    EXPECT_EQ (preamp.bassKnob.slider.getTextFromValue (-4.0), "-4.0dB");
    EXPECT_EQ (preamp.preampGainKnob.slider.getMaximum(), 100.0);
}

using InstrumentPopupTest = et::InstrumentTest;

TEST_F (InstrumentPopupTest, RightClickResetsAndLearnOffers)
{
    PageWindow window (*processor, hoverTarget);
    window.engine = &processor->getMacroEngine();
    // Declared after the window, so it is destroyed first and never refers to a window that is
    // gone.
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());
    auto& page = window.page;
    auto& channel = page.channelPanel;

    // Switches: RESET turns them on, the channel's "ON" too although its default is off.
    const struct
    {
        juce::Button& button;
        juce::String id;
    } switches[] = { { channel.onButton, instrumentOn }, { page.eqFrame.powerButton, instrumentEqActive },
                     { page.preampFrame.powerButton, instrumentPreampActive } };
    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.id);
        // Starting from off makes the reset visible: a button that did nothing would leave 0 and
        // fail the check for 1.
        hostSet (s.id, 0.0f);
        ASSERT_FALSE (s.button.getToggleState());
        mouse.click (window.centreOf (s.button), juce::ModifierKeys::rightButtonModifier);
        // The popup opens asynchronously, so it is looked up only after the pending messages have
        // run.
        et::dispatchPendingMessages();
        EXPECT_EQ (plain (s.id), 0.0f); // the right button alone flips nothing
        auto* popup = et::openPopup<RightClickPopupContent>();
        ASSERT_NE (popup, nullptr);
        EXPECT_TRUE (popup->hasMidi());
        EXPECT_TRUE (popup->hasHotkey());
        EXPECT_TRUE (popup->hasMacro());
        et::clickButton (popup->getResetButton());
        // Closed before the next pass, so that each lookup finds the popup of its own control. The
        // popup pointer must not be used after this.
        et::closeCallOutBoxes();
        EXPECT_EQ (plain (s.id), 1.0f);
        EXPECT_TRUE (s.button.getToggleState());
        EXPECT_EQ (getMacroParamIDs (s.button), juce::StringArray (s.id));
    }

    // Knobs: RESET gives each its value; the channel's offer MIDI learn, the EQ and preamp's nothing.
    auto& eq = page.eqView;
    // Each start value differs from its reset value, so a reset without effect fails. The
    // channel's volume knob and the EQ's output knob share one parameter but differ in the MIDI
    // column: the offer depends on the knob, not on the parameter.
    const struct
    {
        juce::Slider& slider;
        juce::String id;
        float start, reset;
        bool midi;
    } knobs[] = { { channel.volumeKnob.slider, instrumentVolume, 5, 0, true },
                  { channel.decayKnob.slider, instrumentReverbDecay, 90, 50, true },
                  { channel.mixKnob.slider, instrumentReverbMix, 90, 20, true },
                  { channel.param1Knob.slider, instrumentReverbParam1, 5, 50, true },
                  { channel.param3Knob.slider, instrumentReverbParam3, 95, 50, true },
                  { eq.getBandKnob (2).slider, instrumentEqBand2Gain, 7, 0, false },
                  { eq.outputKnob.slider, instrumentVolume, -5, 0, false },
                  { page.preampView.preampGainKnob.slider, instrumentPreampGain, 60, 0, false },
                  { page.preampView.trebleKnob.slider, instrumentPreampTreble, -3, 0, false } };
    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.id);
        hostSet (k.id, k.start);
        mouse.click (window.centreOf (k.slider), juce::ModifierKeys::rightButtonModifier);
        et::dispatchPendingMessages();
        auto* popup = et::openPopup<RightClickPopupContent>();
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (popup->hasMidi(), k.midi);
        EXPECT_FALSE (popup->hasHotkey());
        EXPECT_TRUE (popup->hasMacro());
        // Checked before RESET is pressed, to show that the right click alone has not moved the
        // knob.
        EXPECT_NEAR (plain (k.id), k.start, 1.0e-4f);
        et::clickButton (popup->getResetButton());
        et::closeCallOutBoxes();
        EXPECT_NEAR (plain (k.id), k.reset, 1.0e-4f);
    }

    // The algorithm box has no right-click popup.
    mouse.click (window.centreOf (channel.algorithmBox), juce::ModifierKeys::rightButtonModifier);
    // Without this, a popup still waiting to open would be missed and the check for none would
    // pass for the wrong reason.
    et::dispatchPendingMessages();
    EXPECT_EQ (et::openPopup<RightClickPopupContent>(), nullptr);
    et::closeCallOutBoxes();
}

TEST_F (InstrumentPopupTest, GalleryOfThePage)
{
    hostSet (instrumentOn, 1.0f);
    hostSet (instrumentReverbAlgorithm, 4.0f);
    hostSet (instrumentReverbDecay, 70.0f);
    hostSet (instrumentReverbMix, 35.0f);
    hostSet (instrumentVolume, -3.0f);
    hostSet (instrumentEqCategory, 1.0f);
    // Spreads the seven gains evenly, from 0 * 3 - 9 = -9 to 6 * 3 - 9 = 9, with band 3 at 0.
    for (int i = 0; i < 7; ++i)
        hostSet (instrumentEqBandGainID (i), (float) (i * 3 - 9));
    hostSet (instrumentPreampGain, 40.0f);
    hostSet (instrumentPreampBass, 4.0f);
    hostSet (instrumentPreampActive, 0.0f);
    // Saved before any window is built, so that the page finds the preset when it fills its list.
    // It holds seven gains although this category shows six knobs.
    ASSERT_TRUE (InstrumentEqPresetFiles::savePresets ({ { "Fingerpicked", "Acoustic Guitar", { -6.0f, -3.0f, 2.0f, 5.0f, 8.0f, 11.0f, 0.0f } } }));

    for (auto theme : et::representativeThemes())
    {
        SCOPED_TRACE (getThemeName (theme));
        // Must come before the window, which takes its colours in its constructor. Being declared
        // first, it also outlives the window, so the theme changes back only once the page is
        // gone.
        et::ScopedTheme t (theme);
        et::dispatchPendingMessages();
        PageWindow window (*processor, hoverTarget);
        // No clicks are sent here; the object only confirms that the window is usable before the
        // picture is taken.
        et::PeerMouse shown (window);
        ASSERT_TRUE (shown.valid());
        auto& page = window.page;
        page.eqView.eqPresetBox.setSelectedId (1, juce::sendNotificationSync);

        const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
        const auto file = et::writeGalleryImage (image, "instrument-page-" + getThemeName (theme).removeCharacters (" ") + ".png");
        EXPECT_TRUE (file.existsAsFile());

        EXPECT_EQ (page.channelPanel.algorithmBox.getText(), "Shimmer");
        EXPECT_EQ (page.eqView.categoryBox.getText(), "Acoustic Guitar");
        EXPECT_EQ (page.eqView.getNumBandKnobs(), 6);
        EXPECT_EQ (page.eqView.eqPresetBox.getText(), "Fingerpicked");
        EXPECT_TRUE (page.eqView.deletePresetButton.isVisible());
        // The EQ switch is not set in this test, so this is its starting state, whereas the preamp
        // was switched off above. The picture thus shows one frame of each kind.
        EXPECT_TRUE (page.eqFrame.powerButton.getToggleState());
        EXPECT_FALSE (page.preampFrame.powerButton.getToggleState());

        // Every panel draws something inside its frame, and the frames sit where the layout put them.
        for (auto* c : std::initializer_list<juce::Component*> { &page.channelPanel, &page.eqFrame, &page.preampFrame })
        {
            // In window coordinates, which match the image's pixels because the snapshot is taken
            // at scale 1.
            const auto area = window.getLocalArea (c, c->getLocalBounds());
            // Row 2 lies above the page's panels, the highest of which starts at 12, so this pixel
            // is plain background in whatever theme is active.
            const auto background = image.getPixelAt (area.getX() + area.getWidth() / 2, 2);
            // At least a fiftieth of the area must differ from the background. For the EQ frame
            // that is more than 800 * 262 / 50 = 4192 pixels, so a blank panel fails.
            EXPECT_GT (et::changedPixels (image.getClippedImage (area), background), area.getWidth() * area.getHeight() / 50);
        }
        // Both rectangles are in the frame's own space, so they can be compared without
        // converting.
        EXPECT_TRUE (page.eqFrame.getContentBounds().contains (page.eqView.getBounds()));
        EXPECT_TRUE (page.preampFrame.getContentBounds().contains (page.preampView.getBounds()));
    }
}
