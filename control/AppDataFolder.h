#pragma once

#include "control/SafeFile.h"

#include <juce_core/juce_core.h>

/** The per-user application-data folder ("Vorlan Audio/VORLAN") and the rules
    every file in it follows.

    Location: base -> "Vorlan Audio" -> "VORLAN" -> file name; locating never
    creates anything. Writing: the parent folders are created, then the whole
    text replaces the file through a temporary file (SafeFile: complete, checked and
    flushed before it replaces the old file; "\r\n" line ends). Reading: a missing
    path or a folder in place of the file reads as empty; a JSON file that cannot be
    used is set aside, never overwritten (SafeFile). */
class AppDataFolder
{
public:
    /** The folder itself, or an empty File when there is no base folder. */
    static juce::File getFolder();

    /** The named file inside the folder, or an empty File when there is no base folder. */
    static juce::File getFile (const juce::String& fileName);

    /** Removes the temporary files of writers that died in the middle of a save
        (SafeFile::removeLeftovers); does its work once per process, at the first call. */
    static void removeLeftoversOnce();

    /** Writes text by the write rule. Returns false when nothing could be written
        (no base folder, folder not creatable, replacement refused); the previous
        file then stays as it was. */
    static bool writeText (const juce::File& file, const juce::String& text);

    /** Reads the whole text by the read rule; empty for a missing file, an empty
        path, a folder or an unreadable file. A file that exists but cannot be read (not
        UTF-8, not a regular file, too large: SafeFile::readText) is set aside and the user
        told. */
    static juce::String readText (const juce::File& file);

    /** True when the file can be read by the read rule (exists as a file). */
    static bool isReadable (const juce::File& file);

    /** The JSON value stored in a file; a void var when the file is missing. A file that
        exists but cannot be read, is not JSON or fails the shape test (when one is given)
        is set aside and the user told (SafeFile::readJson); it then reads as void. */
    static juce::var readJson (const juce::File& file, const SafeFile::ShapeTest& shape = nullptr);

    /** Read, merge and write a JSON file under its lock (SafeFile::update), after
        creating the folder. False when nothing could be written. */
    static bool updateJson (const juce::File& file, const SafeFile::ShapeTest& shape,
                            const std::function<bool (const juce::var& current, juce::String& text)>& merge);

    /** Merges one writer's list into a JSON list file under its lock (SafeFile::mergeChanges
        over what the file holds now) and writes the result as toText makes it. On success
        `merged` (when given) receives the list written. False when nothing could be written. */
    static bool mergeJsonList (const juce::File& file, const juce::Array<juce::var>& base,
                               const juce::Array<juce::var>& mine,
                               const std::function<juce::String (const juce::var&)>& keyOf,
                               const std::function<juce::String (const juce::var&)>& toText,
                               juce::var* merged = nullptr);
};
