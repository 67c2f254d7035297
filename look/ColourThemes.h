#pragma once

#include "look/ThemePalette.h"

#include <juce_events/juce_events.h>
#include <vector>

/** The ten colour themes, the process-wide current theme (kept in "theme.settings" by
    ThemeSettings), and the one theme change broadcaster.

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
/** The current theme's colours and traits. */
const ThemePalette& getCurrentThemePalette();

/** Stores, saves and broadcasts a new theme; choosing the current theme does nothing. */
void setCurrentTheme (int index);

juce::ChangeBroadcaster& getThemeChangeBroadcaster();
void addThemeListener (juce::ChangeListener* listener);
void removeThemeListener (juce::ChangeListener* listener);

juce::Colour themeBackgroundColour();   // background
juce::Colour themePanelColour();        // surface
juce::Colour themeAccentColour();       // accent
juce::Colour themeAlertColour();        // alert
juce::Colour themeTextColour();         // textPrimary
juce::Colour themeDimTextColour();      // textSecondary
juce::Colour themeMenuTextColour();     // menuText
