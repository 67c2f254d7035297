#include "EditorTestSupport.h"
#include "control/AppDataFolder.h"
#include "controls/HelpTextLabel.h"
#include "controls/HoverInfoAttachment.h"
#include "editor/VorlanAudioProcessorEditor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** Width of one line as JUCE lays its glyphs out. */
float glyphWidth (const juce::Font& font, const juce::String& line)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, line, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getRight();
}

juce::String singleSpaced (const juce::String& text)
{
    return juce::StringArray::fromTokens (text, " \t\r\n", {}).joinIntoString (" ");
}
} // namespace

TEST (HelpTextLabel, EveryHelpTextOfTheEditorFitsTheTopBarAtWordBoundaries)
{
    auto processor = vt::makeProcessor (vt::Wrapper::standalone);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    auto& label = dynamic_cast<VorlanAudioProcessorEditor&> (*editor).getMainView().getTopBar().hoverLabel;
    const auto area = label.getTextArea();
    ASSERT_GT (area.getWidth(), 100.0f);

    juce::StringArray texts;
    for (const auto* attachment : HoverInfoAttachment::getLiveAttachments())
        texts.addIfNotAlreadyThere (attachment->getText());
    ASSERT_TRUE (texts.contains ("Bypass Character"));
    ASSERT_TRUE (std::any_of (texts.begin(), texts.end(), [] (const juce::String& t) { return t.startsWith ("Gate / AI"); }));

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        const auto layout = HelpTextLabel::layoutText (text, label.getFont(), area.getWidth(), area.getHeight());
        EXPECT_TRUE (layout.fits);
        EXPECT_GE (layout.fontHeight, HelpTextLabel::minimumFontHeight);
        EXPECT_LE (layout.fontHeight, label.getFont().getHeight());

        // Every word is there, whole and in order; the lines fit by JUCE's own measure.
        EXPECT_EQ (layout.lines.joinIntoString (" "), singleSpaced (text));
        const auto font = label.getFont().withHeight (layout.fontHeight);
        EXPECT_LE ((float) layout.lines.size() * font.getHeight(), area.getHeight());
        for (const auto& line : layout.lines)
            EXPECT_LE (glyphWidth (font, line), area.getWidth()) << line;
    }
}

TEST (HelpTextLabel, WrapsFirstShrinksOnlyWhenNeededAndNeverBelowTheMinimum)
{
    const juce::Font font (12.0f);
    const auto wordWidth = font.getStringWidthFloat ("word");

    // Two words that fit side by side stay on one line at full size.
    auto layout = HelpTextLabel::layoutText ("word word", font, wordWidth * 2.5f, 40.0f);
    EXPECT_TRUE (layout.fits);
    EXPECT_EQ (layout.fontHeight, 12.0f);
    EXPECT_EQ (layout.lines, juce::StringArray ("word word"));

    // Too narrow for both: wrapped onto two lines, still at full size.
    layout = HelpTextLabel::layoutText ("word word", font, wordWidth * 1.5f, 40.0f);
    EXPECT_EQ (layout.fontHeight, 12.0f);
    EXPECT_EQ (layout.lines, juce::StringArray ("word", "word"));

    // Two lines do not fit 20 px of height: the font shrinks until one line holds both.
    layout = HelpTextLabel::layoutText ("word word", font, wordWidth * 1.8f, 20.0f);
    EXPECT_TRUE (layout.fits);
    EXPECT_LT (layout.fontHeight, 12.0f);
    EXPECT_EQ (layout.lines, juce::StringArray ("word word"));

    // A word wider than the box even at the minimum is never split.
    layout = HelpTextLabel::layoutText ("extraordinarily", font, 20.0f, 100.0f);
    EXPECT_FALSE (layout.fits);
    EXPECT_EQ (layout.fontHeight, HelpTextLabel::minimumFontHeight);
    EXPECT_EQ (layout.lines, juce::StringArray ("extraordinarily"));
}

TEST (HelpTextLabel, DrawsInsideItsTextArea)
{
    HelpTextLabel label;
    label.setFont (juce::Font (12.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centred);
    label.setSize (164, 56);
    label.setText ("Gate / AI -- top: a threshold gate that cuts noise between phrases; bottom: AI Denoise. "
                   "AI needs a 48kHz sample rate",
                   juce::dontSendNotification);

    const auto image = et::render (164, 56, [&] (juce::Graphics& g) { label.paintEntireComponent (g, false); },
                                   juce::Colours::black);
    const auto drawn = et::drawnBounds (image, juce::Colours::black);
    ASSERT_FALSE (drawn.isEmpty());
    EXPECT_TRUE (label.getTextArea().expanded (1.0f).contains (drawn.toFloat())) << drawn.toString();
    // Several lines, spread over most of the height.
    EXPECT_GT (drawn.getHeight(), 30);
}
