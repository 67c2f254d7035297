/*
 * Puts the instrument page together: macro area and channel panel on the left, EQ and preamp
 * frames on the right. The constructor binds the frames' power buttons to the parameters that
 * switch the two modules. resized() sets macroArea, from which getMacroButtonBounds works out its
 * cells, so the page must be laid out before the buttons are placed.
 */
#include "panels/InstrumentPage.h"

#include "engine/ParameterIDs.h"

InstrumentPage::InstrumentPage (juce::AudioProcessorValueTreeState& state, HoverInfoTarget& hoverTarget,
                                MidiLearnEngine& midiLearn, HotkeyLearnEngine& hotkeyLearn)
    : eqView (state),
      eqFrame ("Instrument EQ", "Channel", {}, eqView, hoverTarget, true, false, false),
      preampView (state),
      preampFrame ("Instrument Preamp", "Channel", {}, preampView, hoverTarget, true, false, false),
      channelPanel (hoverTarget, state, midiLearn, hotkeyLearn)
{
    addAndMakeVisible (eqFrame);
    addAndMakeVisible (preampFrame);
    addAndMakeVisible (channelPanel);

    const auto learn = BindingOptions().learning (midiLearn, hotkeyLearn);
    switchBindings.push_back (bind (eqFrame.powerButton, state, ParameterIDs::instrumentEqActive, learn));
    switchBindings.push_back (bind (preampFrame.powerButton, state, ParameterIDs::instrumentPreampActive, learn));
}

InstrumentPage::~InstrumentPage()
{
    // The bindings go while the power buttons they were made on still exist.
    switchBindings.clear();
}

// Four columns by three rows, counted row by row. With the area at (12, 12) and 340 wide a column
// is 85, so index 6 is column 2, row 1: x = 12 + 4 + 170 = 186, y = 12 + 4 + 56 = 72, width 77.
juce::Rectangle<int> InstrumentPage::getMacroButtonBounds (int index) const
{
    if (index < 0 || index > 11)
        return {};
    const int columnWidth = macroArea.getWidth() / 4;
    return { macroArea.getX() + 4 + (index % 4) * columnWidth, macroArea.getY() + 4 + 56 * (index / 4),
             juce::jmax (0, columnWidth - 8), 48 };
}

void InstrumentPage::resized()
{
    const int innerWidth = juce::jmax (0, getWidth() - 24), innerHeight = juce::jmax (0, getHeight() - 24);
    const auto nonNegative = [] (int v) { return juce::jmax (0, v); };

    // The full height of 168 is three button rows of 56. On a smaller page the area shrinks, but
    // the row step in getMacroButtonBounds does not.
    macroArea = { 12, 12, juce::jmin (innerWidth, 340), juce::jmin (innerHeight, 168) };

    // Left column: the channel panel under the macro buttons.
    const int belowMacros = juce::jmin (10, innerHeight - macroArea.getHeight());
    channelPanel.setBounds (12, 12 + macroArea.getHeight() + belowMacros, macroArea.getWidth(),
                            nonNegative (innerHeight - macroArea.getHeight() - belowMacros));

    // Right column: the EQ frame over the preamp frame.
    const int besideMacros = juce::jmin (12, innerWidth - macroArea.getWidth());
    const int x = 12 + macroArea.getWidth() + besideMacros;
    const int width = nonNegative (innerWidth - macroArea.getWidth() - besideMacros);
    // For an inner height of 576 half is 288: the EQ frame runs from 16 to 296 and the preamp
    // frame from 308 to 584.
    const int half = innerHeight / 2;
    eqFrame.setBounds (x, 16, width, nonNegative (half - 8));
    const int d = juce::jmin (4, innerHeight - half);
    preampFrame.setBounds (x, 12 + half + d + 4, width, nonNegative (innerHeight - half - d - 8));
}
