/*
 * Drives the MIDI learn engine with hand-made message buffers and reads the outcome from the
 * parameters, the soundboard pads and the bindings file. The usual path is to start learning for a
 * target, send one message that binds it, then send more and see the target react. Bindings and
 * parameter values carry over from step to step within a test, so the order of the sends matters.
 * File tests build a second engine, because the constructor is where the bindings are read. The
 * last test dispatches on a thread of its own while the test thread learns, clears, saves and
 * reloads pads.
 */
#include "control/MidiLearnEngine.h"
#include "control/SoundboardEngine.h"
#include "engine/ParameterIDs.h"
#include "support/AllocationGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace
{
using juce::MidiMessage;

// Each message gets the next sample position, 0, 1, 2 and so on, so the engine meets them in the
// order of the list.
juce::MidiBuffer messages (std::initializer_list<MidiMessage> list)
{
    juce::MidiBuffer b;
    int t = 0;
    for (const auto& m : list)
        b.addEvent (m, t++);
    return b;
}

// engine and tree are references into the processor and so must be declared after it. appData
// comes first, which keeps the temporary folder in place until the processor is gone.
struct MidiLearnFixture : ::testing::Test
{
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> processor = vt::makeProcessor();
    MidiLearnEngine& engine = processor->getMidiLearnEngine();
    juce::AudioProcessorValueTreeState& tree = processor->getValueTreeState();

    // Hands the buffer straight to the engine, so tests that check only bindings and parameters
    // need no prepareToPlay and no audio block.
    void send (std::initializer_list<MidiMessage> list)
    {
        auto b = messages (list);
        engine.processMidi (b, tree);
    }

    // Works on the host's scale of 0 to 1, the same scale onto which a controller value of 0 to
    // 127 is mapped.
    float normalised (const juce::String& id) { return tree.getParameter (id)->getValue(); }
    void setNormalised (const juce::String& id, float v) { tree.getParameter (id)->setValueNotifyingHost (v); }
};

TEST_F (MidiLearnFixture, LearnedControllerSetsItsParameterOnItsChannel)
{
    const auto& id = ParameterIDs::characterLowGain;
    setNormalised (id, 0.5f);
    engine.startLearningForParameter (id);
    send ({ MidiMessage::controllerEvent (3, 7, 100) });

    // The teaching message does not move the control.
    EXPECT_FALSE (engine.isLearning());
    // Had the value 100 been applied as well, the parameter would stand near 0.79 instead of 0.5.
    EXPECT_EQ (normalised (id), 0.5f);
    EXPECT_EQ (engine.getBindingTextForParameter (id), "CC 7 (Ch 3)");
    EXPECT_TRUE (engine.isDirty());

    struct Case { int channel, value; float expected; };
    // The rows build on each other. The last one arrives on channel 4, which is not bound, so the
    // value of the row before it, 64 / 127, must still be there.
    const Case cases[] = { { 3, 0, 0.0f }, { 3, 127, 1.0f }, { 3, 64, 64.0f / 127.0f }, { 4, 10, 64.0f / 127.0f } };
    for (const auto& c : cases)
    {
        send ({ MidiMessage::controllerEvent (c.channel, 7, c.value) });
        EXPECT_FLOAT_EQ (normalised (id), c.expected) << c.channel << " " << c.value;
    }
}

TEST_F (MidiLearnFixture, ControllerActsInTheSameBlockThroughTheProcessor)
{
    processor->prepareToPlay (48000.0, 256);
    vt::makeChainNeutral (*processor);
    engine.startLearningForParameter (ParameterIDs::globalVoiceMute);
    // Only binds the controller. Its block is processed first so that the second one meets a
    // finished binding.
    auto teach = messages ({ MidiMessage::controllerEvent (1, 20, 0) });
    auto input = vt::sine (440.0, 0.25f, 48000.0, 256);
    processor->processBlock (input, teach);

    // processBlock works in place, so the second call needs a fresh sine: silence left over from
    // the first block would prove nothing.
    auto block = vt::sine (440.0, 0.25f, 48000.0, 256);
    auto mute = messages ({ MidiMessage::controllerEvent (1, 20, 127) });
    processor->processBlock (block, mute);
    // A peak of exactly 0 over the block means the mute holds from the first sample, so the
    // controller has to be handled before the audio is processed.
    EXPECT_EQ (vt::peak (block), 0.0f);
    EXPECT_TRUE (mute.isEmpty()); // the processor produces no MIDI
}

TEST (MidiLearnRepeats, APluginIgnoresAControllerValueSentAgainAPortDeliversIt)
{
    // In a plug-in, controllers are host parameter values that hosts may send again in every
    // block: a repeat must not pull the parameter back from where the user put it. From a
    // MIDI port (the standalone program) every event counts.
    struct Case { vt::Wrapper wrapper; bool repeatMoves; };
    for (const auto& c : { Case { vt::Wrapper::plugin, false }, Case { vt::Wrapper::standalone, true } })
    {
        SCOPED_TRACE (c.repeatMoves ? "standalone" : "plug-in");
        // Made anew for each row, so no binding file and no remembered controller value passes
        // from one wrapper to the other.
        vt::TempAppData appData;
        auto processor = vt::makeProcessor (c.wrapper);
        auto& engine = processor->getMidiLearnEngine();
        auto& tree = processor->getValueTreeState();
        auto* gain = tree.getParameter (ParameterIDs::globalOutputGainDb);
        const auto send = [&] (int channel, int number, int value)
        {
            auto b = messages ({ MidiMessage::controllerEvent (channel, number, value) });
            engine.processMidi (b, tree);
        };
        engine.startLearningForParameter (ParameterIDs::globalOutputGainDb);
        // Teaches with 1 so that the 64 that follows is a new value in both wrappers.
        send (1, 7, 1);

        send (1, 7, 64);
        EXPECT_FLOAT_EQ (gain->getValue(), 64.0f / 127.0f);
        // Stands for the user moving the control. The repeated 64 then leaves 1.0 alone in the
        // plug-in, but pulls the gain back to 64 / 127 in the standalone program.
        gain->setValueNotifyingHost (1.0f);
        send (1, 7, 64);
        EXPECT_FLOAT_EQ (gain->getValue(), c.repeatMoves ? 64.0f / 127.0f : 1.0f) << "the same value again";
        // Neither message fits the binding: one has another channel, the other another controller
        // number. The 0 after them differs from the last value on channel 1, controller 7, so it
        // gets through in both wrappers.
        send (2, 7, 64);
        send (1, 8, 64);
        send (1, 7, 0);
        EXPECT_FLOAT_EQ (gain->getValue(), 0.0f) << "a new value moves it";
    }
}

TEST_F (MidiLearnFixture, NotesFlipParametersHoldMacrosAndPlayPads)
{
    juce::StringArray held { ParameterIDs::macro1On };
    // The engine asks this when a note is dispatched, not when it is bound. The capture is by
    // reference, so emptying held further down changes the macro's behaviour without a new
    // binding.
    engine.isHoldMacro = [&held] (const juce::String& id) { return held.contains (id); };

    auto bind = [this] (const juce::String& id, int note) {
        engine.startLearningForParameter (id);
        send ({ MidiMessage::noteOn (1, note, (juce::uint8) 90) });
    };
    bind (ParameterIDs::macro1On, 60);
    bind (ParameterIDs::stageMegaphoneOn, 61);
    bind (ParameterIDs::characterLowGain, 62);

    // Hold macro: on at note-on, off at note-off or a velocity-0 note-on.
    send ({ MidiMessage::noteOn (1, 60, (juce::uint8) 1) });
    // Velocity 1 already gives the full 1.0: a note switches and does not scale by how hard it is
    // played.
    EXPECT_EQ (normalised (ParameterIDs::macro1On), 1.0f);
    send ({ MidiMessage::noteOff (1, 60) });
    EXPECT_EQ (normalised (ParameterIDs::macro1On), 0.0f);
    // Both messages are in one buffer and are handled in turn, so the macro has gone on and off
    // again when the call returns.
    send ({ MidiMessage::noteOn (1, 60, (juce::uint8) 1), MidiMessage::noteOn (1, 60, (juce::uint8) 0) });
    EXPECT_EQ (normalised (ParameterIDs::macro1On), 0.0f);

    // A switch and a knob flip between their ends at each note-on; note-off changes nothing.
    setNormalised (ParameterIDs::characterLowGain, 0.25f);
    send ({ MidiMessage::noteOn (1, 61, (juce::uint8) 5), MidiMessage::noteOn (1, 62, (juce::uint8) 5) });
    // The knob at 0.25 does not go to a mirrored 0.75 but to the end, 1.0, and the next note-on
    // sends it to the other end, 0.0.
    EXPECT_EQ (normalised (ParameterIDs::stageMegaphoneOn), 1.0f);
    EXPECT_EQ (normalised (ParameterIDs::characterLowGain), 1.0f);
    send ({ MidiMessage::noteOff (1, 61), MidiMessage::noteOff (1, 62) });
    EXPECT_EQ (normalised (ParameterIDs::stageMegaphoneOn), 1.0f);
    send ({ MidiMessage::noteOn (1, 61, (juce::uint8) 5), MidiMessage::noteOn (1, 62, (juce::uint8) 5) });
    EXPECT_EQ (normalised (ParameterIDs::stageMegaphoneOn), 0.0f);
    EXPECT_EQ (normalised (ParameterIDs::characterLowGain), 0.0f);

    // In Toggle mode the macro switch flips too, and its note-off changes nothing.
    held.clear();
    // The macro stands at 0 from the steps above, so the note-on flips it to 1. The old hold
    // behaviour would end at 0 here.
    send ({ MidiMessage::noteOn (1, 60, (juce::uint8) 1), MidiMessage::noteOff (1, 60) });
    EXPECT_EQ (normalised (ParameterIDs::macro1On), 1.0f);

    // Pads: a note triggers; its note-off (or velocity 0) stops a HOLD pad, not a ONE SHOT pad.
    auto& pads = processor->getSoundboardEngine();
    processor->prepareToPlay (48000.0, 256);
    // One second of a constant 0.1, so that a single sample read later has a known value wherever
    // the pad is in its playback.
    juce::AudioBuffer<float> dc (1, 48000);
    juce::FloatVectorOperations::fill (dc.getWritePointer (0), 0.1f, 48000);
    const auto file = appData.base().getChildFile ("dc.wav");
    {
        // The scope ends the writer before the file is loaded. The writer owns the stream, and its
        // destructor completes the WAV header and closes the file.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
        w->writeFromAudioSampleBuffer (dc, 0, 48000);
    }
    // The waiting form is used because the checks on playing need the audio in the pad.
    ASSERT_TRUE (pads.loadFileIntoPadAndWait (2, file));
    engine.startLearningForPad (2);
    send ({ MidiMessage::controllerEvent (1, 1, 1) }); // a pad waits for a note
    EXPECT_TRUE (engine.isLearning());
    send ({ MidiMessage::noteOn (2, 36, (juce::uint8) 100) });
    EXPECT_EQ (engine.getBindingTextForPad (2), "Note 36 (Ch 2)");
    // As with parameters, the message that teaches is used up by the binding and does not start
    // the pad.
    EXPECT_FALSE (pads.isPadPlaying (2));

    // No audio is rendered between the sends, so the one-shot cannot run out by itself: after the
    // velocity-0 note it must still play, and only the hold pad must have stopped.
    for (int mode : { PadPlayMode::oneShot, PadPlayMode::hold })
    {
        pads.setPadPlayMode (2, mode);
        send ({ MidiMessage::noteOn (2, 36, (juce::uint8) 100) });
        EXPECT_TRUE (pads.isPadPlaying (2));
        send ({ MidiMessage::noteOn (2, 36, (juce::uint8) 0) });
        EXPECT_EQ (pads.isPadPlaying (2), mode != PadPlayMode::hold);
    }

    // The pad sounds in the block whose MIDI triggered it.
    pads.setPadPlayMode (2, PadPlayMode::oneShot);
    // With the voice muted and a silent input, what is heard in the block can only come from the
    // pad. It also shows that the voice mute does not reach the pads.
    vt::setParam (*processor, ParameterIDs::globalVoiceMute, 1.0f);
    auto block = vt::silence (256);
    auto trigger = messages ({ MidiMessage::noteOn (2, 36, (juce::uint8) 100) });
    processor->processBlock (block, trigger);
    // The note stands at sample 0, so sample 100 of the same block already has audio. Channel 1 is
    // read to see the mono file arrive on the second channel too, and the tolerance leaves room
    // for 16-bit rounding.
    EXPECT_NEAR (block.getSample (1, 100), 0.1f, 1.0e-3f);
}

TEST_F (MidiLearnFixture, LearningRulesAndChannelZero)
{
    // A velocity-0 note-on is a note-off: it is not learned, and learning stays pending.
    engine.startLearningForParameter (ParameterIDs::stageTelephoneOn);
    // None of the three can be learned, the pitch wheel included, so the target is still waiting
    // after the whole buffer.
    send ({ MidiMessage::noteOn (1, 50, (juce::uint8) 0), MidiMessage::noteOff (1, 50), MidiMessage::pitchWheel (1, 100) });
    EXPECT_TRUE (engine.isLearning());
    EXPECT_TRUE (engine.getBindingTextForParameter (ParameterIDs::stageTelephoneOn).isEmpty());

    // A new start replaces the pending target.
    engine.startLearningForParameter (ParameterIDs::characterMidGain);
    send ({ MidiMessage::controllerEvent (1, 10, 0) });
    engine.startLearningForParameter (ParameterIDs::characterHighGain);
    send ({ MidiMessage::controllerEvent (1, 10, 0) });
    EXPECT_TRUE (engine.getBindingTextForParameter (ParameterIDs::stageTelephoneOn).isEmpty());

    // Re-learning replaces that target's binding only; others on the same controller move together.
    engine.startLearningForParameter (ParameterIDs::characterMidGain);
    send ({ MidiMessage::controllerEvent (1, 11, 0) });
    engine.startLearningForParameter (ParameterIDs::characterMidGain);
    send ({ MidiMessage::controllerEvent (1, 10, 0) });
    // The mid gain went from controller 10 to 11 and back to 10. Its earlier bindings were
    // replaced each time, so two are left: mid gain and high gain, both on controller 10.
    EXPECT_EQ (engine.getBindings().size(), 2u);
    send ({ MidiMessage::controllerEvent (1, 10, 127) });
    EXPECT_EQ (normalised (ParameterIDs::characterMidGain), 1.0f);
    EXPECT_EQ (normalised (ParameterIDs::characterHighGain), 1.0f);

    // Channel 0 (from the file) matches every channel and shows no channel.
    appData.write ("midiBindings.json", R"([{"type":"parameter","channel":0,"isNoteOn":false,"ccOrNote":1,"paramID":"character_low_gain","padIndex":-1}])");
    // The constructor reads the bindings file, so the file must be written before this line.
    MidiLearnEngine fromFile;
    EXPECT_EQ (fromFile.getBindingTextForParameter (ParameterIDs::characterLowGain), "CC 1");
    for (int channel : { 1, 16 })
    {
        // The channel number doubles as the controller value, giving 1 / 127 and then 16 / 127.
        // The second message has to move the parameter again, so a match on the first channel
        // alone would not pass.
        auto b = messages ({ MidiMessage::controllerEvent (channel, 1, channel) });
        fromFile.processMidi (b, tree);
        EXPECT_FLOAT_EQ (normalised (ParameterIDs::characterLowGain), channel / 127.0f);
    }
}

TEST_F (MidiLearnFixture, LearningAndDispatchAllocateNothing)
{
    setNormalised (ParameterIDs::stageMegaphoneOn, 0.0f);
    engine.startLearningForParameter (ParameterIDs::characterLowGain);
    auto learn = messages ({ MidiMessage::controllerEvent (1, 7, 3) });
    engine.startLearningForParameter (ParameterIDs::characterLowGain);
    auto relearn = messages ({ MidiMessage::controllerEvent (1, 8, 3) });
    // Holds a controller that will be bound by then and a note that is bound to nothing, so the
    // guard covers both a hit and a miss.
    auto dispatch = messages ({ MidiMessage::controllerEvent (1, 8, 90), MidiMessage::noteOn (1, 5, (juce::uint8) 9),
                                MidiMessage::noteOff (1, 5) });

    AllocationGuard::resetViolations();
    {
        // Only processMidi runs inside the guarded scopes. Building buffers and starting to learn
        // involve strings and memory, and are done outside, where allocations are not counted.
        AllocationGuard::Scoped guard;
        engine.processMidi (learn, tree);
    }
    engine.startLearningForParameter (ParameterIDs::characterLowGain);
    {
        AllocationGuard::Scoped guard;
        engine.processMidi (relearn, tree);
        engine.processMidi (dispatch, tree);
    }
    // Locks are not counted here: a dispatched controller sets its parameter through
    // setValueNotifyingHost, which runs the framework's listeners under their own locks.
    EXPECT_EQ (AllocationGuard::getAllocationViolations(), 0u);
    // Shows that the guarded calls did real work: the second message replaced the binding and the
    // dispatched 90 reached the parameter. Without this, a count of zero could mean that nothing
    // had happened.
    EXPECT_EQ (engine.getBindingTextForParameter (ParameterIDs::characterLowGain), "CC 8 (Ch 1)");
    EXPECT_FLOAT_EQ (normalised (ParameterIDs::characterLowGain), 90.0f / 127.0f);
}

//==============================================================================
TEST_F (MidiLearnFixture, FileRoundTripAndShapes)
{
    engine.startLearningForParameter (ParameterIDs::characterLowGain);
    // Uses the ends of the MIDI ranges, channel 16 with controller 127 and below it channel 1 with
    // note 0, so an index shifted by one in the file would show.
    send ({ MidiMessage::controllerEvent (16, 127, 1) });
    engine.startLearningForPad (11);
    send ({ MidiMessage::noteOn (1, 0, (juce::uint8) 1) });
    // Saved directly instead of by the timer, because the second engine reads the file as soon as
    // it is built.
    ASSERT_TRUE (engine.saveBindings());

    MidiLearnEngine reloaded;
    const auto a = engine.getBindings(), b = reloaded.getBindings();
    ASSERT_EQ (a.size(), 2u);
    ASSERT_EQ (b.size(), 2u);
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i].type, b[i].type);
        EXPECT_EQ (a[i].channel, b[i].channel);
        EXPECT_EQ (a[i].isNoteOn, b[i].isNoteOn);
        EXPECT_EQ (a[i].ccOrNote, b[i].ccOrNote);
        EXPECT_EQ (a[i].paramID, b[i].paramID);
        EXPECT_EQ (a[i].padIndex, b[i].padIndex);
    }
    EXPECT_TRUE (MidiLearnEngine::midiBindingsFile().loadFileAsString().contains ("\r\n"));

    // Element shapes: defaults for what is missing; exact "pad"; out-of-range numbers kept or clamped.
    const auto odd = MidiLearnEngine::bindingFromVar (juce::JSON::parse (R"({"type":"Pad","channel":99,"ccOrNote":1e30})"));
    // "Pad" with a capital is not the exact word, so the type stays parameter. Channel 99 is kept
    // as it is, while 1e30 does not fit an int and is held at the largest one. The missing pad
    // index becomes -1, which names no pad.
    EXPECT_EQ (odd.type, BindingTarget::parameter);
    EXPECT_EQ (odd.channel, 99);
    EXPECT_EQ (odd.ccOrNote, std::numeric_limits<int>::max());
    EXPECT_EQ (odd.padIndex, -1);
    EXPECT_FALSE (odd.isNoteOn);
    EXPECT_EQ (MidiLearnEngine::bindingFromVar (juce::var (3)).padIndex, -1);

    // Files that are not arrays give no bindings and no crash.
    for (auto* text : { "", "{", "{}", "null", "[1, \"x\", null]" })
    {
        // For the array text, the elements are not objects, so a binding made from one must be
        // blank. The check accepts blank bindings as well as none.
        appData.write ("midiBindings.json", text);
        MidiLearnEngine e;
        for (const auto& binding : e.getBindings())
            EXPECT_TRUE (binding.paramID.isEmpty());
    }
}

TEST_F (MidiLearnFixture, TimerSavesChangesAndRetriesAFailedWrite)
{
    const auto file = MidiLearnEngine::midiBindingsFile();
    engine.startLearningForParameter (ParameterIDs::characterLowGain);
    send ({ MidiMessage::controllerEvent (1, 7, 1) });
    // The callback is called by hand, so the test needs neither a message loop nor a wait.
    engine.timerCallback();
    EXPECT_FALSE (engine.isDirty());
    EXPECT_EQ (juce::JSON::parse (file).size(), 1);

    // Clearing a target with no binding still rewrites the file; removing the last leaves [].
    file.deleteFile();
    // The file has just been deleted, so finding one binding in it afterwards proves that this
    // clear alone marked the engine as changed.
    engine.clearBindingForPad (4);
    engine.timerCallback();
    EXPECT_EQ (juce::JSON::parse (file).size(), 1);
    engine.clearBindingForParameter (ParameterIDs::characterLowGain);
    engine.timerCallback();
    // A missing or unreadable file parses to a value whose size is also 0, so only the array check
    // tells an emptied list from no list.
    EXPECT_TRUE (juce::JSON::parse (file).isArray());
    EXPECT_EQ (juce::JSON::parse (file).size(), 0);

    // A write that fails (a folder stands in the file's place) stays dirty and is retried.
    engine.startLearningForParameter (ParameterIDs::characterMidGain);
    send ({ MidiMessage::controllerEvent (1, 9, 1) });
    file.deleteFile();
    file.createDirectory();
    engine.timerCallback();
    // The flag may be reset only after a successful write. If it were reset before, the change
    // would be lost, because the later callback would have nothing to save.
    EXPECT_TRUE (engine.isDirty());
    file.deleteRecursively();
    // Nothing was learned or cleared since the failure: the flag that stayed set is enough to make
    // this call write the file.
    engine.timerCallback();
    EXPECT_FALSE (engine.isDirty());
    EXPECT_EQ (juce::JSON::parse (file).size(), 1);
}

//==============================================================================
// MIDI dispatch on one thread while another learns, clears, describes and saves.
struct MidiLearnThreadingTest : MidiLearnFixture {};

TEST_F (MidiLearnThreadingTest, DispatchWhileLearningClearingAndSaving)
{
    // Pads with audio, so notes bound to them take the pad locks under the engine's lock
    // while the other thread reloads a pad.
    auto& pads = processor->getSoundboardEngine();
    processor->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> tone (1, 4800);
    juce::FloatVectorOperations::fill (tone.getWritePointer (0), 0.1f, 4800);
    const auto file = appData.base().getChildFile ("tone.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
        w->writeFromAudioSampleBuffer (tone, 0, 4800);
    }
    // Spreads the play modes over the pads: even ones hold, odd ones retrigger, and of those pad 1
    // overlaps while pad 3 queues. A note can then reach each kind of pad, depending on which one
    // is bound.
    for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
    {
        ASSERT_TRUE (pads.loadFileIntoPadAndWait (pad, file));
        pads.setPadPlayMode (pad, pad % 2 == 0 ? PadPlayMode::hold : PadPlayMode::retrigger);
        pads.setPadRetriggerMode (pad, pad % 4 == 1 ? PadRetriggerMode::overlap : PadRetriggerMode::queue);
    }

    std::atomic<bool> done { false };
    // From here to the join, nothing may leave the function early, such as a failing ASSERT:
    // destroying a thread that is still joinable ends the program.
    std::thread audio ([&] {
        int i = 0;
        // Built once and sent again in each pass. It holds controllers and a note, so whichever
        // kind of target is waiting, the next pass can bind it.
        auto block = messages ({ MidiMessage::controllerEvent (1, 7, 64), MidiMessage::noteOn (1, 60, (juce::uint8) 100),
                                 MidiMessage::noteOff (1, 60), MidiMessage::controllerEvent (2, 8, 1) });
        juce::AudioBuffer<float> out (2, 256);
        while (! done.load())
        {
            // Dispatch and mixing take turns on this thread, so pads are triggered and rendered
            // while the other thread may be loading a file into one of them.
            engine.processMidi (block, tree);
            out.clear();
            pads.mixInto (out);
            ++i;
        }
    });

    // The steps of 7, 11 and 13 have no common factor, so the calls meet in changing combinations.
    // Round 77, for example, starts learning for pad 5, clears the megaphone binding and then
    // clears pad 5 again, perhaps before the audio thread has bound it.
    for (int round = 0; round < 300; ++round)
    {
        if (round % 2 == 0)
            engine.startLearningForParameter (round % 4 == 0 ? ParameterIDs::characterLowGain : ParameterIDs::stageMegaphoneOn);
        else
            engine.startLearningForPad (round % 12);
        engine.getBindingTextForParameter (ParameterIDs::characterLowGain);
        engine.getBindingTextForPad (3);
        if (round % 7 == 0)
            engine.clearBindingForParameter (ParameterIDs::stageMegaphoneOn);
        if (round % 11 == 0)
            engine.clearBindingForPad (round % 12);
        // Saves on this thread while the other may be adding a binding, so the list is read for
        // the file and changed at the same time.
        engine.timerCallback();
        // Uses the form that does not wait, so the load can overlap with later rounds and with
        // playback.
        if (round % 13 == 0)
            pads.loadFileIntoPad (round % 12, file);
        std::this_thread::yield();
    }
    // Has to come before the join, since the audio loop ends only when it sees this flag.
    done = true;
    audio.join();

    // Each target holds at most one binding.
    const auto bindings = engine.getBindings();
    // Compares each pair once. Type, parameter ID and pad index together name a target, while
    // channel and number are left out, because two sources for one target are what must not occur.
    for (size_t i = 0; i < bindings.size(); ++i)
        for (size_t j = i + 1; j < bindings.size(); ++j)
            EXPECT_FALSE (bindings[i].type == bindings[j].type && bindings[i].paramID == bindings[j].paramID
                          && bindings[i].padIndex == bindings[j].padIndex);
}
} // namespace
