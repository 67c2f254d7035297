#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label for help sentences in a small box. The text wraps at spaces; when the wrapped
    lines do not fit the box, the font shrinks in half-pixel steps down to a readable
    minimum. A word is never broken and the text never ends in "...". Only a text that
    does not fit even at the minimum falls back to JUCE's squeezed fitting. */
class HelpTextLabel : public juce::Label
{
public:
    static constexpr float minimumFontHeight = 9.0f;

    /** Lines of a text wrapped at spaces, and the font height they were measured at. */
    struct Layout
    {
        float fontHeight = 0.0f;
        juce::StringArray lines;
        bool fits = false;
    };

    /** The largest font height from the font's own down to minimumHeight (half-pixel
        steps) at which the text, wrapped at spaces, fits width x height. */
    static Layout layoutText (const juce::String& text, const juce::Font& font, float width, float height,
                              float minimumHeight = minimumFontHeight);

    /** The text area inside the label's border. */
    juce::Rectangle<float> getTextArea() const;

    void paint (juce::Graphics&) override;
};
