#include "platform/JackLibrary.h"

#include <dlfcn.h>

#include <type_traits>

const JackLibrary* JackLibrary::get()
{
    static const JackLibrary* const library = []() -> const JackLibrary*
    {
        void* handle = dlopen ("libjack.so.0", RTLD_LAZY);
        if (handle == nullptr)
            handle = dlopen ("libjack.so", RTLD_LAZY);
        if (handle == nullptr)
            return nullptr;

        static JackLibrary l;
        bool complete = true;
        auto resolve = [&] (auto& fn, const char* name)
        {
            fn = reinterpret_cast<std::remove_reference_t<decltype (fn)>> (dlsym (handle, name));
            complete = complete && fn != nullptr;
        };
        resolve (l.clientOpen, "jack_client_open");
        resolve (l.clientClose, "jack_client_close");
        resolve (l.getClientName, "jack_get_client_name");
        resolve (l.activate, "jack_activate");
        resolve (l.deactivate, "jack_deactivate");
        resolve (l.portRegister, "jack_port_register");
        resolve (l.portName, "jack_port_name");
        resolve (l.portGetBuffer, "jack_port_get_buffer");
        resolve (l.setProcessCallback, "jack_set_process_callback");
        resolve (l.setXrunCallback, "jack_set_xrun_callback");
        resolve (l.setBufferSizeCallback, "jack_set_buffer_size_callback");
        resolve (l.onShutdown, "jack_on_shutdown");
        resolve (l.getSampleRate, "jack_get_sample_rate");
        resolve (l.getBufferSize, "jack_get_buffer_size");
        resolve (l.getPorts, "jack_get_ports");
        resolve (l.free, "jack_free");
        resolve (l.connect, "jack_connect");
        resolve (l.midiGetEventCount, "jack_midi_get_event_count");
        resolve (l.midiEventGet, "jack_midi_event_get");
        resolve (l.lastFrameTime, "jack_last_frame_time");
        resolve (l.framesToTime, "jack_frames_to_time");
        resolve (l.getTime, "jack_get_time");
        return complete ? &l : nullptr;
    }();
    return library;
}
