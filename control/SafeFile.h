#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <sys/types.h>

/** How every file VORLAN keeps is written and read, so that nothing stored is lost.

    Writing: the whole text goes into a hidden temporary file beside the target, every
    byte is checked as written, the file is flushed to the disk, and only then is it
    renamed over the target. A failed step leaves the previous file as it was and no
    temporary file behind, and is reported (false).

    Reading: a file that exists but cannot be read, or does not hold what its reader
    expects, is never replaced by a default. It is renamed aside ("<name>.corrupt-<time>")
    and the user is told once (see takeNotices); the reader then starts from nothing, as
    for a missing file.

    Changing a shared file: update() holds an exclusive lock (flock on a hidden sidecar
    file, across threads, instances and processes), reads what is on the disk now, lets
    the caller merge its own changes into that, and writes the result before it unlocks.

    JSON text is read with JUCE's parser, whose "\\uXXXX" escapes are taken one UTF-16
    unit at a time: characters outside the basic plane (written by JUCE as a pair of
    escapes) are joined back here, so such names read back exactly. */
class SafeFile
{
public:
    /** Writes text as UTF-8 without a byte-order mark, every "\n" not preceded by "\r"
        written as "\r\n". Creates no folder. */
    static bool writeText (const juce::File& file, const juce::String& text);

    enum class ReadStatus
    {
        missing,  ///< no file of that name (an empty path, a folder in its place)
        ok,
        damaged   ///< it exists but cannot be read, or is not UTF-8
    };

    struct Text
    {
        ReadStatus status = ReadStatus::missing;
        juce::String text;
    };

    /** Far above any file VORLAN writes (the largest, a full preset list, is about 150 KB). */
    static constexpr juce::int64 maxFileSize = 4 * 1024 * 1024;

    /** The whole file as text (a UTF-8 byte-order mark is skipped). Only a regular file is
        read, opened so that nothing can block it; anything else in its place (a FIFO, a
        device, a socket, a link to one) and a file larger than maxFileSize read as damaged. */
    static Text readText (const juce::File& file);

    /** Parses JSON text; false for text that is not JSON, or that nests deeper or names
        more members than any file VORLAN writes (NestingScanner). Characters written as
        escaped surrogate pairs come back whole. */
    static bool parseJson (const juce::String& text, juce::var& result);

    using ShapeTest = std::function<bool (const juce::var&)>;
    static bool isArray (const juce::var& v)  { return v.isArray(); }
    static bool isObject (const juce::var& v) { return v.isObject(); }

    struct Json
    {
        ReadStatus status = ReadStatus::missing; ///< damaged only when it could not be set aside
        juce::var value;                         ///< void unless status is ok
    };

    /** Reads a JSON file whose root must pass the shape test. An empty file reads as
        missing. A damaged, unparsable or wrongly shaped file is set aside and reads as
        missing; when it cannot be set aside it reads as damaged, and update() refuses to
        write over it. */
    static Json readJson (const juce::File& file, const ShapeTest& shape);

    /** Read, merge and write under the file's lock. `merge` gets the current contents
        (void when there are none) and returns false to write nothing, otherwise fills in
        the text to write. False when the lock cannot be had within a few seconds, when
        a damaged file is in the way, or when the write fails. The parent folder must exist. */
    static bool update (const juce::File& file, const ShapeTest& shape,
                        const std::function<bool (const juce::var& current, juce::String& text)>& merge);

    /** Merges one writer's changes into a list that others may have changed meanwhile.
        Elements are grouped by key; a key whose elements differ between `base` (what
        this writer last read or wrote) and `mine` (what it holds now) is this writer's
        change: its elements replace that key's elements of `current` (an element it still
        holds stays in place, a changed one takes the place of the one it replaces, new
        ones go at the end), and a key gone from `mine` is removed. Every other
        element of `current` stays as it is, in its order. When `current` is not a list
        (no usable file) or still equals `base`, the result is `mine`. */
    static juce::Array<juce::var> mergeChanges (const juce::var& current, const juce::Array<juce::var>& base,
                                                const juce::Array<juce::var>& mine,
                                                const std::function<juce::String (const juce::var&)>& keyOf);

    /** Renames a file that cannot be used to "<name>.corrupt-<time>" beside it and queues a
        notice for the user. Returns the new file, or an empty File when it could not be renamed. */
    static juce::File setAside (const juce::File& file);

    /** Removes the temporary files that writers killed in the middle of a save left in
        the folder: only files named as writeText names them, whose writing process is gone
        (no process of that id), and untouched for longer than a save can take. Returns how
        many were removed. */
    static int removeLeftovers (const juce::File& folder);

    /** Messages for the user (files that were set aside), each handed out once. */
    static juce::StringArray takeNotices();

    /** Tests only: replaces the system's write() for the data of the temporary files
        (nullptr puts it back), to act out a full disk or a failing device. */
    using WriteFunction = ssize_t (*) (int fd, const void* data, size_t size);
    static void setWriteFunctionForTests (WriteFunction function);
};
