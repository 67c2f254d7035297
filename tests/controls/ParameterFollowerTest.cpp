#include "editor/EditorTestSupport.h"
#include "controls/ParameterFollower.h"
#include "engine/ParameterIDs.h"
#include "processor/VorlanAudioProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
namespace ID = ParameterIDs;

void setPlain (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float plain)
{
    auto* p = tree.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}
} // namespace

// The owner hears once per message-loop turn, whichever thread made the changes, only for the
// parameters it named, and never after it is gone.
TEST (ParameterFollower, CallsOncePerTurnForTheNamedParametersOnly)
{
    auto processor = vt::makeProcessor();
    auto& tree = processor->getValueTreeState();
    int calls = 0;
    auto follower = std::make_unique<ParameterFollower> (
        tree, juce::StringArray { ID::characterLowGain, ID::characterEqCurve, "no_such_parameter" }, [&] { ++calls; });

    // A preset's worth of changes in one message: one call, after it.
    setPlain (tree, ID::characterLowGain, 6.0f);
    setPlain (tree, ID::characterEqCurve, 3.0f);
    setPlain (tree, ID::characterLowGain, -2.0f);
    EXPECT_EQ (calls, 0);
    et::dispatchPendingMessages();
    EXPECT_EQ (calls, 1);

    // Others' parameters do not call.
    setPlain (tree, ID::characterMidGain, 4.0f);
    et::dispatchPendingMessages();
    EXPECT_EQ (calls, 1);

    // The audio thread's changes (MIDI) arrive with the message loop.
    std::thread ([&] { setPlain (tree, ID::characterEqCurve, 5.0f); }).join();
    et::dispatchPendingMessages();
    EXPECT_EQ (calls, 2);

    // Gone before the loop turns: nothing calls a dead owner.
    setPlain (tree, ID::characterLowGain, 1.0f);
    follower.reset();
    et::dispatchPendingMessages();
    EXPECT_EQ (calls, 2);
}
