#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Divides an area into the seven module slots of the editor's pages, in whole pixels:
    0 and 1 share the left column pair A (slot 2 is all of A), 3 is column B, 4 and 5 sit
    side by side over the upper part of columns C and D, 6 spans C and D below them.
    Every slot is inset by 8 so that neighbouring frames stand 16 pixels apart. */
std::array<juce::Rectangle<int>, 7> layoutModuleGrid (juce::Rectangle<int> area);
