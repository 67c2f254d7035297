/*
 * Reads the pad settings from a JSON array and merges changed ones back into it. Reading turns
 * each array entry into a value the pads can accept and leaves the change marks alone, so the
 * caller sets those through markSaved. Saving asks the readPad callback for the current settings
 * of the pads it writes, so no copy of them is kept here. One mutex guards the marks and is held
 * for a whole save.
 */
#include "control/SoundboardStorage.h"
#include "control/AppDataFolder.h"
#include "control/PadPlayMode.h"
#include "control/PadRetriggerMode.h"
#include "control/PadPlayer.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A stored number as an int within lo..hi; anything that is not a finite number gives 0
    before clamping (a plain cast of a huge double would be undefined). */
int readClampedInt (const juce::var& value, int lo, int hi)
{
    const double number = value.isVoid() ? 0.0 : (double) value;
    // NaN or infinity becomes 0, then the nearest value in range.
    if (! std::isfinite (number))
        return juce::jlimit (lo, hi, 0);
    // Clamped as a double first, so the cast always fits: with 0..2, 1e12 gives 2 and 1.9 gives 1.
    return (int) juce::jlimit ((double) lo, (double) hi, number);
}
} // namespace

// The vector is sized from the clamped member, so a negative count gives no pads; all start
// unmarked.
SoundboardStorage::SoundboardStorage (int padCount, std::function<StoredPad (int)> read)
    : numPads (juce::jmax (0, padCount)), readPad (std::move (read)), unsavedPads ((size_t) numPads, false)
{
}

juce::File SoundboardStorage::getStateFile()
{
    return AppDataFolder::getFile ("soundboard.json");
}

std::optional<std::vector<SoundboardStorage::StoredPad>> SoundboardStorage::read() const
{
    // A file that cannot be used is set aside (never overwritten by these defaults).
    const auto parsed = AppDataFolder::readJson (getStateFile(), SafeFile::isArray);
    const auto* entries = parsed.getArray();
    if (entries == nullptr)
        return std::nullopt;

    std::vector<StoredPad> pads;
    // A short array gives a shorter result, and entries past numPads are ignored.
    for (int i = 0; i < juce::jmin (entries->size(), numPads); ++i)
    {
        // An entry that is not an object still yields a pad with defaults, so later pads keep
        // their positions.
        const auto* object = entries->getReference (i).getDynamicObject();
        auto member = [object] (const char* key) { return object != nullptr ? object->getProperty (key) : juce::var(); };

        StoredPad pad;
        pad.playMode = readClampedInt (member ("mode"), 0, PadPlayMode::count - 1);
        pad.retriggerMode = readClampedInt (member ("retrigger"), 0, PadRetriggerMode::count - 1);

        const auto gainValue = member ("gain");
        const double gain = gainValue.isVoid() ? 0.0 : (double) gainValue;
        // NaN would pass through jlimit, so it is caught first; an infinite gain ends at the
        // nearer limit.
        pad.gainDb = std::isnan (gain) ? 0.0f
                                       : (float) juce::jlimit ((double) PadPlayer::minGainDb, (double) PadPlayer::maxGainDb, gain);

        const auto pathValue = member ("path");
        pad.path = pathValue.isString() ? pathValue.toString() : juce::String();
        pads.push_back (pad);
    }
    return pads;
}

// The index is not checked: it must lie in 0..numPads - 1.
void SoundboardStorage::markSaved (int pad)
{
    const std::lock_guard<std::mutex> saving (saveLock);
    unsavedPads[(size_t) pad] = false;
}

void SoundboardStorage::markChanged (int pad)
{
    const std::lock_guard<std::mutex> saving (saveLock);
    unsavedPads[(size_t) pad] = true;
}

bool SoundboardStorage::isChanged (int pad) const
{
    const std::lock_guard<std::mutex> saving (saveLock);
    return unsavedPads[(size_t) pad];
}

// The lock is released between the two calls because save takes it again and std::mutex is not
// recursive.
void SoundboardStorage::saveAfterChange (int pad)
{
    markChanged (pad);
    save();
}

// Runs under saveLock, so readPad must not call back into the marking or saving methods.
juce::var SoundboardStorage::padToVar (int index) const
{
    const auto pad = readPad (index);
    auto* object = new juce::DynamicObject();
    object->setProperty ("path", pad.path);
    object->setProperty ("mode", pad.playMode);
    object->setProperty ("retrigger", pad.retriggerMode);
    object->setProperty ("gain", (double) pad.gainDb);
    return juce::var (object);
}

bool SoundboardStorage::save() const
{
    // Held until the marks are cleared, so a change marked meanwhile waits and keeps its mark.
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
            // With 12 pads, 10 stored entries and only pad 3 changed, entry 3 is replaced and pads
            // 10 and 11 are appended.
            if (i >= entries.size())
                entries.add (padToVar (i)); // a short file: this instance's pad fills the gap
            else if (mine)
                entries.set (i, padToVar (i));
        }

        text = juce::JSON::toString (juce::var (entries), false);
        return true;
    });

    if (written)
        std::fill (unsavedPads.begin(), unsavedPads.end(), false);
    return written;
}
