/*
 * Keeps small marks in JUCE's per-component property set, so a panel can tag a control and other
 * code can read the tag back from the bare component, without a shared class. Setters and getters
 * meet through the same identifiers. The percentage helpers stand apart and touch only the slider
 * they are given.
 */
#include "controls/ComponentProperties.h"

#include <cmath>

// Built on the first call, so the identifier is ready however early another file's static objects
// ask for it.
const juce::Identifier& ComponentProperties::macroParamIDs()     { static const juce::Identifier id ("vorlanMacroParamIDs"); return id; }
const juce::Identifier& ComponentProperties::hasRightClickPopup() { static const juce::Identifier id ("vorlanHasRightClickPopup"); return id; }

void setMacroParamIDs (juce::Component& c, const juce::String& ids)
{
    c.getProperties().set (ComponentProperties::macroParamIDs(), ids);
}

void setMacroParamIDPair (juce::Component& c, const juce::String& first, const juce::String& second)
{
    setMacroParamIDs (c, first + "," + second);
}

juce::StringArray getMacroParamIDs (const juce::Component& c)
{
    const auto text = c.getProperties()[ComponentProperties::macroParamIDs()].toString();
    juce::StringArray ids;
    if (text.isNotEmpty())
        ids.addTokens (text, ",", "");
    return ids;
}

void markHasRightClickPopup (juce::Component& c) { c.getProperties().set (ComponentProperties::hasRightClickPopup(), true); }
bool hasOwnRightClickPopup (const juce::Component& c) { return (bool) c.getProperties()[ComponentProperties::hasRightClickPopup()]; }

juce::String percentageText (double value, double start, double end)
{
    // Written as a negated comparison so that a NaN bound ends here too, before the division.
    if (! (end > start))
        return "0%";
    // For example, 0.125 in a range of 0 to 1 is 12.5 and shows as "13%".
    const auto percent = std::round (100.0 * (value - start) / (end - start));   // halves away from zero
    return juce::String ((juce::int64) percent) + "%";
}

void enablePercentagePopup (juce::Slider& slider)
{
    slider.setPopupDisplayEnabled (true, false, nullptr, 2000);
    slider.setNumDecimalPlacesToDisplay (0);
    auto* s = &slider;
    // The range is read at every call, so a later setRange is honoured.
    slider.textFromValueFunction = [s] (double v) { return percentageText (v, s->getMinimum(), s->getMaximum()); };
}
