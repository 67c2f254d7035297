#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace et
{
/** A temporary folder at a path that is the same on every run ("vorlan-<name>" in the
    temporary directory), for tests whose pictures show a path: a random name would make
    each run's picture differ.

    One process holds a name at a time: a lock on a file beside the folder keeps two test
    processes (of one build or of two) apart, and a second one waits for the first to let
    the folder go. The lock goes with the process, so a test that died leaves nothing that
    blocks the next run; what it left in the folder is removed when the folder is taken. */
class StableTempFolder
{
public:
    explicit StableTempFolder (const juce::String& name, int timeoutMilliseconds = 120000)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vorlan-" + name))
    {
        const auto lockFile = folder.getSiblingFile (folder.getFileName() + ".lock");
        lockFd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd < 0)
            return;

        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
        while (::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
        {
            if (juce::Time::getMillisecondCounter() >= end)
            {
                ::close (lockFd);
                lockFd = -1;
                return;
            }
            juce::Thread::sleep (20);
        }
        folder.deleteRecursively();
        if (! folder.createDirectory())
        {
            ::close (lockFd);
            lockFd = -1;
        }
    }

    ~StableTempFolder()
    {
        if (lockFd < 0)
            return;
        folder.deleteRecursively();
        // The lock file stays: removing it while another process waits on it would let a
        // third one take a new file of the same name and both hold "the" lock.
        ::close (lockFd);
    }

    StableTempFolder (const StableTempFolder&) = delete;
    StableTempFolder& operator= (const StableTempFolder&) = delete;

    /** True when this process holds the folder and it exists (empty at first). */
    bool isValid() const noexcept { return lockFd >= 0; }

    const juce::File& getFile() const noexcept { return folder; }

private:
    juce::File folder;
    int lockFd = -1;
};
} // namespace et
