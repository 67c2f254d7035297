#include "platform/JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <dlfcn.h>

/** The few libjack functions this input uses, resolved once from the shared library. */
struct JackMidiInput::Api
{
    decltype (&::jack_client_open) clientOpen = nullptr;
    decltype (&::jack_client_close) clientClose = nullptr;
    decltype (&::jack_port_register) portRegister = nullptr;
    decltype (&::jack_port_name) portName = nullptr;
    decltype (&::jack_set_process_callback) setProcessCallback = nullptr;
    decltype (&::jack_on_shutdown) onShutdown = nullptr;
    decltype (&::jack_activate) activate = nullptr;
    decltype (&::jack_deactivate) deactivate = nullptr;
    decltype (&::jack_port_get_buffer) portGetBuffer = nullptr;
    decltype (&::jack_midi_get_event_count) midiGetEventCount = nullptr;
    decltype (&::jack_midi_event_get) midiEventGet = nullptr;
    decltype (&::jack_last_frame_time) lastFrameTime = nullptr;
    decltype (&::jack_frames_to_time) framesToTime = nullptr;
    decltype (&::jack_get_time) getTime = nullptr;

    /** The library's functions, or nullptr when libjack or one of them is missing.
        The library stays loaded for the life of the process (JUCE keeps it too). */
    static const Api* get()
    {
        static const Api* const api = []() -> const Api*
        {
            void* lib = dlopen ("libjack.so.0", RTLD_LAZY);
            if (lib == nullptr)
                lib = dlopen ("libjack.so", RTLD_LAZY);
            if (lib == nullptr)
                return nullptr;

            static Api a;
            bool complete = true;
            auto resolve = [&] (auto& fn, const char* name)
            {
                fn = reinterpret_cast<std::remove_reference_t<decltype (fn)>> (dlsym (lib, name));
                complete = complete && fn != nullptr;
            };
            resolve (a.clientOpen, "jack_client_open");
            resolve (a.clientClose, "jack_client_close");
            resolve (a.portRegister, "jack_port_register");
            resolve (a.portName, "jack_port_name");
            resolve (a.setProcessCallback, "jack_set_process_callback");
            resolve (a.onShutdown, "jack_on_shutdown");
            resolve (a.activate, "jack_activate");
            resolve (a.deactivate, "jack_deactivate");
            resolve (a.portGetBuffer, "jack_port_get_buffer");
            resolve (a.midiGetEventCount, "jack_midi_get_event_count");
            resolve (a.midiEventGet, "jack_midi_event_get");
            resolve (a.lastFrameTime, "jack_last_frame_time");
            resolve (a.framesToTime, "jack_frames_to_time");
            resolve (a.getTime, "jack_get_time");
            return complete ? &a : nullptr;
        }();
        return api;
    }
};

JackMidiInput::JackMidiInput (juce::MidiMessageCollector& target, const juce::String& clientName)
    : collector (target)
{
    api = Api::get();
    if (api == nullptr)
        return;

    // JackNoStartServer: a program must never spawn a server behind the user's back;
    // without one running there is simply no JACK MIDI.
    jack_status_t status {};
    auto* c = api->clientOpen (clientName.toRawUTF8(), JackNoStartServer, &status);
    if (c == nullptr)
        return;

    auto* p = api->portRegister (c, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput | JackPortIsTerminal, 0);
    if (p == nullptr
        || api->setProcessCallback (c, &JackMidiInput::processCallback, this) != 0)
    {
        api->clientClose (c);
        return;
    }
    api->onShutdown (c, &JackMidiInput::shutdownCallback, this);

    client = c;
    port = p;
    if (api->activate (c) != 0)
    {
        api->clientClose (c);
        client = nullptr;
        port = nullptr;
    }
}

JackMidiInput::~JackMidiInput()
{
    if (client == nullptr)
        return;

    // Closing waits for a running process callback to finish: after it, nothing
    // touches the collector any more.
    auto* c = static_cast<jack_client_t*> (client);
    if (! serverGone.load())
        api->deactivate (c);
    api->clientClose (c);
}

juce::String JackMidiInput::getPortName() const
{
    if (port == nullptr)
        return {};
    return juce::String::fromUTF8 (api->portName (static_cast<jack_port_t*> (port)));
}

int JackMidiInput::processCallback (unsigned int numFrames, void* self)
{
    static_cast<JackMidiInput*> (self)->process (numFrames);
    return 0;
}

void JackMidiInput::shutdownCallback (void* self)
{
    static_cast<JackMidiInput*> (self)->serverGone = true;
}

void JackMidiInput::process (unsigned int numFrames)
{
    auto* c = static_cast<jack_client_t*> (client);
    auto* buffer = api->portGetBuffer (static_cast<jack_port_t*> (port), numFrames);
    if (buffer == nullptr)
        return;

    const auto count = api->midiGetEventCount (buffer);
    if (count == 0)
        return;

    // Each event's offset in this cycle becomes a time on JACK's clock; its distance from
    // JACK's "now" carries over to JUCE's clock, which is what the collector expects
    // (seconds on Time::getMillisecondCounterHiRes). The collector then places it at the
    // matching sample of the next audio block, keeping the spacing of fast controller runs.
    const auto cycleStart = api->lastFrameTime (c);
    const auto jackNow = (double) api->getTime();
    const auto juceNow = juce::Time::getMillisecondCounterHiRes() * 0.001;

    for (uint32_t i = 0; i < count; ++i)
    {
        jack_midi_event_t event {};
        // Channel messages only (notes and controllers are all that learning and the
        // bindings use): a system-exclusive message would allocate on JACK's thread.
        if (api->midiEventGet (&event, buffer, i) != 0 || event.size == 0 || event.size > 3
            || event.buffer[0] < 0x80 || event.buffer[0] >= 0xf0)
            continue;

        const auto eventTime = (double) api->framesToTime (c, cycleStart + event.time);
        juce::MidiMessage message (event.buffer, (int) event.size, juceNow - (jackNow - eventTime) * 1.0e-6);
        // A stamp of exactly 0 means "unstamped" to the collector.
        if (message.getTimeStamp() <= 0.0)
            message.setTimeStamp (juceNow);
        collector.addMessageToQueue (message);
        ++eventsReceived;
    }
}
