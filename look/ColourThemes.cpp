/*
 * Builds the table of colour themes once and keeps one current index into it for the whole
 * process. Each row goes through makePalette, which spreads sixteen colours over a ThemePalette
 * and adds the traits picked by the small helpers. Readers go from the index to the palette on
 * each call, so they follow a change by themselves. setCurrentTheme stores the new index, saves it
 * and then notifies the listeners, in that order.
 */
#include "look/ColourThemes.h"
#include "control/ThemeSettings.h"

namespace
{
/** The traits a theme has beyond its colours (see ThemePalette). */
struct ThemeTraits
{
    bool moduleColourCards = false, accentDetails = false, deepShades = false;
    ThemeStickers stickers = ThemeStickers::none;
};

// Like the two helpers below, starts from the defaults and sets only its own traits. makePalette
// takes a single ThemeTraits, so a theme with another mix needs a helper of its own.
ThemeTraits withStickers (ThemeStickers stickers)
{
    ThemeTraits t;
    t.stickers = stickers;
    return t;
}

ThemeTraits withModuleColourCards()
{
    ThemeTraits t;
    t.moduleColourCards = true;
    return t;
}

ThemeTraits withAccentDetailsAndDeepShades()
{
    ThemeTraits t;
    t.accentDetails = true;
    t.deepShades = true;
    return t;
}

/** A theme from its sixteen colours in the order of ThemePalette's members. */
ThemePalette makePalette (const char* name, std::initializer_list<juce::uint32> c, ThemeTraits traits = {})
{
    // Exactly sixteen values are required: the loop below reads that many whatever the list holds,
    // and this check runs in debug builds only.
    jassert (c.size() == 16);
    const auto* v = c.begin();
    ThemePalette p;
    p.name = name;
    // Position decides the meaning: the sixth value of Spotlight Gold, 0xffe3a548, lands in the
    // sixth slot and becomes its accent.
    juce::Colour* slots[] = { &p.background, &p.surface, &p.well, &p.outline, &p.scrollThumb, &p.accent, &p.accentDeep,
                              &p.active, &p.alert, &p.textStrong, &p.textPrimary, &p.textSecondary, &p.topBarText,
                              &p.textAlternate, &p.textOnActive, &p.menuText };
    for (size_t i = 0; i < 16; ++i)
        *slots[i] = juce::Colour (v[i]);
    p.moduleColourCards = traits.moduleColourCards;
    p.accentDetails = traits.accentDetails;
    p.deepShades = traits.deepShades;
    p.stickers = traits.stickers;
    return p;
}

// A row's position is its theme index, so the order must match ThemeIndex: Fizzet is the ninth row
// and has index 8. Moving a row would give a saved index another theme. A new row also needs
// numThemes raised, because setCurrentTheme clamps to that and not to the table size.
std::vector<ThemePalette> buildPalettes()
{
    // background, surface, well, outline, scrollThumb, accent, accentDeep, active,
    // alert, textStrong, textPrimary, textSecondary, topBarText, textAlternate, textOnActive, menuText
    return {
        makePalette ("Spotlight Gold", { 0xff30333c, 0xff30333c, 0xff252830, 0xff4a4e5a, 0xff666b79, 0xffe3a548, 0xffe3a548, 0xff4fc3a1,
                                         0xffd4533e, 0xffffffff, 0xffb8bcc4, 0xff7a7d85, 0xffffffff, 0xffb8bcc4, 0xffffffff, 0xffffffff }),
        makePalette ("Ocean Blue",     { 0xff1f3347, 0xff1f3347, 0xff182838, 0xff3a5470, 0xff56748f, 0xff4db3ff, 0xff4db3ff, 0xff43d39e,
                                         0xffff5e57, 0xffeaf6ff, 0xffa6b7c9, 0xff708699, 0xffeaf6ff, 0xffa6b7c9, 0xffffffff, 0xffeaf6ff }),
        makePalette ("Neon Stage",     { 0xff2c1d3a, 0xff2c1d3a, 0xff22162d, 0xff503566, 0xff6b4a85, 0xffff2ed1, 0xffff2ed1, 0xff39d08c,
                                         0xffff4b5c, 0xffffffff, 0xffc7b2d9, 0xff8d7a9d, 0xffffffff, 0xffc7b2d9, 0xffffffff, 0xffffffff }),
        makePalette ("Graphite Mono",  { 0xff303032, 0xff303032, 0xff262628, 0xff4a4a4e, 0xff67676b, 0xffd0d0d0, 0xffd0d0d0, 0xff4cc38e,
                                         0xffff5252, 0xfff0f0f0, 0xffb5b5b5, 0xff767676, 0xfff0f0f0, 0xffb5b5b5, 0xffffffff, 0xfff0f0f0 }),
        makePalette ("Dino Jungle",    { 0xff27402f, 0xff27402f, 0xff1e3225, 0xff3d5c47, 0xff5a7d65, 0xff9be65b, 0xff9be65b, 0xff5dd67e,
                                         0xffff684d, 0xffeef8ea, 0xffb9cfb8, 0xff7e9a82, 0xffeef8ea, 0xffb9cfb8, 0xffffffff, 0xffeef8ea },
                                       withStickers (ThemeStickers::dinosaurs)),
        makePalette ("Tube Warmth",    { 0xff3b2f24, 0xff3b2f24, 0xff2e241b, 0xff5c4a37, 0xff7a6249, 0xffffb064, 0xffffb064, 0xff56d19a,
                                         0xffff6a57, 0xfff5f1eb, 0xffc7bdae, 0xff8a7f6e, 0xfff5f1eb, 0xffc7bdae, 0xffffffff, 0xfff5f1eb }),
        makePalette ("Cat",            { 0xff3a281e, 0xff3a281e, 0xff2c1e16, 0xff5a4132, 0xff7a5a45, 0xfff39c12, 0xfff39c12, 0xfff39c12,
                                         0xffd4453e, 0xfff7ead9, 0xffcfbfa8, 0xff9c8b75, 0xfff7ead9, 0xffcfbfa8, 0xffffffff, 0xfff7ead9 },
                                       withStickers (ThemeStickers::cats)),
        makePalette ("Crimson",        { 0xff8b1c2d, 0xff8b1c2d, 0xff6e1423, 0xffa83a4b, 0xffc05a69, 0xffff5468, 0xffc93a4c, 0xff3be26d,
                                         0xfff9af11, 0xffffffff, 0xfff6e3e6, 0xffe4b4bb, 0xffffffff, 0xfff6c9d1, 0xffffffff, 0xffffffff }),
        makePalette ("Fizzet",         { 0xff3b3c42, 0xff3b3c42, 0xff2e2f34, 0xff55565d, 0xff6f7078, 0xffa7e00b, 0xffa7e00b, 0xffee1489,
                                         0xffff3b30, 0xffffffff, 0xffc0c0c0, 0xff808080, 0xffffffff, 0xffc0c0c0, 0xffffffff, 0xffffffff },
                                       withModuleColourCards()),
        makePalette ("Midas Noir",     { 0xff131316, 0xff131316, 0xff09090b, 0xff2a2a2f, 0xff4d4531, 0xffe0b04a, 0xff9c7a2c, 0xffe0b04a,
                                         0xffe5533f, 0xfff6eedb, 0xffcdc2a6, 0xff8c8470, 0xfff6eedb, 0xffcdc2a6, 0xfff6eedb, 0xfff6eedb },
                                       withAccentDetailsAndDeepShades()),
    };
}
} // namespace

const std::vector<ThemePalette>& getThemePalettes()
{
    // Built on the first call and not changed afterwards, so references into it stay valid until
    // the process shuts down.
    static const std::vector<ThemePalette> palettes = buildPalettes();
    return palettes;
}

// With ten rows, -1 gives row 0 and 12 gives row 9.
const ThemePalette& getThemePalette (int index)
{
    const auto& all = getThemePalettes();
    // Indices come from the reader or the themes menu; keep a stray one from reading
    // past the table all the same.
    return all[(size_t) juce::jlimit (0, (int) all.size() - 1, index)];
}

juce::String getThemeName (int index) { return getThemePalette (index).name; }

int& getCurrentThemeIndex()
{
    // The setting is read once, when this line first runs. The caller gets the variable itself, so
    // writing through the reference changes the theme without saving or notifying.
    static int index = ThemeSettings::read (numThemes);
    return index;
}

int getThemeIndex() { return getCurrentThemeIndex(); }

const ThemePalette& getCurrentThemePalette() { return getThemePalette (getThemeIndex()); }

juce::ChangeBroadcaster& getThemeChangeBroadcaster()
{
    static juce::ChangeBroadcaster broadcaster;
    return broadcaster;
}

void setCurrentTheme (int index)
{
    // Clamped before the comparison, so a stray 12 counts as 9 and does nothing when 9 is already
    // current.
    index = juce::jlimit (0, numThemes - 1, index);
    auto& current = getCurrentThemeIndex();
    if (index == current)
        return;
    // Must come before the broadcast, so that listeners asking for the palette get the new one.
    current = index;
    // A failed write keeps the theme for this session; the next start shows the old one.
    ThemeSettings::save (index);
    // JUCE delivers this later from the message loop and may merge quick changes into one
    // callback, so listeners should read the current theme and not count changes.
    getThemeChangeBroadcaster().sendChangeMessage();
}

// The broadcaster keeps plain pointers: a listener must be removed before it is destroyed.
void addThemeListener (juce::ChangeListener* listener) { getThemeChangeBroadcaster().addChangeListener (listener); }
void removeThemeListener (juce::ChangeListener* listener) { getThemeChangeBroadcaster().removeChangeListener (listener); }

// These return copies looked up at the time of the call; code that stores one must fetch it again
// after a theme change.
juce::Colour themeBackgroundColour() { return getThemePalette (getThemeIndex()).background; }
juce::Colour themePanelColour()      { return getThemePalette (getThemeIndex()).surface; }
juce::Colour themeAccentColour()     { return getThemePalette (getThemeIndex()).accent; }
juce::Colour themeAlertColour()      { return getThemePalette (getThemeIndex()).alert; }
juce::Colour themeTextColour()       { return getThemePalette (getThemeIndex()).textPrimary; }
juce::Colour themeDimTextColour()    { return getThemePalette (getThemeIndex()).textSecondary; }
juce::Colour themeMenuTextColour()   { return getThemePalette (getThemeIndex()).menuText; }
