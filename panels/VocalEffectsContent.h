#pragma once

#include "controls/ParameterBinding.h"
#include "controls/HoverInfoAttachment.h"
#include "controls/RightClickSafe.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class MidiLearnEngine;
class HotkeyLearnEngine;

/** One column of the stage page's voice effects: a toggle per effect with a thin amount
    slider under it. Variant 0 holds the four character effects (Megaphone, Telephone,
    Super Reverb, Spooky); variant 1 the two voice shifters and, below them, the Motion
    section that drives the Motion module's parameters while its frame is hidden.

    Every control has hover help and a right-click popup with reset, MIDI learn and
    "Add to Macro..."; the toggles offer hotkey learn as well. Message thread only. */
class VocalEffectsContent : public juce::Component
{
public:
    enum Variant
    {
        characterEffects = 0,
        voiceShifters = 1
    };

    VocalEffectsContent (Variant variant, HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& parameters,
                         MidiLearnEngine& midiLearn, HotkeyLearnEngine& hotkeyLearn);
    ~VocalEffectsContent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // For the owner's tests and layout checks.
    Variant getVariant() const noexcept { return variant; }
    int getNumRows() const noexcept { return toggles.size(); }
    juce::TextButton& getToggle (int row) { return *toggles[row]; }
    juce::Slider& getSlider (int row) { return *sliders[row]; }
    juce::TextButton& getMotionToggle() noexcept { return motionToggle; }
    juce::ComboBox& getMotionPresetBox() noexcept { return motionPresetBox; }
    juce::Slider& getMotionIntensitySlider() noexcept { return motionIntensitySlider; }
    juce::Slider& getMotionDryWetSlider() noexcept { return motionDryWetSlider; }
    const juce::Label& getIntensityLabel() const noexcept { return intensityLabel; }
    const juce::Label& getDryWetLabel() const noexcept { return dryWetLabel; }
    int getMotionDividerY() const noexcept { return motionDividerY; }

private:
    void addEffectRow (const juce::String& name, const juce::String& onID, const juce::String& amountID,
                       const juce::String& toggleHelp, bool centred);
    void buildMotionSection();

    HoverInfoTarget& hoverTarget;
    juce::AudioProcessorValueTreeState& parameters;
    MidiLearnEngine& midiLearn;
    HotkeyLearnEngine& hotkeyLearn;

    const Variant variant;
    SafeTextButton motionToggle { "Motion" };
    juce::ComboBox motionPresetBox;
    SafeSlider motionIntensitySlider;
    SafeSlider motionDryWetSlider;
    juce::Label intensityLabel { {}, "Intensity" };
    juce::Label dryWetLabel { {}, "Dry/Wet" };
    juce::OwnedArray<SafeTextButton> toggles;
    juce::OwnedArray<SafeSlider> sliders;
    juce::OwnedArray<HoverInfoAttachment> hoverAttachments;
    std::vector<std::unique_ptr<ParameterBinding>> bindings;
    int motionDividerY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VocalEffectsContent)
};
