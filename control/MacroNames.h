#pragma once

#include <juce_core/juce_core.h>

/** The twelve user-chosen macro names, kept in "macroNames.json" in the application-data
    folder. The file is shared by every editor in every process, so nothing is cached:
    each read goes to disk and each change rewrites the whole file, under the file's lock,
    from what is on disk then (SafeFile: complete before it replaces the old file; a file
    that cannot be used is set aside, never overwritten). Message thread only. */
class MacroNames
{
public:
    static constexpr int numNames = 12;

    /** "Macro 1" .. "Macro 12" for 0..11. */
    static juce::String defaultName (int index);

    /** The file of the names (an empty File when there is no application-data folder). */
    static juce::File file();

    /** Exactly twelve names: the stored ones, with the default for every missing, empty or
        unreadable entry. */
    static juce::StringArray load();

    /** Entry index of load(); empty for an index outside 0..11. */
    static juce::String get (int index);

    /** Stores the name of one macro (the default name when the name is empty) and rewrites
        the file with all twelve names. Returns false when the file could not be written; the
        file then keeps its previous content. An index outside 0..11 changes nothing and
        returns false. */
    static bool set (int index, const juce::String& name);
};
