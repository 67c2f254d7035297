/*
 * Ties the strip's controls to the processor and keeps their look current. Bindings connect both
 * gain knobs and the mute button to the parameter tree, the timer pulls levels from the two
 * getters into the meters, and a theme change refreshes the logo and knob accents. The constructor
 * ends by calling the theme callback itself, so first and later styling share one path. The
 * captions are not components: paint() places them from the meter bounds that resized() sets.
 */
#include "editor/BottomBar.h"
#include "look/ColourThemes.h"
#include "controls/ComponentProperties.h"
#include "look/EditorFonts.h"
#include "look/EditorPictures.h"
#include "engine/ParameterIDs.h"

namespace
{
constexpr int knobWidth = 56, gap = 6, meterSlot = 40, meterHeight = 10;
constexpr int muteWidth = 50, muteHeight = 22;

juce::Image logoPicture()
{
    // Each picture is fetched once, on first need, and kept for the life of the process; the
    // silver one is asked for here only if the raised one is not valid.
    static const auto raised = getLogoImage (ProceduralPictures::LogoStyle::raised3d);
    if (raised.isValid())
        return raised;
    static const auto silver = getLogoImage (ProceduralPictures::LogoStyle::silver);
    return silver;
}
} // namespace

BottomBar::BottomBar (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& parameters, LevelGetter inLevel,
                      LevelGetter outLevel, MidiLearnEngine& midi, HotkeyLearnEngine& hotkey)
    : inputLevel (std::move (inLevel)), outputLevel (std::move (outLevel))
{
    logo.setImagePlacement (juce::RectanglePlacement::centred);

    addAndMakeVisible (inputKnob);
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputKnob);
    addAndMakeVisible (outputMeter);

    muteButton.setClickingTogglesState (true);
    muteButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffff0000));
    muteButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    muteButton.setTooltip ("Mute your voice only -- soundboard playback keeps going");
    addAndMakeVisible (muteButton);
    bindings.push_back (bind (muteButton, parameters, ParameterIDs::globalVoiceMute, BindingOptions().learning (midi, hotkey)));

    logo.setImage (getLogoImage (ProceduralPictures::LogoStyle::silver),
                   juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    addAndMakeVisible (logo);

    bindings.push_back (bind (inputKnob, parameters, ParameterIDs::globalInputGainDb));
    bindings.push_back (bind (outputKnob, parameters, ParameterIDs::globalOutputGainDb));

    // Each attachment registers with its knob and unregisters in its destructor, so it must be
    // destroyed before the knob; the declaration order in the class ensures that.
    inputHoverInfo = std::make_unique<HoverInfoAttachment> (inputKnob, hoverTarget, "Input gain -- trims level before any processing");
    outputHoverInfo = std::make_unique<HoverInfoAttachment> (outputKnob, hoverTarget, "Output gain -- trims level after the full chain");


    startTimer (timerIntervalMs);
    addThemeListener (this);
    changeListenerCallback (nullptr);
}

BottomBar::~BottomBar()
{
    // The theme broadcaster is shared by the whole process and outlives this bar, so a listener
    // left registered would be called after its destruction.
    removeThemeListener (this);
    stopTimer();
}

void BottomBar::timerCallback()
{
    // An empty std::function throws when called; without a getter the meter simply keeps its
    // level.
    if (inputLevel)
        inputMeter.setLevel (LevelMeter::levelForDecibels (inputLevel()));
    if (outputLevel)
        outputMeter.setLevel (LevelMeter::levelForDecibels (outputLevel()));
}

void BottomBar::resized()
{
    // Slices are cut from both ends and the logo takes the rest: 56 + 6 + 40 on the left and 50 +
    // 6 + 56 + 6 + 40 on the right leave it the width minus 260. At a height of 56 the meters sit
    // at y = 23 and the mute button at y = 17.
    const auto h = getHeight();
    auto area = getLocalBounds();

    inputKnob.setBounds (area.removeFromLeft (knobWidth));
    area.removeFromLeft (gap);
    const auto inputSlot = area.removeFromLeft (meterSlot);
    inputMeter.setBounds (inputSlot.withSizeKeepingCentre (meterSlot, meterHeight).withY ((h - meterHeight) / 2));

    const auto muteSlot = area.removeFromRight (muteWidth);
    muteButton.setBounds (muteSlot.getX(), (h - muteHeight) / 2, muteSlot.getWidth(), muteHeight);
    area.removeFromRight (gap);
    outputKnob.setBounds (area.removeFromRight (knobWidth));
    area.removeFromRight (gap);
    const auto outputSlot = area.removeFromRight (meterSlot);
    outputMeter.setBounds (outputSlot.withSizeKeepingCentre (meterSlot, meterHeight).withY ((h - meterHeight) / 2));

    logo.setBounds (area);
}

void BottomBar::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xfff6eeea));
    g.setFont (makeFont (11.5f, true).withExtraKerningFactor (0.06f));
    for (auto [meter, text] : { std::pair { &inputMeter, "INPUT" }, std::pair { &outputMeter, "OUTPUT" } })
    {
        // The caption is 20 pixels wider than its meter and ends 3 above it: for a meter at y = 23
        // the text box runs from 6 to 20.
        const auto m = meter->getBounds();
        g.drawText (text, juce::Rectangle<int> (m.getX() - 10, m.getY() - 17, m.getWidth() + 20, 14),
                    juce::Justification::centred, false);
    }
}

void BottomBar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    logo.setImage (logoPicture(), juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);

    // The bar paints the captions over the meters; the dials take their whole squares.
    inputKnob.setLabelText ({});
    outputKnob.setLabelText ({});
    resized();

    const bool moduleColours = getCurrentThemePalette().moduleColourCards;
    inputKnob.setAccentColour (moduleColours ? juce::Colour (fizzetInputAccent) : juce::Colours::transparentBlack);
    outputKnob.setAccentColour (moduleColours ? juce::Colour (fizzetOutputAccent) : juce::Colours::transparentBlack);
    repaint();
}
