// Stand-in until the panel lands.
#pragma once

#include "editor/HoverInfoTarget.h"
#include "editor/LayoutModuleGrid.h"
#include "editor/ModuleFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class HotkeyLearnEngine;
class MidiLearnEngine;
class SoundboardEngine;

/** The stage page: the voice effects and soundboard frames, the slots of the two frames it
    borrows from the modules page and the strip of the macro buttons. */
class StageView : public juce::Component
{
public:
    StageView (juce::AudioProcessorValueTreeState&, HoverInfoTarget& hoverTarget, SoundboardEngine&, MidiLearnEngine&,
               HotkeyLearnEngine&)
        : voiceEffectsFrame ("Voice Effects", "Macros", {}, voiceEffects, hoverTarget, false, false, false),
          soundboardFrame ("Soundboard", "Pads", {}, padGrid, hoverTarget, false, false, false)
    {
        addAndMakeVisible (voiceEffectsFrame);
        addAndMakeVisible (soundboardFrame);
    }

    juce::Rectangle<int> getAtmosphereSlot() const noexcept { return atmosphereSlot; }
    juce::Rectangle<int> getMotionSlot() const noexcept { return motionSlot; }
    juce::Rectangle<int> getPitchSlot() const noexcept { return pitchSlot; }
    juce::Rectangle<int> getMacroArea() const noexcept { return macroArea; }

    juce::Rectangle<int> getMacroButtonBounds (int i) const
    {
        if (i < 0 || i > 11)
            return {};
        const int cw = macroArea.getWidth() / 4;
        return { macroArea.getX() + (i % 4) * cw + 4, macroArea.getY() + (i / 4) * 56 + 4, cw - 8, 48 };
    }

    void setFizzetFrameColours (bool fizzet)
    {
        soundboardFrame.setCardColour (juce::Colour (fizzet ? 0xffa7e00bu : 0u));
        voiceEffectsFrame.setCardColour (juce::Colour (fizzet ? 0xff25b0e9u : 0u));
        soundboardFrame.repaint();
        voiceEffectsFrame.repaint();
        repaint();
    }

    void resized() override
    {
        const auto slots = layoutModuleGrid (getLocalBounds());
        voiceEffectsFrame.setBounds (slots[4].getUnion (slots[5]));
        atmosphereSlot = slots[3];
        motionSlot = {};
        pitchSlot = slots[6];
        const auto a = slots[2];
        const int m = juce::jmin (a.getHeight(), 168);
        const int g = juce::jmin (a.getHeight() - m, 10);
        macroArea = a.withHeight (m);
        soundboardFrame.setBounds (a.getX(), a.getY() + m + g, a.getWidth(), a.getHeight() - m - g);
    }

private:
    juce::Component padGrid, voiceEffects;
    ModuleFrame voiceEffectsFrame, soundboardFrame;
    juce::Rectangle<int> atmosphereSlot, motionSlot, pitchSlot, macroArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageView)
};
