/*
 * Hands out the property names from function-local statics, so each Identifier is built once, on
 * first use, and not during static initialisation.
 */
#include "look/LookProperties.h"

const juce::Identifier& LookProperties::staticText()    { static const juce::Identifier id ("staticText"); return id; }
const juce::Identifier& LookProperties::knobBottomPad() { static const juce::Identifier id ("knobBottomPad"); return id; }
const juce::Identifier& LookProperties::sunkKey()       { static const juce::Identifier id ("sunkKey"); return id; }

void markAsStaticText (juce::Component& c) { c.getProperties().set (LookProperties::staticText(), true); }
