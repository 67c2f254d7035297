// A small JACK client for the standalone program's end-to-end test. It plays a sine into
// the program's audio inputs, records its outputs, can send one MIDI controller change to
// a MIDI port half-way, and reports the output level before and after it, together with
// every xrun the server reported while it ran. Output lines are "key=value".
//
//   vorlan_jack_probe --wait-server SECONDS
//   vorlan_jack_probe --count-xruns SECONDS        (xruns while it waits; not in the graph)
//   vorlan_jack_probe --passthrough SECONDS        (a do-nothing client: capture -> playback)
//   vorlan_jack_probe --client NAME [--midi PORT --cc CHANNEL:NUMBER:VALUE]
//                     [--amplitude A] [--frequency HZ] [--settle S] [--window S] [--timeout S]
//
// The server comes from JACK_DEFAULT_SERVER; no server is ever started.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Options
{
    double waitServer = -1.0;
    std::string client;
    std::string midiPort;
    int ccChannel = 0, ccNumber = -1, ccValue = 0;
    double amplitude = 0.1, frequency = 440.0;
    double settle = 2.0, window = 1.0, timeout = 30.0;
    double countXruns = -1.0, passthrough = -1.0;
};

struct Probe
{
    jack_client_t* client = nullptr;
    jack_port_t* out[2] {};
    jack_port_t* in[2] {};
    jack_port_t* midiOut = nullptr;

    double phase = 0.0, phaseStep = 0.0;
    float amplitude = 0.0f;

    std::vector<float> recorded[2];
    std::atomic<bool> recording { false };
    std::atomic<size_t> recordedFrames { 0 };
    size_t ccFrame = 0;   // where in the recording the controller change is sent
    bool ccPending = false;
    unsigned char cc[3] {};
    std::atomic<bool> ccSent { false };
    std::atomic<int> xruns { 0 };
};

int process (jack_nframes_t n, void* arg)
{
    auto& p = *static_cast<Probe*> (arg);
    for (auto* port : p.out)
    {
        auto* data = static_cast<float*> (jack_port_get_buffer (port, n));
        double ph = p.phase;
        for (jack_nframes_t i = 0; i < n; ++i)
        {
            data[i] = p.amplitude * (float) std::sin (ph);
            ph += p.phaseStep;
        }
    }
    p.phase = std::fmod (p.phase + p.phaseStep * n, 2.0 * M_PI);

    void* midi = p.midiOut != nullptr ? jack_port_get_buffer (p.midiOut, n) : nullptr;
    if (midi != nullptr)
        jack_midi_clear_buffer (midi);

    if (! p.recording.load())
        return 0;

    const size_t start = p.recordedFrames.load();
    const size_t count = std::min<size_t> (n, p.recorded[0].size() - start);
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* data = static_cast<const float*> (jack_port_get_buffer (p.in[ch], n));
        std::memcpy (p.recorded[ch].data() + start, data, count * sizeof (float));
    }
    if (midi != nullptr && p.ccPending && start + n > p.ccFrame && ! p.ccSent.load())
    {
        const auto offset = (jack_nframes_t) (p.ccFrame > start ? p.ccFrame - start : 0);
        if (jack_midi_event_write (midi, offset, p.cc, 3) == 0)
            p.ccSent = true;
    }
    p.recordedFrames = start + count;
    return 0;
}

int onXrun (void* arg)
{
    ++static_cast<Probe*> (arg)->xruns;
    return 0;
}

double levelDb (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    const double rms = std::sqrt (sum / (double) std::max<size_t> (1, to - from));
    return 20.0 * std::log10 (std::max (rms, 1.0e-12));
}

template <typename Condition>
bool waitFor (double seconds, const Condition& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return true;
}

void quiet (const char*) {}

int fail (const char* what, const std::string& detail = {})
{
    std::fprintf (stderr, "probe: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    return 1;
}

bool parseOptions (int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--wait-server") o.waitServer = std::atof (value);
        else if (key == "--count-xruns") o.countXruns = std::atof (value);
        else if (key == "--passthrough") o.passthrough = std::atof (value);
        else if (key == "--client") o.client = value;
        else if (key == "--midi") o.midiPort = value;
        else if (key == "--cc")
        {
            if (std::sscanf (value, "%d:%d:%d", &o.ccChannel, &o.ccNumber, &o.ccValue) != 3) return false;
        }
        else if (key == "--amplitude") o.amplitude = std::atof (value);
        else if (key == "--frequency") o.frequency = std::atof (value);
        else if (key == "--settle") o.settle = std::atof (value);
        else if (key == "--window") o.window = std::atof (value);
        else if (key == "--timeout") o.timeout = std::atof (value);
        else return false;
    }
    return argc % 2 == 1 && (o.waitServer >= 0.0 || o.countXruns >= 0.0 || o.passthrough >= 0.0 || ! o.client.empty());
}
} // namespace

/** Counts the xruns the server reports for a while. A client without a process callback
    is told of xruns but is not part of the graph: it adds no work to any cycle. */
static int countXruns (double seconds)
{
    auto* client = jack_client_open ("vorlan_xrun_counter", JackNoStartServer, nullptr);
    if (client == nullptr)
        return fail ("cannot open a client on the JACK server");
    std::atomic<int> xruns { 0 };
    jack_set_xrun_callback (client, [] (void* arg) { ++*static_cast<std::atomic<int>*> (arg); return 0; }, &xruns);
    if (jack_activate (client) != 0)
        return fail ("cannot activate the client");
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
    jack_deactivate (client);
    jack_client_close (client);
    std::printf ("xruns=%d\n", xruns.load());
    return 0;
}

/** A client that does nothing but copy its inputs to its outputs, wired as a voice
    processor is (system capture -> client -> system playback): what the server and the
    machine cost on their own. */
static int passThrough (double seconds)
{
    struct Ports { jack_port_t* in[2] {}; jack_port_t* out[2] {}; } ports;
    auto* client = jack_client_open ("vorlan_passthrough", JackNoStartServer, nullptr);
    if (client == nullptr)
        return fail ("cannot open a client on the JACK server");
    for (int ch = 0; ch < 2; ++ch)
    {
        ports.in[ch] = jack_port_register (client, ("in_" + std::to_string (ch + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        ports.out[ch] = jack_port_register (client, ("out_" + std::to_string (ch + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    }
    jack_set_process_callback (client, [] (jack_nframes_t n, void* arg)
    {
        auto& p = *static_cast<Ports*> (arg);
        for (int ch = 0; ch < 2; ++ch)
            std::memcpy (jack_port_get_buffer (p.out[ch], n), jack_port_get_buffer (p.in[ch], n), n * sizeof (float));
        return 0;
    }, &ports);
    if (jack_activate (client) != 0)
        return fail ("cannot activate the client");
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto n = std::to_string (ch + 1);
        if (jack_connect (client, ("system:capture_" + n).c_str(), jack_port_name (ports.in[ch])) != 0
            || jack_connect (client, jack_port_name (ports.out[ch]), ("system:playback_" + n).c_str()) != 0)
            return fail ("cannot connect the audio ports");
    }
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
    jack_deactivate (client);
    jack_client_close (client);
    std::printf ("running=1\n");
    return 0;
}

int main (int argc, char** argv)
{
    Options o;
    if (! parseOptions (argc, argv, o))
        return fail ("bad arguments");
    // libjack prints every failed connection attempt; polling for the server makes many.
    jack_set_error_function (quiet);
    jack_set_info_function (quiet);

    if (o.waitServer >= 0.0)
    {
        const bool up = waitFor (o.waitServer, []
        {
            auto* c = jack_client_open ("vorlan_probe_wait", JackNoStartServer, nullptr);
            if (c != nullptr)
                jack_client_close (c);
            return c != nullptr;
        });
        return up ? 0 : fail ("no JACK server came up");
    }

    if (o.countXruns >= 0.0 || o.passthrough >= 0.0)
        return o.countXruns >= 0.0 ? countXruns (o.countXruns) : passThrough (o.passthrough);

    Probe p;
    p.client = jack_client_open ("vorlan_probe", JackNoStartServer, nullptr);
    if (p.client == nullptr)
        return fail ("cannot open a client on the JACK server");

    const double rate = jack_get_sample_rate (p.client);
    const bool sendCc = o.ccNumber >= 0;
    p.phaseStep = 2.0 * M_PI * o.frequency / rate;
    p.amplitude = (float) o.amplitude;
    const auto settleFrames = (size_t) (o.settle * rate), windowFrames = (size_t) (o.window * rate);
    const size_t total = (settleFrames + windowFrames) * (sendCc ? 2 : 1);
    for (auto& r : p.recorded)
        r.assign (total, 0.0f);
    if (sendCc)
    {
        p.ccPending = true;
        p.ccFrame = settleFrames + windowFrames;
        p.cc[0] = (unsigned char) (0xb0 | ((o.ccChannel - 1) & 0x0f));
        p.cc[1] = (unsigned char) (o.ccNumber & 0x7f);
        p.cc[2] = (unsigned char) (o.ccValue & 0x7f);
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        p.out[ch] = jack_port_register (p.client, ("out_" + std::to_string (ch + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        p.in[ch] = jack_port_register (p.client, ("in_" + std::to_string (ch + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    if (sendCc)
        p.midiOut = jack_port_register (p.client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    // The xrun callback is in place before activation: it sees every xrun while this runs.
    jack_set_xrun_callback (p.client, onXrun, &p);
    jack_set_process_callback (p.client, process, &p);
    if (jack_activate (p.client) != 0)
        return fail ("cannot activate the client");

    // The program registers its ports while it starts: wait for them.
    std::vector<std::string> needed { o.client + ":in_1", o.client + ":in_2", o.client + ":out_1", o.client + ":out_2" };
    if (sendCc)
        needed.push_back (o.midiPort);
    for (const auto& name : needed)
        if (! waitFor (o.timeout, [&] { return jack_port_by_name (p.client, name.c_str()) != nullptr; }))
            return fail ("port did not appear", name);

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto n = std::to_string (ch + 1);
        if (jack_connect (p.client, jack_port_name (p.out[ch]), (o.client + ":in_" + n).c_str()) != 0
            || jack_connect (p.client, (o.client + ":out_" + n).c_str(), jack_port_name (p.in[ch])) != 0)
            return fail ("cannot connect the audio ports");
    }
    if (sendCc && jack_connect (p.client, jack_port_name (p.midiOut), o.midiPort.c_str()) != 0)
        return fail ("cannot connect the MIDI port", o.midiPort);

    p.recording = true;
    const bool done = waitFor (o.timeout + 2.0 * (o.settle + o.window), [&] { return p.recordedFrames.load() >= total; });
    jack_deactivate (p.client);
    const int xruns = p.xruns.load();
    jack_client_close (p.client);
    if (! done)
        return fail ("the server stopped calling the client");

    // Each window starts after the settling time: the program's latency, its smoothed
    // parameters and the controller change have all passed by then.
    for (int ch = 0; ch < 2; ++ch)
        std::printf ("level_before_%d=%.3f\n", ch + 1, levelDb (p.recorded[ch], settleFrames, settleFrames + windowFrames));
    if (sendCc)
    {
        std::printf ("cc_sent=%d\n", p.ccSent.load() ? 1 : 0);
        for (int ch = 0; ch < 2; ++ch)
            std::printf ("level_after_%d=%.3f\n", ch + 1, levelDb (p.recorded[ch], total - windowFrames, total));
    }
    std::printf ("sample_rate=%.0f\nxruns=%d\n", rate, xruns);
    return 0;
}
