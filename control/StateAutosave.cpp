#include "control/StateAutosave.h"

StateAutosave::StateAutosave (juce::ValueTree& treeToWatch, std::function<void()> saveFunction)
    : tree (treeToWatch), save (std::move (saveFunction))
{
    tree.addListener (this);
}

StateAutosave::~StateAutosave()
{
    tree.removeListener (this);
}

void StateAutosave::changed()
{
    noteChange (juce::Time::getMillisecondCounter());
    if (! isTimerRunning())
        startTimer (pollMs);
}

void StateAutosave::noteChange (juce::uint32 nowMs)
{
    if (! pending)
        firstChangeMs = nowMs;
    pending = true;
    lastChangeMs = nowMs;
}

void StateAutosave::poll (juce::uint32 nowMs)
{
    if (! pending)
        return;
    // Unsigned differences stay right across the counter's wrap.
    if (nowMs - lastChangeMs >= (juce::uint32) quietMs || nowMs - firstChangeMs >= (juce::uint32) longestWaitMs)
        flush();
}

void StateAutosave::flush()
{
    if (! pending)
        return;
    // Cleared first: a save that changes the tree (it should not) marks a new change.
    pending = false;
    if (save)
        save();
}

void StateAutosave::timerCallback()
{
    poll (juce::Time::getMillisecondCounter());
    if (! pending)
        stopTimer();
}
