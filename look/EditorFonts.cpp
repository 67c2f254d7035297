/*
 * Loads both embedded typefaces together on the first request and keeps them for the process, so
 * later fonts only set a height on a shared face.
 */
#include "look/EditorFonts.h"
#include "assets/EmbeddedData.h"

namespace
{
juce::Typeface::Ptr loadTypeface (const char* resourceName)
{
    const auto data = EmbeddedData::get (resourceName);
    if (data.data == nullptr || data.size == 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.data, data.size);
}

struct Typefaces
{
    juce::Typeface::Ptr medium = loadTypeface ("Manrope_Medium_ttf");
    juce::Typeface::Ptr bold = loadTypeface ("Manrope_Bold_ttf");
};

const Typefaces& typefaces()
{
    // A failed load is kept as null and not tried again, so later makeFont calls for that weight
    // take the fallback.
    static const Typefaces faces;
    return faces;
}
} // namespace

juce::Typeface::Ptr getEmbeddedTypeface (bool bold)
{
    return bold ? typefaces().bold : typefaces().medium;
}

juce::Font makeFont (float height, bool bold)
{
    if (auto face = getEmbeddedTypeface (bold))
        return juce::Font (face).withHeight (height);
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}
