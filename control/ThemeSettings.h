#pragma once

#include <juce_core/juce_core.h>

/** Where the editor's colour theme is kept: "theme.settings" in the application-data
    folder, the text "v2:<index>". Written and read by the application-data folder's rules
    (AppDataFolder, SafeFile: complete before it replaces the old file; bytes that are no
    text are set aside). Message thread only. */
class ThemeSettings
{
public:
    /** The file (an empty File when there is no application-data folder). */
    static juce::File file();

    /** The theme index a "theme.settings" text stands for, 0 for anything unusable.
        "v2:<n>" is the current format (n below numThemes); a plain number is the older
        one, whose 8 and 9 moved to 7 and 8 when a theme was retired. */
    static int parse (const juce::String& text, int numThemes);

    /** Reads the file now: 0 when it is missing or unusable. */
    static int read (int numThemes);

    /** Writes "v2:<index>". False when the file could not be written (it then keeps what it held). */
    static bool save (int index);
};
