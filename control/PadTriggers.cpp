/*
 * Turns triggers and releases into starts and stops of a pad's voices, according to its play mode.
 * Voice 0 serves every mode but Overlap, which spreads over all voices under the pad's lock.
 * Triggers that must wait are only counted in trigger; the audio thread takes them one at a time
 * in startQueued, after mixing. A trigger on a pad with audio also raises a shared count, which
 * beginBlock compares with the last one it saw, together with what endBlock noted, to skip silent
 * blocks.
 */
#include "control/PadTriggers.h"

void PadTriggers::trigger (PadPlayer& pad)
{
    auto& first = pad.voices[0];
    if (! first.hasAudio())
        return;

    // Read once, before any start, so that the mode decides on the state the trigger met.
    const bool wasPlaying = first.isPlaying();
    switch (pad.playMode.load())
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
            switch (pad.retriggerMode.load())
            {
                case PadRetriggerMode::restart:
                    first.rewindAndStart();
                    break;

                case PadRetriggerMode::overlap:
                {
                    const juce::ScopedLock sl (pad.lock);
                    PadVoice* chosen = nullptr;
                    for (auto& v : pad.voices)
                        if (! v.isPlaying()) { chosen = &v; break; }

                    // With all voices busy, the lowest order marks the one started longest ago:
                    // with orders 5 to 12 playing, the voice with 5 is taken and gets 13.
                    if (chosen == nullptr)
                    {
                        chosen = &pad.voices[0];
                        for (auto& v : pad.voices)
                            if (v.triggerOrder < chosen->triggerOrder)
                                chosen = &v;
                    }

                    // Checked again under the lock, as a clear may have taken the audio since the
                    // first check.
                    if (chosen->hasAudio())
                    {
                        chosen->triggerOrder = pad.triggerCounter++;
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
                        // Test and increment share the lock, so triggers from several threads
                        // cannot push the count past the limit.
                        const juce::ScopedLock sl (pad.lock);
                        if (pad.pendingTriggers.load() < maxQueuedTriggers)
                            ++pad.pendingTriggers;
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

void PadTriggers::release (PadPlayer& pad)
{
    if (pad.playMode.load() == PadPlayMode::hold)
        pad.voices[0].stop();
}

bool PadTriggers::startQueued (PadPlayer& pad, int mode)
{
    if (mode != PadPlayMode::retrigger || pad.retriggerMode.load() != PadRetriggerMode::queue
        || pad.pendingTriggers.load() <= 0)
        return false;

    // Voice and count are looked at under the lock, since assignAudio may have emptied the queue
    // after the test above.
    const juce::ScopedLock sl (pad.lock);
    auto& first = pad.voices[0];
    if (first.hasAudio() && ! first.isPlaying() && pad.pendingTriggers.load() > 0)
    {
        --pad.pendingTriggers;
        first.rewindAndStart();
    }
    // True also when voice 0 still plays or the last waiting trigger was just taken.
    return true;
}

bool PadTriggers::beginBlock() noexcept
{
    // Loaded once: a trigger arriving after this differs from the stored count and opens the next
    // block.
    const auto triggers = triggerCount.load();
    if (! anyVoiceMixed && triggers == triggerCountMixed)
        return false;
    triggerCountMixed = triggers;
    return true;
}

float PadTriggers::getPlaybackProgress (const PadPlayer& pad)
{
    const int mode = pad.playMode.load();
    const PadVoice* shown = &pad.voices[0];
    double position = 0.0;
    bool playing = false, atEnd = false;

    auto readVoice = [&] (const PadVoice& v)
    {
        position = v.getPositionSeconds();
        playing = v.isPlaying();
        atEnd = v.hasReachedEnd();
    };

    if (mode == PadPlayMode::retrigger && pad.retriggerMode.load() == PadRetriggerMode::overlap)
    {
        // The most recently started voice that still plays.
        const juce::ScopedLock sl (pad.lock);
        shown = nullptr;
        for (auto& v : pad.voices)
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
    // A voice 2 s into 8 s shows 0.25. A stopped one shows 0, except on a paused Play/Pause pad,
    // which holds its place.
    if (playing)
        progress = position / length;
    else if (mode == PadPlayMode::playPause && ! atEnd && position > 0.0)
        progress = position / length;

    return (float) juce::jlimit (0.0, 1.0, progress);
}
