// Stand-in until the panel lands.
#pragma once

#include "editor/EditorFonts.h"
#include "editor/ColourThemes.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class HotkeyLearnEngine;
class MacroEngine;
class MidiLearnEngine;

/** The on/off switch of one macro. */
class MacroButton : public juce::Button
{
public:
    MacroButton (int index, juce::AudioProcessorValueTreeState&, MidiLearnEngine&, HotkeyLearnEngine&, MacroEngine&)
        : juce::Button ("Macro " + juce::String (index + 1)), macroIndex (index)
    {
    }

    int getMacroIndex() const noexcept { return macroIndex; }

    void paintButton (juce::Graphics& g, bool, bool) override
    {
        g.setColour (themePanelColour());
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
        g.setColour (themeTextColour());
        g.setFont (makeFont (13.0f, true));
        g.drawText (getName(), getLocalBounds(), juce::Justification::centred);
    }

private:
    int macroIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroButton)
};
