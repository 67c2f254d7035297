#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MacroEngine;

/** The component above the controls that knows which MacroEngine they add links to.
    Controls deep in the tree find it by walking up their parents, so panels never need
    the engine passed through their constructors. */
class MacroEngineHost
{
public:
    virtual ~MacroEngineHost() = default;

    /** The engine the controls below this host use; null when there is none. */
    virtual MacroEngine* getMacroEngine() = 0;
};

/** The engine of the nearest MacroEngineHost above the component (its parent first), or
    null when there is no host or the host has no engine. */
inline MacroEngine* findMacroEngineAbove (const juce::Component& c)
{
    if (auto* host = c.findParentComponentOfClass<MacroEngineHost>())
        return host->getMacroEngine();
    return nullptr;
}
