#pragma once

#include "control/HotkeyBinding.h"
#include "platform/GlobalKeySource.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** Computer-keyboard bindings for parameters and soundboard pads, learned from the
    next key press. A bound key toggles a switch, holds a Hold-mode macro switch on
    while it is down, or triggers a pad (and ends a HOLD pad on release).

    Keys arrive from the editor (handleKeyPress / handleKeyReleases) and, while the
    global layer is enabled, from a GlobalKeySource that observes keys typed into
    other programs. The global layer belongs to one instance per process: the one that
    enabled it last. Everything runs on the message thread; the engine has no lock.
    Bindings persist in "hotkeyBindings.json". */
class HotkeyLearnEngine
{
public:
    /** What the engine asks of the soundboard. releasePad ends the pad's voice when the
        pad plays in HOLD mode and does nothing otherwise. Indices are 0..11. */
    struct PadActions
    {
        std::function<void (int padIndex)> triggerPad;
        std::function<void (int padIndex)> releasePad;
    };

    using KeySourceFactory = std::function<std::unique_ptr<GlobalKeySource>()>;

    static constexpr int numPads = 12;

    HotkeyLearnEngine();
    ~HotkeyLearnEngine();

    void setParameters (juce::AudioProcessorValueTreeState* tree) { parameters = tree; }
    void setPadActions (PadActions actions) { padActions = std::move (actions); }

    /** True when the ID is a macro switch whose macro is in Hold mode; set by the processor. */
    std::function<bool (const juce::String&)> isHoldMacro;

    void startLearningForParameter (const juce::String& paramID);
    void startLearningForPad (int padIndex);
    /** Ends a wait for a key without learning anything. */
    void cancelLearning() { learning = false; }
    bool isLearning() const { return learning; }
    /** True while the next key press will be learned for this parameter / this pad. */
    bool isLearningParameter (const juce::String& paramID) const
    {
        return learning && learnType == BindingTarget::parameter && learnParamID == paramID;
    }
    bool isLearningPad (int padIndex) const { return learning && learnType == BindingTarget::pad && learnPadIndex == padIndex; }

    /** Learns or fires; true when the press was learned or at least one binding matched.
        Escape ends a wait for a key without learning (it is never learned) and is taken. */
    bool handleKeyPress (const juce::KeyPress& key, juce::AudioProcessorValueTreeState& tree);
    /** Ends held pads and held Hold-macro switches whose keys are up. */
    void handleKeyReleases();

    juce::String getBindingTextForParameter (const juce::String& paramID) const;
    juce::String getBindingTextForPad (int padIndex) const;
    void clearBindingForParameter (const juce::String& paramID);
    void clearBindingForPad (int padIndex);
    const std::vector<HotkeyBinding>& getBindings() const { return bindings; }

    /** Turns the global key layer on or off for this instance. */
    void setGlobalHookEnabled (bool enabled);
    bool isGlobalHookEnabled() const { return hookEnabled; }
    /** True when this instance receives keys from other programs right now; false when
        it is not enabled, not the owner, or the platform offers no global keys. */
    bool isGlobalLayerAvailable() const;
    /** The instance that receives global keys, or null. */
    static HotkeyLearnEngine* getGlobalTarget();

    /** Where the global key source comes from (the platform's by default). Tests inject one. */
    void setKeySourceFactory (KeySourceFactory factory) { keySourceFactory = std::move (factory); }
    /** Where the editor's key-down state comes from (JUCE's by default). Tests inject one. */
    void setEditorKeyStateQuery (std::function<bool (int keyCode)> query) { editorKeyDown = std::move (query); }

    void loadBindings();
    /** Merges the targets learned or cleared since the last read or write into the file
        (other instances' bindings stay); false when the file could not be written. */
    bool saveBindings();
    static HotkeyBinding bindingFromVar (const juce::var& entry);
    static juce::var bindingToVar (const HotkeyBinding& binding);
    static juce::File hotkeyBindingsFile();

    /** The Shift/Ctrl/Alt bits of JUCE modifier keys, the only ones a binding compares. */
    static int modifierBits (const juce::ModifierKeys& mods);

private:
    void handleGlobalKey (const GlobalKeySource::KeyEvent& event);
    bool isKeyDown (int keyCode) const;
    static juce::String describe (const HotkeyBinding& binding);

    std::vector<HotkeyBinding> bindings;
    juce::Array<juce::var> storedBindings; // as last read or written
    std::vector<int> heldPads;
    std::vector<juce::String> heldParamIDs;
    bool learning = false;
    int learnType = BindingTarget::parameter;
    juce::String learnParamID;
    int learnPadIndex = -1;
    PadActions padActions;
    std::unique_ptr<GlobalKeySource> keySource;
    bool hookEnabled = false;
    juce::AudioProcessorValueTreeState* parameters = nullptr;
    KeySourceFactory keySourceFactory;
    std::function<bool (int)> editorKeyDown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HotkeyLearnEngine)
};
