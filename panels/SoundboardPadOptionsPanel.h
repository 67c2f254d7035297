#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SoundboardEngine;
class MidiLearnEngine;
class HotkeyLearnEngine;

/** The options of one soundboard pad, shown in a call-out box: play mode, retrigger
    behaviour (only in RETRIGGER mode), volume, MIDI and hotkey learning, "Clear Pad" and
    "Done". Under the title, the pad's file: its full path, and when it does not play (missing,
    unreadable) or a file offered to it was refused, what was wrong. Every change goes to the engines at once; there is no cancel.

    The volume slider writes the pad's gain live but, while it is being dragged, at most a
    few times a second (each change is saved to disk by the engine), and always its final
    value when the drag ends or the panel closes. Message thread only. */
class SoundboardPadOptionsPanel : public juce::Component,
                                  private juce::ChangeListener,
                                  private juce::Timer
{
public:
    /** The panel's size; the retrigger section adds its height only while it shows. */
    static constexpr int panelWidth = 240, panelHeight = 672, retriggerSectionHeight = 176;
    /** How long a dragged volume waits at most before it reaches the engine. */
    static constexpr int volumeWriteIntervalMs = 150;

    SoundboardPadOptionsPanel();
    ~SoundboardPadOptionsPanel() override;

    void setupForPad (int padIndex, const juce::String& title, SoundboardEngine* engine, MidiLearnEngine* midiLearn,
                      HotkeyLearnEngine* hotkeyLearn);

    /** Shows the retrigger section exactly when the pad plays in RETRIGGER mode, and fits
        the panel's height to what shows (the call-out box follows). */
    void refresh();

    /** The file lines for a pad's status: its path and what is wrong, if anything. */
    static juce::String describeFile (int padIndex, const SoundboardEngine& engine);

    /** Writes a volume still waiting, then forgets the engines (the page that opened the
        panel is going away while the box is still open); the panel then does nothing. */
    void detachFromEngines();

    void paint (juce::Graphics&) override;
    void resized() override;

    int getPadIndex() const noexcept { return padIndex; }
    /** The "Hotkey + Hold Mode" dialog while it is open, else null. */
    juce::AlertWindow* getHoldWarning() const noexcept { return holdWarning.get(); }

    juce::Label titleLabel;
    juce::Label fileText;
    juce::Label playbackHeading { {}, "PLAYBACK" };
    juce::OwnedArray<juce::TextButton> modeButtons;
    juce::Label retriggerHeading { {}, "RETRIGGER BEHAVIOR" };
    juce::OwnedArray<juce::TextButton> retriggerButtons;
    juce::Label retriggerNote;
    juce::Label volumeHeading { {}, "VOLUME" };
    juce::Slider volumeSlider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    juce::Label midiHeading { {}, "MIDI" };
    juce::Label midiBindingText;
    juce::TextButton learnMidiButton { "Learn MIDI Note" };
    juce::TextButton clearMidiButton { "Clear MIDI Binding" };
    juce::Label hotkeyHeading { {}, "HOTKEY" };
    juce::Label hotkeyBindingText;
    juce::TextButton learnHotkeyButton { "Learn Hotkey" };
    juce::TextButton clearHotkeyButton { "Clear Hotkey Binding" };
    juce::TextButton clearPadButton { "Clear Pad" };
    juce::TextButton doneButton { "Done" };

private:
    bool hasPad() const noexcept;
    void selectPlayMode (int mode);
    void selectRetriggerMode (int mode);
    void volumeChanged();
    void writeVolume();
    void learnHotkey();
    void startHotkeyLearning();
    void closeBox();
    void applyThemeColours();

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    int padIndex = -1;
    SoundboardEngine* engine = nullptr;
    MidiLearnEngine* midiLearn = nullptr;
    HotkeyLearnEngine* hotkeyLearn = nullptr;
    bool volumeWritePending = false;
    std::unique_ptr<juce::AlertWindow> holdWarning;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundboardPadOptionsPanel)
};
