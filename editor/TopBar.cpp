/*
 * Lays out the bar's keys and keeps the tempo box and the tempo parameter in step in both
 * directions. A typed value, a tap or a right-click reset changes the box with notification, which
 * runs writeBpmParameter; a change from outside arrives through the parameter attachment and sets
 * the box silently, so nothing is written back. A timer copies the update checker's flag into the
 * dot and tooltip of the settings key, and a theme change recolours the hover text and repaints
 * the bar.
 */
#include "editor/TopBar.h"
#include "look/ColourThemes.h"
#include "controls/ComponentProperties.h"
#include "controls/RightClickReset.h"
#include "engine/AudioMath.h"
#include "engine/ParameterIDs.h"
#include "processor/VorlanAudioProcessor.h"

const juce::String TopBar::settingsTooltip { "Settings -- app preferences (General, About)" };
const juce::String TopBar::updateTooltip { "Settings -- an update is available, see About" };

namespace
{
constexpr int keyHeight = 40;
constexpr int dotSize = 8;
constexpr int hoverLabelInset = 10;
} // namespace

TopBar::TopBar (juce::AudioProcessorValueTreeState& tree, VorlanAudioProcessor& p)
    : parameters (tree), processor (p)
{
    previousPresetButton.setTooltip ("Previous master preset");
    nextPresetButton.setTooltip ("Next master preset");
    presetNameButton.setTooltip ("Browse master presets");
    favouriteButton.setTooltip ("Favorite/unfavorite the currently selected preset");
    savePresetButton.setTooltip ("Save current settings as a new master preset");
    deletePresetButton.setTooltip ("Delete this user preset");
    for (auto* key : { &previousPresetButton, &presetNameButton, &nextPresetButton, &favouriteButton, &savePresetButton,
                       &deletePresetButton })
        addAndMakeVisible (key);
    // Stays hidden until the code that works the preset keys shows it; resized() reserves its
    // space in the row either way.
    deletePresetButton.setVisible (false);

    settingsButton.setTooltip (settingsTooltip);
    settingsButton.onClick = [this] {
        if (onSettingsClicked)
            onSettingsClicked();
    };
    addAndMakeVisible (settingsButton);

    themesButton.setTooltip ("Choose a visual skin -- cosmetic only, doesn't affect audio or presets");
    themesButton.onClick = [this] { showThemesMenu(); };
    addAndMakeVisible (themesButton);

    bpmBox.setLabel ("BPM");
    bpmBox.setRange (minBpm, maxBpm, 1.0);
    addAndMakeVisible (bpmBox);
    setMacroParamIDs (bpmBox, ParameterIDs::atmosphereBpm);
    bpmParameter = parameters.getParameter (ParameterIDs::atmosphereBpm);
    jassert (bpmParameter != nullptr);
    // The parameter holds a 0..1 value, so it is converted to BPM first. The box is filled before
    // its change handler is set, so opening the bar cannot write to the parameter.
    if (bpmParameter != nullptr)
        bpmBox.setValue (juce::jlimit (minBpm, maxBpm, (double) bpmParameter->convertFrom0to1 (bpmParameter->getValue())), false);
    bpmBox.onValueChange = [this] { writeBpmParameter(); };
    // Outside changes (a preset, a macro, MIDI) move the box without writing back.
    if (bpmParameter != nullptr)
        bpmFollower = std::make_unique<juce::ParameterAttachment> (*bpmParameter, [this] (float) { followBpmParameter(); });

    tapButton.setTooltip ("Tap in rhythm to set the BPM");
    tapButton.onClick = [this] { tapTempoNow(); };
    addAndMakeVisible (tapButton);
    addAndMakeVisible (instrumentButton);
    addAndMakeVisible (stageButton);

    hoverLabel.setFont (juce::Font (12.0f, juce::Font::plain));
    hoverLabel.setColour (juce::Label::textColourId, getThemePalette (getThemeIndex()).topBarText);
    hoverLabel.setJustificationType (juce::Justification::centred);
    addChildComponent (hoverLabel);

    addThemeListener (this);

    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (bpmBox, *this, "BPM -- tempo used to convert Delay's Rate into real time"));
    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (tapButton, *this, "Tap in rhythm (a few times) to set the BPM"));
    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (themesButton, *this, themesButton.getTooltip()));
    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (settingsButton, *this, settingsTooltip));
    // The reset notifies, so it takes the same path as a typed value and reaches the parameter
    // too.
    rightClickResets.push_back (std::make_unique<RightClickReset> (bpmBox, [this] { bpmBox.setValue (juce::jlimit (minBpm, maxBpm, defaultBpm), true); }));

    startTimer (timerIntervalMs);
}

TopBar::~TopBar()
{
    removeThemeListener (this);
    stopTimer();
    // The follower calls back into this bar, and the reset and hover helpers were given its
    // controls, so all of them are dropped while the controls still exist.
    bpmFollower.reset();
    rightClickResets.clear();
    hoverInfos.clear();
}

void TopBar::showHoverInfo (const juce::String& text)
{
    hoverLabel.setText (text, juce::dontSendNotification);
    hoverLabel.setVisible (true);
}

void TopBar::clearHoverInfo()
{
    hoverLabel.setVisible (false);
}

juce::PopupMenu TopBar::buildThemesMenu()
{
    juce::PopupMenu menu;
    const auto current = getThemeIndex();
    // Item ids start at 1 because JUCE reports a dismissed menu as 0: theme 0 is item 1, and
    // applyThemesMenuResult subtracts the 1 again.
    for (int i = 0; i < numThemes; ++i)
        menu.addItem (i + 1, getThemeName (i), true, i == current);
    return menu;
}

void TopBar::showThemesMenu()
{
    // The handler captures nothing, so an answer that comes after the bar has been deleted still
    // touches no dead object.
    buildThemesMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&themesButton),
                                     [] (int result) { applyThemesMenuResult (result); });
}

void TopBar::applyThemesMenuResult (int result)
{
    if (result < 1 || result > numThemes || result - 1 == getThemeIndex())
        return;
    setCurrentTheme (result - 1);
}

void TopBar::writeBpmParameter()
{
    if (bpmParameter == nullptr)
        return;
    // The value is snapped in plain BPM before it is normalised, so the host is given a value that
    // lies on one of the parameter's own steps.
    const auto& range = bpmParameter->getNormalisableRange();
    const auto plain = range.snapToLegalValue ((float) bpmBox.getValue());
    bpmParameter->setValueNotifyingHost (range.convertTo0to1 (plain));
}

void TopBar::tapTempoNow()
{
    const auto bpm = tapTempo.tap();
    // The first tap of a measurement returns -1 and leaves the tempo alone. The negated comparison
    // turns away NaN as well.
    if (! (bpm > 0.0))
        return;
    // Taps 200 ms apart measure 300 BPM and are limited to 240 here. Setting the box with
    // notification is what carries the tempo on to the parameter.
    bpmBox.setValue (juce::jlimit (minBpm, maxBpm, bpm), true);
}

void TopBar::followBpmParameter()
{
    // Reached only through bpmFollower, which exists only when the parameter does, so there is no
    // null check here.
    const auto& range = bpmParameter->getNormalisableRange();
    const auto plain = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, bpmParameter->getValue())));
    // An edit made in the box comes back here through the attachment; when the values already
    // agree, the box is not set again.
    if (! AudioMath::approximatelyEqual (plain, (float) bpmBox.getValue()))
        bpmBox.setValue (juce::jlimit (minBpm, maxBpm, (double) plain), false);
}

void TopBar::timerCallback()
{
    const bool available = processor.getUpdateChecker().updateAvailable.load();
    // Only a change of the flag touches the tooltip and repaints, so the other ticks cost one
    // atomic read.
    if (available != updateDotShown)
    {
        updateDotShown = available;
        settingsButton.setTooltip (available ? updateTooltip : settingsTooltip);
        repaint();
    }
}

juce::Rectangle<int> TopBar::getUpdateDotBounds() const
{
    const auto key = settingsButton.getBounds();
    // The dot fills the 8 pixel gap that resized() leaves to the right of the settings key and is
    // centred on the key's height: 16 pixels below the top of a 40 pixel key. It has to stay
    // outside the key, since child components are drawn over what this bar paints.
    return { key.getRight(), key.getY() + (key.getHeight() - dotSize) / 2, dotSize, dotSize };
}

void TopBar::paint (juce::Graphics& g)
{
    if (! updateDotShown)
        return;
    g.setColour (getThemePalette (getThemeIndex()).accent);
    g.fillEllipse (getUpdateDotBounds().toFloat());
}

void TopBar::resized()
{
    // Every button of the bar except presetNameButton gets this property. Setting it again on a
    // later resize leaves the same value in place.
    for (auto* key : { &settingsButton, &themesButton, &previousPresetButton, &nextPresetButton, &favouriteButton,
                       &savePresetButton, &deletePresetButton, &tapButton, &stageButton, &instrumentButton })
        key->getProperties().set (ComponentProperties::sunkKey(), true);

    const auto w = getWidth(), h = getHeight();
    // Each removeFrom call cuts its piece off the row, so the order of the calls is the order on
    // screen and the calls between the keys are the gaps.
    juce::Rectangle<int> row (0, (h - keyHeight) / 2, w, keyHeight);

    // Rectangle::removeFrom* never takes more than is left, so a narrow bar squeezes the last pieces.
    settingsButton.setBounds (row.removeFromLeft (38));
    row.removeFromLeft (8);
    themesButton.setBounds (row.removeFromLeft (90));
    row.removeFromLeft (8);
    previousPresetButton.setBounds (row.removeFromLeft (28));
    row.removeFromLeft (4);
    presetNameButton.setBounds (row.removeFromLeft (188));
    row.removeFromLeft (4);
    nextPresetButton.setBounds (row.removeFromLeft (28));
    row.removeFromLeft (8);
    savePresetButton.setBounds (row.removeFromLeft (42));
    row.removeFromLeft (8);
    deletePresetButton.setBounds (row.removeFromLeft (90));
    row.removeFromLeft (8);
    favouriteButton.setBounds (row.removeFromLeft (94));

    // These are taken from the right edge inwards, so from left to right they read tempo box, tap,
    // instrument, stage.
    stageButton.setBounds (row.removeFromRight (106));
    row.removeFromRight (8);
    instrumentButton.setBounds (row.removeFromRight (106));
    row.removeFromRight (8);
    tapButton.setBounds (row.removeFromRight (48));
    row.removeFromRight (4);
    bpmBox.setBounds (row.removeFromRight (66));

    // The hover text gets what both sides leave over. In a bar 1200 wide the left keys and gaps
    // use 646 and the right ones 346, which leaves 208, or 188 after the insets. The jmax keeps a
    // narrow bar from giving a negative width.
    hoverLabel.setBounds (row.getX() + hoverLabelInset, 0, juce::jmax (0, row.getWidth() - 2 * hoverLabelInset), h);
}

void TopBar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The label stores its colour, so it must be given the new one; the dot needs only the
    // repaint, because paint() looks up the accent each time.
    hoverLabel.setColour (juce::Label::textColourId, getThemePalette (getThemeIndex()).topBarText);
    repaint();
}
