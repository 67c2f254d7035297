/*
 * Builds the controls of a reverb-equipped channel strip, ties each to its parameter and lays them
 * out. The constructor binds the algorithm box, sets the first captions from its selection, and
 * only then installs the callback that refreshes them. A click on "<" or ">" goes through
 * stepAlgorithm to the box, whose change notification leads to setAlgorithmLabels, so captions
 * have a single path whoever moves the selection. The caption table is indexed directly by the
 * box's item index, so both must keep the same order. Layout is recomputed from the panel size
 * alone.
 */
#include "panels/InstrumentContent.h"

#include "engine/ParameterIDs.h"

const juce::StringArray& instrumentReverbAlgorithmNames()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const juce::StringArray names = ParameterTable::choiceNames (ParameterTable::specOf ("instrument_reverb_algorithm"));
    return names;
}

// Stops the build if the parameter gains or loses a choice. The table's size and the upper limit 8
// in setAlgorithmLabels then need changing too.
static_assert (ParameterTable::specOf ("instrument_reverb_algorithm").numChoices() == 9, "one row of knob captions per algorithm");

const std::array<std::array<const char*, 3>, 9>& instrumentReverbKnobLabels()
{
    static const std::array<std::array<const char*, 3>, 9> labels { {
        { "HP", "LP", "Drift" },      // Room
        { "HP", "LP", "Drift" },      // Hall
        { "HP", "LP", "Drift" },      // Plate
        { "HP", "LP", "Dwell" },      // Spring
        { "HP", "Pitch", "Amount" },  // Shimmer
        { "HP", "LP", "Diffusion" },  // Cloud
        { "HP", "LP", "Length" },     // Bloom
        { "HP", "LP", "RiseTime" },   // Swell
        { "Sample", "Noise", "Drift" } // Lofi
    } };
    return labels;
}

InstrumentContent::InstrumentContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& state,
                                      MidiLearnEngine& midiLearn, HotkeyLearnEngine& hotkeyLearn)
{
    using namespace ParameterIDs;

    // Attachments are appended as they are made, so the order of the calls below is the order
    // getHoverTexts returns.
    const auto hover = [this, &hoverTarget] (juce::Component& c, const char* text)
    { hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (c, hoverTarget, text)); };

    // The channel switch. Its RESET turns the channel on (although the parameter's default
    // is off): a reset switch means "back to working".
    addAndMakeVisible (onButton);
    hover (onButton, "Instrument -- whole-channel on/off");
    bindings.push_back (bind (onButton, state, instrumentOn, BindingOptions().learning (midiLearn, hotkeyLearn).resettingTo (1.0f)));

    const auto setUpKnob = [&] (RotaryKnob& knob, const juce::String& id, const char* hoverText)
    {
        addAndMakeVisible (knob);
        bindings.push_back (bind (knob, state, id, BindingOptions().learning (midiLearn)));
        hover (knob, hoverText);
    };

    setUpKnob (volumeKnob, instrumentVolume, "Instrument -- whole-channel volume (post-EQ/reverb)");

    // No right-click popup, and no add-to-macro target. The box and the captions follow the
    // algorithm when it changes elsewhere too.
    bindings.push_back (bind (algorithmBox, state, instrumentReverbAlgorithm,
                              BindingOptions().withoutRightClickPopup().withoutMacroMark()));
    addAndMakeVisible (algorithmBox);
    // With nothing selected the index is -1, which becomes row 0 here. The call is explicit
    // because onChange is not installed yet.
    setAlgorithmLabels (juce::jmax (0, algorithmBox.getSelectedItemIndex()));
    algorithmBox.onChange = [this] { setAlgorithmLabels (algorithmBox.getSelectedItemIndex()); };

    addAndMakeVisible (previousAlgorithmButton);
    previousAlgorithmButton.setTooltip ("Previous algorithm");
    previousAlgorithmButton.onClick = [this] { stepAlgorithm (-1); };
    addAndMakeVisible (nextAlgorithmButton);
    nextAlgorithmButton.setTooltip ("Next algorithm");
    nextAlgorithmButton.onClick = [this] { stepAlgorithm (1); };

    hover (algorithmBox, "Instrument reverb algorithm -- Room, Hall, Plate, Spring, Shimmer, Cloud, Bloom, Swell, or Lofi");

    const char* meaningChanges = "Meaning changes per algorithm -- see the knob's own label";
    setUpKnob (decayKnob, instrumentReverbDecay, "Reverb decay time");
    setUpKnob (mixKnob, instrumentReverbMix, "Instrument reverb -- wet/dry mix");
    setUpKnob (param1Knob, instrumentReverbParam1, meaningChanges);
    setUpKnob (param2Knob, instrumentReverbParam2, meaningChanges);
    setUpKnob (param3Knob, instrumentReverbParam3, meaningChanges);
}

InstrumentContent::~InstrumentContent()
{
    // Dropped first, so no change to the box during teardown can call back into this panel.
    algorithmBox.onChange = nullptr;
    hoverInfos.clear();
    bindings.clear();
}

juce::StringArray InstrumentContent::getHoverTexts() const
{
    juce::StringArray texts;
    for (const auto& h : hoverInfos)
        texts.add (h->getText());
    return texts;
}

void InstrumentContent::setAlgorithmLabels (int index)
{
    const auto& row = instrumentReverbKnobLabels()[(size_t) juce::jlimit (0, 8, index)];
    param1Knob.setLabelText (row[0]);
    param2Knob.setLabelText (row[1]);
    param3Knob.setLabelText (row[2]);
}

void InstrumentContent::stepAlgorithm (int delta)
{
    const auto n = algorithmBox.getNumItems();
    if (n <= 0)
        return;
    // The remainder of a negative number is negative in C++, hence the added n and second
    // remainder. With 9 items, index 0 and delta -1 give -1, then 8; index 8 and delta 1 give 0.
    const auto target = (n + (algorithmBox.getSelectedItemIndex() + delta) % n) % n;
    // Synchronous, so the captions already match the new algorithm when this returns.
    algorithmBox.setSelectedItemIndex (target, juce::sendNotificationSync);
}

void InstrumentContent::resized()
{
    const int W = getWidth(), H = getHeight();
    const auto nonNegative = [] (int v) { return juce::jmax (0, v); };

    // Top row: switch, algorithm strip, volume.
    const int rowHeight = juce::jmin (H, 60);
    const int t = nonNegative (rowHeight - 8);
    // x and rest move together from slot to slot, and the volume knob takes what remains. At W =
    // 400, rest goes 392, 332, 324, 164, 156, and the knob spans 240 to 396.
    int x = 4;
    int rest = nonNegative (W - 8);

    const int switchSlot = juce::jmin (60, rest);
    onButton.setBounds (x + (switchSlot - 60) / 2, 4 + (t - 32) / 2, juce::jmin (60, switchSlot), juce::jmin (32, t));
    x += switchSlot;
    rest -= switchSlot;

    auto gap = juce::jmin (8, rest);
    x += gap;
    rest -= gap;
    const int algorithmSlot = juce::jmin (160, rest);
    // The strip is 22 + 4 + 108 + 4 + 22 = 160 wide and keeps that size, centred on its slot.
    const int x0 = x + (algorithmSlot - 160) / 2, y0 = 4 + (t - 22) / 2;
    previousAlgorithmButton.setBounds (x0, y0, 22, 22);
    algorithmBox.setBounds (x0 + 26, y0, 108, 22);
    nextAlgorithmButton.setBounds (x0 + 138, y0, 22, 22);
    x += algorithmSlot;
    rest -= algorithmSlot;

    gap = juce::jmin (8, rest);
    x += gap;
    rest -= gap;
    volumeKnob.setBounds (x, 4, rest, t);

    // Body: Decay and Mix over the three algorithm knobs, centred as a block.
    const int bodyGap = juce::jmin (10, H - rowHeight);
    const int yb = rowHeight + bodyGap;
    const int hb = nonNegative (H - rowHeight - bodyGap);
    // a is the height left for the two rows of dials once each row has 16 pixels beyond its dial.
    const int col = W / 3, sixth = W / 6, a = hb - 32;
    const int D = nonNegative (juce::jmin (a * 11 / 20, 104, col - 4));
    const int s = nonNegative (juce::jmin (a * 9 / 20, 72, col - 8));
    // The 38 is those two 16s plus the 6 between the rows. At W = 400, H = 300: hb = 230, D = 104,
    // s = 72, so bh = 214 and top = 78.
    const int bh = juce::jmin (hb, D + s + 38);
    const int top = yb + (hb - bh) / 2;

    const auto centredOn = [] (int cx, int w) { return cx - w / 2; };
    // True up to H = 102, where hb is at most 32.
    if (a <= 0)
    {
        // No room for a dial: the knobs collapse rather than draw a caption with no knob.
        for (auto* knob : { &decayKnob, &mixKnob, &param1Knob, &param2Knob, &param3Knob })
            knob->setBounds (knob->getX(), yb, 0, 0);
        return;
    }
    const int r1 = juce::jmin (bh, D + 16);
    decayKnob.setBounds (centredOn (col, D + 8), top, D + 8, r1);
    mixKnob.setBounds (centredOn (2 * col, D + 8), top, D + 8, r1);

    const int g = juce::jmin (6, bh - r1);
    // a does not reserve the gap, so the lower row gives way when height is short. At W = 400, H =
    // 200, D = 53 and s = 44, leaving 55 instead of 60.
    const int r2 = nonNegative (juce::jmin (s + 16, bh - r1 - g));
    const int smallTop = top + r1 + g;
    // The small knobs sit at the centres of three equal columns and the large ones on the borders
    // between them. As s is at most col - 8, a small knob fits its column.
    param1Knob.setBounds (centredOn (sixth, s + 8), smallTop, s + 8, r2);
    param2Knob.setBounds (centredOn (col + sixth, s + 8), smallTop, s + 8, r2);
    param3Knob.setBounds (centredOn (2 * col + sixth, s + 8), smallTop, s + 8, r2);
}
