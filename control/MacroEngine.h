#pragma once

#include "control/MacroLink.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <map>
#include <vector>

/** Twelve one-button scene changes. Macro n is switched by its parameter
    "macro_n_on"; while it is on, each linked parameter sits at its link value, and
    when it goes off the parameter returns to the value it had before the first macro
    took it, or to the value of the most recently engaged macro still holding it.

    The engine belongs to the message thread: a 25 ms timer polls the twelve switches.
    Only isHoldMacroParameter may be called from other threads. Links and Toggle/Hold
    flags persist in "macroLinks.json". */
class MacroEngine : public juce::ChangeBroadcaster,
                    private juce::Timer
{
public:
    static constexpr int numMacros = 12;
    static constexpr int pollIntervalMs = 25;

    MacroEngine();
    ~MacroEngine() override;

    /** Hands over the parameter tree and starts the poll. */
    void setValueTreeState (juce::AudioProcessorValueTreeState* tree);

    /** Links the parameter's current value to the macro (or updates an existing link).
        False for a bad index, no tree, a macro switch or an unknown parameter. */
    bool addOrUpdateLink (int macroIndex, const juce::String& paramID);
    void removeLink (int macroIndex, const juce::String& paramID);
    bool hasLink (int macroIndex, const juce::String& paramID) const;
    int getNumLinks (int macroIndex) const;
    /** Value of the macro's first link to the parameter; 0 when there is none or the index is bad. */
    float getLinkValue (int macroIndex, const juce::String& paramID) const;
    std::vector<MacroLinkInfo> getLinkInfos (int macroIndex) const;
    juce::String getParameterDisplayName (const juce::String& paramID) const;

    /** The macro's Toggle (false) or Hold (true) flag; false for a bad index. Safe on any
        thread, the audio thread included: reads one atomic flag, allocates nothing. */
    bool isHoldMode (int macroIndex) const;
    void setHoldMode (int macroIndex, bool hold);

    /** True for the switch of a macro in Hold mode. Safe on any thread; it compares the
        given text with constant identifiers and reads atomic flags only. */
    bool isHoldMacroParameter (const juce::String& paramID) const;

    static bool isMacroParameterID (const juce::String& paramID);
    static juce::String getMacroParameterID (int index);
    static juce::File macroLinksFile();

    /** One poll of the switches (what the timer runs). */
    void timerCallback() override;

    void saveLinks();
    void loadLinks();

private:
    struct MacroSlot
    {
        std::vector<MacroLink> links;
        bool isOn = false;
    };

    struct HeldParameter
    {
        float savedValue = 0.0f;
        std::vector<int> activeMacros; ///< most recently engaged last
    };

    static bool isValidIndex (int i) { return i >= 0 && i < numMacros; }
    /** The twelve macros as the file stores them. */
    juce::Array<juce::var> macrosAsVars() const;
    juce::RangedAudioParameter* findParameter (const juce::String& paramID) const;
    void engageLink (int macroIndex, const MacroLink& link, bool apply);
    void releaseLink (int macroIndex, const juce::String& paramID);
    void setParameterValue (const juce::String& paramID, float normalisedValue);

    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;
    std::array<MacroSlot, numMacros> macros;
    std::map<juce::String, HeldParameter> heldParameters;
    bool firstPollDone = false;
    std::array<std::atomic<bool>, numMacros> holdModes {};
    std::array<juce::String, numMacros> macroParamIDs;
    // The file's macros as this engine last read or wrote them: a save replaces only the
    // macros changed here since then.
    juce::Array<juce::var> storedMacros;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroEngine)
};
