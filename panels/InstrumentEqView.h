#pragma once

#include "controls/ParameterBinding.h"
#include "controls/RotaryKnob.h"
#include "control/InstrumentEqPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>


/** The instrument EQ panel: a category (EQ profile) box, one gain knob per band of the
    profile, an "Output Volume" knob (the channel volume) and a row to save, recall and
    delete named gain settings per category.

    The panel remembers the gains a category had when the user left it and brings them back
    on return ("instrumentEqLastUsed.json"). A category change that comes from elsewhere
    (a preset, the host, a macro, MIDI) moves the box and the knobs but leaves the gains
    alone: whoever set the category set the gains with it.

    Presets live in "instrumentEqPresets.json", shared by every open editor: each add or
    delete reads the file again and applies itself to what is there, so editors saving one
    after the other keep each other's presets. Message thread only. */
class InstrumentEqView : public juce::Component
{
public:
    static constexpr int maxPresets = 30;

    explicit InstrumentEqView (juce::AudioProcessorValueTreeState& state);
    ~InstrumentEqView() override;

    /** Opens the "Save Instrument EQ Preset" dialog, or reports the preset limit. */
    void saveCurrentBandGainsAsPreset();
    /** Replaces the band knobs with those of a profile (nothing for a bad index). */
    void rebuildForCategory (int profileIndex);

    void paint (juce::Graphics&) override {}
    void resized() override;

    int getNumBandKnobs() const noexcept { return (int) bandKnobs.size(); }
    RotaryKnob& getBandKnob (int index) { return *bandKnobs[(size_t) index]; }
    int getCurrentCategory() const noexcept { return currentCategory; }
    const std::vector<InstrumentEqPreset>& getPresets() const noexcept { return presets; }
    /** The open save dialog, or null. */
    juce::AlertWindow* getSaveDialog() const noexcept { return saveDialog.get(); }

    /** How a warning reaches the user (an asynchronous message box with one "OK");
        replaceable so that a caller can route or record it. */
    std::function<void (const juce::String& title, const juce::String& message)> showWarning;

    juce::ComboBox categoryBox;
    RotaryKnob outputKnob { "Output Volume", true };
    juce::ComboBox eqPresetBox;
    juce::TextButton savePresetButton { "+" };
    juce::TextButton deletePresetButton { "DELETE" };

private:
    void categoryChanged();
    void categoryChangedElsewhere (int profileIndex);
    void refreshPresetList (int profileIndex);
    void presetSelected();
    void deleteSelectedPreset();
    void saveDialogFinished (int result);
    void applyBandGains (const InstrumentEqGains& gains);
    InstrumentEqGains readBandGains() const;

    /** Reads the presets file again, lets the change act on it and writes the result; the
        panel's list becomes what was written. False (with a warning) when the file could
        not be written or the change refused. */
    bool commitPresetChange (const std::function<bool (std::vector<InstrumentEqPreset>&)>& change);

    std::vector<std::unique_ptr<RotaryKnob>> bandKnobs;
    std::vector<std::unique_ptr<ParameterBinding>> bandBindings;
    std::unique_ptr<ParameterBinding> outputBinding;
    std::unique_ptr<juce::AlertWindow> saveDialog;
    std::vector<InstrumentEqPreset> presets;
    std::vector<size_t> presetIndexForItem;
    /** What a failed write left unsaved, kept for the next write. */
    std::vector<InstrumentEqPreset> unsavedAdditions, unsavedRemovals;
    int currentCategory = -1;
    juce::AudioProcessorValueTreeState& parameters;
    /** Keeps the box and the knobs on "instrument_eq_category"; declared last so it goes first. */
    std::unique_ptr<juce::ParameterAttachment> categoryFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentEqView)
};
