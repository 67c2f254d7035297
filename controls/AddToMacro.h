#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MacroEngine;

/** How a control's parameters get linked to a macro. A control names its parameters in its
    macro ID list (one ID, two for a range slider); these open the small menu or the picker
    in a call-out box pointing at the control. */

/** Opens the menu with the macros already linking the IDs and an "Add to Macro..." button
    that opens the picker. Nothing when ids is empty. */
void showAddToMacroMenu (juce::Component& target, juce::StringArray ids, MacroEngine& engine);

/** Opens the grid of the twelve macros; picking one links every ID at its current value.
    Nothing when ids is empty. */
void showAddToMacroPicker (juce::Component& target, juce::StringArray ids, MacroEngine& engine);

/** The names of the macros that link at least one of the IDs, in macro order, joined with
    ", "; empty when none does. */
juce::String macroNamesLinkedTo (juce::StringArray ids, MacroEngine& engine);
