/*
 * Runs a fixed set of audio pads by joining four helpers: a loader that brings in files, storage
 * that keeps settings, triggers that start and stop voices, and a mixer that adds the voices to
 * the output. Control calls look the pad up by index, change its atomic fields and then ask
 * storage to save; storage fetches the values back through readStoredPad. Loaded audio comes in
 * through the loader's callback, which assigns it to the pad. mixInto reads the same atomic fields
 * at each block, so a setting takes effect without a lock in this code. prepareToPlay has to come
 * before mixing, as it gives the mixer its rate and block size.
 */
#include "control/SoundboardEngine.h"
#include "control/PadLoadMarkers.h"

SoundboardEngine::SoundboardEngine()
    : storage (numPads, [this] (int index) { return readStoredPad (index); }),
      loader (numPads, [this] (int index, PadAudio::Ptr audio) { pads[(size_t) index]->assignAudio (audio); },
              [this] (int index) { storage.saveAfterChange (index); })
{
    // The callbacks above index pads directly, and its entries are null until this loop has run,
    // so loadState must stay after it.
    for (auto& pad : pads)
        pad = std::make_unique<Pad>();
    loadState();
}

SoundboardEngine::~SoundboardEngine()
{
    // Loads still running stop at once; queued ones are dropped. The stored paths of pads
    // still loading stay in the state written below.
    loader.stop();
    saveState();
    releaseResources();
}

juce::File SoundboardEngine::getStateFile()
{
    return SoundboardStorage::getStateFile();
}

juce::File SoundboardEngine::getLoadMarkerFolder()
{
    return PadLoadMarkers::getFolder();
}

SoundboardEngine::Pad* SoundboardEngine::getPad (int index) const noexcept
{
    // The range check for the public methods: -1 and numPads both give null, which callers turn
    // into a no-op or a neutral value.
    return juce::isPositiveAndBelow (index, numPads) ? pads[(size_t) index].get() : nullptr;
}

//==============================================================================
void SoundboardEngine::prepareToPlay (double newSampleRate, int newBlockSize)
{
    mixer.prepare (newSampleRate, newBlockSize);
    triggers.reset();
}

void SoundboardEngine::releaseResources()
{
    // The voices hold no per-device resources: their audio lives as long as the pad's
    // assignment, and the mix buffer is sized again by the next prepareToPlay.
}

void SoundboardEngine::mixInto (juce::AudioBuffer<float>& buffer)
{
    // canMix is asked first, so a refused buffer never opens a block. endBlock is reached only
    // after a beginBlock that returned true.
    if (! mixer.canMix (buffer) || ! triggers.beginBlock())
        return;

    bool anyPlaying = false;
    for (auto& padPtr : pads)
    {
        auto& pad = *padPtr;
        // Read once, so that mixing and starting use the same mode even if it is changed in the
        // middle of the block.
        const int mode = pad.playMode.load();
        if (mixer.mix (buffer, pad.voices.data(), voicesPerPad, mode == PadPlayMode::loop, pad.gainFactor.load()))
            anyPlaying = true;
        // Runs after the pad was mixed and is not given the buffer: a voice started here is first
        // heard in the next block, yet already counts as playing for endBlock.
        if (triggers.startQueued (pad, mode))
            anyPlaying = true;
    }
    triggers.endBlock (anyPlaying);
}

//==============================================================================
void SoundboardEngine::triggerPad (int index)
{
    if (auto* pad = getPad (index))
        triggers.trigger (*pad);
}

void SoundboardEngine::releasePad (int index)
{
    if (auto* pad = getPad (index))
        triggers.release (*pad);
}

//==============================================================================
juce::uint64 SoundboardEngine::loadFileIntoPad (int index, const juce::File& file)
{
    return getPad (index) != nullptr ? loader.load (index, file) : 0;
}

bool SoundboardEngine::loadFileIntoPadAndWait (int index, const juce::File& file, int timeoutMs)
{
    return getPad (index) != nullptr && loader.loadAndWait (index, file, timeoutMs);
}

bool SoundboardEngine::waitForPendingLoads (int timeoutMs) const
{
    return loader.waitForPendingLoads (timeoutMs);
}

bool SoundboardEngine::isLoadPending (juce::uint64 ticket) const
{
    return loader.isLoadPending (ticket);
}

juce::uint64 SoundboardEngine::retryPadFile (int index)
{
    return getPad (index) != nullptr ? loader.retry (index) : 0;
}

void SoundboardEngine::clearPad (int index)
{
    auto* pad = getPad (index);
    if (pad == nullptr)
        return;

    // The path and settings are reset before the save is requested, because storage reads them
    // back through readStoredPad.
    loader.clear (index);
    pad->playMode.store (PadPlayMode::oneShot);
    pad->retriggerMode.store (PadRetriggerMode::restart);
    pad->applyGain (0.0f);
    storage.saveAfterChange (index);
}

void SoundboardEngine::setPadPlayMode (int index, int mode)
{
    if (auto* pad = getPad (index))
    {
        // Looping follows the mode: the voices read it at every block.
        if (pad->playMode.exchange (mode) != mode)
            storage.saveAfterChange (index);
    }
}

void SoundboardEngine::setPadRetriggerMode (int index, int mode)
{
    if (auto* pad = getPad (index))
    {
        const bool changed = pad->retriggerMode.exchange (mode) != mode;
        // Queued triggers are dropped even when the mode stays the same: with 3 pending and an
        // unchanged mode, the count goes to 0 and nothing is saved.
        pad->pendingTriggers.store (0);
        if (changed)
            storage.saveAfterChange (index);
    }
}

void SoundboardEngine::setPadGainDb (int index, float gainDb)
{
    if (auto* pad = getPad (index))
    {
        const auto before = pad->gainDb.load();
        pad->applyGain (gainDb);
        // The second test catches the end of a drag. If setPadGainDbWithoutSaving has already
        // moved the gain from -6 to -3, a final call with -3 sees no difference, but the pad is
        // still marked as changed and gets saved.
        if (pad->gainDb.load() != before || storage.isChanged (index))
            storage.saveAfterChange (index);
    }
}

void SoundboardEngine::setPadGainDbWithoutSaving (int index, float gainDb)
{
    if (auto* pad = getPad (index))
    {
        const auto before = pad->gainDb.load();
        pad->applyGain (gainDb);
        // Compares the stored gain before and after applyGain, not the argument, so a call that
        // leaves it as it was marks nothing.
        if (pad->gainDb.load() != before)
            storage.markChanged (index);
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
    return getPad (index) != nullptr ? loader.getFilePath (index) : juce::String();
}

SoundboardEngine::PadStatus SoundboardEngine::getPadStatus (int index) const
{
    return getPad (index) != nullptr ? loader.getStatus (index) : PadStatus();
}

bool SoundboardEngine::hasPadFile (int index) const
{
    auto* pad = getPad (index);
    // Asks for audio, not for a path: a pad whose stored file is missing has a path but nothing to
    // play.
    return pad != nullptr && pad->voices[0].hasAudio();
}

bool SoundboardEngine::isPadFileMissing (int index) const
{
    // Fetched once, so both comparisons judge the same state while a load may be changing it.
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
    return pad != nullptr ? PadTriggers::getPlaybackProgress (*pad) : 0.0f;
}

//==============================================================================
void SoundboardEngine::loadState()
{
    const auto stored = storage.read();
    if (! stored.has_value())
        return;
    const auto interrupted = PadLoadMarkers::collectInterrupted();

    // Indexes pads without getPad, so this relies on storage returning no more than numPads
    // entries.
    for (int i = 0; i < (int) stored->size(); ++i)
    {
        const auto& entry = (*stored)[(size_t) i];
        storage.markSaved (i);
        auto& pad = *pads[(size_t) i];
        // Stored directly, not through the setters, which would request a save of values that were
        // just read.
        pad.playMode.store (entry.playMode);
        pad.retriggerMode.store (entry.retriggerMode);
        pad.applyGain (entry.gainDb);

        // The path stays even when its file is missing or unreadable now (an unplugged
        // drive, a renamed folder): the pad plays nothing until the user clears or
        // replaces it, and the next start tries the file again.
        if (entry.path.isNotEmpty())
            loader.setStoredFile (i, entry.path, interrupted.contains (entry.path));
    }
}

SoundboardStorage::StoredPad SoundboardEngine::readStoredPad (int index) const
{
    const auto& pad = *pads[(size_t) index];
    SoundboardStorage::StoredPad stored;
    // Taken from the loader, so a pad without audio keeps its path. The fields are read one by
    // one, not as a single snapshot; a setter running meanwhile requests its own save after its
    // change.
    stored.path = loader.getFilePath (index);
    stored.playMode = pad.playMode.load();
    stored.retriggerMode = pad.retriggerMode.load();
    stored.gainDb = pad.gainDb.load();
    return stored;
}

bool SoundboardEngine::saveState() const
{
    return storage.save();
}
