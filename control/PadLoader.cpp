/*
 * Decodes pad files on background threads and publishes each result as audio, through assignAudio,
 * and as a PadStatus. Requests carry a ticket and wait in a queue; a loader takes one, decodes it
 * and hands the result to finishLoad, unless a newer request or a clear has cancelled it.
 * queueLock guards the queue, the tickets, the stop flag and what each loader is working on, while
 * statusLock guards the statuses. Code that needs both takes statusLock first, and the reverse
 * order could deadlock.
 */
#include "control/PadLoader.h"
#include "control/PadFileDecoder.h"
#include "control/PadLoadMarkers.h"

#include <algorithm>

PadLoader::PadLoader (int numPads, AssignAudio assign, FileChanged changed)
    : assignAudio (std::move (assign)), fileChanged (std::move (changed)), statuses ((size_t) juce::jmax (0, numPads))
{
    for (auto& l : loaders)
        l.thread = std::thread ([this, &l] { runLoader (l); });
}

PadLoader::~PadLoader()
{
    stop();
}

// The flag is set under queueLock so that a loader about to wait cannot miss it, and the lock is
// released before joining because the loaders need it to leave their loop. Cancelling makes a
// running decode return early. A second call, such as the destructor's, finds no joinable thread.
void PadLoader::stop()
{
    {
        const std::lock_guard<std::mutex> sl (queueLock);
        stopLoader = true;
        queue.clear();
        for (auto& l : loaders)
            l.cancel.store (true);
    }
    queueChanged.notify_all();
    for (auto& l : loaders)
        if (l.thread.joinable())
            l.thread.join();
}

juce::uint64 PadLoader::queueLoad (int index, const juce::String& path, bool fromState)
{
    juce::uint64 ticket;
    {
        const std::lock_guard<std::mutex> ql (queueLock);
        // 0 stands for "no load": isLoadPendingLocked never finds it pending, and an idle loader
        // carries it.
        if (stopLoader)
            return 0;
        supersedeLoadsLocked (index);
        ticket = ++nextTicket;
        queue.push_back ({ index, path, ticket, fromState });
    }
    queueChanged.notify_all();
    return ticket;
}

// Needs queueLock held. Waiting requests of the pad vanish at once, but a running one is only told
// to stop: its loader keeps the pad until it returns to the top of its loop, so a newer request
// for that pad waits until then.
void PadLoader::supersedeLoadsLocked (int index)
{
    queue.erase (std::remove_if (queue.begin(), queue.end(), [index] (const LoadRequest& r) { return r.pad == index; }),
                 queue.end());
    for (auto& l : loaders)
        if (l.pad == index)
            l.cancel.store (true);
    queueChanged.notify_all();
}

bool PadLoader::isPadRunningLocked (int index) const
{
    for (const auto& l : loaders)
        if (l.pad == index)
            return true;
    return false;
}

void PadLoader::runLoader (Loader& loader)
{
    for (;;)
    {
        LoadRequest request;
        {
            std::unique_lock<std::mutex> ql (queueLock);
            // Each way out of the previous request leads back here, so the ticket stays pending
            // until finishLoad has written the status. A waiter that sees the ticket gone can
            // therefore read the outcome.
            loader.ticket = 0;
            loader.pad = -1;
            queueChanged.notify_all(); // wakes those waiting for a ticket or for idle, and the other loaders

            // The oldest request of a pad no other loader is decoding: a pad's requests run
            // one after another, different pads side by side.
            auto next = [this] {
                // With pad 2 being decoded and requests for pads 2 and 5 queued, an idle loader
                // takes pad 5; pad 2 follows when its loader resets and notifies.
                return std::find_if (queue.begin(), queue.end(), [this] (const LoadRequest& r) { return ! isPadRunningLocked (r.pad); });
            };
            queueChanged.wait (ql, [&] { return stopLoader || next() != queue.end(); });
            if (stopLoader)
                return;
            const auto found = next();
            request = *found;
            queue.erase (found);
            loader.ticket = request.ticket;
            loader.pad = request.pad;
            // Cleared under the same lock that sets the pad: a later supersede finds this loader
            // and cancels it, and an earlier one would have removed the request from the queue.
            loader.cancel.store (false);
        }

        PadFileDecoder::Result result;
        {
            // The scope ends the marker with the decoding, so only a program that ends during the
            // decode leaves one behind.
            const PadLoadMarkers::Marker marker (request.path);
            result = PadFileDecoder::decodeFile (juce::File (request.path), loader.cancel);
        }

        // A request superseded while it ran leaves no trace.
        {
            const std::lock_guard<std::mutex> ql (queueLock);
            if (loader.cancel.load() || stopLoader)
                continue;
        }
        finishLoad (request, loader, result.audio, result.problem, result.detail);
    }
}

// Publishes one finished decode. Success replaces the pad's audio and file, a failed stored file
// silences the pad but keeps its path, and a failed new file only fills the refused fields.
void PadLoader::finishLoad (const LoadRequest& request, const Loader& loader, PadAudio::Ptr audio,
                                   PadLoadProblem problem, const juce::String& detail)
{
    bool changed = false;
    {
        const std::lock_guard<std::mutex> sl (statusLock);
        // A clear or a newer request since this one was queued wins.
        {
            const std::lock_guard<std::mutex> ql (queueLock);
            // Checked again because a supersede may have come after the loader's own check. clear
            // holds statusLock from its cancel to its reset, so a finished decode cannot put audio
            // back into a cleared pad.
            if (loader.cancel.load())
                return;
            for (const auto& queued : queue)
                if (queued.pad == request.pad)
                    return;
        }

        auto& status = statuses[(size_t) request.pad];
        // These two let loadAndWait tell the outcome of its own ticket from that of another load.
        status.lastTicket = request.ticket;
        status.lastTicketLoaded = audio != nullptr;
        status.loadingPath = {};
        if (audio != nullptr)
        {
            // Runs with statusLock held, so the callback must not call back into methods that take
            // that lock, such as getStatus.
            assignAudio (request.pad, audio);
            // Compared before the path is overwritten; reloading the same file therefore reports
            // no change.
            changed = status.filePath != request.path;
            status.filePath = request.path;
            status.state = PadStatus::State::ready;
            status.problem = PadLoadProblem::none;
            status.problemDetail = {};
            status.refusedPath = {};
            status.refusedProblem = PadLoadProblem::none;
            status.refusedDetail = {};
        }
        else if (request.fromState)
        {
            // The stored file stays the pad's file; the pad says why it is silent.
            assignAudio (request.pad, nullptr);
            status.state = problem == PadLoadProblem::missing ? PadStatus::State::missing : PadStatus::State::unreadable;
            status.problem = problem;
            status.problemDetail = detail;
        }
        else
        {
            // A refused file never replaces what the pad has.
            status.refusedPath = request.path;
            status.refusedProblem = problem;
            status.refusedDetail = detail;

            // This request superseded the load of the stored file: try that one again.
            if (status.state == PadStatus::State::loading && status.filePath.isNotEmpty())
            {
                {
                    const std::lock_guard<std::mutex> ql (queueLock);
                    queue.push_back ({ request.pad, status.filePath, ++nextTicket, true });
                }
                queueChanged.notify_all();
            }
        }
    }

    // Called after statusLock is released, so the receiver can ask for the pad's status or path.
    if (changed)
        fileChanged (request.pad);
}

// Resets the pad's status to a remembered path, and index must lie within the pads given to the
// constructor. An absolute path is queued, unless its last load was interrupted; any other path is
// marked missing and never reaches a loader.
void PadLoader::setStoredFile (int index, const juce::String& path, bool interrupted)
{
    const bool absolute = juce::File::isAbsolutePath (path);
    if (absolute && interrupted)
    {
        // The program ended while it loaded this file: it is loaded again only when asked.
        const std::lock_guard<std::mutex> sl (statusLock);
        auto& status = statuses[(size_t) index];
        status = PadStatus();
        status.filePath = path;
        status.state = PadStatus::State::unreadable;
        status.problem = PadLoadProblem::interrupted;
        return;
    }
    {
        const std::lock_guard<std::mutex> sl (statusLock);
        auto& status = statuses[(size_t) index];
        status = PadStatus();
        status.filePath = path;
        status.state = absolute ? PadStatus::State::loading : PadStatus::State::missing;
        status.problem = absolute ? PadLoadProblem::none : PadLoadProblem::missing;
        status.loadingPath = absolute ? path : juce::String();
    }
    // Queued only after the status says loading, since a fast loader could otherwise finish first
    // and have its result overwritten.
    if (absolute)
        queueLoad (index, path, true);
}

// Returns the ticket to wait for, or 0 when nothing was queued. The pad's filePath and state stay
// as they are, because the new file becomes the pad's own only once it has decoded.
juce::uint64 PadLoader::load (int index, const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return 0;

    // Asked for explicitly: a load a crash interrupted is tried again.
    PadLoadMarkers::forget (path);
    {
        const std::lock_guard<std::mutex> sl (statusLock);
        auto& status = statuses[(size_t) index];
        status.loadingPath = path;
        status.refusedPath = {};
        status.refusedProblem = PadLoadProblem::none;
        status.refusedDetail = {};
    }
    return queueLoad (index, path, false);
}

juce::uint64 PadLoader::retry (int index)
{
    juce::String path;
    {
        const std::lock_guard<std::mutex> sl (statusLock);
        auto& status = statuses[(size_t) index];
        if (status.filePath.isEmpty() || ! juce::File::isAbsolutePath (status.filePath))
            return 0;
        path = status.filePath;
        // A ready pad goes on showing ready while its file is read again.
        if (status.state != PadStatus::State::ready)
        {
            status.state = PadStatus::State::loading;
            status.problem = PadLoadProblem::none;
            status.problemDetail = {};
            status.loadingPath = path;
        }
    }
    PadLoadMarkers::forget (path);
    // Queued as a stored file: if it fails, the pad keeps the path but loses its audio.
    return queueLoad (index, path, true);
}

// Needs queueLock held. A ticket dropped from the queue by a newer request counts as finished,
// while a cancelled one still running stays pending until its loader resets.
bool PadLoader::isLoadPendingLocked (juce::uint64 ticket) const
{
    if (ticket == 0)
        return false;
    for (const auto& l : loaders)
        if (l.ticket == ticket)
            return true;
    for (const auto& r : queue)
        if (r.ticket == ticket)
            return true;
    return false;
}

bool PadLoader::isLoadPending (juce::uint64 ticket) const
{
    const std::lock_guard<std::mutex> ql (queueLock);
    return isLoadPendingLocked (ticket);
}

// True when idle or stopped, false on timeout. A request leaves the queue and marks its loader
// under one lock, so it cannot slip between the two tests and look idle.
bool PadLoader::waitForPendingLoads (int timeoutMs) const
{
    std::unique_lock<std::mutex> ql (queueLock);
    return queueChanged.wait_for (ql, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                                  [this] {
                                      return stopLoader
                                             || (queue.empty()
                                                 && std::all_of (loaders.begin(), loaders.end(), [] (const Loader& l) { return l.ticket == 0; }));
                                  });
}

bool PadLoader::loadAndWait (int index, const juce::File& file, int timeoutMs)
{
    const auto ticket = load (index, file);
    if (ticket == 0)
        return false;
    {
        std::unique_lock<std::mutex> ql (queueLock);
        // A timeout only ends the waiting; the load itself carries on.
        if (! queueChanged.wait_for (ql, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                                     [&] { return stopLoader || ! isLoadPendingLocked (ticket); }))
            return false;
    }
    const std::lock_guard<std::mutex> sl (statusLock);
    const auto& status = statuses[(size_t) index];
    // A superseded load never records its ticket, so it gives false even when the pad has audio
    // from another one.
    return status.lastTicket == ticket && status.lastTicketLoaded;
}

void PadLoader::clear (int index)
{
    juce::String interruptedPath;
    {
        const std::lock_guard<std::mutex> sl (statusLock);
        {
            const std::lock_guard<std::mutex> ql (queueLock);
            supersedeLoadsLocked (index);
        }
        assignAudio (index, nullptr);
        // Read before the reset below wipes it, and used after the lock is released so that no
        // file is touched while statusLock is held.
        interruptedPath = statuses[(size_t) index].problem == PadLoadProblem::interrupted ? statuses[(size_t) index].filePath
                                                                                           : juce::String();
        statuses[(size_t) index] = PadStatus();
    }
    // A cleared pad's interrupted load is no longer anyone's concern.
    if (interruptedPath.isNotEmpty())
        PadLoadMarkers::forget (interruptedPath);
}

juce::String PadLoader::getFilePath (int index) const
{
    const std::lock_guard<std::mutex> sl (statusLock);
    return statuses[(size_t) index].filePath;
}

PadStatus PadLoader::getStatus (int index) const
{
    const std::lock_guard<std::mutex> sl (statusLock);
    // Copied under the lock, so the caller gets fields that belong together.
    return statuses[(size_t) index];
}
