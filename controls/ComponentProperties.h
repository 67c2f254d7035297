#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Small marks that panels put on their controls, read by the editor-wide handling. */
namespace ComponentProperties
{
    /** Parameter IDs a right-click may link to a macro, joined by ",". */
    const juce::Identifier& macroParamIDs();
    /** Set on a control that owns its right-click popup. */
    const juce::Identifier& hasRightClickPopup();
    /** A label drawn as plain static text in the embedded typeface. */
    const juce::Identifier& staticText();
    /** Pixels a rotary knob leaves free under its dial (its caption strip). */
    const juce::Identifier& knobBottomPad();
    /** A key drawn sunk into the surface. */
    const juce::Identifier& sunkKey();
}

void setMacroParamIDs (juce::Component& c, const juce::String& ids);
/** The two parameters of a range slider, lower thumb first. */
void setMacroParamIDPair (juce::Component& c, const juce::String& first, const juce::String& second);
/** The IDs split at "," (not trimmed; empty tokens kept); empty without the property. */
juce::StringArray getMacroParamIDs (const juce::Component& c);
void markHasRightClickPopup (juce::Component& c);
bool hasOwnRightClickPopup (const juce::Component& c);
void markAsStaticText (juce::Component& c);

/** While dragging, the slider pops up its value as a whole percentage of its range. */
void enablePercentagePopup (juce::Slider& slider);
/** The percentage text: the whole number nearest 100 (v - start) / (end - start), halves
    away from zero, "0%" for an empty range. */
juce::String percentageText (double value, double start, double end);
