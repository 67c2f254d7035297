#include "control/ThemeSettings.h"
#include "control/AppDataFolder.h"

#include <cstdlib>

namespace
{
// The C library's decimal conversion: leading blanks skipped, digits read up to the
// first non-digit, no digits give 0. Values beyond its range are clamped, so that they
// fall outside every valid index instead of wrapping into one.
long long decimalPrefix (const juce::String& text)
{
    return std::strtoll (text.toRawUTF8(), nullptr, 10);
}
} // namespace

juce::File ThemeSettings::file() { return AppDataFolder::getFile ("theme.settings"); }

int ThemeSettings::parse (const juce::String& rawText, int numThemes)
{
    const auto text = rawText.trim();
    if (text.startsWith ("v2:"))
    {
        const auto v = decimalPrefix (text.fromFirstOccurrenceOf ("v2:", false, false));
        return (v >= 0 && v < numThemes) ? (int) v : 0;
    }

    const auto v = decimalPrefix (text);
    if (v < 0 || v == 7 || v > 9)
        return 0;
    if (v == 8) return 7;
    if (v == 9) return 8;
    return (int) v;
}

int ThemeSettings::read (int numThemes)
{
    const auto settings = file();
    if (! AppDataFolder::isReadable (settings))
        return 0;
    return parse (AppDataFolder::readText (settings), numThemes);
}

bool ThemeSettings::save (int index)
{
    return AppDataFolder::writeText (file(), "v2:" + juce::String (index));
}
