#include "Vst3InterfaceTest.h"
#include "HostTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The SDK's interface declarations; their identifiers are compiled into JUCE's own VST3
// hosting, which this program links.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <iostream>
#include <map>
#include <set>

namespace hosttest
{
namespace
{
using namespace Steinberg;

juce::String toString (const Vst::String128 text)
{
    juce::String s;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        s += (juce::juce_wchar) text[i];
    return s;
}

template <typename Interface>
struct Releaser
{
    void operator() (Interface* p) const { if (p != nullptr) p->release(); }
};
template <typename Interface>
using Owned = std::unique_ptr<Interface, Releaser<Interface>>;

template <typename Interface>
Owned<Interface> queryInterface (FUnknown* object)
{
    Interface* result = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, (void**) &result) != kResultOk)
        return {};
    return Owned<Interface> (result);
}

/** The bundle's module, opened and entered as a host does; left on destruction. */
class Module
{
public:
    explicit Module (const juce::File& bundle)
    {
        const auto binary = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
        check (library.open (binary.getFullPathName()), "the module opens: " + binary.getFullPathName());
        auto* entry = (bool (*) (void*)) library.getFunction ("ModuleEntry");
        exit = (bool (*)()) library.getFunction ("ModuleExit");
        auto* getFactory = (IPluginFactory* (PLUGIN_API*)()) library.getFunction ("GetPluginFactory");
        check (entry != nullptr && exit != nullptr && getFactory != nullptr, "the module's entry points");
        entered = entry != nullptr && exit != nullptr && getFactory != nullptr && entry (library.getNativeHandle());
        if (entered)
            factory.reset (getFactory());
    }

    ~Module()
    {
        factory.reset();
        if (entered)
            exit();
    }

    IPluginFactory* getFactory() const { return factory.get(); }

private:
    juce::DynamicLibrary library;
    bool (*exit)() = nullptr;
    bool entered = false;
    Owned<IPluginFactory> factory;
};

/** One instance: its component and edit controller, made, initialised and connected as a
    host does; taken down on destruction. */
class Instance
{
public:
    explicit Instance (const Module& module)
    {
        auto* factory = module.getFactory();
        for (int32 i = 0; factory != nullptr && i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk && juce::String (info.category) == kVstAudioEffectClass)
            {
                Vst::IComponent* created = nullptr;
                if (factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &created) == kResultOk)
                    component.reset (created);
            }
        }
        check (component != nullptr && component->initialize (nullptr) == kResultOk, "the component is made and initialised");

        TUID controllerID {};
        if (component != nullptr && component->getControllerClassId (controllerID) == kResultOk)
        {
            Vst::IEditController* created = nullptr;
            if (factory->createInstance (controllerID, Vst::IEditController::iid, (void**) &created) == kResultOk)
                controller.reset (created);
        }
        check (controller != nullptr && controller->initialize (nullptr) == kResultOk, "the edit controller is made and initialised");

        // Connected as hosts connect them: the controller learns the plug-in's parameters.
        componentPoint = queryInterface<Vst::IConnectionPoint> (component.get());
        controllerPoint = queryInterface<Vst::IConnectionPoint> (controller.get());
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint.get());
            controllerPoint->connect (componentPoint.get());
        }
        processor = queryInterface<Vst::IAudioProcessor> (component.get());
    }

    ~Instance()
    {
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint.get());
            controllerPoint->disconnect (componentPoint.get());
        }
        componentPoint.reset();
        controllerPoint.reset();
        processor.reset();
        if (controller != nullptr)
            controller->terminate();
        if (component != nullptr)
            component->terminate();
    }

    Owned<Vst::IComponent> component;
    Owned<Vst::IEditController> controller;
    Owned<Vst::IAudioProcessor> processor;

private:
    Owned<Vst::IConnectionPoint> componentPoint, controllerPoint;
};

std::vector<Vst::ParameterInfo> readParameterInfo (const Module& module)
{
    std::vector<Vst::ParameterInfo> infos;
    Instance instance (module);
    if (instance.controller != nullptr)
        for (int32 i = 0; i < instance.controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (instance.controller->getParameterInfo (i, info) == kResultOk)
                infos.push_back (info);
        }
    return infos;
}

/** A tone through a new instance with the given bus arrangements, processed with two input
    and two output channels whatever was agreed (as Ardour 7 does). The second input carries
    the tone too or, as on a mono track, silence. Returns the output levels in dB (left,
    right) over the second half, and whether the arrangements were accepted. */
struct TwoChannelRun { float left = -300.0f, right = -300.0f; bool accepted = false; };

TwoChannelRun runWithTwoChannels (const Module& module, Vst::SpeakerArrangement in, Vst::SpeakerArrangement out,
                                  bool toneOnBothInputs)
{
    TwoChannelRun result;
    Instance instance (module);
    if (instance.processor == nullptr)
        return result;

    constexpr int blockSize = 512, blocks = 94;
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, 48000.0 };
    instance.processor->setupProcessing (setup);
    instance.component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    instance.component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    result.accepted = instance.processor->setBusArrangements (&in, 1, &out, 1) == kResultTrue;
    instance.component->setActive (true);
    instance.processor->setProcessing (true);

    juce::AudioBuffer<float> inputs (2, blockSize), outputs (2, blockSize);
    float* inputPointers[2] = { inputs.getWritePointer (0), inputs.getWritePointer (1) };
    float* outputPointers[2] = { outputs.getWritePointer (0), outputs.getWritePointer (1) };
    Vst::AudioBusBuffers inputBus, outputBus;
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputPointers;
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputPointers;

    SineSource tone { 48000.0 };
    juce::AudioBuffer<float> mono (1, blockSize);
    double sums[2] {};
    for (int block = 0; block < blocks; ++block)
    {
        tone.fill (mono, blockSize);
        inputs.clear();
        inputs.copyFrom (0, 0, mono, 0, 0, blockSize);
        if (toneOnBothInputs)
            inputs.copyFrom (1, 0, mono, 0, 0, blockSize);
        outputs.clear();

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        instance.processor->process (data);

        if (block >= blocks / 2)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    sums[ch] += (double) outputs.getSample (ch, i) * outputs.getSample (ch, i);
    }
    instance.processor->setProcessing (false);
    instance.component->setActive (false);

    const auto count = (double) (blocks / 2) * blockSize;
    result.left = (float) (10.0 * std::log10 (sums[0] / count + 1.0e-30));
    result.right = (float) (10.0 * std::log10 (sums[1] / count + 1.0e-30));
    return result;
}
} // namespace

void monoTrackAsArdourDrivesIt (const juce::File& bundle)
{
    // Ardour 7 asks a stereo plug-in on a mono track for a mono input (one pin connected),
    // with a stereo or a mono output, and then still passes both channels of each bus. The
    // voice must come out on both output channels at the level a stereo track gives (a
    // mono output carries it on the first channel; the second is cleared).
    Module module (bundle);
    using namespace Vst::SpeakerArr;
    const auto stereo = runWithTwoChannels (module, kStereo, kStereo, true);
    const auto monoToStereo = runWithTwoChannels (module, kMono, kStereo, false);
    const auto monoToMono = runWithTwoChannels (module, kMono, kMono, false);
    std::cout << "two channels passed: stereo " << juce::String (stereo.left, 2) << " / " << juce::String (stereo.right, 2)
              << " dB; mono in, stereo out " << juce::String (monoToStereo.left, 2) << " / " << juce::String (monoToStereo.right, 2)
              << " dB; mono in, mono out " << juce::String (monoToMono.left, 2) << " / " << juce::String (monoToMono.right, 2)
              << " dB" << std::endl;
    check (stereo.accepted && monoToStereo.accepted && monoToMono.accepted, "the three arrangements are accepted");
    check (stereo.left > -20.0f, "the stereo reference sounds");
    for (const auto& [what, run] : { std::pair { "mono in, stereo out", monoToStereo } })
    {
        check (std::abs (run.left - stereo.left) < 0.05f, juce::String (what) + ": left at the stereo level, " + juce::String (run.left, 2) + " dB");
        check (std::abs (run.right - stereo.right) < 0.05f, juce::String (what) + ": right at the stereo level, " + juce::String (run.right, 2) + " dB");
    }
    check (std::abs (monoToMono.left - stereo.left) < 0.05f, "mono in, mono out: at the stereo level, " + juce::String (monoToMono.left, 2) + " dB");
    check (monoToMono.right < -200.0f, "mono in, mono out: the channel beyond the agreed one is cleared, " + juce::String (monoToMono.right, 2) + " dB");
}

void midiControllerAssignmentsStayInRange (const juce::File& bundle)
{
    // Hosts ask IMidiMapping for each channel and controller number which parameter stands
    // for it (a controller reaches the plug-in only as that parameter). Every number of the
    // 16 channels' 130 controllers (128 CCs, aftertouch, pitch bend) has its own published
    // parameter; a channel or number outside them has none (Steinberg's validator asks for
    // controller 130 on every channel; an answer would be read from beyond the table).
    Module module (bundle);
    Instance instance (module);
    auto mapping = queryInterface<Vst::IMidiMapping> (instance.controller.get());
    check (mapping != nullptr, "the edit controller offers MIDI controller assignments");
    if (mapping == nullptr)
        return;

    std::set<Vst::ParamID> published;
    for (int32 i = 0; i < instance.controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (instance.controller->getParameterInfo (i, info) == kResultOk)
            published.insert (info.id);
    }

    std::set<Vst::ParamID> assigned;
    int unassigned = 0, unpublished = 0;
    for (int16 channel = 0; channel < 16; ++channel)
        for (Vst::CtrlNumber cc = 0; cc < Vst::kCountCtrlNumber; ++cc)
        {
            Vst::ParamID id = 0;
            if (mapping->getMidiControllerAssignment (0, channel, cc, id) != kResultTrue)
                ++unassigned;
            else if (published.count (id) == 0)
                ++unpublished;
            else
                assigned.insert (id);
        }
    std::cout << "MIDI controller assignments: " << assigned.size() << " distinct parameters" << std::endl;
    check (unassigned == 0, juce::String (unassigned) + " channel and controller numbers have no assignment");
    check (unpublished == 0, juce::String (unpublished) + " assignments name a parameter that is not published");
    check (assigned.size() == 16u * Vst::kCountCtrlNumber, "every channel and controller number has a parameter of its own");

    struct Outside { int16 channel; Vst::CtrlNumber cc; };
    for (const auto& [channel, cc] : { Outside { 0, Vst::kCountCtrlNumber }, Outside { 15, Vst::kCountCtrlNumber },
                                       Outside { 15, Vst::kCtrlQuarterFrame }, Outside { 0, -1 }, Outside { 0, 32767 },
                                       Outside { 16, 0 }, Outside { -1, 0 }, Outside { 32767, 7 } })
    {
        Vst::ParamID id = 0;
        check (mapping->getMidiControllerAssignment (0, channel, cc, id) == kResultFalse,
               "channel " + juce::String (channel) + ", controller " + juce::String (cc) + ": no assignment expected, got parameter "
                   + juce::String ((juce::int64) id));
    }
}

void choiceParametersArePublishedAsLists (const juce::File& bundle)
{
    // What the edit controller tells every host: a switch has one step and is no list; a
    // choice (and a knob of named steps) has one step fewer than it has values and is a
    // list; a continuous knob has no steps.
    struct Expected { int steps; bool list; };
    const std::map<juce::String, Expected> expected {
        { "Control Gate Mode", { 1, false } },        { "Control Active", { 1, false } },
        { "Character EQ Curve", { 7, true } },        { "Tavro Key", { 11, true } },
        { "Tavro Scale", { 2, true } },               { "Instrument EQ Category", { 5, true } },
        { "Output Gain", { 0, false } },              { "Control Compressor", { 0, false } },
    };

    Module module (bundle);
    const auto infos = readParameterInfo (module);
    std::map<juce::String, Vst::ParameterInfo> byName;
    int lists = 0;
    for (const auto& info : infos)
    {
        byName[toString (info.title)] = info;
        lists += (info.flags & Vst::ParameterInfo::kIsList) != 0 ? 1 : 0;
        check (! ((info.flags & Vst::ParameterInfo::kIsList) != 0 && info.stepCount < 1),
               toString (info.title) + ": a list with no steps");
    }
    std::cout << "parameters as published: " << infos.size() << ", lists " << lists << std::endl;

    for (const auto& [name, want] : expected)
    {
        const auto found = byName.find (name);
        check (found != byName.end(), name + " is published");
        if (found == byName.end())
            continue;
        const auto& info = found->second;
        const bool list = (info.flags & Vst::ParameterInfo::kIsList) != 0;
        std::cout << "  " << name << ": steps " << info.stepCount << (list ? ", list" : "") << std::endl;
        check (info.stepCount == want.steps, name + ": " + juce::String (info.stepCount) + " steps, expected " + juce::String (want.steps));
        check (list == want.list, name + (want.list ? ": not published as a list" : ": published as a list"));
    }
}
} // namespace hosttest
