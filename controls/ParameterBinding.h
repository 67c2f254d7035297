#pragma once

#include "engine/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class DragValueBox;
class HotkeyLearnEngine;
class MidiLearnEngine;
class RightClickReset;
class RotaryKnob;

/** What a binding gives its control beyond the parameter: the learn rows of its right-click
    popup, a reset value other than the parameter's default, no popup at all (for a control
    with a right-click role of its own, or one whose right-click goes to the main view's
    add-to-macro menu), or no add-to-macro mark. */
struct BindingOptions
{
    MidiLearnEngine* midiLearn = nullptr;
    HotkeyLearnEngine* hotkeyLearn = nullptr;
    std::optional<float> resetValue; ///< plain; nothing resets to the parameter's default
    bool rightClickPopup = true;
    bool macroMark = true; ///< marks the control with its parameter for the add-to-macro menus

    BindingOptions learning (MidiLearnEngine& midi) const;
    BindingOptions learning (MidiLearnEngine& midi, HotkeyLearnEngine& hotkey) const;
    BindingOptions resettingTo (float plainValue) const;
    BindingOptions withoutRightClickPopup() const;
    /** The control is no add-to-macro target of the views above it (its own popup, when it
        has one, still offers "Add to Macro..." for its parameter). */
    BindingOptions withoutMacroMark() const;
};

/** One control bound to one parameter of the table (engine/ParameterTable.h): made by the
    bind functions below, kept by the panel in a member declared after the control, so it
    goes first.

    A binding takes everything about the parameter from the table and the parameter tree:
    the range and step (a slider's and a value box's), the choice names (a combo box's items,
    a list box's entries), the value text (a slider's popup and typed text), the reset value
    (the table's default unless the options name another). It writes the parameter in
    gestures the host sees (begin on press, end on release; a click, a wheel step or a typed
    value as one whole gesture), marks the control with the parameter for the add-to-macro
    menus (unless the options say not to), gives it the right-click popup (RESET, MIDI and
    hotkey learn when the options name the engines) and follows changes made elsewhere
    (host, preset, macro, MIDI) through a listener on the parameter, without writing them
    back. A change made on another thread arrives with the message loop. Message thread
    only. */
class ParameterBinding
{
public:
    ~ParameterBinding();

    const juce::String& getParameterID() const noexcept { return parameterID; }
    /** The parameter's line in the table. */
    const ParameterTable::Spec& getSpec() const noexcept { return *spec; }
    /** Null when the tree has no such parameter: the control is then left alone. */
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    /** The plain value the right-click RESET sets. */
    float getResetValue() const noexcept { return resetValue; }

    /** The RESET action: sets the reset value as one gesture (nothing when it is there already). */
    void reset();

private:
    friend std::unique_ptr<ParameterBinding> bind (juce::Slider&, juce::AudioProcessorValueTreeState&, const juce::String&, BindingOptions);
    friend std::unique_ptr<ParameterBinding> bind (juce::Button&, juce::AudioProcessorValueTreeState&, const juce::String&, BindingOptions);
    friend std::unique_ptr<ParameterBinding> bind (juce::ComboBox&, juce::AudioProcessorValueTreeState&, const juce::String&, BindingOptions);
    friend std::unique_ptr<ParameterBinding> bind (DragValueBox&, juce::AudioProcessorValueTreeState&, const juce::String&, BindingOptions);

    ParameterBinding (juce::Component& control, juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                      const BindingOptions& options);
    void addRightClickPopup (juce::Component& control, const BindingOptions& options);
    void attachBox (DragValueBox& box);

    juce::String parameterID;
    const ParameterTable::Spec* spec = nullptr;
    juce::RangedAudioParameter* parameter = nullptr;
    float resetValue = 0.0f;

    // Declared in the order they are made; the popup goes first, then the attachments.
    std::unique_ptr<juce::SliderParameterAttachment> sliderAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> buttonAttachment;
    std::unique_ptr<juce::ComboBoxParameterAttachment> comboBoxAttachment;
    std::unique_ptr<juce::ParameterAttachment> boxAttachment;
    DragValueBox* box = nullptr;
    bool boxGestureActive = false;
    std::unique_ptr<RightClickReset> rightClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterBinding)
};

/** A slider: range, step, value text and double-click value from the parameter. */
std::unique_ptr<ParameterBinding> bind (juce::Slider& slider, juce::AudioProcessorValueTreeState& tree,
                                        const juce::String& parameterID, BindingOptions options = {});
/** A knob: its slider. */
std::unique_ptr<ParameterBinding> bind (RotaryKnob& knob, juce::AudioProcessorValueTreeState& tree,
                                        const juce::String& parameterID, BindingOptions options = {});
/** A switch or toggling key: on above one half. */
std::unique_ptr<ParameterBinding> bind (juce::Button& button, juce::AudioProcessorValueTreeState& tree,
                                        const juce::String& parameterID, BindingOptions options = {});
/** A combo box: its items are the parameter's choice names (item ID = index + 1). */
std::unique_ptr<ParameterBinding> bind (juce::ComboBox& box, juce::AudioProcessorValueTreeState& tree,
                                        const juce::String& parameterID, BindingOptions options = {});
/** A value box. In list mode its entries are the parameter's choice names; in numeric mode
    its range is the parameter's, shown in the unit's display size (kilohertz for a
    frequency) with the unit's step and suffix (BoxFormat). */
std::unique_ptr<ParameterBinding> bind (DragValueBox& box, juce::AudioProcessorValueTreeState& tree,
                                        const juce::String& parameterID, BindingOptions options = {});

/** How a numeric value box shows a unit: plain value = shown value x plainPerShown; drag,
    wheel and the number's decimals go by step; suffix after the number. */
struct BoxFormat
{
    double plainPerShown = 1.0;
    double step = 1.0;
    const char* suffix = "";

    static BoxFormat of (ParameterTable::Unit unit);
};
