#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The bottom bar's small horizontal level bar: a dark well with a green fill of
    `level` (0..1) of its width. Fixed colours, the same in every theme. */
class LevelMeter : public juce::Component
{
public:
    LevelMeter() = default;

    /** Stores the level limited to 0..1 and repaints. */
    void setLevel (float newLevel);
    float getLevel() const noexcept { return level; }

    /** The fill level for a level in dBFS: empty at -48 and below, full at 0 and above,
        linear in dB between. */
    static float levelForDecibels (float dB);

    /** The filled bar in a meter of the given size at the given level (empty at 0). */
    static juce::Rectangle<float> fillBounds (float width, float height, float level);

    void paint (juce::Graphics&) override;

    static constexpr juce::uint32 wellColour = 0xff0d0e12, outlineColour = 0xff33363f, fillColour = 0xff4fc3a1;

private:
    float level = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
};
