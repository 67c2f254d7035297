/*
 * Leaves a trace on disk of each load under way, so that a later run can tell which file was being
 * loaded when a program ended. The folder holds two kinds of small text file, each containing a
 * path: "loading-" markers that live as long as their Marker object, and "interrupted-" records
 * that stay until forget. collectInterrupted turns the first kind into the second once the process
 * named in the marker is gone.
 */
#include "control/PadLoadMarkers.h"
#include "control/AppDataFolder.h"
#include "platform/RegularFileInputStream.h"

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace
{
std::atomic<juce::uint64> markerNumbers { 0 };

/** A marker's or record's text: a path, from a small regular file only (never blocks). */
juce::String readMarker (const juce::File& file)
{
    RegularFileInputStream::OpenError error;
    juce::String detail;
    auto stream = RegularFileInputStream::open (file, error, detail);
    // Anything that cannot be opened or is over 8192 bytes reads as an empty string, which callers
    // take as no path.
    if (stream == nullptr || stream->getTotalLength() > 8192)
        return {};
    return stream->readEntireStreamAsString();
}

/** True when a process of this number runs (or might: one we may not signal). */
bool isProcessRunning (int pid)
{
    // Signal 0 delivers nothing and only tests for the process; 0 and negative numbers would
    // address process groups, hence the check first.
    return pid > 0 && (::kill ((pid_t) pid, 0) == 0 || errno == EPERM);
}
} // namespace

juce::File PadLoadMarkers::getFolder()
{
    return AppDataFolder::getFile ("padLoads");
}

PadLoadMarkers::Marker::Marker (const juce::String& path)
{
    const auto folder = getFolder();
    if (folder == juce::File() || ! folder.createDirectory())
        return;
    file = folder.getChildFile ("loading-" + juce::String ((int) ::getpid()) + "-" + juce::String (++markerNumbers));
    // Without a written marker the load still goes ahead, and the empty File tells the destructor
    // there is nothing to delete.
    if (! file.replaceWithText (path, false, false, "\n"))
        file = juce::File();
}

PadLoadMarkers::Marker::~Marker()
{
    if (file != juce::File())
        file.deleteFile();
}

juce::File PadLoadMarkers::getInterruptedRecord (const juce::String& path)
{
    const auto folder = getFolder();
    if (folder == juce::File())
        return {};
    return folder.getChildFile ("interrupted-" + juce::String::toHexString ((juce::int64) path.hashCode64()));
}

void PadLoadMarkers::forget (const juce::String& path)
{
    const auto record = getInterruptedRecord (path);
    // Record names are only hashes, so the text is compared before deleting another path's record.
    if (readMarker (record) == path)
        record.deleteFile();
}

juce::StringArray PadLoadMarkers::collectInterrupted()
{
    const auto folder = getFolder();
    if (! folder.isDirectory())
        return {};

    // A marker of a program that no longer runs: that program ended while it loaded the file.
    for (const auto& marker : folder.findChildFiles (juce::File::findFiles, false, "loading-*"))
    {
        // "loading-1234-7" gives "1234".
        const auto pid = marker.getFileName().fromFirstOccurrenceOf ("-", false, false).upToFirstOccurrenceOf ("-", false, false);
        if (pid.isEmpty() || ! pid.containsOnly ("0123456789") || isProcessRunning (pid.getIntValue()))
            continue;
        const auto path = readMarker (marker);
        // Written before the marker is deleted: a program ending between the two steps leaves the
        // marker for the next call.
        if (juce::File::isAbsolutePath (path))
            getInterruptedRecord (path).replaceWithText (path, false, false, "\n");
        marker.deleteFile();
    }

    juce::StringArray paths;
    for (const auto& record : folder.findChildFiles (juce::File::findFiles, false, "interrupted-*"))
        if (const auto path = readMarker (record); path.isNotEmpty())
            paths.add (path);
    return paths;
}
