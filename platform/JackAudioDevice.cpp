#include "platform/JackAudioDevice.h"
#include "platform/JackLibrary.h"
#include "platform/LowLatencyThread.h"

namespace
{
/** The full names of the audio ports of a client in one direction ("system:capture_1", ...). */
juce::StringArray audioPortsOf (const JackLibrary& jack, jack_client_t* client, const juce::String& clientName, unsigned long flags)
{
    juce::StringArray names;
    if (clientName.isEmpty())
        return names;
    const auto pattern = "^" + clientName.replace (".", "\\.") + ":";
    if (const char** ports = jack.getPorts (client, pattern.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, flags))
    {
        for (int i = 0; ports[i] != nullptr; ++i)
            names.add (juce::String::fromUTF8 (ports[i]));
        jack.free (ports);
    }
    return names;
}

juce::StringArray shortNames (const juce::StringArray& fullNames)
{
    juce::StringArray names;
    for (const auto& n : fullNames)
        names.add (n.fromFirstOccurrenceOf (":", false, false));
    return names;
}
} // namespace

JackAudioDevice::JackAudioDevice (const juce::String& clientName, const juce::String& inputDeviceName,
                                  const juce::String& outputDeviceName, juce::MidiMessageCollector* midiTarget)
    : juce::AudioIODevice (outputDeviceName.isNotEmpty() ? outputDeviceName : inputDeviceName, "JACK"),
      collector (midiTarget), inputDevice (inputDeviceName), outputDevice (outputDeviceName)
{
    jack = JackLibrary::get();
    if (jack == nullptr)
    {
        lastError = "The JACK library is not installed";
        return;
    }

    // JackNoStartServer: a program must never spawn a server behind the user's back.
    jack_status_t status {};
    auto* c = jack->clientOpen (clientName.toRawUTF8(), JackNoStartServer, &status);
    if (c == nullptr)
    {
        lastError = "No JACK server is running";
        return;
    }
    client = c;

    // The chosen devices' ports: a device's outputs feed our inputs, and the other way round.
    inputPortsToConnect = audioPortsOf (*jack, c, inputDevice, JackPortIsOutput);
    outputPortsToConnect = audioPortsOf (*jack, c, outputDevice, JackPortIsInput);
    inputChannelNames = shortNames (inputPortsToConnect);
    outputChannelNames = shortNames (outputPortsToConnect);

    for (int i = 0; i < inputChannelNames.size(); ++i)
        inputPorts.push_back (jack->portRegister (c, ("in_" + juce::String (i + 1)).toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
    for (int i = 0; i < outputChannelNames.size(); ++i)
        outputPorts.push_back (jack->portRegister (c, ("out_" + juce::String (i + 1)).toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
    if (collector != nullptr)
        midiPort = jack->portRegister (c, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput | JackPortIsTerminal, 0);
    inputData.reserve (inputPorts.size());
    outputData.reserve (outputPorts.size());

    jack->setProcessCallback (c, &JackAudioDevice::processCallback, this);
    jack->setXrunCallback (c, &JackAudioDevice::xrunCallback, this);
    jack->setBufferSizeCallback (c, &JackAudioDevice::bufferSizeCallback, this);
    jack->onShutdown (c, &JackAudioDevice::shutdownCallback, this);
}

JackAudioDevice::~JackAudioDevice()
{
    close();
    cancelPendingUpdate();
    if (client != nullptr)
        jack->clientClose (static_cast<jack_client_t*> (client));
}

juce::Array<double> JackAudioDevice::getAvailableSampleRates()
{
    if (client == nullptr)
        return {};
    return { (double) jack->getSampleRate (static_cast<jack_client_t*> (client)) };
}

juce::Array<int> JackAudioDevice::getAvailableBufferSizes()
{
    if (client == nullptr)
        return {};
    return { (int) jack->getBufferSize (static_cast<jack_client_t*> (client)) };
}

int JackAudioDevice::getDefaultBufferSize()
{
    return client != nullptr ? (int) jack->getBufferSize (static_cast<jack_client_t*> (client)) : 0;
}

int JackAudioDevice::getCurrentBufferSizeSamples() { return getDefaultBufferSize(); }

double JackAudioDevice::getCurrentSampleRate()
{
    return client != nullptr ? (double) jack->getSampleRate (static_cast<jack_client_t*> (client)) : 0.0;
}

juce::String JackAudioDevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                    double, int)
{
    // The server sets the rate and the period: a request for others is not an error.
    close();
    if (client == nullptr || serverGone.load())
        return lastError = (serverGone.load() ? "The JACK server has shut down" : lastError);

    activeInputs.clear();
    activeOutputs.clear();
    for (int i = 0; i < (int) inputPorts.size(); ++i)
        if (inputChannels[i] && inputPorts[(size_t) i] != nullptr)
            activeInputs.setBit (i);
    for (int i = 0; i < (int) outputPorts.size(); ++i)
        if (outputChannels[i] && outputPorts[(size_t) i] != nullptr)
            activeOutputs.setBit (i);

    if (collector != nullptr)
    {
        // The collector's queue grows only here, on the message thread, to room for a few
        // hundred events a cycle; the audio thread then only fills and empties it.
        collector->reset (getCurrentSampleRate());
        const auto now = juce::Time::getMillisecondCounterHiRes() * 0.001;
        for (int i = 0; i < 512; ++i)
        {
            auto warmUp = juce::MidiMessage::controllerEvent (1, 0, 0);
            warmUp.setTimeStamp (now);
            collector->addMessageToQueue (warmUp);
        }
        juce::MidiBuffer drained;
        collector->removeNextBlockOfMessages (drained, juce::jmax (1, getCurrentBufferSizeSamples()));
    }

    sampleRate = getCurrentSampleRate();
    slicedPeriod = 0; // the process thread is a new one after activation

    auto* c = static_cast<jack_client_t*> (client);
    if (jack->activate (c) != 0)
        return lastError = "The JACK client could not be activated";
    active = true;

    for (int i = 0; i < (int) inputPorts.size(); ++i)
        if (activeInputs[i])
            jack->connect (c, inputPortsToConnect[i].toRawUTF8(), jack->portName (static_cast<jack_port_t*> (inputPorts[(size_t) i])));
    for (int i = 0; i < (int) outputPorts.size(); ++i)
        if (activeOutputs[i])
            jack->connect (c, jack->portName (static_cast<jack_port_t*> (outputPorts[(size_t) i])), outputPortsToConnect[i].toRawUTF8());

    lastError.clear();
    return {};
}

void JackAudioDevice::close()
{
    stop();
    if (active && ! serverGone.load())
        jack->deactivate (static_cast<jack_client_t*> (client));
    active = false;
}

void JackAudioDevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (! active || newCallback == nullptr || newCallback == callback)
        return;
    stop();
    startedBufferSize = getCurrentBufferSizeSamples();
    newCallback->audioDeviceAboutToStart (this);
    const juce::ScopedLock sl (callbackLock);
    callback = newCallback;
}

void JackAudioDevice::stop()
{
    juce::AudioIODeviceCallback* old = nullptr;
    {
        const juce::ScopedLock sl (callbackLock);
        std::swap (old, callback);
    }
    if (old != nullptr)
        old->audioDeviceStopped();
}

juce::String JackAudioDevice::getMidiPortName() const
{
    if (midiPort == nullptr || ! active)
        return {};
    return juce::String::fromUTF8 (jack->portName (static_cast<jack_port_t*> (midiPort)));
}

int JackAudioDevice::processCallback (unsigned int numFrames, void* self)
{
    static_cast<JackAudioDevice*> (self)->process (numFrames);
    return 0;
}

int JackAudioDevice::xrunCallback (void* self)
{
    ++static_cast<JackAudioDevice*> (self)->xruns;
    return 0;
}

int JackAudioDevice::bufferSizeCallback (unsigned int, void* self)
{
    // The callback is prepared again for the new period, on the message thread.
    auto* device = static_cast<JackAudioDevice*> (self);
    device->bufferSizeChanged = true;
    device->triggerAsyncUpdate();
    return 0;
}

void JackAudioDevice::shutdownCallback (void* self)
{
    auto* device = static_cast<JackAudioDevice*> (self);
    device->serverGone = true;
    device->triggerAsyncUpdate();
}

void JackAudioDevice::handleAsyncUpdate()
{
    if (serverGone.load())
    {
        auto* current = callback;
        stop();
        active = false;
        lastError = "The JACK server has shut down";
        if (current != nullptr)
            current->audioDeviceError (lastError);
        return;
    }

    // JACK also reports the period it activates with: only a real change restarts.
    if (bufferSizeChanged.exchange (false) && callback != nullptr && getCurrentBufferSizeSamples() != startedBufferSize)
    {
        auto* current = callback;
        stop();
        start (current);
    }
}

void JackAudioDevice::process (unsigned int numFrames)
{
    // Once per period length (and thread): without real-time priority, a short slice lets
    // this thread run as soon as the server wakes it rather than after whatever else runs
    // on its core (other programs, and our own message and timer threads).
    if (numFrames != slicedPeriod)
    {
        slicedPeriod = numFrames;
        LowLatencyThread::requestSlice (LowLatencyThread::sliceForPeriod ((int) numFrames, sampleRate));
    }

    // The cycle's MIDI first: the audio callback drains the collector for this block.
    readMidi (numFrames);

    inputData.clear();
    outputData.clear();
    for (size_t i = 0; i < inputPorts.size(); ++i)
        if (activeInputs[(int) i])
            if (auto* data = static_cast<const float*> (jack->portGetBuffer (static_cast<jack_port_t*> (inputPorts[i]), numFrames)))
                inputData.push_back (data);
    for (size_t i = 0; i < outputPorts.size(); ++i)
        if (activeOutputs[(int) i])
            if (auto* data = static_cast<float*> (jack->portGetBuffer (static_cast<jack_port_t*> (outputPorts[i]), numFrames)))
                outputData.push_back (data);

    // Held by the message thread only while it swaps the callback in or out.
    const juce::ScopedLock sl (callbackLock);
    if (callback != nullptr)
    {
        callback->audioDeviceIOCallbackWithContext (inputData.data(), (int) inputData.size(), outputData.data(),
                                                    (int) outputData.size(), (int) numFrames, {});
    }
    else
    {
        for (auto* out : outputData)
            juce::FloatVectorOperations::clear (out, (int) numFrames);
    }
}

void JackAudioDevice::readMidi (unsigned int numFrames)
{
    if (midiPort == nullptr || collector == nullptr)
        return;

    auto* c = static_cast<jack_client_t*> (client);
    auto* buffer = jack->portGetBuffer (static_cast<jack_port_t*> (midiPort), numFrames);
    if (buffer == nullptr)
        return;
    const auto count = jack->midiGetEventCount (buffer);
    if (count == 0)
        return;

    // Each event's offset in this cycle becomes a time on JACK's clock; its distance from
    // JACK's "now" carries over to JUCE's clock, which the collector expects (seconds on
    // Time::getMillisecondCounterHiRes), and the collector places it at the matching sample.
    const auto cycleStart = jack->lastFrameTime (c);
    const auto jackNow = (double) jack->getTime();
    const auto juceNow = juce::Time::getMillisecondCounterHiRes() * 0.001;
    for (uint32_t i = 0; i < count; ++i)
    {
        jack_midi_event_t event {};
        // Channel messages only (notes and controllers are all that learning and the bindings
        // use): a system-exclusive message would allocate on this thread.
        if (jack->midiEventGet (&event, buffer, i) != 0 || event.size == 0 || event.size > 3
            || event.buffer[0] < 0x80 || event.buffer[0] >= 0xf0)
            continue;

        const auto eventTime = (double) jack->framesToTime (c, cycleStart + event.time);
        juce::MidiMessage message (event.buffer, (int) event.size, juceNow - (jackNow - eventTime) * 1.0e-6);
        if (message.getTimeStamp() <= 0.0)
            message.setTimeStamp (juceNow); // 0 means "unstamped" to the collector
        collector->addMessageToQueue (message);
    }
}
