#pragma once

#include "MacroTestFixture.h"
#include "PanelTestSupport.h"
#include "controls/ModuleFrame.h"
#include "look/VorlanLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace et
{
/** One module panel inside its frame at the modules page's frame size (219 x 548), in a
    window that is the macro host of its controls. */
template <typename Content>
struct PanelWindow : MacroHostWindow
{
    PanelWindow (juce::AudioProcessorValueTreeState& apvts, const juce::String& title, const juce::String& subtitle,
                 const juce::StringArray& presets)
        : content (target, apvts), frame (title, subtitle, presets, content, target, true, true, true)
    {
        setLookAndFeel (&lnf);
        lnf.applyThemeColours();
        setSize (219, 548);
        frame.setBounds (getLocalBounds());
        addAndMakeVisible (frame);
    }
    ~PanelWindow() override { setLookAndFeel (nullptr); }

    /** A point of a child of the panel, in window coordinates. */
    juce::Point<float> centreOf (juce::Component& c) const
    {
        return getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    juce::Image snapshot()
    {
        lnf.applyThemeColours();
        return createComponentSnapshot (getLocalBounds(), true, 1.0f);
    }

    VorlanLookAndFeel lnf;
    RecordingHoverTarget target;
    Content content;
    ModuleFrame frame;
};

/** A parameter's plain value. */
inline float plainValue (juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }

/** Sets a parameter the way a host or a preset does. */
inline void setFromHost (juce::RangedAudioParameter& p, float plain)
{
    p.setValueNotifyingHost (p.convertTo0to1 (plain));
}
} // namespace et
