#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reads a regular file, and only a regular file, without ever blocking on opening it.

    The path is checked with stat first; anything that is not a regular file (a FIFO, a
    device, a socket, a folder) is refused before it is opened. The file is then opened
    non-blocking, so that even a FIFO put in its place between the check and the open
    cannot block, and checked again on the open descriptor. */
class RegularFileInputStream : public juce::InputStream
{
public:
    enum class OpenError
    {
        none,
        missing,        // nothing at the path
        notRegularFile, // a FIFO, device, socket or folder
        unreadable      // no permission, an I/O error, ...
    };

    /** The opened file, or nullptr with the reason in error (and the system's words in detail). */
    static std::unique_ptr<RegularFileInputStream> open (const juce::File& file, OpenError& error, juce::String& detail);

    ~RegularFileInputStream() override;

    juce::int64 getTotalLength() override { return totalLength; }
    bool isExhausted() override { return position >= totalLength; }
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

    /** True once a read failed with an I/O error (not merely at the end of the file). */
    bool hadReadError() const noexcept { return readError; }

private:
    RegularFileInputStream (int descriptor, juce::int64 length);

    int fd = -1;
    juce::int64 totalLength = 0, position = 0;
    bool readError = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RegularFileInputStream)
};
