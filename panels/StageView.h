#pragma once

#include "controls/HoverInfoTarget.h"
#include "controls/ModuleFrame.h"
#include "panels/SoundboardPad.h"
#include "panels/VoiceEffectsContent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class SoundboardEngine;
class MidiLearnEngine;
class HotkeyLearnEngine;
class SoundboardPadOptionsPanel;

/** The stage page: the voice effects and the twelve soundboard pads, with room for the
    atmosphere and pitch frames and the macro buttons that the main view moves in while
    the page is shown (it reads the slots and the macro area after each resize).

    Every pad is wired to the soundboard engine: a click on a pad without sound asks for a
    file, a press on a loaded pad triggers it, a release stops a HOLD pad, a drop loads the
    first dropped file that decodes, a right-click opens the pad's options. Files decode in
    the engine's background; a 66 ms timer keeps the pads' lit state, names, progress and
    notices (loading, a missing or unreadable file, a refused file and why) in step with the
    engine. Message thread only. */
class StageView : public juce::Component, private juce::Timer
{
public:
    /** The content of the Soundboard frame; parent of the pads. */
    class PadGridContent : public juce::Component
    {
    };

    /** Shows a chooser for one audio file and calls onChosen with the result (an empty
        File when cancelled). The page uses an asynchronous juce::FileChooser unless one is
        set here. */
    using FileChooserLauncher = std::function<void (const juce::String& title, const juce::String& patterns,
                                                    std::function<void (const juce::File&)> onChosen)>;

    static constexpr int numPads = 12;
    static constexpr int timerIntervalMs = 66;
    static constexpr const char* audioFilePatterns = "*.wav;*.aiff;*.aif;*.mp3;*.flac;*.ogg;*.m4a";

    StageView (juce::AudioProcessorValueTreeState& parameters, HoverInfoTarget& hoverTarget, SoundboardEngine& engine,
               MidiLearnEngine& midiLearn, HotkeyLearnEngine& hotkeyLearn);
    ~StageView() override;

    void importFileForPad (int padIndex);
    /** Asks the engine for the file; the pad shows it once decoded (or why it was refused).
        False when nothing was asked (a pad index outside 0..11, an empty path). */
    bool loadFileIntoPad (int padIndex, const juce::File& file);
    /** The dropped paths with a supported extension are tried in order until one decodes. */
    void loadFirstUsableFile (int padIndex, const juce::StringArray& paths);
    /** True while dropped files are still being tried for any pad. */
    bool isTryingDroppedFiles() const;
    void showPadOptions (int padIndex);
    juce::Rectangle<int> getMacroButtonBounds (int buttonIndex) const;
    void setFizzetFrameColours (bool fizzet);

    void setFileChooserLauncher (FileChooserLauncher launcher) { chooserLauncher = std::move (launcher); }

    /** The name a pad shows for a stored path: the file name without folder and extension
        (the whole file name when nothing would be left). */
    static juce::String displayNameForPath (const juce::String& path);

    /** What a pad shows besides its sound, for the engine's status of that pad. */
    static SoundboardPad::Notice noticeForStatus (int padIndex, const SoundboardEngine& engine);

    void paint (juce::Graphics&) override {}
    void resized() override;

    SoundboardPad& getPad (int padIndex) { return *pads[padIndex]; }
    PadGridContent& getPadGrid() noexcept { return padGrid; }
    ModuleFrame& getVoiceEffectsFrame() noexcept { return voiceEffectsFrame; }
    ModuleFrame& getSoundboardFrame() noexcept { return soundboardFrame; }
    VoiceEffectsContent& getVoiceEffects() noexcept { return voiceEffects; }
    /** The options panel opened last, while its box is open. */
    SoundboardPadOptionsPanel* getOpenOptionsPanel() const;

    /** Where the main view puts the borrowed frames and the macro buttons. */
    juce::Rectangle<int> atmosphereSlot, motionSlot, pitchSlot, macroArea;
    juce::Rectangle<int> getAtmosphereSlot() const noexcept { return atmosphereSlot; }
    juce::Rectangle<int> getMotionSlot() const noexcept     { return motionSlot; }
    juce::Rectangle<int> getPitchSlot() const noexcept      { return pitchSlot; }
    juce::Rectangle<int> getMacroArea() const noexcept      { return macroArea; }

    /** One pass of the timer (the tests call it to stand for a tick). */
    void timerCallback() override;

private:
    void wirePad (SoundboardPad& pad, int index);
    void tryNextDroppedFile (int padIndex);

    /** Dropped files not yet tried for a pad, and the ticket of the one being tried. */
    struct DropAttempt
    {
        juce::StringArray remaining;
        juce::uint64 ticket = 0;
    };
    std::array<DropAttempt, 12> drops;

    PadGridContent padGrid;
    SoundboardEngine& engine;
    MidiLearnEngine& midiLearn;
    HotkeyLearnEngine& hotkeyLearn;
    juce::OwnedArray<SoundboardPad> pads;
    std::unique_ptr<juce::FileChooser> chooser;
    FileChooserLauncher chooserLauncher;
    VoiceEffectsContent voiceEffects;
    ModuleFrame voiceEffectsFrame;
    ModuleFrame soundboardFrame;
    juce::Component::SafePointer<juce::Component> openOptions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageView)
};
