#include "control/SoundboardEngine.h"
#include "control/AppDataFolder.h"
#include "control/PadFileDecoder.h"
#include "control/SoundboardVoiceMix.h"
#include "platform/RegularFileInputStream.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <signal.h>
#include <unistd.h>

namespace
{
float clampGainDb (float gainDb)
{
    if (! std::isfinite (gainDb))
        return 0.0f;
    return juce::jlimit (SoundboardEngine::minGainDb, SoundboardEngine::maxGainDb, gainDb);
}

/** A stored number as an int within lo..hi; anything that is not a finite number gives 0
    before clamping (a plain cast of a huge double would be undefined). */
int readClampedInt (const juce::var& value, int lo, int hi)
{
    const double number = value.isVoid() ? 0.0 : (double) value;
    if (! std::isfinite (number))
        return juce::jlimit (lo, hi, 0);
    return (int) juce::jlimit ((double) lo, (double) hi, number);
}
} // namespace

//==============================================================================
juce::StringArray PadPlayMode::getLabels()
{
    return { "ONE SHOT", "HOLD", "LOOP", "TOGGLE", "RETRIGGER", "CONTINUE", "PLAY/PAUSE" };
}

juce::StringArray PadRetriggerMode::getLabels()
{
    return { "Restart", "Overlap", "Ignore While Playing", "Queue" };
}

//==============================================================================
SoundboardEngine::DecodedAudio::Ptr SoundboardEngine::Voice::setAudio (DecodedAudio::Ptr newAudio, float initialGain)
{
    const juce::ScopedLock sl (renderLock);
    playing.store (false);
    std::swap (audio, newAudio);
    position.store (0.0);
    lengthSamples.store (audio != nullptr ? (double) audio->samples.getNumSamples() : 0.0);
    fileRate.store (audio != nullptr ? audio->sampleRate : 0.0);
    loaded.store (audio != nullptr);
    lastGain = initialGain;
    triggerOrder = 0;
    return newAudio;
}

void SoundboardEngine::Voice::rewindAndStart()
{
    const juce::ScopedLock sl (renderLock);
    if (audio == nullptr)
        return;
    position.store (0.0);
    playing.store (true);
}

void SoundboardEngine::Voice::start()
{
    const juce::ScopedLock sl (renderLock);
    if (audio != nullptr)
        playing.store (true);
}

double SoundboardEngine::Voice::getLengthSeconds() const
{
    const auto rate = fileRate.load();
    return rate > 0.0 ? lengthSamples.load() / rate : 0.0;
}

double SoundboardEngine::Voice::getPositionSeconds() const
{
    const auto rate = fileRate.load();
    return rate > 0.0 ? position.load() / rate : 0.0;
}

bool SoundboardEngine::Voice::hasReachedEnd() const
{
    const auto length = getLengthSeconds();
    if (length <= 0.0)
        return false;
    return getPositionSeconds() >= length - 0.01;
}

void SoundboardEngine::Voice::Scratch::resize (int blockSize)
{
    index.assign ((size_t) blockSize, 0);
    fraction.assign ((size_t) blockSize, 0.0f);
    gains.assign ((size_t) blockSize, 0.0f);
}

namespace
{
/** How many read positions from p on can be written in closed form as p + k * stepTaken
    (stepTaken = fl(p + step) - p), giving exactly the values that adding step one sample at a
    time would give, with every position before the last one below limit.

    Within one binade [2^e, 2^(e+1)) every double is a multiple of its spacing u, so each
    rounded sum p + step moves by the same amount, step rounded to a multiple of u, unless
    step lies exactly halfway between two multiples (then the even neighbour wins and the
    amount alternates). While the sums stay inside the binade, k * stepTaken and p + k * stepTaken
    are multiples of u below 2^(e+1) and therefore exact. 0 when p is not positive, when the
    step rounds on a tie, or when the next sum already leaves the binade. */
int closedFormRun (double p, double step, double limit, int maxCount, double& stepTaken) noexcept
{
    if (! (p > 0.0) || maxCount <= 0)
        return 0;

    // 2^e read off p's exponent bits (for normal p; scaling it by powers of two is exact),
    // which spares two library calls per voice and block.
    double binadeEnd, spacing;
    if (p >= std::numeric_limits<double>::min())
    {
        std::uint64_t bits;
        std::memcpy (&bits, &p, sizeof (bits));
        bits &= 0x7ff0000000000000ull;
        double binadeStart;
        std::memcpy (&binadeStart, &bits, sizeof (binadeStart));
        binadeEnd = binadeStart * 2.0;
        spacing = binadeStart * 0x1p-52;
    }
    else
    {
        const int e = std::ilogb (p);
        binadeEnd = std::ldexp (1.0, e + 1);
        spacing = std::ldexp (1.0, e - 52);
    }
    stepTaken = (p + step) - p;
    if (std::abs (step - stepTaken) == 0.5 * spacing)
        return 0;

    // Usually the whole request fits: the test below decides it for any count, because a
    // last position at or past binadeEnd, exact or not, fails it (the rounding cannot take
    // it back below binadeEnd), and one that passes lies inside the binade and is exact.
    {
        const double last = p + (double) (maxCount - 1) * stepTaken;
        if (last < limit && last + step < binadeEnd)
            return maxCount;
    }

    // An estimate one short of the bound, so that every product below stays exact, then
    // trimmed with exact tests.
    const double room = std::min (binadeEnd - step, limit) - p;
    int count = maxCount;
    if (stepTaken > 0.0)
    {
        const double estimate = std::floor (room / stepTaken) - 1.0;
        if (! (estimate >= 1.0))
            return 0;
        count = (int) std::min ((double) maxCount, estimate);
    }

    while (count > 0)
    {
        // The position of the last sample of the run, and the sum that leads past it.
        const double last = p + (double) (count - 1) * stepTaken;
        if (last < limit && last + step < binadeEnd)
            break;
        --count;
    }
    return count;
}

} // namespace

void SoundboardEngine::Voice::mixInto (float* const* dest, int numChannels, int numSamples, double hostRate,
                                       bool looping, float gain, Scratch& scratch)
{
    const juce::ScopedLock sl (renderLock);
    if (! playing.load() || audio == nullptr || hostRate <= 0.0 || numSamples <= 0 || numChannels <= 0)
        return;

    numSamples = juce::jmin (numSamples, (int) scratch.index.size());
    numChannels = juce::jmin (numChannels, 2);
    const auto& source = audio->samples;
    const int length = source.getNumSamples();
    const int sourceChannels = source.getNumChannels();
    const double step = audio->sampleRate / hostRate;
    int* const index = scratch.index.data();
    float* const fraction = scratch.fraction.data();

    // Pass 1: the read position of every output sample. The position advances by step per
    // sample in double precision; long stretches are written in closed form (bit-identical
    // to adding step sample by sample), the rest one sample at a time.
    double p = position.load();
    bool ended = false;
    int rendered = numSamples;
    for (int i = 0; i < numSamples;)
    {
        if (p >= (double) length)
        {
            if (looping && length > 0)
            {
                p = std::fmod (p, (double) length);
            }
            else
            {
                ended = true;
                rendered = i;
                break;
            }
        }

        double stepTaken = 0.0;
        const int run = closedFormRun (p, step, (double) length, numSamples - i, stepTaken);
        if (run > 0)
        {
            SoundboardVoiceMix::writePositions (p, stepTaken, run, index + i, fraction + i);
            p += (double) run * stepTaken;
            i += run;
        }
        else
        {
            const int whole = (int) p;
            index[i] = whole;
            fraction[i] = (float) (p - (double) whole);
            p += step;
            ++i;
        }
    }

    // A file that ends exactly at the block's end stops now, not one silent block later,
    // so a queued trigger can follow it back to back.
    if (! looping && p >= (double) length)
        ended = true;

    if (ended)
    {
        position.store ((double) length);
        playing.store (false);
    }
    else
    {
        position.store (p);
    }

    // The gain of each sample: constant, or a ramp over the whole block from the previous
    // gain, accumulated sample by sample.
    const bool ramping = lastGain != gain;
    float* const gains = scratch.gains.data();
    if (ramping)
    {
        const float increment = (gain - lastGain) / (float) numSamples;
        float g = lastGain;
        for (int i = 0; i < rendered; ++i)
        {
            gains[i] = g;
            g += increment;
        }
    }
    lastGain = gain;

    // Pass 2: the cubic from the four taps around each position, weighted and added (near
    // the ends of the file the taps are silence, or wrapped when looping).
    SoundboardVoiceMix::Block block;
    block.dest = dest;
    block.numChannels = numChannels;
    for (int ch = 0; ch < numChannels; ++ch)
        block.in[ch] = source.getReadPointer (juce::jmin (ch, sourceChannels - 1));
    block.length = length;
    block.index = index;
    block.fraction = fraction;
    block.gains = ramping ? gains : nullptr;
    block.gain = gain;
    block.looping = looping;
    block.count = rendered;
    SoundboardVoiceMix::mix (block);
}

//==============================================================================
namespace
{
std::atomic<juce::uint64> markerNumbers { 0 };

/** A marker's or record's text: a path, from a small regular file only (never blocks). */
juce::String readMarker (const juce::File& file)
{
    RegularFileInputStream::OpenError error;
    juce::String detail;
    auto stream = RegularFileInputStream::open (file, error, detail);
    if (stream == nullptr || stream->getTotalLength() > 8192)
        return {};
    return stream->readEntireStreamAsString();
}

/** True when a process of this number runs (or might: one we may not signal). */
bool isProcessRunning (int pid)
{
    return pid > 0 && (::kill ((pid_t) pid, 0) == 0 || errno == EPERM);
}

/** The marker of one load under way: names the file while it is decoded. */
class LoadMarker
{
public:
    explicit LoadMarker (const juce::String& path)
    {
        const auto folder = SoundboardEngine::getLoadMarkerFolder();
        if (folder == juce::File() || ! folder.createDirectory())
            return;
        file = folder.getChildFile ("loading-" + juce::String ((int) ::getpid()) + "-" + juce::String (++markerNumbers));
        if (! file.replaceWithText (path, false, false, "\n"))
            file = juce::File();
    }
    ~LoadMarker()
    {
        if (file != juce::File())
            file.deleteFile();
    }

private:
    juce::File file;
};
} // namespace

SoundboardEngine::SoundboardEngine()
{
    for (auto& pad : pads)
        pad = std::make_unique<Pad>();

    for (auto& l : loaders)
        l.thread = std::thread ([this, &l] { runLoader (l); });
    loadState();
}

SoundboardEngine::~SoundboardEngine()
{
    // Loads still running stop at once (a chunk, a block, or the decoder program killed);
    // queued ones are dropped. The stored paths of pads still loading stay in the state
    // written below.
    {
        const std::lock_guard<std::mutex> sl (queueLock);
        stopLoader = true;
        queue.clear();
        for (auto& l : loaders)
            l.cancel.store (true);
    }
    queueChanged.notify_all();
    for (auto& l : loaders)
        l.thread.join();

    saveState();
    releaseResources();
    for (auto& pad : pads)
        pad.reset();
}

juce::File SoundboardEngine::getStateFile()
{
    return AppDataFolder::getFile ("soundboard.json");
}

juce::File SoundboardEngine::getLoadMarkerFolder()
{
    return AppDataFolder::getFile ("padLoads");
}

juce::File SoundboardEngine::getInterruptedRecord (const juce::String& path)
{
    const auto folder = getLoadMarkerFolder();
    if (folder == juce::File())
        return {};
    return folder.getChildFile ("interrupted-" + juce::String::toHexString ((juce::int64) path.hashCode64()));
}

void SoundboardEngine::forgetInterruptedLoad (const juce::String& path)
{
    const auto record = getInterruptedRecord (path);
    if (readMarker (record) == path)
        record.deleteFile();
}

juce::StringArray SoundboardEngine::collectInterruptedLoads()
{
    const auto folder = getLoadMarkerFolder();
    if (! folder.isDirectory())
        return {};

    // A marker of a program that no longer runs: that program ended while it loaded the file.
    for (const auto& marker : folder.findChildFiles (juce::File::findFiles, false, "loading-*"))
    {
        const auto pid = marker.getFileName().fromFirstOccurrenceOf ("-", false, false).upToFirstOccurrenceOf ("-", false, false);
        if (pid.isEmpty() || ! pid.containsOnly ("0123456789") || isProcessRunning (pid.getIntValue()))
            continue;
        const auto path = readMarker (marker);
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

SoundboardEngine::Pad* SoundboardEngine::getPad (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numPads) ? pads[(size_t) index].get() : nullptr;
}

//==============================================================================
void SoundboardEngine::prepareToPlay (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    preparedBlockSize = juce::jmax (1, newBlockSize);
    scratch.resize (preparedBlockSize);
    anyVoiceMixed = true;
}

void SoundboardEngine::releaseResources()
{
    // The voices hold no per-device resources: their audio lives as long as the pad's
    // assignment, and the mix buffer is sized again by the next prepareToPlay.
}

void SoundboardEngine::mixInto (juce::AudioBuffer<float>& buffer)
{
    const int n = juce::jmin (preparedBlockSize, buffer.getNumSamples());
    const int channels = juce::jmin (2, buffer.getNumChannels());
    if (n <= 0 || channels <= 0)
        return;

    // A voice starts only through a trigger: with no trigger since a block in which nothing
    // played, nothing plays now.
    const auto triggers = triggerCount.load();
    if (! anyVoiceMixed && triggers == triggerCountMixed)
        return;
    triggerCountMixed = triggers;
    bool anyPlaying = false;

    for (auto& padPtr : pads)
    {
        auto& pad = *padPtr;
        const int mode = pad.playMode.load();
        const bool looping = mode == PadPlayMode::loop;
        const float gain = pad.gainFactor.load();

        for (auto& voice : pad.voices)
        {
            if (! voice.isPlaying())
                continue;

            anyPlaying = true;
            voice.mixInto (buffer.getArrayOfWritePointers(), channels, n, sampleRate, looping, gain, scratch);
        }

        // One waiting trigger starts once voice 0 is found stopped; it sounds from the next block.
        if (mode == PadPlayMode::retrigger && pad.retriggerMode.load() == PadRetriggerMode::queue
            && pad.pendingTriggers.load() > 0)
        {
            anyPlaying = true;
            const juce::ScopedLock sl (pad.lock);
            auto& first = pad.voices[0];
            if (first.hasAudio() && ! first.isPlaying() && pad.pendingTriggers.load() > 0)
            {
                --pad.pendingTriggers;
                first.rewindAndStart();
            }
        }
    }
    anyVoiceMixed = anyPlaying;
}

//==============================================================================
void SoundboardEngine::triggerPad (int index)
{
    auto* pad = getPad (index);
    if (pad == nullptr)
        return;

    auto& first = pad->voices[0];
    if (! first.hasAudio())
        return;

    const bool wasPlaying = first.isPlaying();
    switch (pad->playMode.load())
    {
        case PadPlayMode::oneShot:
        case PadPlayMode::hold:
            first.rewindAndStart();
            break;

        case PadPlayMode::loop:
        case PadPlayMode::toggle:
            if (wasPlaying)
                first.stop();
            else
                first.rewindAndStart();
            break;

        case PadPlayMode::retrigger:
            switch (pad->retriggerMode.load())
            {
                case PadRetriggerMode::restart:
                    first.rewindAndStart();
                    break;

                case PadRetriggerMode::overlap:
                {
                    const juce::ScopedLock sl (pad->lock);
                    Voice* chosen = nullptr;
                    for (auto& v : pad->voices)
                        if (! v.isPlaying()) { chosen = &v; break; }

                    if (chosen == nullptr)
                    {
                        chosen = &pad->voices[0];
                        for (auto& v : pad->voices)
                            if (v.triggerOrder < chosen->triggerOrder)
                                chosen = &v;
                    }

                    if (chosen->hasAudio())
                    {
                        chosen->triggerOrder = pad->triggerCounter++;
                        chosen->rewindAndStart();
                    }
                    break;
                }

                case PadRetriggerMode::ignoreWhilePlaying:
                    if (! wasPlaying)
                        first.rewindAndStart();
                    break;

                case PadRetriggerMode::queue:
                    if (! wasPlaying)
                    {
                        first.rewindAndStart();
                    }
                    else
                    {
                        const juce::ScopedLock sl (pad->lock);
                        if (pad->pendingTriggers.load() < maxQueuedTriggers)
                            ++pad->pendingTriggers;
                    }
                    break;

                default:
                    break;
            }
            break;

        case PadPlayMode::continuePlay:
            if (! wasPlaying)
                first.rewindAndStart();
            break;

        case PadPlayMode::playPause:
            if (wasPlaying)
                first.stop();
            else if (first.hasReachedEnd())
                first.rewindAndStart();
            else
                first.start();
            break;

        default:
            break;
    }
    // After the start, so that the audio thread seeing the count sees the voice playing.
    triggerCount.fetch_add (1);
}

void SoundboardEngine::releasePad (int index)
{
    if (auto* pad = getPad (index))
        if (pad->playMode.load() == PadPlayMode::hold)
            pad->voices[0].stop();
}

//==============================================================================
void SoundboardEngine::assignAudio (Pad& pad, DecodedAudio::Ptr audio)
{
    std::array<DecodedAudio::Ptr, voicesPerPad> previous;
    {
        const juce::ScopedLock sl (pad.lock);
        const float gain = pad.gainFactor.load();
        for (size_t i = 0; i < pad.voices.size(); ++i)
            previous[i] = pad.voices[i].setAudio (audio, gain);
        pad.triggerCounter = 0;
        pad.pendingTriggers.store (0);
    }
    // previous releases the old audio here, outside the locks.
}

void SoundboardEngine::applyGain (Pad& pad, float gainDb)
{
    const auto clamped = clampGainDb (gainDb);
    pad.gainDb.store (clamped);
    pad.gainFactor.store (std::pow (10.0f, clamped / 20.0f));
}

void SoundboardEngine::saveAfterChange (int index)
{
    // A failed write leaves the previous file and the pad marked: the next change and the
    // destructor try again, so nothing is lost for longer than the failure lasts.
    {
        const std::lock_guard<std::mutex> saving (saveLock);
        unsavedPads[(size_t) index] = true;
    }
    saveState();
}

//==============================================================================
juce::uint64 SoundboardEngine::queueLoad (int index, const juce::String& path, bool fromState)
{
    juce::uint64 ticket;
    {
        const std::lock_guard<std::mutex> ql (queueLock);
        if (stopLoader)
            return 0;
        supersedeLoadsLocked (index);
        ticket = ++nextTicket;
        queue.push_back ({ index, path, ticket, fromState });
    }
    queueChanged.notify_all();
    return ticket;
}

void SoundboardEngine::supersedeLoadsLocked (int index)
{
    queue.erase (std::remove_if (queue.begin(), queue.end(), [index] (const LoadRequest& r) { return r.pad == index; }),
                 queue.end());
    for (auto& l : loaders)
        if (l.pad == index)
            l.cancel.store (true);
    queueChanged.notify_all();
}

bool SoundboardEngine::isPadRunningLocked (int index) const
{
    for (const auto& l : loaders)
        if (l.pad == index)
            return true;
    return false;
}

void SoundboardEngine::runLoader (Loader& loader)
{
    for (;;)
    {
        LoadRequest request;
        {
            std::unique_lock<std::mutex> ql (queueLock);
            loader.ticket = 0;
            loader.pad = -1;
            queueChanged.notify_all(); // wakes those waiting for a ticket or for idle, and the other loaders

            // The oldest request of a pad no other loader is decoding: a pad's requests run
            // one after another, different pads side by side.
            auto next = [this] {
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
            loader.cancel.store (false);
        }

        PadFileDecoder::Result result;
        {
            const LoadMarker marker (request.path);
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

void SoundboardEngine::finishLoad (const LoadRequest& request, const Loader& loader, DecodedAudio::Ptr audio,
                                   PadLoadProblem problem, const juce::String& detail)
{
    auto& pad = *pads[(size_t) request.pad];
    bool changed = false;
    {
        const std::lock_guard<std::mutex> sl (statusLock);
        // A clear or a newer request since this one was queued wins.
        {
            const std::lock_guard<std::mutex> ql (queueLock);
            if (loader.cancel.load())
                return;
            for (const auto& queued : queue)
                if (queued.pad == request.pad)
                    return;
        }

        auto& status = statuses[(size_t) request.pad];
        status.lastTicket = request.ticket;
        status.lastTicketLoaded = audio != nullptr;
        status.loadingPath = {};
        if (audio != nullptr)
        {
            assignAudio (pad, audio);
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
            assignAudio (pad, nullptr);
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

    if (changed)
        saveAfterChange (request.pad);
}

void SoundboardEngine::setStoredPadFile (int index, const juce::String& path, bool interrupted)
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
    if (absolute)
        queueLoad (index, path, true);
}

juce::uint64 SoundboardEngine::loadFileIntoPad (int index, const juce::File& file)
{
    if (getPad (index) == nullptr)
        return 0;
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return 0;

    // Asked for explicitly: a load a crash interrupted is tried again.
    forgetInterruptedLoad (path);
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

juce::uint64 SoundboardEngine::retryPadFile (int index)
{
    if (getPad (index) == nullptr)
        return 0;
    juce::String path;
    {
        const std::lock_guard<std::mutex> sl (statusLock);
        auto& status = statuses[(size_t) index];
        if (status.filePath.isEmpty() || ! juce::File::isAbsolutePath (status.filePath))
            return 0;
        path = status.filePath;
        if (status.state != PadStatus::State::ready)
        {
            status.state = PadStatus::State::loading;
            status.problem = PadLoadProblem::none;
            status.problemDetail = {};
            status.loadingPath = path;
        }
    }
    forgetInterruptedLoad (path);
    return queueLoad (index, path, true);
}

bool SoundboardEngine::isLoadPendingLocked (juce::uint64 ticket) const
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

bool SoundboardEngine::isLoadPending (juce::uint64 ticket) const
{
    const std::lock_guard<std::mutex> ql (queueLock);
    return isLoadPendingLocked (ticket);
}

bool SoundboardEngine::waitForPendingLoads (int timeoutMs) const
{
    std::unique_lock<std::mutex> ql (queueLock);
    return queueChanged.wait_for (ql, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                                  [this] {
                                      return stopLoader
                                             || (queue.empty()
                                                 && std::all_of (loaders.begin(), loaders.end(), [] (const Loader& l) { return l.ticket == 0; }));
                                  });
}

bool SoundboardEngine::loadFileIntoPadAndWait (int index, const juce::File& file, int timeoutMs)
{
    const auto ticket = loadFileIntoPad (index, file);
    if (ticket == 0)
        return false;
    {
        std::unique_lock<std::mutex> ql (queueLock);
        if (! queueChanged.wait_for (ql, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                                     [&] { return stopLoader || ! isLoadPendingLocked (ticket); }))
            return false;
    }
    const std::lock_guard<std::mutex> sl (statusLock);
    const auto& status = statuses[(size_t) index];
    return status.lastTicket == ticket && status.lastTicketLoaded;
}

void SoundboardEngine::clearPad (int index)
{
    auto* pad = getPad (index);
    if (pad == nullptr)
        return;

    juce::String interruptedPath;
    {
        const std::lock_guard<std::mutex> sl (statusLock);
        {
            const std::lock_guard<std::mutex> ql (queueLock);
            supersedeLoadsLocked (index);
        }
        assignAudio (*pad, nullptr);
        interruptedPath = statuses[(size_t) index].problem == PadLoadProblem::interrupted ? statuses[(size_t) index].filePath
                                                                                           : juce::String();
        statuses[(size_t) index] = PadStatus();
    }
    // A cleared pad's interrupted load is no longer anyone's concern.
    if (interruptedPath.isNotEmpty())
        forgetInterruptedLoad (interruptedPath);
    pad->playMode.store (PadPlayMode::oneShot);
    pad->retriggerMode.store (PadRetriggerMode::restart);
    applyGain (*pad, 0.0f);
    saveAfterChange (index);
}

void SoundboardEngine::setPadPlayMode (int index, int mode)
{
    if (auto* pad = getPad (index))
    {
        // Looping follows the mode: the voices read it at every block.
        if (pad->playMode.exchange (mode) != mode)
            saveAfterChange (index);
    }
}

void SoundboardEngine::setPadRetriggerMode (int index, int mode)
{
    if (auto* pad = getPad (index))
    {
        const bool changed = pad->retriggerMode.exchange (mode) != mode;
        pad->pendingTriggers.store (0);
        if (changed)
            saveAfterChange (index);
    }
}

void SoundboardEngine::setPadGainDb (int index, float gainDb)
{
    if (auto* pad = getPad (index))
    {
        const auto before = pad->gainDb.load();
        applyGain (*pad, gainDb);
        bool unsaved = false;
        {
            const std::lock_guard<std::mutex> saving (saveLock);
            unsaved = unsavedPads[(size_t) index];
        }
        if (pad->gainDb.load() != before || unsaved)
            saveAfterChange (index);
    }
}

void SoundboardEngine::setPadGainDbWithoutSaving (int index, float gainDb)
{
    if (auto* pad = getPad (index))
    {
        const auto before = pad->gainDb.load();
        applyGain (*pad, gainDb);
        if (pad->gainDb.load() != before)
        {
            const std::lock_guard<std::mutex> saving (saveLock);
            unsavedPads[(size_t) index] = true;
        }
    }
}

//==============================================================================
int SoundboardEngine::getPadPlayMode (int index) const
{
    auto* pad = getPad (index);
    return pad != nullptr ? pad->playMode.load() : 0;
}

int SoundboardEngine::getPadRetriggerMode (int index) const
{
    auto* pad = getPad (index);
    return pad != nullptr ? pad->retriggerMode.load() : 0;
}

float SoundboardEngine::getPadGainDb (int index) const
{
    auto* pad = getPad (index);
    return pad != nullptr ? pad->gainDb.load() : 0.0f;
}

juce::String SoundboardEngine::getPadFilePath (int index) const
{
    if (getPad (index) == nullptr)
        return {};
    const std::lock_guard<std::mutex> sl (statusLock);
    return statuses[(size_t) index].filePath;
}

SoundboardEngine::PadStatus SoundboardEngine::getPadStatus (int index) const
{
    if (getPad (index) == nullptr)
        return {};
    const std::lock_guard<std::mutex> sl (statusLock);
    return statuses[(size_t) index];
}

bool SoundboardEngine::hasPadFile (int index) const
{
    auto* pad = getPad (index);
    return pad != nullptr && pad->voices[0].hasAudio();
}

bool SoundboardEngine::isPadFileMissing (int index) const
{
    const auto state = getPadStatus (index).state;
    return state == PadStatus::State::missing || state == PadStatus::State::unreadable;
}

bool SoundboardEngine::isPadPlaying (int index) const
{
    if (auto* pad = getPad (index))
        for (auto& v : pad->voices)
            if (v.isPlaying())
                return true;
    return false;
}

int SoundboardEngine::getPendingTriggers (int index) const
{
    auto* pad = getPad (index);
    return pad != nullptr ? pad->pendingTriggers.load() : 0;
}

float SoundboardEngine::getPadPlaybackProgress (int index) const
{
    auto* pad = getPad (index);
    if (pad == nullptr)
        return 0.0f;

    const int mode = pad->playMode.load();
    const Voice* shown = &pad->voices[0];
    double position = 0.0;
    bool playing = false, atEnd = false;

    auto readVoice = [&] (const Voice& v)
    {
        position = v.getPositionSeconds();
        playing = v.isPlaying();
        atEnd = v.hasReachedEnd();
    };

    if (mode == PadPlayMode::retrigger && pad->retriggerMode.load() == PadRetriggerMode::overlap)
    {
        // The most recently started voice that still plays.
        const juce::ScopedLock sl (pad->lock);
        shown = nullptr;
        for (auto& v : pad->voices)
            if (v.isPlaying() && (shown == nullptr || v.triggerOrder > shown->triggerOrder))
                shown = &v;
        if (shown == nullptr)
            return 0.0f;
        readVoice (*shown);
    }
    else
    {
        readVoice (*shown);
    }

    const auto length = shown->getLengthSeconds();
    if (! shown->hasAudio() || length <= 0.0)
        return 0.0f;

    double progress = 0.0;
    if (playing)
        progress = position / length;
    else if (mode == PadPlayMode::playPause && ! atEnd && position > 0.0)
        progress = position / length;

    return (float) juce::jlimit (0.0, 1.0, progress);
}

//==============================================================================
void SoundboardEngine::loadState()
{
    // A file that cannot be used is set aside (never overwritten by these defaults).
    const auto parsed = AppDataFolder::readJson (getStateFile(), SafeFile::isArray);
    const auto* entries = parsed.getArray();
    if (entries == nullptr)
        return;
    const auto interrupted = collectInterruptedLoads();

    for (int i = 0; i < juce::jmin (entries->size(), numPads); ++i)
    {
        {
            const std::lock_guard<std::mutex> saving (saveLock);
            unsavedPads[(size_t) i] = false;
        }
        auto& pad = *pads[(size_t) i];
        const auto* object = entries->getReference (i).getDynamicObject();
        auto member = [object] (const char* key) { return object != nullptr ? object->getProperty (key) : juce::var(); };

        pad.playMode.store (readClampedInt (member ("mode"), 0, PadPlayMode::count - 1));
        pad.retriggerMode.store (readClampedInt (member ("retrigger"), 0, PadRetriggerMode::count - 1));

        const auto gainValue = member ("gain");
        const double gain = gainValue.isVoid() ? 0.0 : (double) gainValue;
        applyGain (pad, std::isnan (gain) ? 0.0f : (float) juce::jlimit ((double) minGainDb, (double) maxGainDb, gain));

        const auto pathValue = member ("path");
        const auto path = pathValue.isString() ? pathValue.toString() : juce::String();
        if (path.isEmpty())
            continue;

        // The path stays even when its file is missing or unreadable now (an unplugged
        // drive, a renamed folder): the pad plays nothing until the user clears or
        // replaces it, and the next start tries the file again.
        setStoredPadFile (i, path, interrupted.contains (path));
    }
}

juce::var SoundboardEngine::padToVar (int index) const
{
    const auto& pad = *pads[(size_t) index];
    auto* object = new juce::DynamicObject();
    object->setProperty ("path", getPadFilePath (index));
    object->setProperty ("mode", pad.playMode.load());
    object->setProperty ("retrigger", pad.retriggerMode.load());
    object->setProperty ("gain", (double) pad.gainDb.load());
    return juce::var (object);
}

bool SoundboardEngine::saveState() const
{
    const std::lock_guard<std::mutex> saving (saveLock);
    if (std::none_of (unsavedPads.begin(), unsavedPads.end(), [] (bool b) { return b; }))
        return true;

    // Another instance may have changed other pads since this one read the file: only the
    // pads changed here are written over what is on the disk now.
    const bool written = AppDataFolder::updateJson (getStateFile(), SafeFile::isArray,
                                                    [this] (const juce::var& current, juce::String& text)
    {
        juce::Array<juce::var> entries;
        const bool haveFile = current.isArray();
        if (haveFile)
            entries = *current.getArray();

        for (int i = 0; i < numPads; ++i)
        {
            const bool mine = ! haveFile || unsavedPads[(size_t) i];
            if (i >= entries.size())
                entries.add (padToVar (i)); // a short file: this instance's pad fills the gap
            else if (mine)
                entries.set (i, padToVar (i));
        }

        text = juce::JSON::toString (juce::var (entries), false);
        return true;
    });

    if (written)
        unsavedPads.fill (false);
    return written;
}
