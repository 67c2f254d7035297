// Stand-in until the panel lands.
#pragma once

#include "editor/HoverInfoTarget.h"
#include "editor/ModuleFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class HotkeyLearnEngine;
class MidiLearnEngine;

/** The instrument page: the EQ and preamp frames, the channel panel and the strip of the
    macro buttons. */
class InstrumentPage : public juce::Component
{
public:
    InstrumentPage (juce::AudioProcessorValueTreeState&, HoverInfoTarget& hoverTarget, MidiLearnEngine&, HotkeyLearnEngine&)
        : eqFrame ("Instrument EQ", "Channel", {}, eqView, hoverTarget, true, false, false),
          preampFrame ("Instrument Preamp", "Channel", {}, preampView, hoverTarget, true, false, false)
    {
        addAndMakeVisible (eqFrame);
        addAndMakeVisible (preampFrame);
    }

    juce::Rectangle<int> getMacroArea() const noexcept { return macroArea; }

    juce::Rectangle<int> getMacroButtonBounds (int i) const
    {
        if (i < 0 || i > 11)
            return {};
        const int cw = macroArea.getWidth() / 4;
        return { macroArea.getX() + 4 + (i % 4) * cw, macroArea.getY() + 4 + 56 * (i / 4), cw - 8, 48 };
    }

    void resized() override
    {
        const int innerW = juce::jmax (0, getWidth() - 24), innerH = juce::jmax (0, getHeight() - 24);
        macroArea = { 12, 12, juce::jmin (innerW, 340), juce::jmin (innerH, 168) };
        const int gap = juce::jmin (12, innerW - macroArea.getWidth());
        const int x = 12 + macroArea.getWidth() + gap, w = juce::jmax (0, innerW - macroArea.getWidth() - gap);
        const int half = innerH / 2;
        eqFrame.setBounds (x, 16, w, juce::jmax (0, half - 8));
        preampFrame.setBounds (x, 12 + half + 8, w, juce::jmax (0, innerH - half - 12));
    }

private:
    juce::Component eqView, preampView;

public:
    ModuleFrame eqFrame, preampFrame;

private:
    juce::Rectangle<int> macroArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentPage)
};
