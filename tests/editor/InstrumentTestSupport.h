#pragma once

#include "CallOutBoxes.h"
#include "PanelTestSupport.h"
#include "control/AppDataFolder.h"
#include "control/InstrumentEqPresetFiles.h"

namespace et
{
/** A panel test over the standalone program's processor (the one that runs the instrument
    channel), starting and ending without the files the instrument page and the learn
    engines write. */
class InstrumentTest : public PanelTest
{
protected:
    void SetUp() override
    {
        removeFiles();
        processor = vt::makeProcessor (vt::Wrapper::standalone);
    }

    void TearDown() override
    {
        closeCallOutBoxes();
        PanelTest::TearDown();
        removeFiles();
    }

    static void removeFiles()
    {
        InstrumentEqPresetFiles::presetsFile().deleteRecursively();
        InstrumentEqPresetFiles::lastUsedFile().deleteRecursively();
        for (auto* name : { "macroLinks.json", "midiBindings.json", "hotkeyBindings.json" })
            AppDataFolder::getFile (name).deleteRecursively();
    }

    /** A learned controller moving a parameter, delivered on another thread as the audio
        thread does; the messages it posts are delivered afterwards. */
    void sendLearnedController (int controller, int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 0);
        std::thread ([this, &midi] { processor->getMidiLearnEngine().processMidi (midi, processor->getValueTreeState()); }).join();
        dispatchPendingMessages();
    }

    void learnController (const juce::String& id, int controller)
    {
        processor->getMidiLearnEngine().startLearningForParameter (id);
        sendLearnedController (controller, 0);
    }

    /** Restores a saved state, as a session or a preset load does. */
    void restoreState (const juce::MemoryBlock& state)
    {
        processor->setStateInformation (state.getData(), (int) state.getSize());
        dispatchPendingMessages();
    }

    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        return state;
    }
};

/** Chooses an entry by its text, as the box's menu does. */
inline void choose (juce::ComboBox& box, const juce::String& text)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == text)
        {
            box.setSelectedItemIndex (i, juce::sendNotificationSync);
            return;
        }
    ADD_FAILURE() << "no entry " << text;
}
} // namespace et
