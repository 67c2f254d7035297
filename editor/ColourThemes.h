#pragma once

#include "editor/ThemePalette.h"

#include <juce_events/juce_events.h>
#include <vector>

/** The ten colour themes, the process-wide current theme and its persistence in
    "theme.settings", and the one theme change broadcaster.

    Every editor in the process shows the same theme: the index is read from the file
    on first use and from then on changed only by setCurrentTheme. Message thread only. */

constexpr int numThemes = 10;

namespace ThemeIndex
{
    constexpr int spotlightGold = 0, oceanBlue = 1, neonStage = 2, graphiteMono = 3, dinoJungle = 4,
                  tubeWarmth = 5, cat = 6, crimson = 7, fizzet = 8, midasNoir = 9;
}

const std::vector<ThemePalette>& getThemePalettes();
const ThemePalette& getThemePalette (int index);
juce::String getThemeName (int index);

/** The process-wide current index, read from "theme.settings" on first use. */
int& getCurrentThemeIndex();
int getThemeIndex();

/** Stores, saves and broadcasts a new theme; choosing the current theme does nothing. */
void setCurrentTheme (int index);

/** Writes "v2:<index>" to "theme.settings" (write failures leave the in-memory theme as set). */
void saveThemeIndex (int index);
juce::File getThemeSettingsFile();

/** The theme index that a "theme.settings" text stands for (0 for anything unusable).
    "v2:<n>" is the current format; a plain number is the older one, whose 8 and 9
    moved to 7 and 8 when a theme was retired. */
int parseThemeSettingsText (const juce::String& text);

/** Reads "theme.settings" now (the current index does this once, on first use). */
int readThemeIndexFromFile();

juce::ChangeBroadcaster& getThemeChangeBroadcaster();
void addThemeListener (juce::ChangeListener* listener);
void removeThemeListener (juce::ChangeListener* listener);

juce::Colour themeBackgroundColour();   // c0
juce::Colour themePanelColour();        // c1
juce::Colour themeAccentColour();       // c5
juce::Colour themeAlertColour();        // c8
juce::Colour themeTextColour();         // c10
juce::Colour themeDimTextColour();      // c11
juce::Colour themeMenuTextColour();     // c15
