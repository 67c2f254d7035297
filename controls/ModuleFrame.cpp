/*
 * Lays out and paints a card around a panel it does not own. The constructor adds the optional
 * children its flags ask for, and resized() cuts the header from the right and then the body from
 * the top, storing the header well that paint() draws later. The divider is worked out from the
 * content's position, so it is right only after a layout. Layout and theme changes mark the
 * sticker layout as stale, and the next paint() in a sticker theme rebuilds it.
 */
#include "controls/ModuleFrame.h"
#include "look/ColourThemes.h"
#include "controls/ComponentProperties.h"
#include "look/Crimson3D.h"
#include "look/EditorPictures.h"
#include "look/ThemedPainters.h"

namespace
{
constexpr int outerMargin = 10;
constexpr int headerHeight = 56;
// The key is wider than its slot: 28 in 24 leaves an overhang of 2 on each side, taken up by the
// gap on the left and the outer margin on the right. Its centre at 26 is also the middle of the
// header well (7 + 38 / 2).
constexpr int powerSlotWidth = 24, powerKeySize = 28, powerKeyCentreY = 26, powerGap = 4;
constexpr int gainSlotWidth = 46;
constexpr int presetRowGapAbove = 6, presetRowHeight = 26, presetRowGapBelow = 25, arrowWidth = 26, arrowGap = 3;
constexpr int contentGap = 8;
constexpr int dividerAboveContentWithPresets = 14, dividerAboveContent = 5;
constexpr int badgeSize = 14;
} // namespace

// The power key, gain knob and preset controls are members in every frame, but they become
// children only when their flag is set. An owner can therefore touch them in any frame, though
// they show only where they were asked for.
ModuleFrame::ModuleFrame (const juce::String& title, const juce::String& subtitle, const juce::StringArray& presetNames,
                          juce::Component& contentPanel, HoverInfoTarget& hoverTarget, bool withPowerButton,
                          bool withGainKnob, bool withPresetSelector)
    : content (contentPanel),
      hasPowerButton (withPowerButton),
      hasGainKnob (withGainKnob),
      hasPresetSelector (withPresetSelector)
{
    titleLabel.setText (title, juce::dontSendNotification);
    subtitleLabel.setText (subtitle, juce::dontSendNotification);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (subtitleLabel);
    styleLabels();

    if (hasPresetSelector)
    {
        // Item IDs start at 1 because a combo box uses 0 for "nothing selected".
        presetBox.addItemList (presetNames, 1);
        presetBox.setSelectedId (1, juce::dontSendNotification);
        presetBox.setColour (juce::ComboBox::textColourId, getThemePalette (getThemeIndex()).menuText);
        addAndMakeVisible (presetBox);

        previousButton.setTooltip ("Previous preset");
        previousButton.onClick = [this] { stepPreset (-1); };
        addAndMakeVisible (previousButton);
        nextButton.setTooltip ("Next preset");
        nextButton.onClick = [this] { stepPreset (1); };
        addAndMakeVisible (nextButton);
    }

    if (hasPowerButton)
    {
        addAndMakeVisible (powerButton);
        powerHoverInfo = std::make_unique<HoverInfoAttachment> (powerButton, hoverTarget, "Bypass " + title);
    }

    if (hasGainKnob)
    {
        addAndMakeVisible (gainKnob);
        gainHoverInfo = std::make_unique<HoverInfoAttachment> (gainKnob, hoverTarget,
                                                               title + " gain -- post-effect trim, rarely needed");
    }

    addAndMakeVisible (content);
    // Comes last, so that a theme callback finds the children set up.
    addThemeListener (this);
}

// Stops listening before any member goes, so no theme change can reach a half-destroyed frame. The
// hover attachments go next, while the controls they were made for still exist.
ModuleFrame::~ModuleFrame()
{
    removeThemeListener (this);
    powerHoverInfo.reset();
    gainHoverInfo.reset();
}

// The colours are fixed for all themes, since the labels lie on the black well that is painted on
// light and dark cards alike.
void ModuleFrame::styleLabels()
{
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xfff6eeea));
    titleLabel.setFont (juce::Font (14.0f, juce::Font::bold));
    subtitleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffb9a9a9));
    subtitleLabel.setFont (juce::Font (11.0f, juce::Font::plain));
}

// With five presets, a step of -1 from index 0 gives (-1 + 5) % 5 = 4, the last one. With no
// selection, a step of 1 goes from -1 to 0, the first one. The ID is looked up from the index, so
// the IDs need not be consecutive.
void ModuleFrame::stepPreset (int step)
{
    const auto n = presetBox.getNumItems();
    if (n <= 0)
        return;
    // C++ takes the remainder towards zero; adding n once more makes it a true modulo.
    const auto index = ((presetBox.getSelectedItemIndex() + step) % n + n) % n;
    presetBox.setSelectedId (presetBox.getItemId (index), juce::sendNotificationAsync);
}

// A frame built without a gain knob ignores the call and keeps the flag at its initial true, so
// hasGain() has to be asked as well. The new layout gives the knob's 46 pixels to the labels and
// the well, or takes them back.
void ModuleFrame::setGainKnobVisible (bool shouldBeVisible)
{
    if (! hasGainKnob || shouldBeVisible == gainKnobVisible)
        return;
    gainKnobVisible = shouldBeVisible;
    gainKnob.setVisible (shouldBeVisible);
    resized();
}

void ModuleFrame::setCardColour (juce::Colour colour)
{
    cardColour = colour;
    repaint();
}

// The theme is looked up on each call, so a stored card colour takes effect or is ignored as the
// theme changes, without being set again.
bool ModuleFrame::isLightCard() const
{
    return getCurrentThemePalette().moduleColourCards && cardColour.getAlpha() != 0;
}

int ModuleFrame::getDividerY() const
{
    // Without presets the header ends at 10 + 56 = 66, the content starts at 74 and the divider
    // lies at 69. With presets the row ends at 98, the content starts at 131 and the divider lies
    // at 117.
    return content.getY() - (hasPresetSelector ? dividerAboveContentWithPresets : dividerAboveContent);
}

void ModuleFrame::resized()
{
    stickerLayoutDirty = true;
    markAsStaticText (titleLabel);
    markAsStaticText (subtitleLabel);

    auto area = getLocalBounds().reduced (outerMargin);   // never negative: empty below 20 x 20

    auto header = area.removeFromTop (headerHeight);
    if (hasPowerButton)
    {
        const auto slot = header.removeFromRight (powerSlotWidth);
        powerButton.setBounds (slot.getCentreX() - powerKeySize / 2, powerKeyCentreY - powerKeySize / 2, powerKeySize,
                               powerKeySize);
        header.removeFromRight (powerGap);
    }
    if (hasGainKnob && gainKnobVisible)
        gainKnob.setBounds (header.removeFromRight (gainSlotWidth));

    // What is left after the optional controls sets the width of the well and the labels. A frame
    // 300 wide with power key and gain knob leaves 280 - 24 - 4 - 46 = 206, so the well is 202
    // wide.
    const auto r = header.getWidth();
    headerWell = { 8, 7, r - 4, 38 };

    const auto labelWidth = juce::jmax (r - 8, 0);
    // In a very low frame the title takes the height first and the subtitle gets the rest, down to
    // nothing, so neither height goes negative.
    const auto titleHeight = juce::jmin (18, header.getHeight());
    const auto subtitleHeight = juce::jmin (14, header.getHeight() - titleHeight);
    titleLabel.setBounds (18, 10, labelWidth, titleHeight);
    subtitleLabel.setBounds (18, 10 + titleHeight, labelWidth, subtitleHeight);

    auto body = area;
    if (hasPresetSelector)
    {
        body.removeFromTop (presetRowGapAbove);
        // The arrows and their gaps come off both ends and the box gets the remainder: 280 - 2 *
        // (26 + 3) = 222 in a frame 300 wide.
        auto row = body.removeFromTop (presetRowHeight);
        previousButton.setBounds (row.removeFromLeft (arrowWidth));
        row.removeFromLeft (arrowGap);
        nextButton.setBounds (row.removeFromRight (arrowWidth));
        row.removeFromRight (arrowGap);
        presetBox.setBounds (row);
        body.removeFromTop (presetRowGapBelow);
    }
    body.removeFromTop (contentGap);
    content.setBounds (body);
}

void ModuleFrame::paint (juce::Graphics& g)
{
    const auto theme = getThemeIndex();
    const auto& palette = getThemePalette (theme);
    const bool stickers = palette.stickers != ThemeStickers::none;
    const auto w = (float) getWidth(), h = (float) getHeight();
    const bool lightCard = isLightCard();

    juce::Colour base = juce::Colours::transparentBlack;   // the painter takes the theme background
    if (palette.moduleColourCards)
        base = lightCard ? cardColour : juce::Colour (0xff303032);
    else if (stickers)
        base = stickerThemeTint();

    drawModuleCardBackground (g, { 0.0f, 0.0f, w, h }, 16.0f, base, lightCard);

    // The well has no width when 4 pixels or less are left beside the controls, and none before
    // the first layout.
    if (headerWell.getWidth() > 0 && headerWell.getHeight() > 0)
        Crimson3D::drawBlackWell (g, headerWell.toFloat(), 10.0f);

    drawCardDivider (g, 14.0f, w - 14.0f, (float) getDividerY(), lightCard);

    if (stickers && ! buildingStickerLayout)
    {
        if (stickerLayoutDirty)
        {
            // The placement renders a snapshot of this frame, which paints it again: the
            // flag keeps stickers (and a second layout) out of that snapshot.
            stickerLayoutDirty = false;
            buildingStickerLayout = true;
            // The number comes from the title alone, so each rebuild passes the same one. The
            // stale flag is cleared before this call, so a layout change during it would still be
            // noticed at the next paint.
            stickerLayout = computeStickerPlacements (*this, (juce::uint32) titleLabel.getText().hashCode());
            buildingStickerLayout = false;
        }
        drawThemeStickers (g, stickerLayout);
    }

    if (palette.stickers == ThemeStickers::cats)
    {
        const auto badge = getThemeBadgeImage (theme);
        if (badge.isValid())
        {
            // Measures with the font the look-and-feel gives the label, so that the badge lands 6
            // pixels past the drawn title. A title 60 wide puts it at 18 + 6 + 60 = 84.
            const auto titleFont = getLookAndFeel().getLabelFont (titleLabel);
            const auto x = titleLabel.getX() + 6 + (int) titleFont.getStringWidthFloat (titleLabel.getText());
            const auto y = titleLabel.getY() + titleLabel.getHeight() / 2 - badgeSize / 2;
            const juce::Rectangle<int> square (x, y, badgeSize, badgeSize);
            if (g.clipRegionIntersects (square))
            {
                // The last argument of drawImage makes the picture's alpha a mask filled with this
                // colour, so the badge takes the theme's accent whatever its own colours are.
                g.setColour (palette.accent);
                g.drawImage (badge, x, y, badgeSize, badgeSize, 0, 0, badge.getWidth(), badge.getHeight(), true);
            }
        }
    }
}

// The box stores its text colour, so it must be set again for the new theme. resized() is called
// directly because the bounds have not changed and JUCE would not call it.
void ModuleFrame::changeListenerCallback (juce::ChangeBroadcaster*)
{
    stickerLayoutDirty = true;
    styleLabels();
    presetBox.setColour (juce::ComboBox::textColourId, getThemePalette (getThemeIndex()).menuText);
    resized();
    repaint();
}
