#pragma once

#include "control/MidiBinding.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class SoundboardEngine;

/** Binds MIDI controllers and notes to parameters and soundboard pads by learning.

    The user starts learning for a parameter or a pad (message thread); the next
    controller change or note-on that reaches processMidi (audio thread) becomes that
    target's binding. Controller changes set a parameter to value / 127; notes trigger
    pads, hold macro switches in Hold mode while down, and flip other parameters between
    their two ends. Bindings persist in "midiBindings.json", saved by a 500 ms timer
    whenever they changed.

    Threads: processMidi runs on the audio thread; everything else on the message
    thread. `lock` guards the bindings and the learn target; the audio thread takes it
    once per learned or dispatched message and holds it while it sets parameters and
    triggers pads. The message thread holds it only briefly (never while writing a file).
    Learning allocates nothing on the audio thread: the room for the new binding is
    reserved when learning starts, and replaced bindings are parked for the message
    thread to free. */
class MidiLearnEngine : public juce::Timer
{
public:
    MidiLearnEngine();
    ~MidiLearnEngine() override;

    /** Learns from, or dispatches, every message of the block. Does not change the buffer.
        A controller change that no binding names costs a bit test and takes no lock. */
    void processMidi (const juce::MidiBuffer& midi, juce::AudioProcessorValueTreeState& tree);

    /** In a plug-in, controllers arrive as the values of host parameters (VST3 has no
        controller events), and hosts may send every such value again in every block: there
        a controller value equal to the last one received on its channel changes nothing (so
        it can never pull a parameter back from where the user since put it). A MIDI port
        (the standalone program) delivers every event. Set before processing starts. */
    void setIgnoreRepeatedControllerValues (bool ignore) noexcept { ignoreRepeatedValues = ignore; }

    void startLearningForParameter (const juce::String& paramID);
    /** A pad learns from the next note-on; controller changes pass by while it waits
        (no dispatch fires a pad from a controller). */
    void startLearningForPad (int padIndex);
    bool isLearning() const noexcept { return learning.load(); }
    /** True while the next controller or note will be learned for this parameter / pad. */
    bool isLearningParameter (const juce::String& paramID) const;
    bool isLearningPad (int padIndex) const;

    void clearBindingForParameter (const juce::String& paramID);
    void clearBindingForPad (int padIndex);

    /** "Note 60 (Ch 1)", "CC 7": the first binding of the target, empty when there is none. */
    juce::String getBindingTextForParameter (const juce::String& paramID) const;
    juce::String getBindingTextForPad (int padIndex) const;

    /** A copy of the bindings, in learn order. */
    std::vector<MidiBinding> getBindings() const;
    bool isDirty() const noexcept { return dirty.load(); }

    /** Saves when the bindings changed; a failed write stays dirty and is tried again. */
    void timerCallback() override;

    void loadBindings();
    /** Merges the targets learned or cleared since the last read or write into the file
        (other instances' bindings stay); false when the file could not be written. */
    bool saveBindings();

    static MidiBinding bindingFromVar (const juce::var& value);
    static juce::var bindingToVar (const MidiBinding& binding);
    static juce::String getBindingText (const MidiBinding& binding);
    static juce::File midiBindingsFile();

    /** Set by the processor; pad bindings do nothing while it is null. */
    SoundboardEngine* soundboard = nullptr;
    /** Set by the processor: true for a macro switch whose macro is in Hold mode. Called on
        the audio thread, so it must read only constants and atomics. */
    std::function<bool (const juce::String&)> isHoldMacro;

private:
    void learnFrom (int channel, bool isNote, int number);
    void dispatchController (int channel, int number, int value, juce::AudioProcessorValueTreeState& tree);
    void dispatchNoteOn (int channel, int number, juce::AudioProcessorValueTreeState& tree);
    void dispatchNoteOff (int channel, int number, juce::AudioProcessorValueTreeState& tree);
    void reserveForLearn();
    void releaseParkedBindings();
    /** Recomputes which controller numbers any binding names (under `lock`). */
    void updateBoundControllers();
    bool isControllerBound (int number) const noexcept;
    bool holdsHoldMacro (const juce::String& paramID) const;

    juce::CriticalSection lock;
    std::vector<MidiBinding> bindings;
    /** Bindings that a learn replaced on the audio thread, freed later on the message thread. */
    std::vector<MidiBinding> parked;
    std::atomic<bool> learning { false };
    // The learn target, written and read under `lock` so the audio thread never sees half of it.
    int learnType = BindingTarget::parameter;
    juce::String learnParamID;
    int learnPadIndex = -1;
    std::atomic<bool> dirty { false };
    juce::Array<juce::var> storedBindings; // as last read or written (message thread)

    /** Bit n set: some controller binding (or a pending learn) names controller number n. */
    std::atomic<std::uint64_t> boundControllers[2] {};
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
    bool ignoreRepeatedValues = false;
    /** The last value received per channel and controller number, -1 for none (audio thread). */
    std::array<std::array<std::int8_t, 128>, 16> lastControllerValues = makeNoControllerValues();
    static std::array<std::array<std::int8_t, 128>, 16> makeNoControllerValues();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnEngine)
};
