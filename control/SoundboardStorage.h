#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

/** The soundboard's pads in "soundboard.json" in the application-data folder: an array of
    one object per pad ("path", "mode", "retrigger", "gain").

    It remembers which pads changed since they were last read or written, and a save writes
    only those over the file as it is now on the disk (other instances' pads stay); every pad
    when the disk holds no usable file. Writes are serialised (message and loader thread). */
class SoundboardStorage
{
public:
    /** What the file keeps of one pad. */
    struct StoredPad
    {
        juce::String path;
        int playMode = 0;
        int retriggerMode = 0;
        float gainDb = 0.0f;
    };

    /** readPad gives a pad's settings as they are now (for a save; called with the save
        lock held). */
    SoundboardStorage (int numPads, std::function<StoredPad (int)> readPad);

    static juce::File getStateFile();

    /** The pads in the file, at most numPads, with every value brought into its range
        (modes clamped, the gain within the pad's range, a path only when it is text);
        nothing when there is no usable file (one that cannot be used is set aside, never
        overwritten by defaults). */
    std::optional<std::vector<StoredPad>> read() const;

    /** The pad equals what the file holds (just read from it). */
    void markSaved (int pad);
    /** The pad changed: a save writes it. */
    void markChanged (int pad);
    bool isChanged (int pad) const;

    /** markChanged, then save. A failed write leaves the previous file and the pad marked:
        the next change (or the owner's end) tries again. */
    void saveAfterChange (int pad);
    /** Writes the changed pads; true when there was nothing to write, false when the file
        could not be written (the pads stay marked). */
    bool save() const;

private:
    juce::var padToVar (int pad) const;

    const int numPads;
    const std::function<StoredPad (int)> readPad;
    /** Serialises writes and guards unsavedPads. */
    mutable std::mutex saveLock;
    /** Pads changed since they were last read or written. */
    mutable std::vector<bool> unsavedPads;

    JUCE_DECLARE_NON_COPYABLE (SoundboardStorage)
};
