/*
 * Paints the editor's buttons, combo boxes, labels, sliders, knobs, alert windows and call-out
 * boxes in the current theme. Colour takes two paths: applyThemeColours copies the palette into
 * JUCE colour ids, which JUCE's own painting and findColour read, while several draw methods read
 * the palette directly at each paint. After a theme change applyThemeColours must therefore run
 * again, or the two disagree. For linear sliders JUCE insets the travel by getSliderThumbRadius
 * and then calls drawLinearSlider, so both must size the handle alike. Buttons are split as well:
 * drawButtonBackground runs before drawButtonText.
 */
#include "look/VorlanLookAndFeel.h"
#include "look/ColourThemes.h"
#include "look/LookProperties.h"
#include "look/CardSurface.h"
#include "look/Crimson3D.h"
#include "look/EditorFonts.h"
#include "look/EditorPictures.h"
#include "look/ThemedPainters.h"

#include <cmath>

namespace
{
using juce::Slider;

// Looked up on each call, so a paint sees the theme chosen at that moment. Callers here hold the
// reference only until they return.
const ThemePalette& palette() { return getThemePalette (getThemeIndex()); }

// Used only to pick which side of the slider the fallback thumb radius is measured on. Which
// styles get a moulded cap is decided by isCapStyle, whose list is shorter.
bool isHorizontalStyle (Slider::SliderStyle s)
{
    return s == Slider::LinearHorizontal || s == Slider::LinearBar || s == Slider::TwoValueHorizontal
        || s == Slider::ThreeValueHorizontal;
}

bool isCapStyle (Slider::SliderStyle s) { return s == Slider::LinearHorizontal || s == Slider::TwoValueHorizontal; }
bool isTwoValue (Slider::SliderStyle s) { return s == Slider::TwoValueHorizontal || s == Slider::TwoValueVertical; }

// In colour-card themes white wins even over a colour set on the slider. Elsewhere a colour set on
// the slider itself beats the theme's accent; isColourSpecified asks the component alone, so a
// colour held by the look and feel does not count.
juce::Colour sliderFill (const Slider& slider)
{
    if (hasModuleColourCards())
        return juce::Colours::white;
    if (slider.isColourSpecified (Slider::rotarySliderFillColourId))
        return slider.findColour (Slider::rotarySliderFillColourId);
    return palette().accent;
}

// Proportion of value 0 in a range that crosses it (the zero point of bipolar fills).
float zeroProportion (const Slider& s)
{
    // A range of -6 to 18 gives 6 / 24 = 0.25. The test on hi and lo keeps an empty range from
    // dividing by zero.
    const auto lo = s.getMinimum(), hi = s.getMaximum();
    return hi > lo ? (float) ((0.0 - lo) / (hi - lo)) : 0.5f;
}

// Strict at both ends: a range of 0 to 1 is not bipolar and fills from its minimum. A true result
// also guarantees that zeroProportion has a range wider than zero and lands between 0 and 1.
bool isBipolar (const Slider& s) { return s.getMinimum() < 0.0 && s.getMaximum() > 0.0; }

float proportionOf (const Slider& s, double v)
{
    const auto lo = s.getMinimum(), hi = s.getMaximum();
    return hi > lo ? (float) ((v - lo) / (hi - lo)) : 0.0f;
}

// e is the dimming factor of the slider, 1 when enabled and 0.5 when not, so the grip line's alpha
// is 0.92 or 0.46.
juce::Colour gripColour (float e)
{
    return (hasAccentDetails() ? palette().accent : juce::Colours::white).withAlpha (0.92f * e);
}

// The lit part of a track: a soft wide stroke and the line itself.
void drawTrackFill (juce::Graphics& g, juce::Colour fill, float e, bool vertical, float centre, float from, float to)
{
    // The ends arrive in either order, because a bipolar value can lie on either side of the zero
    // point and vertical positions shrink as the value grows.
    const auto a = juce::jmin (from, to), b = juce::jmax (from, to);
    // A fill of half a pixel or less is left out, as when a bipolar slider stands at zero.
    if (b - a <= 0.5f)
        return;
    // The 7 px stroke goes down first at low alpha, so that the 4 px line stays crisp on top and
    // only 1.5 px of glow shows on either side.
    g.setColour (fill.withAlpha (0.3f * e));
    g.fillRoundedRectangle (vertical ? juce::Rectangle<float> (centre - 3.5f, a, 7.0f, b - a)
                                     : juce::Rectangle<float> (a, centre - 3.5f, b - a, 7.0f), 4.0f);
    g.setColour (fill.withAlpha (0.95f * e));
    g.fillRoundedRectangle (vertical ? juce::Rectangle<float> (centre - 2.0f, a, 4.0f, b - a)
                                     : juce::Rectangle<float> (a, centre - 2.0f, b - a, 4.0f), 2.0f);
}

// Half the handle's length along its travel, rounded up so that the handle does not stick out past
// the inset. The size limits of 18 and 12 px are the same as in linearFormFor. If they drifted
// apart, the travel would be inset for one kind of handle while another was drawn.
int thumbRadius (const Slider& slider, int fallback)
{
    const auto style = slider.getSliderStyle();
    if (style == Slider::LinearVertical && slider.getWidth() >= 18)
        return (int) std::ceil (VorlanLookAndFeel::faderHandleSize ((float) slider.getWidth()).getHeight() * 0.5f);
    if (isCapStyle (style) && slider.getHeight() >= 12)
        return (int) std::ceil (VorlanLookAndFeel::horizontalCapSize ((float) slider.getHeight()).getWidth() * 0.5f);
    return fallback;
}
} // namespace

VorlanLookAndFeel::VorlanLookAndFeel()
    : juce::LookAndFeel_V4 (juce::LookAndFeel_V4::getDarkColourScheme())
{
    // JUCE's dark scheme fills the colour ids first, and the theme is laid over it; ids that
    // applyThemeColours does not name keep the dark scheme's values.
    applyThemeColours();
}

// Can run again at any theme change, since each call overwrites the same ids. Storing a colour
// repaints nothing by itself, and a colour set directly on a component still wins over the one
// stored here.
void VorlanLookAndFeel::applyThemeColours()
{
    const auto& p = palette();
    // Each channel is divided by 1.15 and cut to a whole number, so 100 becomes 86; alpha is kept.
    // Menus and tooltips take this darker shade of the background.
    const auto darkened = juce::Colour ((juce::uint8) (p.background.getRed() / 1.15f), (juce::uint8) (p.background.getGreen() / 1.15f),
                                        (juce::uint8) (p.background.getBlue() / 1.15f), p.background.getAlpha());
    setColour (juce::ResizableWindow::backgroundColourId, p.background);
    setColour (Slider::thumbColourId, p.accent);
    setColour (Slider::trackColourId, p.accent);
    setColour (Slider::backgroundColourId, p.well);
    setColour (juce::TextButton::buttonColourId, p.surface);
    setColour (juce::TextButton::buttonOnColourId, p.active);
    setColour (juce::TextButton::textColourOffId, p.textPrimary);
    setColour (juce::TextButton::textColourOnId, p.textOnActive);
    setColour (juce::ComboBox::backgroundColourId, p.surface);
    setColour (juce::ComboBox::outlineColourId, p.outline);
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    setColour (juce::Label::textColourId, p.textPrimary);
    setColour (juce::PopupMenu::backgroundColourId, darkened);
    setColour (juce::PopupMenu::textColourId, p.menuText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p.accent.withAlpha (0.25f));

    // What the popups and dialogs show, which the editor's own pages never do: menus,
    // alert windows and their text fields, the file chooser's lists and boxes, the text of
    // a slider's value box, scroll bars and tooltips. (The outline of a value box and the
    // toggle buttons keep JUCE's colours: the editor's pages draw them already.)
    setColour (juce::PopupMenu::headerTextColourId, p.textSecondary);
    setColour (juce::PopupMenu::highlightedTextColourId, p.textStrong);
    setColour (juce::ComboBox::buttonColourId, p.outline);
    setColour (juce::ComboBox::focusedOutlineColourId, p.accent);
    setColour (juce::AlertWindow::backgroundColourId, p.surface);
    setColour (juce::AlertWindow::textColourId, p.textStrong);
    setColour (juce::AlertWindow::outlineColourId, p.outline);
    setColour (juce::TextEditor::backgroundColourId, p.well);
    setColour (juce::TextEditor::textColourId, p.textStrong);
    setColour (juce::TextEditor::highlightColourId, p.accent.withAlpha (0.35f));
    setColour (juce::TextEditor::highlightedTextColourId, p.textStrong);
    setColour (juce::TextEditor::outlineColourId, p.outline);
    setColour (juce::TextEditor::focusedOutlineColourId, p.accent);
    setColour (juce::CaretComponent::caretColourId, p.accent);
    setColour (juce::Label::textWhenEditingColourId, p.textStrong);
    setColour (juce::Slider::textBoxTextColourId, p.textPrimary);
    setColour (juce::Slider::textBoxHighlightColourId, p.accent.withAlpha (0.35f));
    setColour (juce::ListBox::backgroundColourId, p.well);
    setColour (juce::ListBox::outlineColourId, p.outline);
    setColour (juce::ListBox::textColourId, p.textPrimary);
    setColour (juce::ScrollBar::thumbColourId, p.scrollThumb);
    setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, p.accent.withAlpha (0.35f));
    setColour (juce::DirectoryContentsDisplayComponent::textColourId, p.textPrimary);
    setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, p.textStrong);
    setColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId, p.well);
    setColour (juce::FileBrowserComponent::currentPathBoxTextColourId, p.textPrimary);
    setColour (juce::FileBrowserComponent::currentPathBoxArrowColourId, p.accent);
    setColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId, p.well);
    setColour (juce::FileBrowserComponent::filenameBoxTextColourId, p.textStrong);
    setColour (juce::FileChooserDialogBox::titleTextColourId, p.textStrong);
    setColour (juce::DocumentWindow::textColourId, p.textStrong);
    setColour (juce::TooltipWindow::backgroundColourId, darkened);
    setColour (juce::TooltipWindow::textColourId, p.textPrimary);
    setColour (juce::TooltipWindow::outlineColourId, p.outline);
    setColour (juce::ProgressBar::backgroundColourId, p.well);
    setColour (juce::ProgressBar::foregroundColourId, p.accent);
}

//==============================================================================
juce::Rectangle<float> VorlanLookAndFeel::alertIconArea()
{
    // Left of the text, which starts 30 px down and one column in, with room all round.
    return { 20.0f, 26.0f, 40.0f, 40.0f };
}

// The text area that JUCE passes in is ignored: icon and text go to fixed places. The icon spans x
// 20 to 60 and the text starts 1 px after alertIconColumnWidth, so a change to one has to respect
// the other.
void VorlanLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                      juce::TextLayout& textLayout)
{
    const auto& p = palette();
    const auto bounds = alert.getLocalBounds().toFloat();
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRect (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (bounds, 2.0f);

    const auto type = alert.getAlertType();
    const bool hasIcon = type != juce::MessageBoxIconType::NoIcon;
    if (hasIcon)
    {
        const auto icon = alertIconArea();
        juce::Path shape;
        juce::String sign;
        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            shape.addTriangle (icon.getCentreX(), icon.getY(), icon.getRight(), icon.getBottom(), icon.getX(), icon.getBottom());
            shape = shape.createPathWithRoundedCorners (4.0f);
            g.setColour (p.alert);
            sign = "!";
        }
        else
        {
            shape.addEllipse (icon);
            g.setColour (p.accent);
            // Every type with an icon other than a warning gets the disc, and of those only
            // InfoIcon shows an "i".
            sign = type == juce::MessageBoxIconType::InfoIcon ? "i" : "?";
        }
        g.fillPath (shape);
        // Taking the window's own background colour makes the sign look cut out of the shape, so
        // the shape has to be filled before this.
        g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
        g.setFont (makeFont (icon.getHeight() * 0.62f, true));
        // The sign sits low in a triangle, whose middle is below its centre.
        const auto signArea = type == juce::MessageBoxIconType::WarningIcon ? icon.withTrimmedTop (icon.getHeight() * 0.3f)
                                                                            : icon;
        // In the triangle, 0.3 * 40 = 12 px come off the top, so the sign is centred between y 38
        // and 66. Its font height, 0.62 * 40 = 24.8 px, still fits in the 28 px that are left.
        g.drawText (sign, signArea, juce::Justification::centred, false);
    }

    // Where JUCE's own window puts the text: the title 30 px down, one column in when
    // there is an icon (the layout is centred in the full width when there is none).
    const auto bodyLeft = hasIcon ? (float) alertIconColumnWidth : 0.0f;
    const juce::Rectangle<float> text (1.0f + bodyLeft, 30.0f, bounds.getWidth() - 2.0f,
                                       bounds.getHeight() - (float) getAlertWindowButtonHeight() - 20.0f);
    textLayout.draw (g, text);
}

// AlertWindow measures and wraps its text with the title and message fonts before drawAlertBox
// receives the finished layout, so changing a size here also changes how large the window becomes.
juce::Font VorlanLookAndFeel::getAlertWindowTitleFont() { return makeFont (18.0f, true); }
juce::Font VorlanLookAndFeel::getAlertWindowMessageFont() { return makeFont (15.0f, false); }
juce::Font VorlanLookAndFeel::getAlertWindowFont() { return makeFont (14.0f, false); }
juce::Font VorlanLookAndFeel::getPopupMenuFont() { return makeFont (15.0f, false); }

void VorlanLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                  juce::Image& cachedImage)
{
    // The blurred shadow is costly, so it is rendered once into the image the box keeps and reused
    // until that image is null again. The body below is filled at each paint and so follows a
    // theme change at once.
    if (cachedImage.isNull())
    {
        cachedImage = { juce::Image::ARGB, box.getWidth(), box.getHeight(), true };
        juce::Graphics g2 (cachedImage);
        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 0, 2 }).drawForPath (g2, path);
    }
    // drawImageAt uses the opacity of the current colour, so an opaque one is set first; a
    // translucent leftover would fade the shadow.
    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedImage, 0, 0);

    const auto& p = palette();
    g.setColour (p.surface);
    g.fillPath (path);
    g.setColour (p.outline);
    g.strokePath (path, juce::PathStrokeType (1.5f));
}

// Everything scales from r, a fifth of the shorter side. For a side of 40, r is 8: the ring's
// stroke covers radii 4 to 8 and the teeth 6.8 to 11.6, so each tooth overlaps the ring and no gap
// opens between them.
void VorlanLookAndFeel::drawGearSymbol (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto r = juce::jmin (area.getWidth(), area.getHeight()) * 0.2f;
    // A side under 5 px is too small for a readable gear and draws nothing.
    if (r < 1.0f)
        return;
    const auto c = area.getCentre();
    g.setColour (colour);
    juce::Path ring;
    ring.addEllipse (c.x - r * 0.75f, c.y - r * 0.75f, r * 1.5f, r * 1.5f);
    g.strokePath (ring, juce::PathStrokeType (r * 0.5f));
    juce::Path teeth;
    for (int i = 0; i < 8; ++i)
    {
        juce::Path tooth;
        tooth.addRoundedRectangle (-r * 0.26f, -r * 1.45f, r * 0.52f, r * 0.6f, r * 0.12f);
        // The tooth is built pointing up from the origin, turned by a multiple of 45 degrees and
        // only then moved to the centre. The other order would swing the teeth around the
        // component's corner.
        teeth.addPath (tooth, juce::AffineTransform::rotation ((float) i * juce::MathConstants<float>::pi / 4.0f).translated (c));
    }
    g.fillPath (teeth);
}

//==============================================================================
void VorlanLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool down)
{
    const juce::Graphics::ScopedSaveState state (g);   // the text is drawn after, untransformed
    const auto text = button.getButtonText();
    auto w = (float) button.getWidth(), h = (float) button.getHeight();
    // A button without this property yields an empty var, which reads as false, so ordinary
    // buttons need not set it.
    if ((bool) button.getProperties()[LookProperties::sunkKey()])
    {
        // A sunk key sits in a dark well cut into the surface around it: the well fills the
        // key's bounds and the key itself is drawn 2 px inside.
        Crimson3D::drawBlackWell (g, { 0.0f, 0.0f, w, h }, juce::jmin (10.0f, h * 0.5f));
        g.addTransform (juce::AffineTransform::translation (2.0f, 2.0f));
        // A sunk 40 x 24 key is drawn as 36 x 20. w and h are replaced here, so that all the
        // drawing below fits the smaller key without knowing about the well.
        w = juce::jmax (0.0f, w - 4.0f);
        h = juce::jmax (0.0f, h - 4.0f);
    }
    // Arrow keys are recognised by their label. drawButtonText leaves out the same two labels, so
    // both tests have to change together, or the character would be drawn over the chevron.
    if (text == "<" || text == ">")
    {
        Crimson3D::drawPowerKey (g, { -4.0f, -4.0f, w + 8.0f, h + 8.0f }, button.getToggleState(), down, highlighted, false);

        const auto cx = w * 0.5f, cy = h * 0.5f + (down ? 1.0f : 0.0f);
        // Sized from the key within limits: at 24 x 24, hw is 4.08 and hh is 6.72, while at 40 x
        // 40 both stop at their upper limits, 5 and 8.
        const auto hw = juce::jlimit (3.0f, 5.0f, w * 0.17f), hh = juce::jlimit (5.0f, 8.0f, h * 0.28f);
        // The sign mirrors the chevron: with 1 the path starts and ends on the right and its tip
        // is on the left, which gives "<".
        const auto dir = text == "<" ? 1.0f : -1.0f;
        juce::Path chevron;
        chevron.startNewSubPath (cx + dir * hw * 0.5f, cy - hh);
        chevron.lineTo (cx - dir * hw * 0.5f, cy);
        chevron.lineTo (cx + dir * hw * 0.5f, cy + hh);
        g.setColour (juce::Colour (CardText::light).withAlpha ((juce::uint8) (highlighted ? 255 : 224)));
        g.strokePath (chevron, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }
    // The body takes 3 px off each side and needs 8 px to remain, so a sunk key under 18 px either
    // way shows only its well.
    drawThemedButtonBody (g, { 0.0f, 0.0f, w, h }, button.getToggleState(), down, highlighted);
}

juce::Font VorlanLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Grows with the button up to 14 px: a height of 24 gives 10.08, and the limit is reached at
    // about 33 px.
    return makeFont (juce::jmin ((float) buttonHeight * 0.42f, 14.0f), true);
}

void VorlanLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto text = button.getButtonText();
    // The chevron is already there, drawn by drawButtonBackground.
    if (text == "<" || text == ">")
        return;
    if (text == juce::String::charToString ((juce::juce_wchar) 0x2699))
    {
        // The embedded typeface has no gear sign: the settings key draws it as a shape.
        auto colour = hasModuleColourCards() ? juce::Colour (isOnLightCard (button) ? CardText::dark : CardText::light)
                                      : button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                                   : juce::TextButton::textColourOffId);
        if (! button.isEnabled())
            colour = colour.withMultipliedAlpha (0.5f);
        // While the button is down, 1 px comes off the top of the area, which lowers the gear's
        // centre by half a pixel.
        drawGearSymbol (g, button.getLocalBounds().toFloat().withTrimmedTop (down ? 1.0f : 0.0f), colour);
        return;
    }
    // Without colour cards the text colours stored by applyThemeColours, or set on the button, are
    // right as they are. JUCE's painter asks getTextButtonFont as well, so the lettering is the
    // same on both paths.
    if (! hasModuleColourCards())
    {
        LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
        return;
    }
    auto colour = juce::Colour (isOnLightCard (button) ? CardText::dark : CardText::light);
    if (! button.isEnabled())   // false too when a parent is disabled
        colour = colour.withMultipliedAlpha (0.5f);
    g.setColour (colour);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    // Leaves 6 px free at the sides and 2 px above and below; jmax keeps a tiny button from
    // passing a negative size.
    g.drawFittedText (text, 6, 2, juce::jmax (0, button.getWidth() - 12), juce::jmax (0, button.getHeight() - 4),
                      juce::Justification::centred, 1);
}

//==============================================================================
void VorlanLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                      int buttonW, int buttonH, juce::ComboBox&)
{
    // Together the two steps take off 5 px: a box 100 px wide gets a well from 2.5 to 97.5, an
    // equal margin on both sides. The inner jmax covers a width of zero.
    const auto w = (float) juce::jmax (0, juce::jmax (0, width - 1) - 4);
    const auto h = (float) juce::jmax (0, juce::jmax (0, height - 1) - 4);
    Crimson3D::drawBlackWell (g, { 2.5f, 2.5f, w, h }, 8.0f);

    const auto cx = (float) (buttonX + buttonW / 2), cy = (float) (buttonY + buttonH / 2);
    juce::Path arrow;
    arrow.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);
    // Read from the palette, so setting ComboBox::arrowColourId has no effect on this arrow.
    g.setColour (palette().accent);
    g.fillPath (arrow);
}

//==============================================================================
void VorlanLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    auto* parent = label.getParentComponent();
    const bool parentIsCardOrCombo = parent != nullptr
        && (dynamic_cast<juce::ComboBox*> (parent) != nullptr || dynamic_cast<CardSurface*> (parent) != nullptr);
    // JUCE keeps three cases: a label not on a light card, one being edited, whose text the editor
    // shows instead, and one whose direct parent is a combo box or the card itself. What remains
    // are labels nested deeper in a light card, and these get dark text whatever their
    // textColourId says.
    if (! isOnLightCard (label) || label.isBeingEdited() || parentIsCardOrCombo)
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    const auto font = getLabelFont (label);
    g.setColour (juce::Colour (CardText::dark).withAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    // As many lines as fit, but at least one: an area 40 px high with a 15 px font allows 2. Text
    // that is still too long is squeezed down to the label's minimum horizontal scale.
    g.drawFittedText (label.getText(), area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());
}

juce::Font VorlanLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto font = label.getFont();
    // Labels marked as static text swap to the typeface of makeFont but keep their height and
    // weight. Others, including labels without the property, keep the font they were given. JUCE's
    // own drawLabel asks here too, so both paths of drawLabel agree.
    if ((bool) label.getProperties()[LookProperties::staticText()])
        return makeFont (font.getHeight(), font.isBold());
    return font;
}

//==============================================================================
juce::Rectangle<float> VorlanLookAndFeel::horizontalCapSize (float sliderHeight)
{
    using namespace SliderPictureSizes;
    // Full size is half of the size constants. A lower slider shrinks width and height by the same
    // factor, so the cap keeps its proportions, and a higher one does not enlarge it.
    const auto capScale = juce::jmin (1.0f, sliderHeight / ((float) capHeight * 0.5f));
    return { (float) capWidth * 0.5f * capScale, (float) capHeight * 0.5f * capScale };
}

juce::Rectangle<float> VorlanLookAndFeel::faderHandleSize (float sliderWidth)
{
    using namespace SliderPictureSizes;
    // The handle reaches full size, half of handleWidth, once the slider is 2 px wider than that;
    // below this it shrinks in proportion.
    const auto handleScale = juce::jmin (1.0f, sliderWidth / ((float) handleWidth * 0.5f + 2.0f));
    const auto w = (float) handleWidth * 0.5f * handleScale;
    // The height follows the width but stops at 12 px: a width of 30 gives 13.8, while 20 would
    // give 9.2 and gets 12. Only the position is left at zero, for the caller to centre.
    return { w, juce::jmax (12.0f, w * 0.46f) };
}

VorlanLookAndFeel::LinearForm VorlanLookAndFeel::linearFormFor (const Slider& slider, Slider::SliderStyle style)
{
    // Both the style being drawn and the slider's own must match. thumbRadius knows only the
    // slider's own style, and its radius has to belong to the handle drawn here.
    if (style == Slider::LinearVertical && slider.getSliderStyle() == Slider::LinearVertical && slider.getWidth() >= 18)
        return LinearForm::verticalFader;
    if (isCapStyle (style) && isCapStyle (slider.getSliderStyle()) && slider.getHeight() >= 12)
        return LinearForm::horizontalCap;
    return LinearForm::flat;
}

int VorlanLookAndFeel::getSliderThumbRadius (Slider& slider)
{
    // Half the slider's thickness, at most 12: a horizontal slider 16 px high gives 8, and from 24
    // px up it stays at 12. It counts only where thumbRadius finds no moulded handle.
    const auto fallback = isHorizontalStyle (slider.getSliderStyle()) ? juce::jmin (12, slider.getHeight() / 2)
                                                                      : juce::jmin (12, slider.getWidth() / 2);
    return thumbRadius (slider, fallback);
}

void VorlanLookAndFeel::drawLinearSlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float sliderPos,
                                          float minSliderPos, float maxSliderPos, Slider::SliderStyle style, Slider& slider)
{
    const auto x = (float) xi, y = (float) yi, width = (float) wi, height = (float) hi;
    const auto fill = sliderFill (slider);
    const auto e = slider.isEnabled() ? 1.0f : 0.5f;
    // In the two moulded forms the tests in thumbRadius hold as well, so r is half the handle
    // there, the same amount by which JUCE has shortened the travel.
    const auto r = (float) thumbRadius (slider, 7);
    const auto& p = palette();

    switch (linearFormFor (slider, style))
    {
        case LinearForm::verticalFader:
        {
            const auto cx = x + width * 0.5f;
            const auto slot = juce::jmin (8.0f, width - 4.0f);
            // y and height describe the travel of the handle's centre. Adding r at both ends
            // brings the slot back to the ends of the handle's reach.
            drawSliderSlot (g, { cx - slot * 0.5f, y - r, slot, height + 2.0f * r });
            // The zero point of a bipolar range: where value 0 sits (the minimum is at the bottom).
            const auto end = isBipolar (slider) ? y + (1.0f - zeroProportion (slider)) * height : y + height + r;
            // For -6 to 18 over a height of 100, end is y + 75; a value of 18 fills upwards from
            // there, and -6 downwards. The fill goes on before the handle, which then hides where
            // it stops.
            drawTrackFill (g, fill, e, true, cx, sliderPos, end);

            const auto handle = faderHandleSize ((float) slider.getWidth()).withCentre ({ cx, sliderPos });
            Crimson3D::drawBlackRaised (g, handle, juce::jmin (handle.getHeight() * 0.4f, 6.0f), 0.6f, true);
            g.setColour (gripColour (e));
            g.drawLine (handle.getX() + handle.getWidth() * 0.22f, sliderPos, handle.getX() + handle.getWidth() * 0.78f, sliderPos, 1.6f);
            break;
        }
        case LinearForm::horizontalCap:
        {
            const auto cy = y + height * 0.5f;
            const auto slot = juce::jmin (8.0f, height - 2.0f);
            drawSliderSlot (g, { x - r, cy - slot * 0.5f, width + 2.0f * r, slot });
            // With two thumbs the fill lies between them and the zero point plays no part. With
            // one it runs to the thumb from value 0, or from the slot's left end when the range
            // does not cross zero.
            if (isTwoValue (style))
                drawTrackFill (g, fill, e, false, cy, x + proportionOf (slider, slider.getMinValue()) * width,
                               x + proportionOf (slider, slider.getMaxValue()) * width);
            else
                drawTrackFill (g, fill, e, false, cy, sliderPos, isBipolar (slider) ? x + zeroProportion (slider) * width : x - r);

            const auto cap = horizontalCapSize ((float) slider.getHeight());
            const auto drawThumb = [&] (float tx)
            {
                const auto thumb = cap.withCentre ({ tx, cy });
                Crimson3D::drawBlackRaised (g, thumb, juce::jmin (thumb.getHeight() * 0.4f, 5.0f), 0.5f, true);
                g.setColour (gripColour (e));
                g.drawLine (tx, thumb.getY() + thumb.getHeight() * 0.24f, tx, thumb.getY() + thumb.getHeight() * 0.76f, 1.6f);
            };
            if (isTwoValue (style))
            {
                // sliderPos marks no thumb in this style; the two positions JUCE passes for
                // minimum and maximum do.
                drawThumb (minSliderPos);
                drawThumb (maxSliderPos);
            }
            else
            {
                drawThumb (sliderPos);
            }
            break;
        }
        case LinearForm::flat:
        {
            const bool vertical = style == Slider::LinearVertical;
            const auto track = vertical ? juce::Rectangle<float> (4.0f, height).withCentre ({ x + width * 0.5f, y + height * 0.5f })
                                        : juce::Rectangle<float> (width, 4.0f).withCentre ({ x + width * 0.5f, y + height * 0.5f });
            g.setColour (p.well);
            g.fillRoundedRectangle (track, 2.0f);
            g.setColour (p.outline);
            g.drawRoundedRectangle (track, 2.0f, 1.0f);

            const auto circle = [&] (juce::Point<float> c)
            {
                const auto dot = juce::Rectangle<float> (12.0f, 12.0f).withCentre (c);
                g.setColour (fill);
                g.fillEllipse (dot);
                // A thin ring in the background colour separates the dot from a track fill of the
                // same colour.
                g.setColour (p.background);
                g.drawEllipse (dot, 1.0f);
            };
            const auto along = [&] (float pos) { return vertical ? juce::Point<float> (track.getCentreX(), pos)
                                                                 : juce::Point<float> (pos, track.getCentreY()); };
            const auto span = [&] (float a, float b, juce::Colour c)
            {
                // Sorted because a value below the zero point puts the end before the start, which
                // would give a negative length.
                const auto lo = juce::jmin (a, b), hi = juce::jmax (a, b);
                g.setColour (c);
                g.fillRoundedRectangle (vertical ? juce::Rectangle<float> (track.getX(), lo, track.getWidth(), hi - lo)
                                                 : juce::Rectangle<float> (lo, track.getY(), hi - lo, track.getHeight()), 2.0f);
            };

            if (isTwoValue (style) || style == Slider::ThreeValueHorizontal || style == Slider::ThreeValueVertical)
            {
                // The thumbs sit on the track inset by 6 at each end (minimum at the bottom when vertical).
                const auto place = [&] (double v)
                {
                    const auto t = proportionOf (slider, v);
                    return vertical ? track.getBottom() - 6.0f - t * (track.getHeight() - 12.0f)
                                    : track.getX() + 6.0f + t * (track.getWidth() - 12.0f);
                };
                const auto a = place (slider.getMinValue()), b = place (slider.getMaxValue());
                span (a, b, fill.withAlpha ((juce::uint8) 153));
                circle (along (a));
                circle (along (b));
            }
            else
            {
                // A bipolar range of -6 to 18 on a width of 120 starts at x + 30. Other ranges
                // start at the minimum's end of the track, which is the bottom when vertical.
                const auto start = isBipolar (slider)
                    ? (vertical ? y + (1.0f - zeroProportion (slider)) * height : x + zeroProportion (slider) * width)
                    : (vertical ? track.getBottom() : track.getX());
                span (start, sliderPos, fill.withAlpha (0.75f));
                circle (along (sliderPos));
            }
            break;
        }
    }
}

//==============================================================================
int VorlanLookAndFeel::rotaryDotCount (float k) { return k <= 13.0f ? 19 : (k <= 20.0f ? 25 : 31); }

// Everything is laid out from the radius k. At 60 x 60 without padding, R is 27 and k is 25: the
// face is 37.5 px across, the dots sit 23.25 px from the centre, and the pointer runs from 7.5 to
// 16.5 px, inside the face.
void VorlanLookAndFeel::drawRotarySlider (juce::Graphics& g, int xi, int yi, int width, int height, float sliderPos,
                                          float startAngle, float endAngle, Slider& slider)
{
    // The padding comes off the bottom only, so the knob is centred in the space above it: 60 x 72
    // with a padding of 12 gives the same knob as 60 x 60.
    const auto pad = (int) slider.getProperties().getWithDefault (LookProperties::knobBottomPad(), 0);
    const auto h = juce::jmax (0, height - pad);
    const auto w6 = (float) juce::jmax (0, width - 6), h6 = (float) juce::jmax (0, h - 6);
    const auto R = juce::jmin (w6, h6) * 0.5f;
    const auto cx = (float) xi + 3.0f + w6 * 0.5f, cy = (float) yi + 3.0f + h6 * 0.5f;
    const auto a = startAngle + sliderPos * (endAngle - startAngle);
    // Angles run clockwise from straight up, as JUCE's rotary angles do: angle 0 gives (cx, cy -
    // d), and a quarter turn gives (cx + d, cy).
    const auto at = [cx, cy] (float angle, float d) { return juce::Point<float> (cx + d * std::sin (angle), cy - d * std::cos (angle)); };
    const auto fill = sliderFill (slider);
    const auto& p = palette();
    const bool accentDetails = hasAccentDetails();
    const auto k = R - 2.0f;

    // With 3 px of margin and 2 more off the radius, this takes in knobs whose shorter side is 18
    // px or less. They get a plain disc, or none at the smallest sizes, and a line with a dot at
    // its tip in place of the dot ring.
    if (k <= 4.0f)
    {
        if (k > 2.0f)
        {
            const auto body = juce::Rectangle<float> (2.0f * k, 2.0f * k).withCentre ({ cx, cy });
            g.setColour (p.surface);
            g.fillEllipse (body);
            g.setColour (p.outline);
            g.drawEllipse (body, 1.0f);
        }
        const auto tip = at (a, 0.72f * k);
        g.setColour (fill);
        g.drawLine ({ { cx, cy }, tip }, 2.0f);
        g.setColour (fill.withAlpha ((juce::uint8) 64));
        g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (tip));
        g.setColour (fill);
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (tip));
        return;
    }

    const auto face = juce::Rectangle<float> (1.5f * k, 1.5f * k).withCentre ({ cx, cy });
    // Goes first, so that the face covers the part of the shadow beneath it.
    drawDropShadow (g, ShapeFillers::ellipseFill (face), juce::jmax (2.0f, 0.13f * k), juce::jmax (3.0f, 0.22f * k), 1.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2d31), face.getTopLeft(), juce::Colour (0xff0d0d0f),
                                             face.getBottomRight(), false));
    g.fillEllipse (face);

    // The inset is a little over half the stroke width, 0.75 or 0.5 px, which keeps the rim inside
    // the face's edge.
    const auto rim = face.reduced (accentDetails ? 0.8f : 0.7f);
    if (accentDetails)
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff3d27c), face.getTopLeft(), p.accent.withAlpha (0.3f),
                                                 face.getBottomRight(), false));
    else
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.26f), face.getTopLeft(),
                                                 juce::Colours::white.withAlpha (0.02f), face.getBottomRight(), false));
    g.drawEllipse (rim, accentDetails ? 1.5f : 1.0f);

    const auto n = rotaryDotCount (k);
    const auto dotSize = 2.0f * juce::jlimit (0.7f, 1.4f, 0.045f * k);
    for (int i = 0; i < n; ++i)
    {
        const auto angle = startAngle + (endAngle - startAngle) * (float) i / (float) (n - 1);
        // The 0.001 keeps the dot exactly under the pointer lit despite rounding: at half travel
        // with 31 dots, dots 0 to 15 light up. The second test leaves the first dot dark when the
        // knob is at its minimum, where its angle would otherwise match.
        const bool lit = angle <= a + 0.001f && a - startAngle > 0.01f;
        if (lit)
            g.setColour (accentDetails ? p.accent.withAlpha (0.98f) : juce::Colour (CardText::light).withAlpha (0.95f));
        else
            g.setColour (accentDetails ? p.accent.withAlpha (0.22f) : juce::Colours::white.withAlpha (0.3f));
        g.fillEllipse (juce::Rectangle<float> (dotSize, dotSize).withCentre (at (angle, 0.93f * k)));
    }

    const auto t = juce::jmax (1.6f, 0.075f * k);
    const juce::Line<float> pointer (at (a, 0.3f * k), at (a, 0.66f * k));
    // The wide translucent stroke has to precede the bright line, or it would tint it. At k = 25,
    // t is 1.875 and the glow is 4.875 px wide.
    g.setColour ((accentDetails ? p.accent : fill).withAlpha ((juce::uint8) 71));
    g.drawLine (pointer, 2.6f * t);
    g.setColour (accentDetails ? juce::Colour (0xfff3d27c) : juce::Colours::white);
    g.drawLine (pointer, t);
}
