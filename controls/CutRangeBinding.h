#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class RangeSliderRightClickReset;

/** Binds a two-thumb slider to a pair of cut parameters of the table: the lower thumb writes
    the low cut, the upper one the high cut, a drag as one gesture on each. The slider's range
    is the parameters' (from the low cut's start to the high cut's end), both parameters are
    its add-to-macro targets, and a right-click puts the nearer thumb back to its parameter's
    default. Changes made elsewhere (host, presets, macros) move the thumbs through listeners,
    except while the user holds a thumb (they follow once it is let go); a low cut set above
    the high cut shows as the range between them, never as crossed thumbs. Message thread. */
class CutRangeBinding : private juce::Slider::Listener
{
public:
    /** Sets the thumbs from the parameters and takes over the slider's onValueChange. */
    CutRangeBinding (juce::Slider& slider, juce::AudioProcessorValueTreeState& tree, const juce::String& lowCutID,
                     const juce::String& highCutID);
    ~CutRangeBinding() override;

    /** Moves the thumbs to the parameters when these changed since the last move or write. */
    void follow();

private:
    void write();
    void endGesture();
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    juce::RangedAudioParameter& lowCut;
    juce::RangedAudioParameter& highCut;
    // The parameter values the thumbs last followed or wrote: only a change of the parameters
    // moves the thumbs. A thumb the user has just let go of can be ahead of its parameter until
    // the slider's own (asynchronous) change message arrives; comparing thumb and parameter
    // would drag it back to the old value.
    float lastLow = -1.0f, lastHigh = -1.0f;
    bool writing = false, gestureActive = false;
    std::unique_ptr<juce::ParameterAttachment> lowFollower, highFollower;
    std::unique_ptr<RangeSliderRightClickReset> rightClick;
    std::shared_ptr<CutRangeBinding*> self = std::make_shared<CutRangeBinding*> (this);
};
