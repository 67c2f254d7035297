#include "control/StateAutosave.h"

#include <gtest/gtest.h>

namespace
{
struct Autosave
{
    juce::ValueTree tree { "STATE" };
    int saves = 0;
    StateAutosave autosave { tree, [this] { ++saves; } };
};
} // namespace

TEST (StateAutosave, SavesOnceTheTreeIsStillOrAtTheLatestAfterTheLongestWait)
{
    Autosave a;
    a.autosave.poll (juce::Time::getMillisecondCounter() + 10'000);
    EXPECT_EQ (a.saves, 0) << "nothing changed";

    // A property change through the tree marks the state; a still second saves it once.
    a.tree.setProperty ("gain", 0.5, nullptr);
    EXPECT_TRUE (a.autosave.isPending());
    // (The listener took the real clock's time: go on from there.)
    const auto base = juce::Time::getMillisecondCounter();
    a.autosave.noteChange (base);
    a.autosave.poll (base + StateAutosave::quietMs - 1);
    EXPECT_EQ (a.saves, 0);
    a.autosave.poll (base + StateAutosave::quietMs);
    EXPECT_EQ (a.saves, 1);
    a.autosave.poll (60'000);
    EXPECT_EQ (a.saves, 1) << "saved only once";

    // A knob held in motion (a change every 100 ms) is saved after the longest wait.
    juce::uint32 t = 100'000;
    for (; t < 100'000 + StateAutosave::longestWaitMs; t += 100)
    {
        a.autosave.noteChange (t);
        a.autosave.poll (t);
        EXPECT_EQ (a.saves, 1) << t;
    }
    a.autosave.noteChange (t);
    a.autosave.poll (t);
    EXPECT_EQ (a.saves, 2);

    // The millisecond counter wraps.
    a.autosave.noteChange (0xffffff00u);
    a.autosave.poll (0xffffff00u + StateAutosave::quietMs);
    EXPECT_EQ (a.saves, 3);

    // Children and a replaced tree count as changes; flush saves at once.
    a.tree.appendChild (juce::ValueTree ("PARAM"), nullptr);
    a.autosave.flush();
    EXPECT_EQ (a.saves, 4);
    a.tree = juce::ValueTree ("STATE");
    EXPECT_TRUE (a.autosave.isPending());
    a.autosave.flush();
    a.autosave.flush();
    EXPECT_EQ (a.saves, 5);
}
