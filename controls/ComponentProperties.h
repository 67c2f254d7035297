#pragma once

#include "look/LookProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Small marks that panels put on their controls, read by the editor-wide handling. The
    marks that change only the drawing belong to the look (look/LookProperties.h) and are
    named here too. */
namespace ComponentProperties
{
    /** Parameter IDs a right-click may link to a macro, joined by ",". */
    const juce::Identifier& macroParamIDs();
    /** Set on a control that owns its right-click popup. */
    const juce::Identifier& hasRightClickPopup();
    using LookProperties::staticText;
    using LookProperties::knobBottomPad;
    using LookProperties::sunkKey;
}

void setMacroParamIDs (juce::Component& c, const juce::String& ids);
/** The two parameters of a range slider, lower thumb first. */
void setMacroParamIDPair (juce::Component& c, const juce::String& first, const juce::String& second);
/** The IDs split at "," (not trimmed; empty tokens kept); empty without the property. */
juce::StringArray getMacroParamIDs (const juce::Component& c);
void markHasRightClickPopup (juce::Component& c);
bool hasOwnRightClickPopup (const juce::Component& c);

/** While dragging, the slider pops up its value as a whole percentage of its range. */
void enablePercentagePopup (juce::Slider& slider);
/** The percentage text: the whole number nearest 100 (v - start) / (end - start), halves
    away from zero, "0%" for an empty range. */
juce::String percentageText (double value, double start, double end);
