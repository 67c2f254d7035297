#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** "JACK" for the standalone program's device manager, in place of JUCE's own JACK type:
    its devices (JackAudioDevice) carry the MIDI input in the same JACK client as the audio.

    The devices are the JACK clients that have audio ports ("system" for the sound card),
    as with JUCE's type, so saved audio setups keep working. */
class JackAudioDeviceType : public juce::AudioIODeviceType
{
public:
    /** midiTarget (may be null) receives the MIDI of the devices this type creates. */
    JackAudioDeviceType (const juce::String& clientName, juce::MidiMessageCollector* midiTarget);

    void scanForDevices() override;
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

    /** Puts this type in place of JUCE's JACK type in a device manager; a JACK device that
        was open is opened again, with the same setup, as one of this type's. */
    static void replaceJuceType (juce::AudioDeviceManager& manager, const juce::String& clientName,
                                 juce::MidiMessageCollector* midiTarget);

private:
    juce::String clientName;
    juce::MidiMessageCollector* collector = nullptr;
    juce::StringArray inputNames, outputNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JackAudioDeviceType)
};
