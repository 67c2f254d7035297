#pragma once

#include <juce_core/juce_core.h>

/** The twelve user-chosen macro names, kept in "macroNames.json" in the application-data
    folder. The file is shared by every editor in every process, so nothing is cached:
    each read goes to disk and each change rewrites the whole file from what is on disk. */

/** "Macro 1" .. "Macro 12" for 0..11. */
juce::String defaultMacroName (int index);

/** The file of the names (an empty File when there is no application-data folder). */
juce::File macroNamesFile();

/** Exactly twelve names: the stored ones, with the default for every missing, empty or
    unreadable entry. */
juce::StringArray loadMacroNames();

/** Entry index of loadMacroNames(); empty for an index outside 0..11. */
juce::String getMacroName (int index);

/** Stores the name of one macro (the default name when the name is empty) and rewrites
    the file with all twelve names. Returns false when the file could not be written; the
    file then keeps its previous content. An index outside 0..11 changes nothing and
    returns false. */
bool setMacroName (int index, const juce::String& name);
