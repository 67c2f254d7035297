/*
 * Edits the settings of one pad at a time. setupForPad stores the pad index and the engine
 * pointers and fills the controls from them without notifications; after that each control writes
 * its change straight to its engine. The pointers may be null and the index may name no pad, so
 * the handlers check both before acting. Volume is the exception to direct writing: during a drag
 * the gain is applied live while the saving write waits for a timer, and clearing, detaching and
 * destruction each have to settle that waiting write.
 */
#include "panels/SoundboardPadOptionsPanel.h"

#include "control/HotkeyLearnEngine.h"
#include "control/MidiLearnEngine.h"
#include "control/SoundboardEngine.h"
#include "look/ColourThemes.h"
#include "look/EditorFonts.h"
#include "controls/HotkeyStatusText.h"
#include "controls/MidiStatusText.h"
#include "engine/ParameterValueText.h"

namespace
{
// The ids must differ: JUCE applies a radio group to siblings of one parent, and both button rows
// are children of this panel. With a shared id, choosing a retrigger mode would switch off the
// play mode button.
constexpr int modeRadioGroup = 1, retriggerRadioGroup = 2;

const char* const notBound = HotkeyStatusText::notBound;

void styleHeading (juce::Label& label) { label.setFont (makeFont (10.0f, true)); }
} // namespace

SoundboardPadOptionsPanel::SoundboardPadOptionsPanel()
{
    titleLabel.setFont (makeFont (13.0f, true));
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (titleLabel);
    fileText.setFont (makeFont (10.0f, false));
    fileText.setJustificationType (juce::Justification::topLeft);
    // A minimum scale of 1 keeps long paths from being squeezed. What does not fit can be read in
    // the tooltip that setupForPad sets.
    fileText.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (fileText);

    styleHeading (playbackHeading);
    addAndMakeVisible (playbackHeading);

    // The position in this list is the mode number passed to selectPlayMode, so the order must
    // follow PadPlayMode. The assertion below catches a wrong number of names but not a wrong
    // order.
    const char* const modeNames[] = { "ONE SHOT", "HOLD", "LOOP", "TOGGLE", "RETRIGGER", "CONTINUE", "PLAY/PAUSE" };
    static_assert (std::size (modeNames) == PadPlayMode::count);
    for (int i = 0; i < PadPlayMode::count; ++i)
    {
        auto* b = modeButtons.add (new juce::TextButton (modeNames[i]));
        b->setClickingTogglesState (true);
        b->setRadioGroupId (modeRadioGroup, juce::dontSendNotification);
        // Captures i by value, because the handler runs long after the loop has ended.
        b->onClick = [this, i] { selectPlayMode (i); };
        addAndMakeVisible (b);
    }

    styleHeading (retriggerHeading);
    addAndMakeVisible (retriggerHeading);

    // As with the play modes, the position is the PadRetriggerMode number.
    const char* const retriggerNames[] = { "Restart", "Overlap", "Ignore While Playing", "Queue" };
    static_assert (std::size (retriggerNames) == PadRetriggerMode::count);
    for (int i = 0; i < PadRetriggerMode::count; ++i)
    {
        auto* b = retriggerButtons.add (new juce::TextButton (retriggerNames[i]));
        b->setClickingTogglesState (true);
        b->setRadioGroupId (retriggerRadioGroup, juce::dontSendNotification);
        b->onClick = [this, i] { selectRetriggerMode (i); };
        addAndMakeVisible (b);
    }

    retriggerNote.setText ("Overlap: new voice per trigger (up to 8 at once). Queue: one at a time, up to 8 pending.",
                           juce::dontSendNotification);
    retriggerNote.setFont (makeFont (9.0f, false));
    retriggerNote.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (retriggerNote);

    styleHeading (volumeHeading);
    addAndMakeVisible (volumeHeading);
    volumeSlider.setRange (SoundboardEngine::minGainDb, SoundboardEngine::maxGainDb, 0.1);
    volumeSlider.setNumDecimalPlacesToDisplay (1);
    volumeSlider.setTextValueSuffix ("dB");
    volumeSlider.setValue (0.0, juce::dontSendNotification);
    // Typed text reads with or without its unit; text that reads as no level keeps the value.
    volumeSlider.valueFromTextFunction = [this] (const juce::String& text) {
        const juce::NormalisableRange<float> range ((float) volumeSlider.getMinimum(), (float) volumeSlider.getMaximum());
        const auto typed = ParameterValueText::fromText (ParameterValueText::Unit::decibels, text, range);
        return typed.has_value() ? (double) *typed : volumeSlider.getValue();
    };
    // Value changes during a drag go through volumeChanged, which may leave the save for later;
    // the end of the drag then writes the final value whatever the timer is doing.
    volumeSlider.onValueChange = [this] { volumeChanged(); };
    volumeSlider.onDragEnd = [this] { writeVolume(); };
    addAndMakeVisible (volumeSlider);

    styleHeading (midiHeading);
    addAndMakeVisible (midiHeading);
    midiBindingText.setFont (makeFont (11.0f, false));
    midiBindingText.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (midiBindingText);
    learnMidiButton.setTooltip ("Click, then send a Note On from your MIDI controller -- that note becomes this pad's trigger");
    learnMidiButton.onClick = [this]
    {
        if (midiLearn == nullptr || ! hasPad())
            return;
        midiLearn->startLearningForPad (padIndex);
        // Shown at once by hand, since the real binding is read only in setupForPad. Unlike the
        // hotkey path, MIDI learning leaves the box open.
        midiBindingText.setText (MidiStatusText::waitingForNote, juce::dontSendNotification);
    };
    addAndMakeVisible (learnMidiButton);
    clearMidiButton.onClick = [this]
    {
        if (midiLearn == nullptr || ! hasPad())
            return;
        midiLearn->clearBindingForPad (padIndex);
        midiBindingText.setText (notBound, juce::dontSendNotification);
    };
    addAndMakeVisible (clearMidiButton);

    styleHeading (hotkeyHeading);
    addAndMakeVisible (hotkeyHeading);
    hotkeyBindingText.setFont (makeFont (11.0f, false));
    hotkeyBindingText.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (hotkeyBindingText);
    learnHotkeyButton.setTooltip ("Click, then press a key -- that key becomes this pad's trigger");
    learnHotkeyButton.onClick = [this] { learnHotkey(); };
    addAndMakeVisible (learnHotkeyButton);
    clearHotkeyButton.onClick = [this]
    {
        if (hotkeyLearn == nullptr || ! hasPad())
            return;
        hotkeyLearn->clearBindingForPad (padIndex);
        hotkeyBindingText.setText (notBound, juce::dontSendNotification);
    };
    addAndMakeVisible (clearHotkeyButton);

    clearPadButton.onClick = [this]
    {
        if (engine != nullptr && hasPad())
        {
            // A volume still waiting to be written must not bring the cleared gain back.
            volumeWritePending = false;
            // Example: the slider was dragged to -6 dB and the write is still pending. Without
            // these two lines the next tick, or the destructor after the box closes, would write
            // -6 dB to the pad just cleared.
            stopTimer();
            engine->clearPad (padIndex);
        }
        closeBox();
    };
    addAndMakeVisible (clearPadButton);
    doneButton.onClick = [this] { closeBox(); };
    addAndMakeVisible (doneButton);

    // The listener reports only later theme changes, so the first colours have to be applied by
    // hand.
    applyThemeColours();
    addThemeListener (this);
    refresh(); // no pad yet: no retrigger section; sets the size
}

SoundboardPadOptionsPanel::~SoundboardPadOptionsPanel()
{
    removeThemeListener (this);
    stopTimer();
    // Saves a volume whose interval had not yet run out. This uses the engine pointer, so the
    // engine must still exist here unless detachFromEngines has been called before.
    if (volumeWritePending)
        writeVolume();
    // Deletes a warning that is still open. If its callback runs afterwards, it finds its
    // SafePointer null and returns.
    holdWarning.reset();
}

// Valid indices run from 0 to numPads - 1. A negative index stands for no pad and makes the
// handlers do nothing.
bool SoundboardPadOptionsPanel::hasPad() const noexcept
{
    return padIndex >= 0 && padIndex < SoundboardEngine::numPads;
}

void SoundboardPadOptionsPanel::setupForPad (int index, const juce::String& title, SoundboardEngine* soundboard,
                                             MidiLearnEngine* midi, HotkeyLearnEngine* hotkey)
{
    // The index and pointers are stored first, because hasPad, the lookups below and refresh all
    // read them.
    padIndex = index;
    engine = soundboard;
    midiLearn = midi;
    hotkeyLearn = hotkey;
    titleLabel.setText (title, juce::dontSendNotification);
    fileText.setText (soundboard != nullptr && hasPad() ? describeFile (padIndex, *soundboard) : juce::String(),
                      juce::dontSendNotification);
    // The label has a fixed height, so the tooltip carries the whole text in case it is cut off.
    fileText.setTooltip (fileText.getText());

    // Covers only the soundboard engine. The MIDI and hotkey rows test their own pointers, so each
    // can show a binding even when another engine is absent. Without a known pad the controls fall
    // back to mode 0, retrigger 0 and 0 dB.
    const bool known = engine != nullptr && hasPad();
    const int mode = known ? engine->getPadPlayMode (padIndex) : 0;
    for (int i = 0; i < modeButtons.size(); ++i)
        modeButtons[i]->setToggleState (i == mode, juce::dontSendNotification);

    const int retrigger = known ? engine->getPadRetriggerMode (padIndex) : 0;
    for (int i = 0; i < retriggerButtons.size(); ++i)
        retriggerButtons[i]->setToggleState (i == retrigger, juce::dontSendNotification);

    // Sent without notification: otherwise volumeChanged would run and write the value just read
    // back to the engine.
    volumeSlider.setValue (known ? engine->getPadGainDb (padIndex) : 0.0, juce::dontSendNotification);

    midiBindingText.setText (midiLearn != nullptr && hasPad() ? MidiStatusText::forPad (*midiLearn, padIndex)
                                                              : juce::String (notBound),
                             juce::dontSendNotification);

    hotkeyBindingText.setText (hotkeyLearn != nullptr && hasPad() ? HotkeyStatusText::forPad (*hotkeyLearn, padIndex)
                                                                  : juce::String (notBound),
                               juce::dontSendNotification);

    // Comes after the pointers are set, since refresh asks the engine for the play mode to decide
    // on the retrigger section.
    refresh();
    repaint();
}

// Shows the retrigger section only in retrigger mode and fits the panel's height to it. Visibility
// must be set before the size, because resized lays the rows out by whether the retrigger heading
// is visible.
void SoundboardPadOptionsPanel::refresh()
{
    const bool show = engine != nullptr && hasPad() && engine->getPadPlayMode (padIndex) == PadPlayMode::retrigger;
    retriggerHeading.setVisible (show);
    retriggerNote.setVisible (show);
    for (auto* b : retriggerButtons)
        b->setVisible (show);
    setSize (panelWidth, panelHeight + (show ? retriggerSectionHeight : 0));
    // setSize calls resized only when the size differs, so this call guarantees a layout in the
    // other case. When both run, the second gives the same result, as every position is derived
    // anew from the bounds.
    resized();
}

// Builds the text in two independent parts: the state of the pad's own file, then a refused file
// if there is one. States not named here show just the path, and a pad with neither path nor
// refusal gives an empty string.
juce::String SoundboardPadOptionsPanel::describeFile (int index, const SoundboardEngine& soundboard)
{
    using State = SoundboardEngine::PadStatus::State;
    const auto status = soundboard.getPadStatus (index);
    juce::String text;
    if (status.state == State::missing)
        text << "File missing: " << status.filePath << "\nClear the pad, or drop another file on it.";
    else if (status.state == State::unreadable)
        text << "Cannot play " << status.filePath << ": " << getPadLoadProblemText (status.problem, status.problemDetail) << ".";
    else if (status.state == State::loading)
        text << "Loading " << status.filePath;
    else if (status.filePath.isNotEmpty())
        text << status.filePath;

    // The line break is added only after a first part. A pad holding a.wav that refused b.wav
    // shows two lines, while an empty pad that refused b.wav starts directly with "Not loaded".
    if (status.refusedPath.isNotEmpty())
        text << (text.isNotEmpty() ? "\n" : "") << "Not loaded: " << status.refusedPath << ": "
             << getPadLoadProblemText (status.refusedProblem, status.refusedDetail) << ".";
    return text;
}

// For an owner whose engines go away while the panel lives on. The waiting volume has to be
// written first, because writeVolume needs the engine pointer; afterwards the null checks turn the
// handlers into no-ops and the destructor has nothing left to write.
void SoundboardPadOptionsPanel::detachFromEngines()
{
    if (volumeWritePending)
        writeVolume();
    engine = nullptr;
    midiLearn = nullptr;
    hotkeyLearn = nullptr;
}

//==============================================================================
void SoundboardPadOptionsPanel::selectPlayMode (int mode)
{
    if (engine == nullptr || ! hasPad())
        return;
    // The engine must hold the new mode before refresh runs, as refresh reads it back from there
    // and not from the buttons.
    engine->setPadPlayMode (padIndex, mode);
    refresh();
}

void SoundboardPadOptionsPanel::selectRetriggerMode (int mode)
{
    if (engine == nullptr || ! hasPad())
        return;
    // No refresh is needed: the retrigger choice does not affect which rows are visible.
    engine->setPadRetriggerMode (padIndex, mode);
}

void SoundboardPadOptionsPanel::volumeChanged()
{
    if (engine == nullptr || ! hasPad())
        return;

    // A drag would otherwise save the pad file at every pixel: the gain follows the drag
    // at once, the file is written at most once per interval, and when the drag ends.
    if (volumeSlider.isMouseButtonDown())
    {
        engine->setPadGainDbWithoutSaving (padIndex, (float) volumeSlider.getValue());
        volumeWritePending = true;
        // A running timer is left alone, because restarting it on each move would put the write
        // off for as long as the drag keeps moving. Changes at 0, 0.3 and 0.9 of an interval thus
        // lead to one write at 1.0, with the latest value.
        if (! isTimerRunning())
            startTimer (volumeWriteIntervalMs);
        return;
    }
    // Reached when no button is held on the slider, as with typed text: there is no stream of
    // values to thin out, so it is saved at once.
    writeVolume();
}

// Takes the slider's value at the moment of writing, so one call covers all changes since the
// last. The flag and timer are reset even without an engine, in which case the pending value is
// dropped.
void SoundboardPadOptionsPanel::writeVolume()
{
    volumeWritePending = false;
    stopTimer();
    if (engine != nullptr && hasPad())
        engine->setPadGainDb (padIndex, (float) volumeSlider.getValue());
}

// writeVolume stops the timer itself, so each start yields a single write and the next movement of
// the drag starts it again.
void SoundboardPadOptionsPanel::timerCallback()
{
    if (volumeWritePending)
        writeVolume();
    else
        stopTimer();
}

//==============================================================================
void SoundboardPadOptionsPanel::learnHotkey()
{
    if (hotkeyLearn == nullptr || ! hasPad())
        return;

    // Only hold mode asks first. Without an engine the mode cannot be read, and learning starts
    // with no question.
    if (engine == nullptr || engine->getPadPlayMode (padIndex) != PadPlayMode::hold)
    {
        startHotkeyLearning();
        return;
    }

    holdWarning = std::make_unique<juce::AlertWindow> (
        "Hotkey + Hold Mode",
        "This pad is set to Hold playback. Hotkeys can trigger a Hold-mode pad, but reliably releasing it by letting go "
        "of the key isn't guaranteed -- MIDI is the more reliable option for Hold-mode pads specifically.\n\n"
        "Continue binding a hotkey anyway?",
        juce::MessageBoxIconType::WarningIcon, this);
    holdWarning->addButton ("Continue", 1, juce::KeyPress (juce::KeyPress::returnKey));
    holdWarning->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The warning is modal but does not block this method, so the panel may be deleted before an
    // answer arrives; the callback must not capture a bare this.
    juce::Component::SafePointer<SoundboardPadOptionsPanel> safe (this);
    // The false passed at the end leaves ownership with holdWarning. With true, JUCE would delete
    // the window on dismissal and the unique_ptr would delete it again.
    holdWarning->enterModalState (true, juce::ModalCallbackFunction::create ([safe] (int result)
    {
        if (safe == nullptr)
            return;
        // The window is released before learning starts, since that step also closes the box
        // holding this panel. A result other than 1 counts as Cancel.
        safe->holdWarning.reset();
        if (result == 1)
            safe->startHotkeyLearning();
    }), false);
}

void SoundboardPadOptionsPanel::startHotkeyLearning()
{
    // Checked again because the answer to the warning can come after detachFromEngines has cleared
    // the pointer.
    if (hotkeyLearn == nullptr || ! hasPad())
        return;
    hotkeyLearn->startLearningForPad (padIndex);
    closeBox();
}

// Does nothing when the panel is not inside a CallOutBox. The dismissal is posted as a message, so
// the panel still exists when the calling handler continues.
void SoundboardPadOptionsPanel::closeBox()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

//==============================================================================
void SoundboardPadOptionsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    applyThemeColours();
    repaint();
}

// The child controls store their colours, unlike paint, which looks up the palette each time. They
// must therefore be given new ones at each theme change.
void SoundboardPadOptionsPanel::applyThemeColours()
{
    const auto& palette = getThemePalette (getThemeIndex());
    titleLabel.setColour (juce::Label::textColourId, palette.textStrong);
    fileText.setColour (juce::Label::textColourId, palette.textPrimary);
    for (auto* heading : { &playbackHeading, &retriggerHeading, &volumeHeading, &midiHeading, &hotkeyHeading })
        heading->setColour (juce::Label::textColourId, palette.textPrimary);
    for (auto* text : { &retriggerNote, &midiBindingText, &hotkeyBindingText })
        text->setColour (juce::Label::textColourId, palette.textSecondary);
    volumeSlider.setColour (juce::Slider::textBoxOutlineColourId, palette.outline);
}

void SoundboardPadOptionsPanel::paint (juce::Graphics& g)
{
    g.fillAll (getThemePalette (getThemeIndex()).surface);
}

// Cuts rows off the top of the area. Without the retrigger section they take 648 pixels plus 24
// for the margins, 672 in all, and the section adds 176 (16 + 4 * 30 + 28 + 12). Keep panelHeight
// and retriggerSectionHeight in step when changing a row: in a panel too short, removeFromTop
// hands out only what is left, and the bottom buttons shrink first.
void SoundboardPadOptionsPanel::resized()
{
    auto area = getLocalBounds().reduced (12);
    auto take = [&area] (int height) { return area.removeFromTop (height); };
    auto gap = [&area] (int height) { area.removeFromTop (height); };

    titleLabel.setBounds (take (24));
    fileText.setBounds (take (56));
    gap (8);
    playbackHeading.setBounds (take (16));
    for (auto* b : modeButtons)
    {
        b->setBounds (take (26));
        gap (4);
    }
    gap (12);
    // Hidden, the retrigger section takes no room: the volume follows the play modes.
    if (retriggerHeading.isVisible())
    {
        retriggerHeading.setBounds (take (16));
        for (auto* b : retriggerButtons)
        {
            b->setBounds (take (26));
            gap (4);
        }
        retriggerNote.setBounds (take (28));
        gap (12);
    }
    else
    {
        // Hidden controls get zero height at the current position, so they keep no bounds from an
        // earlier layout that would overlap the rows below.
        for (auto* c : std::initializer_list<juce::Component*> { &retriggerHeading, &retriggerNote })
            c->setBounds (area.withHeight (0));
        for (auto* b : retriggerButtons)
            b->setBounds (area.withHeight (0));
    }
    volumeHeading.setBounds (take (16));
    volumeSlider.setBounds (take (28));
    gap (12);
    midiHeading.setBounds (take (16));
    midiBindingText.setBounds (take (18));
    learnMidiButton.setBounds (take (26));
    gap (4);
    clearMidiButton.setBounds (take (26));
    gap (12);
    hotkeyHeading.setBounds (take (16));
    hotkeyBindingText.setBounds (take (18));
    learnHotkeyButton.setBounds (take (26));
    gap (4);
    clearHotkeyButton.setBounds (take (26));
    gap (12);
    clearPadButton.setBounds (take (28));
    gap (6);
    doneButton.setBounds (take (28));
}
