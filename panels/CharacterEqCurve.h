#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The live picture of the character EQ: the response the engine computes for the current
    curve, band gains and cut filters (the same function the sound uses), over a dB grid,
    with the Air+ band shaded at the top end. It keeps the eight inputs it draws and
    repaints only when one of them changes. */
class CharacterEqCurve : public juce::Component
{
public:
    struct State
    {
        int curveIndex = 0;
        float lowGain = 0.0f, midGain = 0.0f, highGain = 0.0f;   // dB
        float lowCut = 0.0f, highCut = 1.0f;                      // normalised 0..1
        float airGain = 0.0f;                                     // 0..100
        bool vintage = false;

        bool operator== (const State&) const;
        bool operator!= (const State& other) const { return ! operator== (other); }
    };

    CharacterEqCurve();

    /** Stores the state and repaints; returns false, doing nothing, when it is unchanged. */
    bool setState (const State& newState);
    const State& getState() const noexcept { return state; }

    /** The area the response is drawn in: the component less a 1 px rim and the strip of
        frequency labels below. */
    juce::Rectangle<float> getPlotArea() const;
    /** Where the plot puts a frequency and a level (levels beyond +-14 dB sit on the edge). */
    static float xForFrequency (juce::Rectangle<float> plot, double hz);
    static float yForDecibels (juce::Rectangle<float> plot, float db);
    /** The whole-number "180Hz" / "1kHz" / "5kHz" form of the grid labels. */
    static juce::String frequencyLabel (double hz);

    void paint (juce::Graphics&) override;

private:
    State state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CharacterEqCurve)
};
