/*
 * Listens for right-button presses on one component and opens a fresh RightClickPopupContent
 * beside it each time. The three constructors end in the last one, which stores the actions and
 * engines and calls attach(). On a press, mouseDown works out which parameters the macro row is
 * for, builds the action for it and hands everything to CallOutPopup. Component and engines are
 * raw pointers that must stay valid while this object lives.
 */
#include "controls/RightClickReset.h"

#include "controls/AddToMacro.h"
#include "controls/CallOutPopup.h"
#include "controls/ComponentProperties.h"
#include "controls/MacroEngineHost.h"
#include "controls/RightClickPopupContent.h"

RightClickReset::RightClickReset (juce::Component& c, std::function<void()> reset)
    : RightClickReset (c, std::move (reset), nullptr, nullptr, {})
{
}

RightClickReset::RightClickReset (juce::Component& c, std::function<void()> reset, MidiLearnEngine* midi,
                                  juce::String id)
    : RightClickReset (c, std::move (reset), midi, nullptr, std::move (id))
{
}

RightClickReset::RightClickReset (juce::Component& c, std::function<void()> reset, MidiLearnEngine* midi,
                                  HotkeyLearnEngine* hotkey, juce::String id)
    : component (&c), onReset (std::move (reset)), midiLearn (midi), hotkeyLearn (hotkey), paramID (std::move (id))
{
    attach();
}

RightClickReset::~RightClickReset()
{
    // Touches the component, which therefore has to be still alive here.
    component->removeMouseListener (this);
}

void RightClickReset::attach()
{
    if (auto* slider = dynamic_cast<juce::Slider*> (component))
    {
        // The popup replaces the slider's own right-click menu and double-click value.
        slider->setPopupMenuEnabled (false);
        slider->setDoubleClickReturnValue (false, 0.0, juce::ModifierKeys::altModifier);
    }
    markHasRightClickPopup (*component);
    component->addMouseListener (this, false);
}

void RightClickReset::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;

    if (auto* slider = dynamic_cast<juce::Slider*> (component))
    {
        // A plain slider may have moved under the right button: put it back once the
        // gesture has been handled.
        const auto value = slider->getValue();
        // The callback runs after this event has returned, when the slider may already be gone,
        // hence the SafePointer; it sets the value without notifying listeners.
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Slider> (slider), value]
        {
            if (safe != nullptr)
                safe->setValue (value, juce::dontSendNotification);
        });
    }

    // An ID given to the constructor wins over the IDs stored on the component. A control with
    // only stored IDs can get the macro row but no learn rows, since those need paramID.
    const auto ids = paramID.isNotEmpty() ? juce::StringArray (paramID) : getMacroParamIDs (*component);

    // Left empty when there are no IDs or no engine above, which makes the popup omit its macro
    // row.
    std::function<void()> onAddToMacro;
    juce::String macroText;
    if (! ids.isEmpty())
    {
        if (auto* engine = findMacroEngineAbove (*component))
        {
            macroText = macroNamesLinkedTo (ids, *engine);
            // Runs after the popup has begun to close, so the component is checked again; the
            // engine pointer is not, and must still be valid then.
            onAddToMacro = [safe = juce::Component::SafePointer<juce::Component> (component), ids, engine]
            {
                if (safe != nullptr)
                    showAddToMacroPicker (*safe, ids, *engine);
            };
        }
    }

    // onReset is copied, not moved, so that the next right-click still has it.
    auto content = std::make_unique<RightClickPopupContent> (onReset, midiLearn, hotkeyLearn, paramID,
                                                             std::move (onAddToMacro), macroText);
    CallOutPopup::launch (std::move (content), component->getScreenBounds());
}
