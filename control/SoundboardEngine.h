#pragma once

#include "control/PadAudio.h"
#include "control/PadLoader.h"
#include "control/PadStatus.h"
#include "control/PadTriggers.h"
#include "control/PadPlayer.h"
#include "control/SoundboardStorage.h"
#include "engine/PadVoiceMixer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <memory>

/** Twelve sample pads mixed into the processor's output.

    The engine owns the pads (PadPlayer) and wires the parts that work on them: the
    loader (PadLoader), the triggers (PadTriggers), the mixer (PadVoiceMixer) and the file
    (SoundboardStorage).

    Each pad holds one audio file, decoded into memory by the engine's loader threads
    (PadFileDecoder; up to numLoaders files at once, so one slow file does not hold the
    other pads), so neither the audio thread nor the thread that asks for a file ever
    opens or reads one: a load request returns at once, and the pad becomes playable when
    its audio is ready, handed to the voices under the pad's lock. The audio thread only
    reads the decoded samples, resampled from the file's rate to the host's. Each pad has
    eight voices that share its decoded audio, so up to eight copies can sound at once.

    A file that cannot be decoded never replaces what a pad has: the pad keeps its sound
    (or stays empty) and remembers the refused file and why (getPadStatus). A stored file
    that is missing or unreadable at start keeps its path, and the pad tells why it is
    silent, until the user clears or replaces it.

    While a file is decoded, a marker in the application-data folder names it; the marker
    goes when the decoding ends. A marker left by a program that is no longer running means
    that program ended (crashed) while loading the file: a pad whose stored file it names is
    not loaded automatically at the next start (PadLoadProblem::interrupted) until the user
    asks again (retryPadFile, or loading the file explicitly).

    Threads: load requests, clears, setters and queries belong to the message thread;
    mixInto to the audio thread; triggers and releases may come from either. Every change
    of a pad's assignment or options is written to "soundboard.json" at once (a finished
    load writes it from the loader thread; writes are serialised). */
class SoundboardEngine
{
public:
    static constexpr int numPads = 12;
    static constexpr int voicesPerPad = PadPlayer::voicesPerPad;
    static constexpr int maxQueuedTriggers = PadTriggers::maxQueuedTriggers;
    /** Files decoded at once (each pad's requests one after another). */
    static constexpr int numLoaders = PadLoader::numLoaders;
    static constexpr float minGainDb = PadPlayer::minGainDb, maxGainDb = PadPlayer::maxGainDb;
    /** Longer files are refused: the whole file is held in memory. */
    static constexpr double maxFileSeconds = PadAudioLimits::maxSeconds;

    SoundboardEngine();
    ~SoundboardEngine();

    /** The file of the pad assignments in the application-data folder. */
    static juce::File getStateFile();
    /** The folder of the markers of loads under way and of loads a crash interrupted. */
    static juce::File getLoadMarkerFolder();

    void loadState();
    /** Writes the pads changed since they were last read or written into the file as it is
        now on the disk (other instances' pads stay); every pad when the disk holds no usable
        file. True when there was nothing to write; false when the file could not be written
        (the pads stay marked, and the next save tries again). */
    bool saveState() const;

    void prepareToPlay (double sampleRate, int blockSize);
    void releaseResources();

    /** Adds every playing voice to the first channels of the buffer (audio thread).
        Renders at most the prepared block size. Also starts one queued trigger per
        pad whose voice 0 has stopped. */
    void mixInto (juce::AudioBuffer<float>& buffer);

    // Pad actions: either thread. Indices outside 0..11 are ignored.
    void triggerPad (int index);
    void releasePad (int index);

    // Pad assignment and options: message thread. Each change is saved at once.
    /** Asks the loader thread for the file; returns at once with the request's ticket
        (0 when refused at once: an index outside 0..11 or a path that is not absolute).
        A later request or a clear of the same pad supersedes it. */
    juce::uint64 loadFileIntoPad (int index, const juce::File& file);
    /** loadFileIntoPad, then waits for it (at most timeoutMs): true when the pad plays the
        file now. For tests and the rare caller that must know at once. */
    bool loadFileIntoPadAndWait (int index, const juce::File& file, int timeoutMs = 60000);
    /** Waits until no load is queued or running (at most timeoutMs); true when idle. */
    bool waitForPendingLoads (int timeoutMs = 60000) const;
    /** Whether the request of this ticket is still queued or being decoded. */
    bool isLoadPending (juce::uint64 ticket) const;
    /** Loads the pad's stored file again (one that was missing, unreadable or interrupted);
        0 when the pad has no stored file. */
    juce::uint64 retryPadFile (int index);
    void clearPad (int index);
    void setPadPlayMode (int index, int mode);
    void setPadRetriggerMode (int index, int mode);
    void setPadGainDb (int index, float gainDb);
    /** Sets the pad's gain at once without writing the file (a slider in motion): the pad
        stays marked as changed, and the next setPadGainDb (or any saved change, or the
        engine's end) writes it. */
    void setPadGainDbWithoutSaving (int index, float gainDb);

    // Queries: message thread. 0, empty text or false for an index outside 0..11.
    int getPadPlayMode (int index) const;
    int getPadRetriggerMode (int index) const;
    float getPadGainDb (int index) const;
    juce::String getPadFilePath (int index) const;
    bool hasPadFile (int index) const;
    /** A pad whose stored file is missing or unreadable: it keeps its path (and plays
        nothing) until the user clears or replaces it. */
    bool isPadFileMissing (int index) const;
    bool isPadPlaying (int index) const;
    float getPadPlaybackProgress (int index) const;
    int getPendingTriggers (int index) const;

    /** What a pad holds and why it might be silent (message thread). */
    using PadStatus = ::PadStatus;
    PadStatus getPadStatus (int index) const;

    /** A whole file decoded into memory at its own rate; voices share it. At most two
        channels are kept; a mono file sounds on both output channels. */
    using DecodedAudio = PadAudio;

    /** One playing copy of a pad's audio. */
    using Voice = PadVoice;
    using Pad = PadPlayer;

    /** Read-only view of a pad (nullptr outside 0..11), for inspection: the real-time tests
        use it to tell the pad's own locks from any other lock the audio thread might take. */
    const Pad* inspectPad (int index) const noexcept { return getPad (index); }

private:
    Pad* getPad (int index) const noexcept;
    SoundboardStorage::StoredPad readStoredPad (int index) const;

    std::array<std::unique_ptr<Pad>, numPads> pads;
    PadVoiceMixer mixer;
    PadTriggers triggers;
    SoundboardStorage storage;
    /** Last: its threads use the pads and the storage. */
    PadLoader loader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundboardEngine)
};
