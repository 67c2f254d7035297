#pragma once

#include "EditorTestSupport.h"
#include "controls/HoverInfoTarget.h"
#include "processor/VorlanAudioProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace et
{
struct RecordingHoverTarget : HoverInfoTarget
{
    juce::String shown;
    void showHoverInfo (const juce::String& t) override { shown = t; }
    void clearHoverInfo() override { shown = {}; }
};

/** Send levels and ducking in decibels for the atmosphere's meters, as the processor
    publishes them (silence and no ducking by default). */
struct SendMeterLevels
{
    float reverbSend = -100.0f, reverbDucking = 0.0f, reverbReturn = -100.0f,
          delaySend = -100.0f, delayDucking = 0.0f, delayReturn = -100.0f;
};

/** Counts every change of one parameter (from any thread) while alive. */
class ParameterWriteCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterWriteCounter (juce::RangedAudioParameter& p) : param (p) { param.addListener (this); }
    ~ParameterWriteCounter() override { param.removeListener (this); }
    int count() const { return writes.load(); }

private:
    void parameterValueChanged (int, float) override { ++writes; }
    void parameterGestureChanged (int, bool) override {}

    juce::RangedAudioParameter& param;
    std::atomic<int> writes { 0 };
};

/** A panel test over a real processor and its parameter tree. */
class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = vt::makeProcessor();
        vt::restoreDefaults (*processor); // panels are checked against the table's defaults
    }
    void TearDown() override
    {
        dispatchPendingMessages();
        processor.reset();
    }

    juce::RangedAudioParameter& param (const juce::String& id) { return *processor->getValueTreeState().getParameter (id); }
    float plain (const juce::String& id) { return vt::getParam (*processor, id); }

    /** A change made outside the editor: the host, a preset, a macro (message thread). */
    void hostSet (const juce::String& id, float plainValue) { vt::setParam (*processor, id, plainValue); }

    /** The same change made on another thread, as MIDI learn does on the audio thread;
        the messages it posts are delivered afterwards. */
    void setFromAnotherThread (const juce::String& id, float plainValue)
    {
        auto& p = param (id);
        std::thread ([&p, plainValue] { p.setValueNotifyingHost (p.convertTo0to1 (plainValue)); }).join();
        dispatchPendingMessages();
    }

    RecordingHoverTarget hoverTarget;
    std::unique_ptr<VorlanAudioProcessor> processor;
};

/** Sends one raw mouse event to a window on the desktop (for gestures PeerMouse does not
    split, such as holding a button down across other calls). */
inline void sendMouse (juce::Component& window, juce::Point<float> p, juce::ModifierKeys mods, juce::int64& time)
{
    time += 10;
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, time);
}
} // namespace et
