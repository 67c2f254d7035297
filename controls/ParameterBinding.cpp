/*
 * Connects a control to a parameter in a fixed order: the constructor looks up the table line and
 * the parameter and marks the control, then the bind function fills and attaches it, and the
 * right-click popup comes last. Sliders, buttons and combo boxes use JUCE's own attachments, while
 * attachBox() wires a value box by hand through callbacks and a gesture flag. Those callbacks hold
 * the binding's address, so the destructor has to clear them from the box. If the tree lacks the
 * parameter, nothing is attached.
 */
#include "controls/ParameterBinding.h"

#include "controls/PlainParameterValue.h"
#include "controls/ComponentProperties.h"
#include "controls/DragValueBox.h"
#include "controls/RightClickReset.h"
#include "controls/RotaryKnob.h"

// Like the other option functions, it changes a copy, so calls can be chained and a shared set of
// options stays as it was. Only the engine's address is kept.
BindingOptions BindingOptions::learning (MidiLearnEngine& midi) const
{
    auto o = *this;
    o.midiLearn = &midi;
    return o;
}

BindingOptions BindingOptions::learning (MidiLearnEngine& midi, HotkeyLearnEngine& hotkey) const
{
    auto o = learning (midi);
    o.hotkeyLearn = &hotkey;
    return o;
}

// The value is taken unchecked here; ParameterBinding::reset() brings it into the parameter's
// legal range when it is used.
BindingOptions BindingOptions::resettingTo (float plainValue) const
{
    auto o = *this;
    o.resetValue = plainValue;
    return o;
}

BindingOptions BindingOptions::withoutRightClickPopup() const
{
    auto o = *this;
    o.rightClickPopup = false;
    return o;
}

BindingOptions BindingOptions::withoutMacroMark() const
{
    auto o = *this;
    o.macroMark = false;
    return o;
}

// For hertz, 2500 is shown as 2.5 kHz, and one step of 0.1 moves the parameter by 100 Hz.
BoxFormat BoxFormat::of (ParameterTable::Unit unit)
{
    using Unit = ParameterTable::Unit;
    switch (unit)
    {
        case Unit::percent:        return { 1.0, 1.0, "%" };
        case Unit::decibels:       return { 1.0, 0.1, "dB" };
        case Unit::hertz:          return { 1000.0, 0.1, "kHz" };
        case Unit::cutPosition:    return { 1.0, 0.01, "" };
        case Unit::seconds:        return { 1.0, 0.1, "s" };
        case Unit::beatsPerMinute: return { 1.0, 1.0, "" };
    }
    // Reached only by a value outside the listed units: plain numbers, a step of 1 and no suffix.
    return {};
}

namespace
{
// Never returns a dangling or missing line: an unknown identifier gets one shared default line
// that lives until the program ends. The binding can thus keep a pointer to it and use it without
// a null check.
const ParameterTable::Spec& specFor (const juce::String& id)
{
    if (const auto* s = ParameterTable::find (id))
        return *s;
    jassertfalse; // a control bound to an identifier the table does not declare
    static const ParameterTable::Spec none;
    return none;
}
} // namespace

// The members are initialised in the order the class declares them, so spec must stay ahead of
// resetValue there. value_or evaluates the table default even when the options name a reset value.
ParameterBinding::ParameterBinding (juce::Component& control, juce::AudioProcessorValueTreeState& tree,
                                    const juce::String& id, const BindingOptions& options)
    : parameterID (id),
      spec (&specFor (id)),
      parameter (tree.getParameter (id)),
      resetValue (options.resetValue.value_or (spec->defaultValue))
{
    if (options.macroMark)
        setMacroParamIDs (control, id);
}

// The popup goes first, since its reset action calls into this object. The value box may live on,
// so its callbacks are removed before the attachment they use is destroyed.
ParameterBinding::~ParameterBinding()
{
    rightClick.reset();
    if (box != nullptr)
    {
        box->onValueChange = nullptr;
        box->onDragStart = nullptr;
        box->onDragEnd = nullptr;
    }
    // A binding destroyed in the middle of a drag closes the gesture here, as the box's drag end
    // can no longer reach it and the host would see it left open.
    if (boxGestureActive && parameter != nullptr)
        parameter->endChangeGesture();
}

void ParameterBinding::addRightClickPopup (juce::Component& control, const BindingOptions& options)
{
    if (options.rightClickPopup)
        rightClick = std::make_unique<RightClickReset> (control, [this] { reset(); }, options.midiLearn, options.hotkeyLearn,
                                                        parameterID);
}

void ParameterBinding::reset()
{
    if (parameter == nullptr)
        return;
    const auto& range = parameter->getNormalisableRange();
    // Snapping comes before the conversion, so the comparison below uses a value the parameter can
    // hold. With a linear range of 0 to 100, a reset value of 130 becomes 100 and then 1.0. If it
    // is already set, the host sees no empty gesture.
    const auto normalised = parameter->convertTo0to1 (range.snapToLegalValue (resetValue));
    if (parameter->getValue() == normalised)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

std::unique_ptr<ParameterBinding> bind (juce::Slider& slider, juce::AudioProcessorValueTreeState& tree,
                                        const juce::String& parameterID, BindingOptions options)
{
    // The constructor is private and open to the bind functions as friends, which std::make_unique
    // is not, hence the plain new.
    std::unique_ptr<ParameterBinding> b (new ParameterBinding (slider, tree, parameterID, options));
    if (b->parameter != nullptr)
        b->sliderAttachment = std::make_unique<juce::SliderParameterAttachment> (*b->parameter, slider);
    // After the attachment: the popup takes the double-click value away again.
    b->addRightClickPopup (slider, options);
    return b;
}

std::unique_ptr<ParameterBinding> bind (RotaryKnob& knob, juce::AudioProcessorValueTreeState& tree,
                                        const juce::String& parameterID, BindingOptions options)
{
    // The mark and the popup therefore go to the inner slider, not to the knob around it.
    return bind (knob.slider, tree, parameterID, std::move (options));
}

std::unique_ptr<ParameterBinding> bind (juce::Button& button, juce::AudioProcessorValueTreeState& tree,
                                        const juce::String& parameterID, BindingOptions options)
{
    std::unique_ptr<ParameterBinding> b (new ParameterBinding (button, tree, parameterID, options));
    if (b->parameter != nullptr)
        b->buttonAttachment = std::make_unique<juce::ButtonParameterAttachment> (*b->parameter, button);
    b->addRightClickPopup (button, options);
    return b;
}

std::unique_ptr<ParameterBinding> bind (juce::ComboBox& box, juce::AudioProcessorValueTreeState& tree,
                                        const juce::String& parameterID, BindingOptions options)
{
    std::unique_ptr<ParameterBinding> b (new ParameterBinding (box, tree, parameterID, options));
    // The items must be in place before the attachment is made, because it selects one for the
    // current value at once and scales that value by the number of items. Clearing first keeps a
    // second bind from doubling them.
    box.clear (juce::dontSendNotification);
    box.addItemList (ParameterTable::choiceNames (b->getSpec()), 1);
    if (b->parameter != nullptr)
        b->comboBoxAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (*b->parameter, box);
    b->addRightClickPopup (box, options);
    return b;
}

std::unique_ptr<ParameterBinding> bind (DragValueBox& box, juce::AudioProcessorValueTreeState& tree,
                                        const juce::String& parameterID, BindingOptions options)
{
    std::unique_ptr<ParameterBinding> b (new ParameterBinding (box, tree, parameterID, options));
    b->attachBox (box);
    b->addRightClickPopup (box, options);
    return b;
}

void ParameterBinding::attachBox (DragValueBox& valueBox)
{
    // In list mode the parameter's plain value is the index of the entry, so it is rounded to a
    // whole number and not scaled for display.
    const auto listMode = spec->kind == ParameterTable::Kind::choice || spec->kind == ParameterTable::Kind::namedSteps;
    const auto format = BoxFormat::of (spec->unit);
    if (listMode)
    {
        valueBox.setItems (ParameterTable::choiceNames (*spec));
    }
    else
    {
        // A range of 20 to 20000 Hz becomes 0.02 to 20 in the box.
        valueBox.setRange (spec->minimum / format.plainPerShown, spec->maximum / format.plainPerShown, format.step);
        valueBox.setSuffix (format.suffix);
    }

    // The box keeps its range or entries but gets no callbacks, and the member pointer stays null,
    // so the destructor leaves it alone.
    if (parameter == nullptr)
        return;
    box = &valueBox;

    // Shows the parameter's value without writing it back; the box's own writes come back
    // here with the value it already shows.
    const auto show = [this, listMode, format] (float)
    {
        const auto plain = PlainParameterValue::read (*parameter);
        if (listMode)
        {
            if (box->getSelectedIndex() != juce::roundToInt (plain))
                box->setSelectedIndex (juce::roundToInt (plain), false);
        }
        else if ((float) box->getValue() != (float) (plain / format.plainPerShown))
        {
            // The comparison is made in float, the parameter's own precision, so a rounding
            // difference in the double division does not count as a change.
            box->setValue (plain / format.plainPerShown, false);
        }
    };
    boxAttachment = std::make_unique<juce::ParameterAttachment> (*parameter, show);
    // The attachment reports only later changes, so the box is brought to the current value by
    // hand. The argument is ignored because the value is read from the parameter.
    show (0.0f);

    valueBox.onDragStart = [this]
    {
        // The flag keeps begin and end paired, even if the box reports a start or an end twice.
        if (! boxGestureActive)
        {
            boxGestureActive = true;
            boxAttachment->beginGesture();
        }
    };
    valueBox.onDragEnd = [this]
    {
        if (boxGestureActive)
        {
            boxGestureActive = false;
            boxAttachment->endGesture();
        }
    };
    valueBox.onValueChange = [this, listMode, format]
    {
        const auto shown = listMode ? (double) box->getSelectedIndex() : box->getValue();
        // Goes back from shown to plain, so 2.5 kHz becomes 2500, and then to the nearest value
        // the parameter allows.
        const auto plain = parameter->getNormalisableRange().snapToLegalValue ((float) (shown * format.plainPerShown));
        if (boxGestureActive)
            boxAttachment->setValueAsPartOfGesture (plain);
        else
            boxAttachment->setValueAsCompleteGesture (plain);
    };
}
