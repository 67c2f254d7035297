/*
 * Draws a label's text at the largest font height that lets it wrap whole inside the box. Each
 * paint lays the text out afresh from the current size and font, so nothing is cached that a
 * resize or a new text could leave stale. The layout is a separate static step that needs no
 * label.
 */
#include "controls/HelpTextLabel.h"

namespace
{
// Fills each line with as many words as fit. A word wider than the box still gets a line of its
// own, and linesFit() then rejects that font height.
juce::StringArray wrapAtSpaces (const juce::StringArray& words, const juce::Font& font, float width)
{
    juce::StringArray lines;
    juce::String line;
    for (const auto& word : words)
    {
        const auto longer = line.isEmpty() ? word : line + " " + word;
        if (line.isEmpty() || font.getStringWidthFloat (longer) <= width)
        {
            line = longer;
        }
        else
        {
            lines.add (line);
            line = word;
        }
    }
    if (line.isNotEmpty())
        lines.add (line);
    return lines;
}

bool linesFit (const juce::StringArray& lines, const juce::Font& font, float width, float height)
{
    if ((float) lines.size() * font.getHeight() > height)
        return false;
    // Needed despite the wrapping, because a single long word can exceed the width.
    for (const auto& line : lines)
        if (font.getStringWidthFloat (line) > width)
            return false;
    return true;
}
} // namespace

HelpTextLabel::Layout HelpTextLabel::layoutText (const juce::String& text, const juce::Font& font, float width,
                                                 float height, float minimumHeight)
{
    // Line breaks in the text count as plain gaps between words, so the wrapping alone decides
    // where lines end.
    const auto words = juce::StringArray::fromTokens (text, " \t\r\n", {});
    Layout layout;
    // A 12 px font is tried at 12, 11.5 and so on down to 9, seven heights in all. The small
    // tolerance keeps the minimum itself among them. If none fits, the result holds the last
    // height tried, with fits still false.
    for (auto h = font.getHeight(); h >= minimumHeight - 0.001f; h -= 0.5f)
    {
        const auto sized = font.withHeight (h);
        layout.fontHeight = h;
        layout.lines = wrapAtSpaces (words, sized, width);
        layout.fits = linesFit (layout.lines, sized, width, height);
        if (layout.fits)
            break;
    }
    return layout;
}

juce::Rectangle<float> HelpTextLabel::getTextArea() const
{
    return getBorderSize().subtractedFrom (getLocalBounds()).toFloat();
}

void HelpTextLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
    if (isBeingEdited())
        return;

    const auto area = getTextArea();
    const auto layout = layoutText (getText(), getFont(), area.getWidth(), area.getHeight());
    const auto font = getFont().withHeight (layout.fontHeight);
    g.setFont (font);
    g.setColour (findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));

    const auto justification = getJustificationType();
    if (! layout.fits)
    {
        // An area 30 high with a 9 px font allows three lines; a very low box still gets one.
        const auto lines = juce::jmax (1, (int) (area.getHeight() / font.getHeight()));
        g.drawFittedText (getText(), area.toNearestInt(), justification, lines, 1.0f);
        return;
    }

    const auto lineHeight = font.getHeight();
    // The block is as wide as the area, so this places it vertically only; the horizontal
    // justification is applied to each line below.
    const auto block = justification.appliedToRectangle (
        juce::Rectangle<float> (area.getWidth(), lineHeight * (float) layout.lines.size()), area);
    const auto horizontal = juce::Justification (justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);
    // No ellipsis is asked for, as these lines were measured to fit.
    for (int i = 0; i < layout.lines.size(); ++i)
        g.drawText (layout.lines[i], block.withY (block.getY() + lineHeight * (float) i).withHeight (lineHeight),
                    horizontal, false);
}
