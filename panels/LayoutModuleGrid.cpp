/*
 * Cuts an area into seven slots by slicing strips off its edges, so the order of the cuts decides
 * which slot gets which part.
 */
#include "panels/LayoutModuleGrid.h"

std::array<juce::Rectangle<int>, 7> layoutModuleGrid (juce::Rectangle<int> area)
{
    std::array<juce::Rectangle<int>, 7> slots;

    // Five equal units; the pixels that do not divide evenly go to the two margins.
    const int remainder = area.getWidth() % 5;
    // A width of 1003 leaves 3 pixels over: 1 goes left, 2 go right, and the unit is 200.
    area.removeFromLeft (remainder / 2);
    area.removeFromRight (remainder - remainder / 2);
    const int unit = area.getWidth() / 5;

    auto columnA = area.removeFromLeft (juce::jmin (area.getWidth(), 2 * unit));
    // Stored before columnA is cut, so slot 2 overlaps slots 0 and 1.
    slots[2] = columnA;
    slots[0] = columnA.removeFromLeft (juce::jmin (unit, columnA.getWidth()));
    slots[1] = columnA;

    slots[3] = area.removeFromLeft (juce::jmin (unit, area.getWidth()));

    const int h = area.getHeight();
    const int bottomHeight = juce::jmin (h, (int) ((float) h * 0.34f));
    auto bottom = area.removeFromBottom (bottomHeight);
    slots[6] = bottom;
    slots[4] = area.removeFromLeft (juce::jmin (area.getWidth(), area.getWidth() / 2));
    slots[5] = area;

    for (auto& slot : slots)
        slot = slot.reduced (8);
    return slots;
}
