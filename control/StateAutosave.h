#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>

/** Saves a state soon after it changes, so that an end the program does not see coming
    (a lost display, a kill, a crash) costs at most the last moment's changes.

    It watches a ValueTree: the processor's parameter tree, into which JUCE writes the
    parameter values on the message thread (the audio thread never reaches this class).
    After a change it waits until the tree has been still for quietMs, or at most
    longestWaitMs after the first unsaved change while changes keep coming (a knob held
    in motion), then calls save. Message thread only. */
class StateAutosave : private juce::ValueTree::Listener,
                      private juce::Timer
{
public:
    static constexpr int quietMs = 1000, longestWaitMs = 5000, pollMs = 200;

    /** The tree must outlive this object (a processor's parameter tree member: a tree
        that is replaced keeps this listener). */
    StateAutosave (juce::ValueTree& tree, std::function<void()> save);
    ~StateAutosave() override;

    /** True while a change waits to be saved. */
    bool isPending() const noexcept { return pending; }
    /** Saves now when a change waits (at quit, say). */
    void flush();
    /** Checks the wait, as the timer does; the clock in milliseconds. Tests call it. */
    void poll (juce::uint32 nowMs);
    /** Marks a change at this time, as the tree's listener does. */
    void noteChange (juce::uint32 nowMs);

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { changed(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { changed(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { changed(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { changed(); }
    void valueTreeRedirected (juce::ValueTree&) override { changed(); }
    void changed();
    void timerCallback() override;

    juce::ValueTree& tree;
    std::function<void()> save;
    bool pending = false;
    juce::uint32 firstChangeMs = 0, lastChangeMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateAutosave)
};
