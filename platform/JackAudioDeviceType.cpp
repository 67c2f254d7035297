/*
 * Lists JACK clients as audio devices and creates devices that share one client name and MIDI
 * collector. A scan opens a temporary client, sorts the owners of audio ports into an input and an
 * output list, and closes the client again. Lookups and device creation work from those lists, so
 * they reflect the last scan. A static helper swaps this type into a device manager in place of
 * another type named "JACK".
 */
#include "platform/JackAudioDeviceType.h"
#include "platform/JackAudioDevice.h"
#include "platform/JackLibrary.h"

JackAudioDeviceType::JackAudioDeviceType (const juce::String& name, juce::MidiMessageCollector* midiTarget)
    : juce::AudioIODeviceType ("JACK"), clientName (name), collector (midiTarget)
{
    // Fills the lists at once, since createDevice refuses names that are in neither.
    scanForDevices();
}

void JackAudioDeviceType::scanForDevices()
{
    inputNames.clear();
    outputNames.clear();
    const auto* jack = JackLibrary::get();
    if (jack == nullptr)
        return;

    jack_status_t status {};
    auto* client = jack->clientOpen ((clientName + " scan").toRawUTF8(), JackNoStartServer, &status);
    if (client == nullptr)
        return;
    // The server may alter a requested name that is already taken, so the actual one is read back
    // for the filter below.
    const auto self = juce::String::fromUTF8 (jack->getClientName (client));

    // A client with audio outputs can feed our inputs, one with audio inputs take our outputs.
    for (const auto flags : { (unsigned long) JackPortIsOutput, (unsigned long) JackPortIsInput })
    {
        auto& names = flags == JackPortIsOutput ? inputNames : outputNames;
        if (const char** ports = jack->getPorts (client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags))
        {
            for (int i = 0; ports[i] != nullptr; ++i)
            {
                const auto owner = juce::String::fromUTF8 (ports[i]).upToFirstOccurrenceOf (":", false, false);
                // Skips the scan client and the program's own client. Ports share their owner's
                // prefix, so "system:capture_1" and "system:capture_2" add "system" once.
                if (owner != self && owner != clientName)
                    names.addIfNotAlreadyThere (owner);
            }
            jack->free (ports);
        }
    }
    jack->clientClose (client);
}

juce::StringArray JackAudioDeviceType::getDeviceNames (bool wantInputNames) const
{
    return wantInputNames ? inputNames : outputNames;
}

int JackAudioDeviceType::getDefaultDeviceIndex (bool forInput) const
{
    const auto& names = forInput ? inputNames : outputNames;
    // indexOf gives -1 when "system" is missing, which becomes 0, the first entry; an empty list
    // also yields 0.
    return juce::jmax (0, names.indexOf ("system"));
}

int JackAudioDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    if (auto* d = dynamic_cast<JackAudioDevice*> (device))
        return asInput ? inputNames.indexOf (d->getInputDeviceName()) : outputNames.indexOf (d->getOutputDeviceName());
    return -1;
}

juce::AudioIODevice* JackAudioDeviceType::createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName)
{
    // One known name is enough, which allows input-only and output-only devices.
    const bool known = inputNames.contains (inputDeviceName) || outputNames.contains (outputDeviceName);
    if (! known || JackLibrary::get() == nullptr)
        return nullptr;
    return new JackAudioDevice (clientName, inputDeviceName, outputDeviceName, collector);
}

void JackAudioDeviceType::replaceJuceType (juce::AudioDeviceManager& manager, const juce::String& clientName,
                                           juce::MidiMessageCollector* midiTarget)
{
    const bool jackWasCurrent = manager.getCurrentAudioDeviceType() == "JACK";
    // The setup is read before closing so that it can be restored at the end, and the device is
    // closed before its type is removed.
    const auto setup = manager.getAudioDeviceSetup();
    if (jackWasCurrent)
        manager.closeAudioDevice();

    for (auto* type : manager.getAvailableDeviceTypes())
        if (type->getTypeName() == "JACK" && dynamic_cast<JackAudioDeviceType*> (type) == nullptr)
        {
            manager.removeAudioDeviceType (type);
            // Removal changes the array being iterated, so the loop must end here.
            break;
        }
    manager.addAudioDeviceType (std::make_unique<JackAudioDeviceType> (clientName, midiTarget));

    if (jackWasCurrent)
        manager.setAudioDeviceSetup (setup, true);
}
