#pragma once

#include <juce_core/juce_core.h>

/** Where the per-user folders live on this platform.

    The application-data base is the user's application-data folder
    (~/.config on Linux); the documents folder is the default place for
    exported presets. Tests redirect the base to a temporary folder. */
class UserFolders
{
public:
    /** The user's application-data folder, or an empty File when none can be found
        (no home folder): writers must then refuse to write. */
    static juce::File getApplicationDataBase();

    /** The user's documents folder. */
    static juce::File getDocumentsFolder();

    /** Redirects getApplicationDataBase (tests). An empty File simulates a machine
        without a home folder; call clearApplicationDataBaseOverride to undo. */
    static void setApplicationDataBaseOverride (const juce::File& base);
    static void clearApplicationDataBaseOverride();

    /** The override in force: true with its base, or false when none is set. */
    static bool getApplicationDataBaseOverride (juce::File& base);
};
