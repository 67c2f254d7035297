#pragma once

#include "control/PadAudio.h"
#include "control/PadLoadProblem.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/** How a pad answers a trigger; stored as "mode" in "soundboard.json". */
namespace PadPlayMode
{
enum : int
{
    oneShot = 0,     // restart voice 0
    hold = 1,        // restart voice 0; a release stops it
    loop = 2,        // loops; a trigger starts it when stopped and stops it when playing
    toggle = 3,      // as loop, but plays once
    retrigger = 4,   // behaviour chosen by the pad's PadRetriggerMode
    continuePlay = 5,// starts only when not playing
    playPause = 6    // pauses, resumes, or restarts after the end
};
constexpr int count = 7;
juce::StringArray getLabels();
}

/** What a trigger does to a pad in the RETRIGGER play mode; stored as "retrigger". */
namespace PadRetriggerMode
{
enum : int
{
    restart = 0,
    overlap = 1,           // a further voice, up to eight; the oldest is stolen
    ignoreWhilePlaying = 2,
    queue = 3              // waits (at most eight) until voice 0 has stopped
};
constexpr int count = 4;
juce::StringArray getLabels();
}

/** Twelve sample pads mixed into the processor's output.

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
    static constexpr int voicesPerPad = 8;
    static constexpr int maxQueuedTriggers = 8;
    /** Files decoded at once (each pad's requests one after another). */
    static constexpr int numLoaders = 3;
    static constexpr float minGainDb = -12.0f, maxGainDb = 12.0f;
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
    struct PadStatus
    {
        enum class State
        {
            empty,     // no file
            loading,   // its stored file is being decoded (at start)
            ready,     // plays filePath
            missing,   // filePath is kept but nothing is there
            unreadable // filePath is kept but cannot be decoded: see problem
        };
        State state = State::empty;
        juce::String filePath;
        PadLoadProblem problem = PadLoadProblem::none; // for missing and unreadable
        juce::String problemDetail;
        /** A file asked for this pad that is still being decoded (the pad plays on meanwhile). */
        juce::String loadingPath;
        /** The last file asked for this pad that was refused; the pad kept what it had.
            Cleared by the next request, a clear or a successful load. */
        juce::String refusedPath;
        PadLoadProblem refusedProblem = PadLoadProblem::none;
        juce::String refusedDetail;
        /** The ticket of the last request that finished, and whether it loaded. */
        juce::uint64 lastTicket = 0;
        bool lastTicketLoaded = false;
    };
    PadStatus getPadStatus (int index) const;

    /** A whole file decoded into memory at its own rate; voices share it. At most two
        channels are kept; a mono file sounds on both output channels. */
    using DecodedAudio = PadAudio;

    /** One playing copy of a pad's audio. */
    class Voice
    {
    public:
        /** Exchanges the audio (message thread) and returns the previous one, to be
            released by the caller outside any lock. Rewinds; leaves the voice stopped. */
        DecodedAudio::Ptr setAudio (DecodedAudio::Ptr newAudio, float initialGain);

        void rewindAndStart();
        /** Starts from the current position (resume). */
        void start();
        /** Marks the voice as stopped; returns at once and never waits for the audio thread. */
        void stop() noexcept { playing.store (false); }

        bool isPlaying() const noexcept { return playing.load(); }
        bool hasAudio() const noexcept { return loaded.load(); }
        /** The position has come within 0.01 s of the end. */
        bool hasReachedEnd() const;
        double getPositionSeconds() const;
        double getLengthSeconds() const;

        /** Per-block working memory of the mixing path, sized by prepareToPlay and shared
            by all voices (they render one after another on the audio thread). */
        struct Scratch
        {
            std::vector<int> index;      // integer part of each output sample's file position
            std::vector<float> fraction; // its fractional part
            std::vector<float> gains;    // the gain ramp of a block in which the gain changed
            void resize (int blockSize);
        };

        /** Adds numSamples of the voice to dest[0 .. numChannels-1] (at most two channels),
            ramping from the previous gain to gain (audio thread). Leaves the playing state
            when a non-looping file has been played to its end. */
        void mixInto (float* const* dest, int numChannels, int numSamples, double hostRate, bool looping, float gain,
                      Scratch& scratch);

        int triggerOrder = 0; // guarded by the pad lock

    private:
        /** Guards the audio and the read position while the voice renders or is started. */
        juce::CriticalSection renderLock;
        DecodedAudio::Ptr audio;
        std::atomic<bool> loaded { false }, playing { false };
        std::atomic<double> position { 0.0 };          // in samples of the file
        std::atomic<double> lengthSamples { 0.0 }, fileRate { 0.0 };
        float lastGain = 1.0f;
    };

    struct Pad
    {
        std::array<Voice, voicesPerPad> voices;
        std::atomic<int> playMode { PadPlayMode::oneShot };
        std::atomic<int> retriggerMode { PadRetriggerMode::restart };
        std::atomic<float> gainDb { 0.0f };
        std::atomic<float> gainFactor { 1.0f };
        std::atomic<int> pendingTriggers { 0 };
        int triggerCounter = 0;       // guarded by lock
        /** Guards the voice exchange of loads and clears, the Overlap voice choice and the Queue. */
        juce::CriticalSection lock;
    };

    /** Read-only view of a pad (nullptr outside 0..11), for inspection: the real-time tests
        use it to tell the pad's own locks from any other lock the audio thread might take. */
    const Pad* inspectPad (int index) const noexcept { return getPad (index); }

private:
    struct LoadRequest
    {
        int pad = 0;
        juce::String path;
        juce::uint64 ticket = 0;
        bool fromState = false; // the pad's stored file: its path stays whatever happens
    };

    Pad* getPad (int index) const noexcept;
    void assignAudio (Pad& pad, DecodedAudio::Ptr audio);
    void applyGain (Pad& pad, float gainDb);
    void saveAfterChange (int index);
    juce::var padToVar (int index) const;

    juce::uint64 queueLoad (int index, const juce::String& path, bool fromState);
    /** The stored file of a pad, from "soundboard.json": kept as the pad's file, decoded in the background. */
    void setStoredPadFile (int index, const juce::String& path, bool interrupted);
    /** Drops queued requests of the pad and stops its running one (queueLock held). */
    void supersedeLoadsLocked (int index);
    /** True while the request is queued or running (queueLock held). */
    bool isLoadPendingLocked (juce::uint64 ticket) const;
    struct Loader
    {
        std::thread thread;
        juce::uint64 ticket = 0; // 0 when idle (queueLock)
        int pad = -1;            // (queueLock)
        std::atomic<bool> cancel { false };
    };
    void runLoader (Loader& loader);
    bool isPadRunningLocked (int index) const;
    void finishLoad (const LoadRequest& request, const Loader& loader, DecodedAudio::Ptr audio, PadLoadProblem problem,
                     const juce::String& detail);

    /** The files whose loads a crash interrupted, from markers of programs no longer running
        (turned into lasting records); each is kept until the file is asked for again. */
    static juce::StringArray collectInterruptedLoads();
    static juce::File getInterruptedRecord (const juce::String& path);
    static void forgetInterruptedLoad (const juce::String& path);

    std::array<std::unique_ptr<Pad>, numPads> pads;
    /** Guards the pads' status (paths, states, refusals) between the loader and the
        message thread. Never taken by the audio thread; taken before a pad's lock. */
    mutable std::mutex statusLock;
    std::array<PadStatus, numPads> statuses;
    /** Serialises writes of "soundboard.json" (message and loader thread). */
    mutable std::mutex saveLock;

    mutable std::mutex queueLock;
    mutable std::condition_variable queueChanged;
    std::deque<LoadRequest> queue;
    juce::uint64 nextTicket = 0;
    bool stopLoader = false;
    std::array<Loader, numLoaders> loaders;

    double sampleRate = 44100.0;
    int preparedBlockSize = 0;
    Voice::Scratch scratch;
    /** Counts the triggers (any thread). The audio thread remembers the count it last saw
        and whether any voice played then: with neither changed, a block has nothing to mix
        and the twelve pads' voices need not be looked at. */
    std::atomic<juce::uint32> triggerCount { 0 };
    juce::uint32 triggerCountMixed = 0;
    bool anyVoiceMixed = true;
    /** Pads changed since they were last read or written (under saveLock: the message
        thread and the loader change them). */
    mutable std::array<bool, numPads> unsavedPads {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundboardEngine)
};
