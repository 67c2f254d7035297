#pragma once

#include "control/PadAudio.h"
#include "control/PadStatus.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/** Decodes the soundboard pads' files on loader threads (PadFileDecoder; up to numLoaders
    files at once, each pad's requests one after another, so one slow file does not hold the
    other pads) and keeps what each pad holds (PadStatus).

    A request returns at once; the decoded audio is handed over through assignAudio from a
    loader thread. A file that cannot be decoded never replaces what a pad has: the pad keeps
    its sound (or stays empty) and remembers the refused file and why. A pad's stored file
    (setStoredFile, retry) keeps its path whatever happens. While a file is decoded a
    PadLoadMarkers::Marker names it.

    Requests, clears and queries belong to the message thread; assignAudio and fileChanged
    are called from the message thread (clear) and from the loader threads. */
class PadLoader
{
public:
    /** Files decoded at once (each pad's requests one after another). */
    static constexpr int numLoaders = 3;

    /** Gives a pad its audio (nullptr: none). Called with the status lock held. */
    using AssignAudio = std::function<void (int pad, PadAudio::Ptr audio)>;
    /** A load changed a pad's file (called from a loader thread, no lock held). */
    using FileChanged = std::function<void (int pad)>;

    PadLoader (int numPads, AssignAudio assignAudio, FileChanged fileChanged);
    /** Stops (see stop). */
    ~PadLoader();

    /** Loads still running stop at once (a chunk, a block, or the decoder program killed);
        queued ones are dropped, and later requests are refused. The statuses stay. */
    void stop();

    /** The stored file of a pad: kept as the pad's file, decoded in the background unless
        a crash interrupted its last load (interrupted) or the path is not absolute. */
    void setStoredFile (int pad, const juce::String& path, bool interrupted);
    /** Asks for the file; returns at once with the request's ticket (0 when refused at once:
        a path that is not absolute). A later request or a clear of the pad supersedes it. */
    juce::uint64 load (int pad, const juce::File& file);
    /** load, then waits for it (at most timeoutMs): true when the pad plays the file now. */
    bool loadAndWait (int pad, const juce::File& file, int timeoutMs);
    /** Loads the pad's stored file again; 0 when the pad has no stored file. */
    juce::uint64 retry (int pad);
    /** Supersedes the pad's loads, takes its audio away and forgets its file. */
    void clear (int pad);

    /** Waits until no load is queued or running (at most timeoutMs); true when idle. */
    bool waitForPendingLoads (int timeoutMs) const;
    /** Whether the request of this ticket is still queued or being decoded. */
    bool isLoadPending (juce::uint64 ticket) const;

    PadStatus getStatus (int pad) const;
    juce::String getFilePath (int pad) const;

private:
    struct LoadRequest
    {
        int pad = 0;
        juce::String path;
        juce::uint64 ticket = 0;
        bool fromState = false; // the pad's stored file: its path stays whatever happens
    };
    struct Loader
    {
        std::thread thread;
        juce::uint64 ticket = 0; // 0 when idle (queueLock)
        int pad = -1;            // (queueLock)
        std::atomic<bool> cancel { false };
    };

    juce::uint64 queueLoad (int pad, const juce::String& path, bool fromState);
    /** Drops queued requests of the pad and stops its running one (queueLock held). */
    void supersedeLoadsLocked (int pad);
    /** True while the request is queued or running (queueLock held). */
    bool isLoadPendingLocked (juce::uint64 ticket) const;
    bool isPadRunningLocked (int pad) const;
    void runLoader (Loader& loader);
    void finishLoad (const LoadRequest& request, const Loader& loader, PadAudio::Ptr audio, PadLoadProblem problem,
                     const juce::String& detail);

    const AssignAudio assignAudio;
    const FileChanged fileChanged;

    /** Guards the pads' status (paths, states, refusals) between the loader and the
        message thread. Never taken by the audio thread; taken before a pad's lock. */
    mutable std::mutex statusLock;
    std::vector<PadStatus> statuses;

    mutable std::mutex queueLock;
    mutable std::condition_variable queueChanged;
    std::deque<LoadRequest> queue;
    juce::uint64 nextTicket = 0;
    bool stopLoader = false;
    std::array<Loader, numLoaders> loaders;

    JUCE_DECLARE_NON_COPYABLE (PadLoader)
};
