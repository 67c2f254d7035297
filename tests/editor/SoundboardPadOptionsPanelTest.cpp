/*
 * Tests the options panel of a soundboard pad against a live soundboard engine, and in part
 * against the MIDI and hotkey learn engines as well. A test usually puts the engine in a known
 * state, sets up a panel for one pad, drives its buttons, slider or text box, then checks both
 * what the panel shows and what the engine holds. Panels are either built directly, which is
 * enough for layout and colours, or launched in a call-out box when closing and resizing matter.
 * Closing a box destroys its panel, so a test that goes on afterwards opens a new one. Messages
 * are dispatched between an action and its check where the effect arrives asynchronously.
 */
#include "PeerMouse.h"
#include "StageTestFixture.h"
#include "look/ColourThemes.h"
#include "panels/SoundboardPadOptionsPanel.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;
// Passed with a press or a move as the button held down; the release at the end of the drag test
// passes empty modifiers instead.
constexpr auto left = juce::ModifierKeys::leftButtonModifier;

// Adds the helpers the tests share on top of the soundboard fixture. Pad numbers are zero-based,
// so pad 2 carries the title "Pad 3".
class PadOptions : public et::SoundboardUiTest
{
protected:
    /** Opens the panel for a pad in a call-out box, as the stage page does. */
    SoundboardPadOptionsPanel& open (int pad, const juce::String& title = "Pad")
    {
        // The reference is taken before the move because the call-out box takes ownership of the
        // panel. It is valid only until that box closes, so callers must not touch it after a
        // click that closes the box.
        auto panel = std::make_unique<SoundboardPadOptionsPanel>();
        panel->setupForPad (pad, title, &soundboard(), &processor->getMidiLearnEngine(), &processor->getHotkeyLearnEngine());
        auto& ref = *panel;
        juce::CallOutBox::launchAsynchronously (std::move (panel), { 300, 10, 20, 20 }, nullptr);
        return ref;
    }

    static bool isOpen() { return et::openPopup<SoundboardPadOptionsPanel>() != nullptr; }

    // Binds a note by the same route a controller would use: learning is armed first, then a block
    // holding one Note On goes through the engine. In the opposite order the note would arrive
    // with no pad waiting for it.
    void learnNote (int pad, int note)
    {
        processor->getMidiLearnEngine().startLearningForPad (pad);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        processor->getMidiLearnEngine().processMidi (midi, processor->getValueTreeState());
    }

    // Reads each component's own visibility flag, which does not depend on its parents, so it also
    // works for a panel that was never put on screen. The two flags agree only if the parts are
    // all shown or all hidden; a mix such as heading shown and note hidden gives all = false, any
    // = true and fails the expectation.
    static bool retriggerSectionShown (SoundboardPadOptionsPanel& p)
    {
        bool all = p.retriggerHeading.isVisible() && p.retriggerNote.isVisible();
        bool any = p.retriggerHeading.isVisible() || p.retriggerNote.isVisible();
        for (auto* b : p.retriggerButtons)
        {
            all = all && b->isVisible();
            any = any || b->isVisible();
        }
        EXPECT_EQ (all, any) << "the section shows or hides as a whole";
        return all;
    }
};
} // namespace

// The retrigger section takes room only while it shows: without it the volume follows the
// play modes at the same spacing as every other section, and the panel ends below "Done".
TEST_F (PadOptions, LayoutWithAndWithoutTheRetriggerSection)
{
    for (const bool retrigger : { false, true })
    {
        SCOPED_TRACE (retrigger ? "retrigger" : "other modes");
        // The mode is set before setupForPad, so the panel has to pick its height from the stored
        // mode without any click.
        soundboard().setPadPlayMode (2, retrigger ? PadPlayMode::retrigger : PadPlayMode::loop);
        SoundboardPadOptionsPanel p;
        p.setupForPad (2, "Pad 3", &soundboard(), nullptr, nullptr);
        // The section's height including the gap after it: a heading of 16, buttons at a pitch of
        // 30 and a note that ends at 502, then 12 of space. The volume heading moves from 338 to
        // 514, which is 176 further down.
        const int shift = retrigger ? 176 : 0;
        EXPECT_EQ (p.getWidth(), 240);
        EXPECT_EQ (p.getHeight(), 672 + shift);

        // The rows above the section keep their places in both passes. Mode buttons are 26 high at
        // a pitch of 30, so checking the first and the seventh covers the pitch: 116 + 6 * 30 =
        // 296.
        std::vector<std::pair<juce::Component*, R>> cases = {
            { &p.titleLabel, { 12, 12, 216, 24 } },         { &p.fileText, { 12, 36, 216, 56 } },
            { &p.playbackHeading, { 12, 100, 216, 16 } },
            { p.modeButtons[0], { 12, 116, 216, 26 } },      { p.modeButtons[6], { 12, 296, 216, 26 } },
        };
        // These rows start at 338, exactly where the volume heading stands when the section is
        // hidden. The button with index 3 is at 354 + 3 * 30 = 444.
        if (retrigger)
            cases.insert (cases.end(), { { &p.retriggerHeading, { 12, 338, 216, 16 } },
                                         { p.retriggerButtons[0], { 12, 354, 216, 26 } },
                                         { p.retriggerButtons[3], { 12, 444, 216, 26 } },
                                         { &p.retriggerNote, { 12, 474, 216, 28 } } });
        // Positions are given for the panel without the section; the loop below moves them down by
        // the shift, so one table serves both passes.
        const std::pair<juce::Component*, R> below[] = {
            { &p.volumeHeading, { 12, 338, 216, 16 } },     { &p.volumeSlider, { 12, 354, 216, 28 } },
            { &p.midiHeading, { 12, 394, 216, 16 } },       { &p.midiBindingText, { 12, 410, 216, 18 } },
            { &p.learnMidiButton, { 12, 428, 216, 26 } },   { &p.clearMidiButton, { 12, 458, 216, 26 } },
            { &p.hotkeyHeading, { 12, 496, 216, 16 } },     { &p.hotkeyBindingText, { 12, 512, 216, 18 } },
            { &p.learnHotkeyButton, { 12, 530, 216, 26 } }, { &p.clearHotkeyButton, { 12, 560, 216, 26 } },
            { &p.clearPadButton, { 12, 598, 216, 28 } },    { &p.doneButton, { 12, 632, 216, 28 } },
        };
        for (const auto& [c, r] : below)
            cases.push_back ({ c, r.translated (0, shift) });
        for (const auto& [c, r] : cases)
            EXPECT_EQ (c->getBounds(), r) << c->getName() << " " << c->getBounds().toString();
        // The bottom margin equals the top one: "Done" ends at 632 + 28 = 660 in a panel of 672,
        // and both numbers grow by the same shift.
        EXPECT_EQ (p.getHeight() - p.doneButton.getBottom(), 12);

        // Squeezed, nothing gets a negative size and everything stays inside.
        p.setSize (100, 300);
        // The limit is 289: the height of 300 less the margin of 12, with one pixel of slack.
        for (auto* c : p.getChildren())
            EXPECT_TRUE (c->getHeight() >= 0 && c->getBottom() <= 300 - 12 + 1) << c->getBounds().toString();
    }
}

// In a call-out box, the box follows the panel when the retrigger section comes and goes.
TEST_F (PadOptions, TheBoxFollowsTheRetriggerSection)
{
    soundboard().setPadPlayMode (1, PadPlayMode::oneShot);
    auto& p = open (1);
    et::dispatchPendingMessages();
    auto* box = p.findParentComponentOfClass<juce::CallOutBox>();
    ASSERT_NE (box, nullptr);
    // Only the difference in height is compared later, because the box adds its own border around
    // the panel.
    const auto closedHeight = box->getHeight();
    et::clickButton (*p.modeButtons[PadPlayMode::retrigger]);
    EXPECT_EQ (p.getHeight(), 672 + 176);
    EXPECT_EQ (box->getHeight() - closedHeight, 176);
    // Converts the panel's area to the box's coordinates, so a box that grew without still
    // enclosing its content would fail here although the heights match.
    EXPECT_TRUE (box->getLocalBounds().contains (box->getLocalArea (&p, p.getLocalBounds())));
    et::clickButton (*p.modeButtons[PadPlayMode::toggle]);
    EXPECT_EQ (box->getHeight(), closedHeight);
}

// The panel shows the pad's mode; the retrigger section appears exactly in RETRIGGER mode,
// with the pad's stored behaviour selected.
TEST_F (PadOptions, ModesAndTheRetriggerSection)
{
    // Set once before the loop: the choice has to survive every change of play mode and be
    // selected even while its section is hidden.
    soundboard().setPadRetriggerMode (3, PadRetriggerMode::ignoreWhilePlaying);
    for (int mode = 0; mode < PadPlayMode::count; ++mode)
    {
        SCOPED_TRACE (mode);
        soundboard().setPadPlayMode (3, mode);
        // A new panel for each mode, so the selection comes from setup and not from an earlier
        // pass.
        SoundboardPadOptionsPanel p;
        p.setupForPad (3, "Pad 4", &soundboard(), nullptr, nullptr);
        for (int i = 0; i < PadPlayMode::count; ++i)
            EXPECT_EQ (p.modeButtons[i]->getToggleState(), i == mode);
        EXPECT_EQ (retriggerSectionShown (p), mode == PadPlayMode::retrigger);
        EXPECT_TRUE (p.retriggerButtons[PadRetriggerMode::ignoreWhilePlaying]->getToggleState());
    }

    // The second half makes the same changes by clicking, where the engine and the visible section
    // must both follow an open panel.
    soundboard().setPadPlayMode (3, PadPlayMode::loop);
    auto& p = open (3);
    EXPECT_FALSE (retriggerSectionShown (p));
    et::clickButton (*p.modeButtons[PadPlayMode::retrigger]);
    EXPECT_EQ (soundboard().getPadPlayMode (3), PadPlayMode::retrigger);
    EXPECT_TRUE (retriggerSectionShown (p));
    EXPECT_FALSE (p.modeButtons[PadPlayMode::loop]->getToggleState()); // one mode at a time
    et::clickButton (*p.modeButtons[PadPlayMode::hold]);
    EXPECT_EQ (soundboard().getPadPlayMode (3), PadPlayMode::hold);
    EXPECT_FALSE (retriggerSectionShown (p));
    EXPECT_TRUE (isOpen());
}

// Changing the behaviour of a pad that is playing must also drop the triggers it has stored up, or
// they would still play after the switch.
TEST_F (PadOptions, QueueThenRestartEmptiesTheQueue)
{
    // Three seconds of audio keep the first trigger sounding while the others arrive; with a very
    // short file the queue could drain before it is counted.
    ASSERT_TRUE (soundboard().loadFileIntoPadAndWait (0, writeAudio ("long.wav", 3.0)));
    soundboard().setPadPlayMode (0, PadPlayMode::retrigger);
    auto& p = open (0);
    et::clickButton (*p.retriggerButtons[PadRetriggerMode::queue]);
    EXPECT_EQ (soundboard().getPadRetriggerMode (0), PadRetriggerMode::queue);
    // Of the four triggers the first starts playing and the other three wait, hence a count of 3.
    for (int i = 0; i < 4; ++i)
        soundboard().triggerPad (0);
    ASSERT_EQ (soundboard().getPendingTriggers (0), 3);

    et::clickButton (*p.retriggerButtons[PadRetriggerMode::restart]);
    EXPECT_EQ (soundboard().getPadRetriggerMode (0), PadRetriggerMode::restart);
    EXPECT_EQ (soundboard().getPendingTriggers (0), 0);
    EXPECT_FALSE (p.retriggerButtons[PadRetriggerMode::queue]->getToggleState());
}

// Covers the ways a level can be set without the mouse: read from the engine at setup, set in
// code, and typed into the slider's text box.
TEST_F (PadOptions, VolumeRangeStepsAndText)
{
    soundboard().setPadGainDb (6, 4.5f);
    auto& p = open (6);
    auto& s = p.volumeSlider;
    EXPECT_DOUBLE_EQ (s.getValue(), 4.5);
    EXPECT_EQ (s.getMinimum(), -12.0);
    EXPECT_EQ (s.getMaximum(), 12.0);
    EXPECT_DOUBLE_EQ (s.getInterval(), 0.1);
    // Values land on 0.1 steps and read with one decimal, directly followed by dB.
    for (const auto& [v, text] : { std::pair { 0.0, "0.0dB" }, { -12.0, "-12.0dB" }, { 3.26, "3.3dB" }, { 20.0, "12.0dB" } })
    {
        // No notification is sent, so the engine keeps its 4.5 dB and only snapping and text are
        // tested. 3.26 lies 152.6 steps above -12 and snaps to step 153, which is 3.3; 20 is
        // clamped to 12.
        s.setValue (v, juce::dontSendNotification);
        EXPECT_EQ (s.getTextFromValue (s.getValue()), text) << v;
    }

    // A value typed or set without the mouse reaches the engine at once.
    s.setValue (-3.7, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (soundboard().getPadGainDb (6), -3.7f);

    // Typed into the text box: with or without the unit; text that names no level keeps it.
    juce::Label* textBox = nullptr;
    // The slider gives no direct access to its text box, so it is looked up as the child that is a
    // Label.
    for (auto* child : s.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            textBox = label;
    ASSERT_NE (textBox, nullptr);
    // The order of the rows matters, since a rejected text must leave the level of the row before
    // it: "abc" and the empty text keep the 2.0 from "2 dB", while "lots" and "3 %" keep 4.5. The
    // last one shows that a leading number is not enough when a foreign unit follows.
    for (const auto& [typed, expected] : { std::pair { "-6.5", -6.5f }, { "2 dB", 2.0f }, { "abc", 2.0f }, { "", 2.0f },
                                           { "4.5dB", 4.5f }, { "lots", 4.5f }, { "3 %", 4.5f } })
    {
        // The synchronous notification makes the slider treat the text as committed by the user,
        // so value and gain can be checked on the next lines.
        textBox->setText (typed, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ ((float) s.getValue(), expected) << '"' << typed << '"';
        EXPECT_FLOAT_EQ (soundboard().getPadGainDb (6), expected) << '"' << typed << '"';
    }
}

// Dragging to the ends gives -12 and +12 dB; during a drag the pad's gain follows the
// slider at once, while the pad file is written at most once per interval, and with the
// drag's final value at its end.
TEST_F (PadOptions, DraggingTheVolumeWritesTheFinalValue)
{
    // The window only refers to the panel and does not own it. Declared first, the panel outlives
    // the window, which lets go of its child when it is destroyed.
    auto panel = std::make_unique<SoundboardPadOptionsPanel>();
    panel->setupForPad (2, "Pad 3", &soundboard(), nullptr, nullptr);
    juce::Component window;
    window.setSize (240, 792);
    window.addAndMakeVisible (*panel);
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());

    const auto track = panel->volumeSlider.getBounds().toFloat();
    // The panel sits at the window's origin, so its coordinates serve as window coordinates. The
    // drag starts 60 pixels inside the slider, at mid-height.
    const juce::Point<float> start (track.getX() + 60.0f, track.getCentreY());
    const auto stateFile = SoundboardEngine::getStateFile();

    // 400 pixels is more than the slider's width of 216, so either drag runs past the end and the
    // value has to stop at the limit.
    for (const auto& [dx, expected] : { std::pair { 400.0f, 12.0f }, { -400.0f, -12.0f } })
    {
        // Removing the file first means that finding it after the drag proves a new write.
        stateFile.deleteFile();
        mouse.click (start, left, { dx, 0.0f });
        EXPECT_FLOAT_EQ ((float) panel->volumeSlider.getValue(), expected);
        EXPECT_FLOAT_EQ (soundboard().getPadGainDb (2), expected);
        EXPECT_TRUE (stateFile.existsAsFile());
    }

    // A drag that ends with the panel still open but the mouse held: the value is written
    // within the interval, without waiting for the release.
    stateFile.deleteFile();
    // Starting from 0 makes any movement visible as a non-zero value. The engine is not told and
    // still holds the -12 dB of the last drag, so the gain check below can only pass if the move
    // itself reached it.
    panel->volumeSlider.setValue (0.0, juce::dontSendNotification);
    // Press and move go straight to the window's peer, because the button has to stay down across
    // the checks that follow. The event times lie ahead of the clock and rise by 50 ms, which
    // keeps the events in order.
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, start,
                                        juce::ModifierKeys (left), 1.0f, 0.0f, juce::Time::currentTimeMillis() + 100000);
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, start + juce::Point<float> (40.0f, 0.0f),
                                        juce::ModifierKeys (left), 1.0f, 0.0f, juce::Time::currentTimeMillis() + 100050);
    const float dragged = (float) panel->volumeSlider.getValue();
    ASSERT_NE (dragged, 0.0f);
    EXPECT_FLOAT_EQ (soundboard().getPadGainDb (2), dragged) << "the gain follows the drag at once";
    EXPECT_FALSE (stateFile.existsAsFile()) << "a move in a drag is not written at once";
    // Waits up to two seconds, dispatching messages on each pass because JUCE timer callbacks run
    // on the message thread and a plain sleep would hold them back.
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (! stateFile.existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
    {
        et::dispatchPendingMessages();
        juce::Thread::sleep (5);
    }
    ASSERT_TRUE (stateFile.existsAsFile()) << "written within the interval while the mouse is held";
    // A second engine has only the stored state to go by, so this checks the content of the file
    // and not the gain in memory.
    SoundboardEngine reread;
    EXPECT_FLOAT_EQ (reread.getPadGainDb (2), dragged);
    // Empty modifiers mean that no button is held, which ends the drag before the window goes
    // away.
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, start + juce::Point<float> (40.0f, 0.0f),
                                        {}, 1.0f, 0.0f, juce::Time::currentTimeMillis() + 100100);
}

// Follows one binding through its life: unbound, waiting, bound by a note and cleared again.
// Unlike hotkey learning, MIDI learning leaves the box open.
TEST_F (PadOptions, MidiRowLearnsAndClears)
{
    auto& p = open (5);
    EXPECT_EQ (p.midiBindingText.getText(), "Not bound");
    EXPECT_EQ (p.learnMidiButton.getTooltip(),
               "Click, then send a Note On from your MIDI controller -- that note becomes this pad's trigger");
    et::clickButton (p.learnMidiButton);
    EXPECT_EQ (p.midiBindingText.getText(), "Waiting for a MIDI note...");
    EXPECT_TRUE (processor->getMidiLearnEngine().isLearning());
    EXPECT_TRUE (isOpen());

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    processor->getMidiLearnEngine().processMidi (midi, processor->getValueTreeState());
    et::closeCallOutBoxes();

    // The new panel reads the binding during setup, which shows that it is held by the engine and
    // not by the closed panel.
    auto& again = open (5);
    EXPECT_TRUE (again.midiBindingText.getText().startsWith ("Note 36")) << again.midiBindingText.getText();
    et::clickButton (again.clearMidiButton);
    EXPECT_EQ (again.midiBindingText.getText(), "Not bound");
    // The engine is asked as well, since a cleared text alone would not prove that the binding is
    // gone.
    EXPECT_EQ (processor->getMidiLearnEngine().getBindingTextForPad (5), "");
}

// Hotkey learning closes the box at once, except on a HOLD pad, where a warning asks first.
TEST_F (PadOptions, HotkeyLearningAndTheHoldWarning)
{
    auto& hotkeys = processor->getHotkeyLearnEngine();
    {
        // The reference is confined to this block because the panel is destroyed when learning
        // closes the box.
        auto& p = open (1);
        EXPECT_EQ (p.hotkeyBindingText.getText(), "Not bound");
        EXPECT_EQ (p.learnHotkeyButton.getTooltip(), "Click, then press a key -- that key becomes this pad's trigger");
        et::clickButton (p.learnHotkeyButton);
        et::dispatchPendingMessages();
        EXPECT_TRUE (hotkeys.isLearning());
        EXPECT_FALSE (isOpen());
        // The key completes the learning, so the checks for the HOLD pad below start from an
        // engine that is not learning.
        hotkeys.handleKeyPress (juce::KeyPress ('q'), processor->getValueTreeState());
        ASSERT_FALSE (hotkeys.isLearning());
    }

    soundboard().setPadPlayMode (2, PadPlayMode::hold);
    auto& p = open (2);
    // Becomes null when the panel is deleted, so the test can tell whether the plain reference may
    // still be used.
    juce::Component::SafePointer<juce::Component> panel (&p);
    et::clickButton (p.learnHotkeyButton);
    auto* warning = p.getHoldWarning();
    ASSERT_NE (warning, nullptr);
    EXPECT_EQ (warning->getName(), "Hotkey + Hold Mode");
    EXPECT_TRUE (warning->isCurrentlyModal());
    EXPECT_FALSE (hotkeys.isLearning());

    // Escape cancels: nothing learned, the options stay open.
    static_cast<juce::Component*> (warning)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Dismissing the warning takes effect through messages, and handling one can post another, so
    // the queue is run more than once.
    et::dispatchPendingMessages();
    et::dispatchPendingMessages();
    ASSERT_TRUE (panel != nullptr);
    EXPECT_EQ (p.getHoldWarning(), nullptr);
    EXPECT_FALSE (hotkeys.isLearning());
    EXPECT_TRUE (isOpen());

    // Return continues: learning starts and the options close.
    et::clickButton (p.learnHotkeyButton);
    ASSERT_NE (p.getHoldWarning(), nullptr);
    // Called through the Component base, where keyPressed is public; being virtual, it still runs
    // the warning's own handler.
    static_cast<juce::Component*> (p.getHoldWarning())->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    for (int i = 0; i < 4; ++i)
        et::dispatchPendingMessages();
    EXPECT_TRUE (hotkeys.isLearning());
    // From here on the first panel is gone and its reference must not be used.
    EXPECT_TRUE (panel == nullptr);
    EXPECT_FALSE (isOpen());
    hotkeys.handleKeyPress (juce::KeyPress ('w'), processor->getValueTreeState());
    EXPECT_TRUE (hotkeys.getBindingTextForPad (2).isNotEmpty());

    // The box closing under an open warning takes the warning with it; its answer is ignored.
    auto& third = open (2);
    et::clickButton (third.learnHotkeyButton);
    ASSERT_NE (third.getHoldWarning(), nullptr);
    // Destroys the panel while the warning is still waiting for an answer. The rounds of messages
    // that follow give a late answer the chance to arrive, and it must not start learning.
    et::closeCallOutBoxes();
    for (int i = 0; i < 4; ++i)
        et::dispatchPendingMessages();
    EXPECT_FALSE (hotkeys.isLearning());
    EXPECT_FALSE (isOpen());

    // The binding is shown when the panel opens and can be cleared.
    auto& fourth = open (2);
    // This is the 'w' learned above; the attempt that was cut short must not have removed it.
    EXPECT_TRUE (fourth.hotkeyBindingText.getText().startsWith ("Key: ")) << fourth.hotkeyBindingText.getText();
    et::clickButton (fourth.clearHotkeyButton);
    EXPECT_EQ (fourth.hotkeyBindingText.getText(), "Not bound");
    EXPECT_EQ (hotkeys.getBindingTextForPad (2), "");
}

// Clearing stops the pad and resets its file and options, but its bindings stay.
TEST_F (PadOptions, ClearPadKeepsTheBindings)
{
    // Each setting gets a value other than its default, so a reset that skipped one would show.
    // Looping also keeps the pad playing until the clear, whatever the length of the file.
    ASSERT_TRUE (soundboard().loadFileIntoPadAndWait (4, writeAudio ("loop.wav", 2.0)));
    soundboard().setPadPlayMode (4, PadPlayMode::loop);
    soundboard().setPadRetriggerMode (4, PadRetriggerMode::overlap);
    soundboard().setPadGainDb (4, 6.0f);
    // Both kinds of binding are made before the clear, and both are looked for in the reopened
    // panel at the end.
    learnNote (4, 36);
    processor->getHotkeyLearnEngine().startLearningForPad (4);
    processor->getHotkeyLearnEngine().handleKeyPress (juce::KeyPress ('p'), processor->getValueTreeState());
    soundboard().triggerPad (4);
    ASSERT_TRUE (soundboard().isPadPlaying (4));

    auto& p = open (4);
    et::clickButton (p.clearPadButton);
    et::dispatchPendingMessages();
    EXPECT_FALSE (isOpen());
    EXPECT_FALSE (soundboard().isPadPlaying (4));
    EXPECT_FALSE (soundboard().hasPadFile (4));
    EXPECT_EQ (soundboard().getPadFilePath (4), "");
    EXPECT_EQ (soundboard().getPadPlayMode (4), PadPlayMode::oneShot);
    EXPECT_EQ (soundboard().getPadRetriggerMode (4), PadRetriggerMode::restart);
    EXPECT_EQ (soundboard().getPadGainDb (4), 0.0f);

    // The note still reaches the pad, which has nothing to play.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    processor->getMidiLearnEngine().processMidi (midi, processor->getValueTreeState());
    EXPECT_FALSE (soundboard().isPadPlaying (4));

    auto& again = open (4);
    EXPECT_TRUE (again.midiBindingText.getText().startsWith ("Note 36"));
    EXPECT_TRUE (again.hotkeyBindingText.getText().startsWith ("Key: "));
}

// A panel that was never set up does nothing, but its Done and Clear Pad still close it.
TEST_F (PadOptions, UnsetPanelOnlyCloses)
{
    // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
    // and the braced list needs one common type.
    for (auto pick : { +[] (SoundboardPadOptionsPanel& p) -> juce::Button& { return p.doneButton; },
                       +[] (SoundboardPadOptionsPanel& p) -> juce::Button& { return p.clearPadButton; } })
    {
        auto panel = std::make_unique<SoundboardPadOptionsPanel>();
        auto& p = *panel;
        juce::CallOutBox::launchAsynchronously (std::move (panel), { 300, 10, 20, 20 }, nullptr);
        // Without setupForPad the panel has no engines to work on, so each of these clicks has to
        // be ignored without closing the box.
        for (auto* b : { p.modeButtons[2], p.retriggerButtons[1], &p.learnMidiButton, &p.clearMidiButton,
                         &p.learnHotkeyButton, &p.clearHotkeyButton })
            et::clickButton (*b);
        p.volumeSlider.setValue (5.0, juce::sendNotificationSync);
        EXPECT_FALSE (retriggerSectionShown (p));
        EXPECT_TRUE (isOpen());
        et::clickButton (pick (p));
        et::dispatchPendingMessages();
        EXPECT_FALSE (isOpen());
    }
    EXPECT_FALSE (processor->getMidiLearnEngine().isLearning());
    EXPECT_FALSE (processor->getHotkeyLearnEngine().isLearning());
    // The click on mode button 2 must not have reached any of pads 0 to 11, which still have the
    // default mode.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (soundboard().getPadPlayMode (i), PadPlayMode::oneShot);
}

// The panel exists before the theme changes, so the new colours must come from its reaction to the
// change and not from construction. The three labels checked use three different text colours of
// the palette.
TEST_F (PadOptions, ThemeChangeRecoloursTheTexts)
{
    SoundboardPadOptionsPanel p;
    // Starting from another theme makes the switch on the next line a real change.
    et::ScopedTheme theme (ThemeIndex::oceanBlue);
    setCurrentTheme (ThemeIndex::dinoJungle);
    et::dispatchPendingMessages();
    const auto& palette = getThemePalette (ThemeIndex::dinoJungle);
    EXPECT_EQ (p.titleLabel.findColour (juce::Label::textColourId), palette.textStrong);
    EXPECT_EQ (p.volumeHeading.findColour (juce::Label::textColourId), palette.textPrimary);
    EXPECT_EQ (p.hotkeyBindingText.findColour (juce::Label::textColourId), palette.textSecondary);
}
