/*
 * Cuts one rectangle into seven slots by whole-pixel arithmetic, slicing columns off the left
 * before splitting the last two by height.
 */
#include "editor/ModuleGrid.h"

std::array<juce::Rectangle<int>, 7> layoutModuleGrid (juce::Rectangle<int> area)
{
    // A width of 1003 leaves 3 over: 1 px goes left, 2 px right, and the unit is 200.
    const int remainder = area.getWidth() % 5;
    area.removeFromLeft (remainder / 2);
    area.removeFromRight (remainder - remainder / 2);

    const int unit = area.getWidth() / 5;
    const int h = area.getHeight();

    std::array<juce::Rectangle<int>, 7> slots;
    auto columnA = area.removeFromLeft (juce::jmin (area.getWidth(), 2 * unit));
    // Slot 2 must copy the pair before the next line cuts slot 0 out of it.
    slots[2] = columnA;
    slots[0] = columnA.removeFromLeft (juce::jmin (unit, columnA.getWidth()));
    slots[1] = columnA;
    slots[3] = area.removeFromLeft (juce::jmin (unit, area.getWidth()));

    const int rest = area.getWidth();
    auto columnC = area.removeFromLeft (juce::jmin (rest, rest / 2));
    auto columnD = area;

    // The product is taken in single precision, as the layout has always done.
    const int lower = juce::jmin (h, (int) ((float) h * 0.34f));
    // With h = 500, lower is 170, so the upper slots are 330 high.
    slots[4] = columnC.withHeight (h - lower);
    slots[5] = columnD.withHeight (h - lower);
    slots[6] = columnC.getUnion (columnD).withTrimmedTop (h - lower);

    for (auto& slot : slots)
        slot = slot.reduced (8);
    return slots;
}
