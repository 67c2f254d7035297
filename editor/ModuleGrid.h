#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Divides an area into the seven module slots that the main view and the stage page share.

    Five equal columns (the width's remainder trimmed evenly from both sides): slots 0 and 1
    are the first two columns, slot 2 both of them together, slot 3 the third column; the
    last two columns are split at about a third of the height from the bottom into slots 4
    and 5 above and slot 6 (both columns together) below. Every slot is inset by 8 px, so
    neighbouring frames are 16 px apart. Pure. */
std::array<juce::Rectangle<int>, 7> layoutModuleGrid (juce::Rectangle<int> area);
