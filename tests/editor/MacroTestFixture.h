#pragma once

#include "CallOutBoxes.h"
#include "control/AppDataFolder.h"
#include "control/MacroEngine.h"
#include "controls/MacroEngineHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace et
{
/** A window that is the macro engine host of the controls put inside it. */
struct MacroHostWindow : juce::Component, MacroEngineHost
{
    MacroEngine* engine = nullptr;
    MacroEngine* getMacroEngine() override { return engine; }
};

/** A real processor (engines and parameter tree) over a clean set of the files the macro,
    learn and name stores keep; the test run's application-data folder is shared, so every
    test starts and ends without them. */
class MacroUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        removeFiles();
        processor = vt::makeProcessor();
    }

    void TearDown() override
    {
        closeCallOutBoxes();
        processor.reset();
        dispatchPendingMessages();
        removeFiles();
    }

    static void removeFiles()
    {
        for (auto* name : { "macroNames.json", "macroLinks.json", "midiBindings.json", "hotkeyBindings.json" })
            AppDataFolder::getFile (name).deleteRecursively();
    }

    juce::RangedAudioParameter& param (const juce::String& id) { return *processor->getValueTreeState().getParameter (id); }
    MacroEngine& macros() { return processor->getMacroEngine(); }

    /** Binds the parameter to a controller through the engine's own learning. */
    void learnMidiController (const juce::String& id, int channel, int controller)
    {
        processor->getMidiLearnEngine().startLearningForParameter (id);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, 64), 0);
        processor->getMidiLearnEngine().processMidi (midi, processor->getValueTreeState());
    }

    void learnHotkey (const juce::String& id, const juce::KeyPress& key)
    {
        processor->getHotkeyLearnEngine().startLearningForParameter (id);
        processor->getHotkeyLearnEngine().handleKeyPress (key, processor->getValueTreeState());
    }

    std::unique_ptr<VorlanAudioProcessor> processor;
};
} // namespace et
