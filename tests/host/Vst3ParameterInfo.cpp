/*
 * Loads a VST3 bundle's Linux module by hand, makes its component and edit controller, and
 * compares the published step counts and list flags with a table of expected values.
 * readParameterInfo does the loading, connecting, reading and teardown and returns copied structs,
 * so choiceParametersArePublishedAsLists can judge them after the module is gone. The order
 * matters: ModuleEntry runs before the factory is asked for, and the interfaces are released
 * before ModuleExit.
 */
#include "Vst3ParameterInfo.h"
#include "HostTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The SDK's interface declarations; their identifiers are compiled into JUCE's own VST3
// hosting, which this program links.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <iostream>
#include <map>

namespace hosttest
{
namespace
{
using namespace Steinberg;

// Stops at the terminator or after 128 units, so a title that fills the whole array is still read
// within bounds.
juce::String toString (const Vst::String128 text)
{
    juce::String s;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        s += (juce::juce_wchar) text[i];
    return s;
}

// VST3 objects are reference counted, so the deleter gives back one reference instead of deleting
// the object.
template <typename Interface>
struct Releaser
{
    void operator() (Interface* p) const { if (p != nullptr) p->release(); }
};
// Takes over a reference the caller already has, such as the one createInstance or queryInterface
// returns; it adds none itself.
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
} // namespace

std::vector<Vst::ParameterInfo> readParameterInfo (const juce::File& bundle)
{
    std::vector<Vst::ParameterInfo> infos;
    juce::DynamicLibrary module;
    // A bundle named Foo.vst3 is expected to hold Contents/x86_64-linux/Foo.so.
    const auto binary = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    check (module.open (binary.getFullPathName()), "the module opens: " + binary.getFullPathName());
    auto* entry = (bool (*) (void*)) module.getFunction ("ModuleEntry");
    auto* exit = (bool (*)()) module.getFunction ("ModuleExit");
    auto* getFactory = (IPluginFactory* (PLUGIN_API*)()) module.getFunction ("GetPluginFactory");
    check (entry != nullptr && exit != nullptr && getFactory != nullptr, "the module's entry points");
    // When ModuleEntry fails, ModuleExit is not called and the caller gets an empty list.
    if (entry == nullptr || exit == nullptr || getFactory == nullptr || ! entry (module.getNativeHandle()))
        return infos;

    {
        // This scope ends before exit() so that the factory, component, controller and connection
        // points release their references while the module is still initialised.
        Owned<IPluginFactory> factory (getFactory());
        Owned<Vst::IComponent> component;
        // Takes the first audio effect class that yields a component; a class whose creation fails
        // leaves component null and the search goes on.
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
        // The initialize call is part of the condition, so removing the check would leave the
        // component uninitialised. No host context is passed.
        check (component != nullptr && component->initialize (nullptr) == kResultOk, "the component is made and initialised");

        TUID controllerID {};
        Owned<Vst::IEditController> controller;
        if (component != nullptr && component->getControllerClassId (controllerID) == kResultOk)
        {
            Vst::IEditController* created = nullptr;
            if (factory->createInstance (controllerID, Vst::IEditController::iid, (void**) &created) == kResultOk)
                controller.reset (created);
        }
        check (controller != nullptr && controller->initialize (nullptr) == kResultOk, "the edit controller is made and initialised");

        // Connected as hosts connect them: the controller learns the plug-in's parameters.
        auto componentPoint = queryInterface<Vst::IConnectionPoint> (component.get());
        auto controllerPoint = queryInterface<Vst::IConnectionPoint> (controller.get());
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint.get());
            controllerPoint->connect (componentPoint.get());
        }

        if (controller != nullptr)
            for (int32 i = 0; i < controller->getParameterCount(); ++i)
            {
                Vst::ParameterInfo info {};
                if (controller->getParameterInfo (i, info) == kResultOk)
                    infos.push_back (info);
            }

        // Undoes the setup in reverse: disconnect, then terminate both, then release at the end of
        // the scope.
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint.get());
            controllerPoint->disconnect (componentPoint.get());
        }
        if (controller != nullptr)
            controller->terminate();
        if (component != nullptr)
            component->terminate();
    }
    // The DynamicLibrary unloads when the function returns; infos holds plain values with no
    // pointers into the module.
    exit();
    return infos;
}

void choiceParametersArePublishedAsLists (const juce::File& bundle)
{
    // What the edit controller tells every host: a switch has one step and is no list; a
    // choice (and a knob of named steps) has one step fewer than it has values and is a
    // list; a continuous knob has no steps.
    struct Expected { int steps; bool list; };
    // Steps are one fewer than values: 7 means eight curves and 11 means twelve keys, while a
    // two-way switch has 1.
    const std::map<juce::String, Expected> expected {
        { "Control Gate Mode", { 1, false } },        { "Control Active", { 1, false } },
        { "Character EQ Curve", { 7, true } },        { "Tavro Key", { 11, true } },
        { "Tavro Scale", { 2, true } },               { "Instrument EQ Category", { 5, true } },
        { "Output Gain", { 0, false } },              { "Control Compressor", { 0, false } },
    };

    const auto infos = readParameterInfo (bundle);
    std::map<juce::String, Vst::ParameterInfo> byName;
    int lists = 0;
    for (const auto& info : infos)
    {
        // If two parameters share a title, the later one replaces the earlier here, though each is
        // still checked and counted.
        byName[toString (info.title)] = info;
        lists += (info.flags & Vst::ParameterInfo::kIsList) != 0 ? 1 : 0;
        // Covers each published parameter, in the table or not; a list needs at least two values,
        // hence one step.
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
