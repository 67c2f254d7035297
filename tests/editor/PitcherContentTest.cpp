/*
 * Tests the pitch panel's link with its parameters in both directions: a choice in a box writes
 * the entry's index, and a change from outside moves the box without causing another write. Write
 * counters placed on the parameters tell the two apart. Further tests pin the layout and hover
 * texts, and take each knob through its right-click popup: learn a controller, reset, remove the
 * binding. The popup test needs a real window, since its clicks arrive through the window's peer.
 */
#include "CallOutBoxes.h"
#include "MacroTestFixture.h"
#include "PanelTestSupport.h"
#include "PeerMouse.h"
#include "controls/ComponentProperties.h"
#include "controls/RightClickPopupContent.h"
#include "engine/ParameterIDs.h"
#include "panels/PitcherContent.h"

using namespace ParameterIDs;

namespace
{
class PitcherPanelTest : public et::PanelTest
{
protected:
    // The caller owns the panel, which therefore goes at the end of the test's body, while the
    // fixture's processor still exists.
    std::unique_ptr<PitcherContent> makePanel()
    {
        auto panel = std::make_unique<PitcherContent> (hoverTarget, processor->getValueTreeState(), processor->getMidiLearnEngine());
        panel->setBounds (0, 0, 434, 91);
        return panel;
    }
};

/** Chooses an entry by its text, as the box's menu does. */
void choose (juce::ComboBox& box, const juce::String& text)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == text)
        {
            // Sent synchronously, so the box's listeners have run by the time this returns and the
            // caller can read the parameter at once.
            box.setSelectedItemIndex (i, juce::sendNotificationSync);
            return;
        }
    // Reached only when no entry has the text; without it a misspelt name would show up merely as
    // a wrong value later.
    ADD_FAILURE() << "no entry " << text;
}
} // namespace

TEST_F (PitcherPanelTest, ChoosingAKeyOrScaleWritesItsIndex)
{
    auto panel = makePanel();
    EXPECT_EQ (panel->keyBox.getNumItems(), 12);
    EXPECT_EQ (panel->scaleBox.getNumItems(), 3);
    EXPECT_EQ (panel->keyBox.getText(), "C");
    EXPECT_EQ (panel->scaleBox.getText(), "Chromatic");

    // The index is the entry's place in its list. Keys count in semitones from C at 0, so F# is 6,
    // A# is 10 and B is 11. A# is the last key row, which is why the raw value read after the loop
    // is 10.
    const struct
    {
        bool key;
        const char* text;
        float index;
    } cases[] = { { true, "F#", 6 }, { true, "B", 11 }, { true, "C", 0 }, { true, "A#", 10 },
                  { false, "Natural Minor", 2 }, { false, "Major", 1 }, { false, "Chromatic", 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto& id = c.key ? pitcherKey : pitcherScale;
        // A new counter for each row, so the limit of one write applies to that single choice; an
        // echo from the box would make it two.
        et::ParameterWriteCounter writes (param (id));
        choose (c.key ? panel->keyBox : panel->scaleBox, c.text);
        EXPECT_EQ (plain (id), c.index);
        EXPECT_LE (writes.count(), 1);
        EXPECT_EQ ((c.key ? panel->keyBox : panel->scaleBox).getText(), c.text);
    }
    // The processor's pitch corrector reads the same raw values.
    EXPECT_EQ (processor->getValueTreeState().getRawParameterValue (pitcherKey)->load(), 10.0f);
}

TEST_F (PitcherPanelTest, BoxesFollowEveryOutsideChangeWithoutWritingBack)
{
    // A panel built over non-default values shows them.
    hostSet (pitcherKey, 4.0f);
    // Set before the panel exists: the panel has to read the values when it is built, as no change
    // arrives afterwards.
    hostSet (pitcherScale, 1.0f);
    auto panel = makePanel();
    EXPECT_EQ (panel->keyBox.getText(), "E");
    EXPECT_EQ (panel->scaleBox.getText(), "Major");

    // Created after the first values were set, so both start from zero. The outside change itself
    // counts as one write, so a count of 1 below means that the panel added none.
    et::ParameterWriteCounter keyWrites (param (pitcherKey)), scaleWrites (param (pitcherScale));

    // The host or a macro, on the message thread: at once.
    hostSet (pitcherKey, 6.0f);
    EXPECT_EQ (panel->keyBox.getText(), "F#");
    EXPECT_EQ (keyWrites.count(), 1);

    // Automation arriving on another thread: with the next messages.
    setFromAnotherThread (pitcherScale, 2.0f);
    EXPECT_EQ (panel->scaleBox.getText(), "Natural Minor");
    EXPECT_EQ (scaleWrites.count(), 1);

    // A learned MIDI controller, processed on the audio thread.
    processor->getMidiLearnEngine().startLearningForParameter (pitcherKey);
    // Processes one controller message (channel 1, controller 21) on a thread of its own. The join
    // keeps the buffer, captured by reference, alive until the thread is done, and the dispatch
    // then lets the box catch up.
    const auto sendController = [this] (int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, value), 0);
        std::thread ([this, &midi] { processor->getMidiLearnEngine().processMidi (midi, processor->getValueTreeState()); }).join();
        et::dispatchPendingMessages();
    };
    sendController (64); // learns the binding (and sets the key)
    // The highest controller value lands on the top of the key range, index 11, which is B.
    sendController (127);
    EXPECT_EQ (plain (pitcherKey), 11.0f);
    EXPECT_EQ (panel->keyBox.getText(), "B");

    // A restored state (a preset or the host's session).
    hostSet (pitcherKey, 9.0f);
    hostSet (pitcherScale, 0.0f);
    // The state is saved with key 9 (A) and scale 0. Both are then moved away, the key to 2 (D),
    // so that only the restore can bring A and Chromatic back.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    hostSet (pitcherKey, 2.0f);
    hostSet (pitcherScale, 1.0f);
    EXPECT_EQ (panel->keyBox.getText(), "D");
    processor->setStateInformation (state.getData(), (int) state.getSize());
    et::dispatchPendingMessages();
    EXPECT_EQ (panel->keyBox.getText(), "A");
    EXPECT_EQ (panel->scaleBox.getText(), "Chromatic");

    // None of it was written back: the values are the ones set, and a quiet period adds no write.
    const auto before = keyWrites.count() + scaleWrites.count();
    et::dispatchPendingMessages();
    EXPECT_EQ (keyWrites.count() + scaleWrites.count(), before);
    EXPECT_EQ (plain (pitcherKey), 9.0f);
    EXPECT_EQ (plain (pitcherScale), 0.0f);
}

TEST_F (PitcherPanelTest, LayoutAndHelp)
{
    auto panel = makePanel();
    using R = juce::Rectangle<int>;
    // The knobs keep 4 px from the panel's edges and 8 px from each other: 221 + 100 + 8 = 329,
    // and 329 + 101 = 430 of 434. Their height is 91 - 8 = 83. The two box rows are 30 high with 6
    // between them, 12 + 30 + 6 = 48.
    EXPECT_EQ (panel->retuneKnob.getBounds(), R (221, 4, 100, 83));
    EXPECT_EQ (panel->correctionKnob.getBounds(), R (329, 4, 101, 83));
    EXPECT_EQ (panel->keyLabel.getBounds(), R (0, 12, 46, 30));
    EXPECT_EQ (panel->keyBox.getBounds(), R (46, 12, 161, 30));
    EXPECT_EQ (panel->scaleLabel.getBounds(), R (0, 48, 46, 30));
    EXPECT_EQ (panel->scaleBox.getBounds(), R (46, 48, 161, 30));
    // Far less room than the 46 px label column takes, so the layout has to cope with having
    // nothing left to share out.
    panel->setBounds (0, 0, 10, 5);
    for (auto* c : panel->getChildren())
        EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0);

    const auto texts = panel->getHoverTexts();
    // An assertion that ends the test, because the lines below index into the list.
    ASSERT_EQ (texts.size(), 4);
    EXPECT_TRUE (texts[0].startsWith ("Retune Speed -- "));
    EXPECT_EQ (texts[1], "How much of the detected pitch error gets corrected -- 0% is off/natural, 100% is full "
                         "correction to the target note");
    EXPECT_EQ (texts[2], "Tavro's target key");
    EXPECT_EQ (texts[3], "Tavro's target scale");
    // Each knob's slider carries its parameter's ID for the macro system, while the key box
    // carries none.
    EXPECT_EQ (getMacroParamIDs (panel->retuneKnob.slider), juce::StringArray (pitcherRetuneSpeed));
    EXPECT_EQ (getMacroParamIDs (panel->correctionKnob.slider), juce::StringArray (pitcherCorrectionAmount));
    EXPECT_TRUE (getMacroParamIDs (panel->keyBox).isEmpty());
}

using PitcherPopupTest = et::MacroUiTest;

TEST_F (PitcherPopupTest, KnobPopupsOfferMidiLearnAndResetToTheirDefaults)
{
    et::RecordingHoverTarget target;
    PitcherContent panel (target, processor->getValueTreeState(), processor->getMidiLearnEngine());
    et::MacroHostWindow window;
    window.engine = &macros();
    window.setSize (434, 91);
    panel.setBounds (0, 0, 434, 91);
    window.addAndMakeVisible (panel);
    // Declared last and so destroyed first: it takes the window off the desktop while window and
    // panel still exist.
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());

    // Each start value differs from the reset value, so RESET has to move the parameter to pass:
    // 80 to 35, and 10 to 100.
    const struct
    {
        RotaryKnob& knob;
        juce::String id;
        float start, reset;
    } cases[] = { { panel.retuneKnob, pitcherRetuneSpeed, 80.0f, 35.0f },
                  { panel.correctionKnob, pitcherCorrectionAmount, 10.0f, 100.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // The panel sits at the window's origin, so a point in the panel is also a point in the
        // window.
        const auto centre = c.knob.getBounds().getCentre().toFloat();

        // Unbound: the learn button arms learning for this knob's parameter.
        mouse.click (centre, juce::ModifierKeys::rightButtonModifier);
        auto* popup = et::openPopup<RightClickPopupContent>();
        ASSERT_NE (popup, nullptr);
        EXPECT_TRUE (popup->hasMidi());
        EXPECT_FALSE (popup->hasHotkey());
        EXPECT_TRUE (popup->hasMacro());
        EXPECT_EQ (popup->getMidiButton().getButtonText(), "MIDI Learn");
        et::clickButton (popup->getMidiButton());
        et::closeCallOutBoxes();
        // Checked after the popup has closed: learning must stay armed without it.
        EXPECT_TRUE (processor->getMidiLearnEngine().isLearning());
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 30, 64), 0);
        processor->getMidiLearnEngine().processMidi (midi, processor->getValueTreeState());
        EXPECT_EQ (processor->getMidiLearnEngine().getBindingTextForParameter (c.id), "CC 30 (Ch 2)");

        // Bound: the popup names the binding and offers its removal; RESET sets the default.
        vt::setParam (*processor, c.id, c.start);
        mouse.click (centre, juce::ModifierKeys::rightButtonModifier);
        popup = et::openPopup<RightClickPopupContent>();
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (popup->getMidiLabel().getText(), "CC 30 (Ch 2)");
        EXPECT_EQ (popup->getMidiButton().getButtonText(), "Remove MIDI Learn");
        et::clickButton (popup->getResetButton());
        et::dispatchPendingMessages();
        // The value passes through the 0 to 1 range and back in floats, hence the small tolerance.
        EXPECT_NEAR (vt::getParam (*processor, c.id), c.reset, 1.0e-4f);
        et::closeCallOutBoxes();

        mouse.click (centre, juce::ModifierKeys::rightButtonModifier);
        popup = et::openPopup<RightClickPopupContent>();
        ASSERT_NE (popup, nullptr);
        // The same button now removes the binding. The next knob learns the same controller, so it
        // starts with that controller free.
        et::clickButton (popup->getMidiButton());
        et::closeCallOutBoxes();
        EXPECT_EQ (processor->getMidiLearnEngine().getBindingTextForParameter (c.id), "");
    }

    // The boxes have no popup.
    mouse.click (panel.keyBox.getBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
    et::dispatchPendingMessages();
    EXPECT_EQ (et::openPopup<RightClickPopupContent>(), nullptr);
    et::closeCallOutBoxes();
}
