#pragma once

#include "controls/CutRangeBinding.h"
#include "controls/ParameterBinding.h"
#include "controls/DragValueBox.h"
#include "controls/HoverInfoAttachment.h"
#include "controls/RightClickSafe.h"
#include "controls/RotaryKnob.h"
#include "controls/SendMeterTrio.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The atmosphere module's panel: a reverb column and a tempo-delay column (on key, amount
    knob, decay or rate box, ducking slider, send meters) over a low/high cut range slider
    for the combined wet signal.

    Every control is bound to its parameter and follows outside changes (presets,
    automation, macros, MIDI) through it. A 66 ms timer feeds the two meter trios from the
    level getters, which read atomics the audio thread publishes. Message thread only. */
class AtmosphereContent : public juce::Component, public juce::Timer, public juce::ChangeListener
{
public:
    using LevelGetter = std::function<float()>;

    /** The getters return, in dB: reverb send level, reverb ducking gain, reverb return
        level, delay send level, delay ducking gain, delay return level. */
    AtmosphereContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& state,
                       LevelGetter reverbSend, LevelGetter reverbDucking, LevelGetter reverbReturn,
                       LevelGetter delaySend, LevelGetter delayDucking, LevelGetter delayReturn);
    ~AtmosphereContent() override;

    void resized() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    static constexpr juce::uint32 onColour = 0xff1d9e75;
    static constexpr juce::uint32 fizzetColour = 0xffee1489;

    SafeTextButton reverbOnButton { "On" };
    RotaryKnob reverbKnob { "Reverb", true };
    DragValueBox decayBox { DragValueBox::numeric };
    SafeSlider reverbDuckingSlider;
    SendMeterTrio reverbMeters { "REVERB" };
    SafeTextButton delayOnButton { "On" };
    RotaryKnob delayKnob { "Delay", true };
    DragValueBox rateBox { DragValueBox::list };
    SafeTextButton stereoButton { "St" };
    SafeSlider delayDuckingSlider;
    SendMeterTrio delayMeters { "DELAY" };
    SafeSlider cutRangeSlider;
    juce::Label reverbDuckingLabel, delayDuckingLabel, lowCutLabel, highCutLabel;

    /** The help texts in the order the controls were given them. */
    juce::StringArray getHoverTexts() const;

private:
    void applyThemeColours();
    void updateDuckingLabel (juce::Label&, const juce::Slider&);

    std::array<LevelGetter, 6> levels;

    std::vector<std::unique_ptr<HoverInfoAttachment>> hoverInfos;
    std::vector<std::unique_ptr<ParameterBinding>> bindings;
    std::unique_ptr<CutRangeBinding> cutRange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AtmosphereContent)
};
