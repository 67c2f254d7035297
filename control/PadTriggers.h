#pragma once

#include "control/PadPlayer.h"

/** What a trigger or a release does to a pad in each play mode, the Queue's waiting
    triggers, and what a pad's progress shows.

    Triggers and releases may come from any thread; startQueued and the block gate
    (beginBlock, endBlock) belong to the audio thread. */
class PadTriggers
{
public:
    static constexpr int maxQueuedTriggers = 8;

    void trigger (PadPlayer& pad);
    void release (PadPlayer& pad);

    /** Audio thread, once per pad and block after its voices were mixed (mode is the play
        mode the mix used): starts one waiting trigger once voice 0 is found stopped (it
        sounds from the next block). True while the pad has triggers waiting. */
    bool startQueued (PadPlayer& pad, int mode);

    /** Audio thread, at the start of a block: false when nothing can play in it. A voice
        starts only through a trigger, so with no trigger since a block in which nothing
        played, nothing plays now. */
    bool beginBlock() noexcept;
    /** Audio thread, at the end of a block that began: whether any voice played. */
    void endBlock (bool anyVoicePlayed) noexcept { anyVoiceMixed = anyVoicePlayed; }
    /** Makes the next block look at every pad (a new device, not the audio thread). */
    void reset() noexcept { anyVoiceMixed = true; }

    /** How far the pad's shown voice has played, 0..1 (message thread). */
    static float getPlaybackProgress (const PadPlayer& pad);

private:
    /** Counts the triggers (any thread). The audio thread remembers the count it last saw
        and whether any voice played then. */
    std::atomic<juce::uint32> triggerCount { 0 };
    juce::uint32 triggerCountMixed = 0;
    bool anyVoiceMixed = true;
};
