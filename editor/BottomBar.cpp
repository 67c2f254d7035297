#include "editor/BottomBar.h"
#include "editor/ColourThemes.h"
#include "editor/ComponentProperties.h"
#include "editor/EditorFonts.h"
#include "editor/EditorPictures.h"
#include "editor/RightClickReset.h"
#include "engine/ParameterIDs.h"

namespace
{
constexpr int knobWidth = 56, gap = 6, meterSlot = 40, meterHeight = 10;
constexpr int muteWidth = 50, muteHeight = 22;

juce::Image logoPicture()
{
    static const auto raised = getLogoImage (ProceduralPictures::LogoStyle::raised3d);
    if (raised.isValid())
        return raised;
    static const auto silver = getLogoImage (ProceduralPictures::LogoStyle::silver);
    return silver;
}
} // namespace

BottomBar::BottomBar (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& parameters, LevelGetter inLevel,
                      LevelGetter outLevel, MidiLearnEngine& midi, HotkeyLearnEngine& hotkey)
    : midiLearn (&midi), hotkeyLearn (&hotkey), inputLevel (std::move (inLevel)), outputLevel (std::move (outLevel))
{
    logo.setImagePlacement (juce::RectanglePlacement::centred);

    inputKnob.slider.setRange (-12.0, 12.0);
    outputKnob.slider.setRange (-12.0, 12.0);
    addAndMakeVisible (inputKnob);
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputKnob);
    addAndMakeVisible (outputMeter);

    muteButton.setClickingTogglesState (true);
    muteButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffff0000));
    muteButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    muteButton.setTooltip ("Mute your voice only -- soundboard playback keeps going");
    addAndMakeVisible (muteButton);
    muteAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameters, ParameterIDs::globalVoiceMute, muteButton);
    setMacroParamIDs (muteButton, ParameterIDs::globalVoiceMute);
    muteReset = std::make_unique<RightClickReset> (muteButton, [this] { muteButton.setToggleState (false, juce::sendNotificationSync); }, midiLearn, hotkeyLearn, ParameterIDs::globalVoiceMute);

    logo.setImage (getLogoImage (ProceduralPictures::LogoStyle::silver),
                   juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    addAndMakeVisible (logo);

    inputAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, ParameterIDs::globalInputGainDb, inputKnob.slider);
    outputAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, ParameterIDs::globalOutputGainDb, outputKnob.slider);
    setMacroParamIDs (inputKnob.slider, ParameterIDs::globalInputGainDb);
    setMacroParamIDs (outputKnob.slider, ParameterIDs::globalOutputGainDb);

    inputHoverInfo = std::make_unique<HoverInfoAttachment> (inputKnob, hoverTarget, "Input gain -- trims level before any processing");
    outputHoverInfo = std::make_unique<HoverInfoAttachment> (outputKnob, hoverTarget, "Output gain -- trims level after the full chain");

    inputReset = std::make_unique<RightClickReset> (inputKnob.slider, [this] { inputKnob.slider.setValue (0.0, juce::sendNotificationAsync); });
    outputReset = std::make_unique<RightClickReset> (outputKnob.slider, [this] { outputKnob.slider.setValue (0.0, juce::sendNotificationAsync); });

    startTimer (timerIntervalMs);
    addThemeListener (this);
    changeListenerCallback (nullptr);
}

BottomBar::~BottomBar()
{
    removeThemeListener (this);
    stopTimer();
}

void BottomBar::timerCallback()
{
    if (inputLevel)
        inputMeter.setLevel (LevelMeter::levelForDecibels (inputLevel()));
    if (outputLevel)
        outputMeter.setLevel (LevelMeter::levelForDecibels (outputLevel()));
}

void BottomBar::resized()
{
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
