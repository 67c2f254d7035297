#pragma once

#include "controls/ParameterBinding.h"
#include "controls/HoverInfoTarget.h"
#include "controls/ModuleFrame.h"
#include "panels/InstrumentContent.h"
#include "panels/InstrumentEqView.h"
#include "panels/InstrumentPreampView.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class HotkeyLearnEngine;
class MidiLearnEngine;

/** The instrument page: the channel panel under the macro-button area on the left, the
    "Instrument EQ" and "Instrument Preamp" frames on the right. The main view makes the
    macro buttons children of the page while it shows and places them with
    getMacroButtonBounds. The frames' power keys switch the EQ and the preamp and offer
    MIDI and hotkey learn on right-click. Message thread only. */
class InstrumentPage : public juce::Component
{
public:
    InstrumentPage (juce::AudioProcessorValueTreeState& state, HoverInfoTarget& hoverTarget,
                    MidiLearnEngine& midiLearn, HotkeyLearnEngine& hotkeyLearn);
    ~InstrumentPage() override;

    /** Where the 12 macro buttons go; empty before the first layout. */
    juce::Rectangle<int> getMacroArea() const noexcept { return macroArea; }
    /** Bounds of macro button 0..11 inside the page; empty for any other index. */
    juce::Rectangle<int> getMacroButtonBounds (int index) const;

    void paint (juce::Graphics&) override {}
    void resized() override;

    // The panels are declared before their frames so that each outlives the frame showing it.
    InstrumentEqView eqView;
    ModuleFrame eqFrame;
    InstrumentPreampView preampView;
    ModuleFrame preampFrame;
    InstrumentContent channelPanel;

private:
    std::vector<std::unique_ptr<ParameterBinding>> switchBindings;
    juce::Rectangle<int> macroArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentPage)
};
