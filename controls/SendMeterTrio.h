#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

/** Three small bar meters under a title: the level sent into an effect (IN), how far its
    ducker lowers it (DUCK) and the level coming back (OUT). Fed in dB by a timer;
    repaints only when a bar changes. */
class SendMeterTrio : public juce::Component
{
public:
    explicit SendMeterTrio (const juce::String& title);

    /** inDb and outDb from -60 (empty) to +12 (full); duckDb 0 (no ducking, empty) to -24 (full). */
    void setLevels (float inDb, float duckDb, float outDb);

    void resized() override;
    void paint (juce::Graphics&) override;

    float getInLevel() const noexcept { return inLevel; }
    float getDuckAmount() const noexcept { return duckAmount; }
    float getOutLevel() const noexcept { return outLevel; }
    juce::Rectangle<float> getBarArea (int i) const { return barAreas[(size_t) i]; }
    juce::Rectangle<int> getTitleArea() const { return titleArea; }
    juce::Rectangle<int> getLabelArea (int i) const { return labelAreas[(size_t) i]; }

private:
    juce::String title;
    float inLevel = 0, duckAmount = 0, outLevel = 0;
    std::array<juce::Rectangle<float>, 3> barAreas;
    juce::Rectangle<int> titleArea;
    std::array<juce::Rectangle<int>, 3> labelAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SendMeterTrio)
};
