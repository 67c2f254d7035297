#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Binds a two-thumb slider to a pair of cut parameters: the lower thumb writes the low cut,
    the upper one the high cut. Outside changes (host, presets, macros) move the thumbs at
    the owner's next refresh, except while the user holds a thumb; a low cut set above the
    high cut shows as the range between them, never as crossed thumbs. */
class CutRangeBinding
{
public:
    /** Sets the thumbs from the parameters and takes over the slider's onValueChange. */
    CutRangeBinding (juce::Slider& slider, juce::RangedAudioParameter& lowCut, juce::RangedAudioParameter& highCut);

    /** Call from the owner's refresh timer. */
    void follow();

private:
    void write();

    juce::Slider& slider;
    juce::RangedAudioParameter& lowCut;
    juce::RangedAudioParameter& highCut;
    // The parameter values the thumbs last followed or wrote: only a change of the parameters
    // moves the thumbs. A thumb the user has just let go of can be ahead of its parameter until
    // the slider's own (asynchronous) change message arrives; comparing thumb and parameter
    // would drag it back to the old value.
    float lastLow = -1.0f, lastHigh = -1.0f;
};
