/*
 * Loops processBlock on a second thread while the test thread makes 200 rounds of calls on the
 * same processor, sharing only that processor and the stop flag.
 */
#include "support/TestSupport.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

// A host drives the audio thread while its own threads automate parameters, save and
// restore the state and read the meters. Run under ThreadSanitizer by test.sh.
TEST (ProcessorThreadingTest, AutomationStateAndMetersWhileProcessing)
{
    vt::TempAppData appData;
    auto processor = vt::makeProcessor();
    processor->prepareToPlay (48000.0, 256);

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        auto buffer = vt::noise (0.3f, 256);
        juce::MidiBuffer midi;
        // The buffer is not refilled, so each call processes what the last one left in it.
        while (running.load())
            processor->processBlock (buffer, midi);
    });

    float meterSum = 0.0f;
    for (int round = 0; round < 200; ++round)
    {
        // Gain sweeps -12 to 11: round 30 gives 6 - 12 = -6.
        vt::setParam (*processor, ParameterIDs::globalOutputGainDb, (float) (round % 24) - 12.0f);
        vt::setParam (*processor, ParameterIDs::controlActive, (float) (round % 2));
        if (round % 20 == 0)
        {
            juce::MemoryBlock block;
            processor->getStateInformation (block);
            // Restores the snapshot taken before the loop, not the block just written.
            processor->setStateInformation (saved.getData(), (int) saved.getSize());
        }
        meterSum += processor->getInputLevelDb() + processor->getOutputLevelDb();
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    running = false;
    audio.join();
    // One NaN or infinite reading keeps the sum non-finite, so a single check covers all rounds.
    EXPECT_TRUE (std::isfinite (meterSum));
}
