#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Marks on a component that change how the look-and-feel draws it. */
namespace LookProperties
{
    /** A label drawn as plain static text in the embedded typeface. */
    const juce::Identifier& staticText();
    /** Pixels a rotary knob leaves free under its dial (its caption strip). */
    const juce::Identifier& knobBottomPad();
    /** A key drawn sunk into the surface. */
    const juce::Identifier& sunkKey();
}

void markAsStaticText (juce::Component& c);
