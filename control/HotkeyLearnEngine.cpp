/*
 * Learns computer keys for parameters and pads, acts on them when pressed, and keeps the bindings
 * in a JSON file shared between instances. A startLearning call arms the engine, and the next key
 * given to handleKeyPress becomes the binding; otherwise that method fires the bindings that
 * match. Pads and hold macros stay in the held lists until handleKeyReleases finds their key up.
 * Keys from the global source take the same two methods, but only in the instance that
 * globalTarget points to. Each change is merged into the file against storedBindings, the list as
 * last read or written.
 */
#include "control/HotkeyLearnEngine.h"
#include "control/AppDataFolder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace
{
// The one instance that receives keys from other programs: the one that enabled last.
std::atomic<HotkeyLearnEngine*> globalTarget { nullptr };

/** A stored number as an int. A file can hold numbers far beyond int (1e30): those are
    clamped, because converting them directly is undefined. */
int readInt (const juce::var& entry, const char* name, int fallback)
{
    // A missing property gives the fallback. A stored 1e30 comes back as 2147483647; NaN is caught
    // separately because clamping cannot bring it into range.
    const auto value = entry.getProperty (name, fallback);
    const double number = value.isVoid() || value.isUndefined() ? (double) fallback : (double) value;
    if (std::isnan (number))
        return fallback;
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), number);
}
} // namespace

HotkeyLearnEngine::HotkeyLearnEngine()
{
    loadBindings();
}

HotkeyLearnEngine::~HotkeyLearnEngine()
{
    // The key source's callback captures this, so it has to be stopped before the members go away.
    setGlobalHookEnabled (false);
}

HotkeyLearnEngine* HotkeyLearnEngine::getGlobalTarget()
{
    return globalTarget.load();
}

juce::File HotkeyLearnEngine::hotkeyBindingsFile()
{
    return AppDataFolder::getFile ("hotkeyBindings.json");
}

int HotkeyLearnEngine::modifierBits (const juce::ModifierKeys& mods)
{
    // The raw flags also hold mouse buttons. Masking them out makes Shift+Ctrl give 3 with or
    // without a button held, which the exact comparison in handleKeyPress relies on.
    return mods.getRawFlags() & (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                                 | juce::ModifierKeys::altModifier);
}

//==============================================================================
void HotkeyLearnEngine::startLearningForParameter (const juce::String& paramID)
{
    learning = true;
    learnType = BindingTarget::parameter;
    learnParamID = paramID;
    learnPadIndex = -1;
}

void HotkeyLearnEngine::startLearningForPad (int padIndex)
{
    learning = true;
    learnType = BindingTarget::pad;
    learnParamID = {};
    learnPadIndex = padIndex;
}

// Returns true when the key was used: it ended or cancelled learning, or matched a binding. The
// match alone decides, so repeats of a held pad key count as used too.
bool HotkeyLearnEngine::handleKeyPress (const juce::KeyPress& key, juce::AudioProcessorValueTreeState& tree)
{
    const int keyCode = key.getKeyCode();
    const int mods = modifierBits (key.getModifiers());

    // Comes before the learning step, so Escape cancels and can never be learned itself.
    if (learning && keyCode == juce::KeyPress::escapeKey)
    {
        cancelLearning();
        return true;
    }

    if (learning)
    {
        const int type = learnType;
        const auto paramID = learnParamID;
        const int padIndex = learnPadIndex;

        // A target keeps one key: its earlier binding goes before the new one is added. Bindings
        // of other targets to the same key stay, so one key can fire several targets.
        bindings.erase (std::remove_if (bindings.begin(), bindings.end(), [&] (const HotkeyBinding& b)
                        {
                            return type == BindingTarget::pad ? (b.type == BindingTarget::pad && b.padIndex == padIndex)
                                                              : (b.type != BindingTarget::pad && b.paramID == paramID);
                        }),
                        bindings.end());

        bindings.push_back ({ type, keyCode, mods, paramID, padIndex });
        learning = false;
        saveBindings();
        return true;
    }

    bool fired = false;
    // Copy: setting a parameter runs listeners that may learn or clear bindings.
    const auto current = bindings;

    for (const auto& b : current)
    {
        if (b.keyCode != keyCode || b.modifiers != mods)
            continue;

        fired = true;

        if (b.type == BindingTarget::pad)
        {
            // A held key repeats: trigger only on the first press.
            if (std::find (heldPads.begin(), heldPads.end(), b.padIndex) != heldPads.end())
                continue;

            // Noted even if the index is out of range or no callback is set; handleKeyReleases
            // applies the same tests before it calls releasePad.
            heldPads.push_back (b.padIndex);
            if (padActions.triggerPad && b.padIndex >= 0 && b.padIndex < numPads)
                padActions.triggerPad (b.padIndex);
            continue;
        }

        auto* param = tree.getParameter (b.paramID);
        if (param == nullptr)
            continue;

        // A hold macro goes to 1 on the first press and back to 0 in handleKeyReleases. Repeats
        // find its ID in the list and change nothing.
        if (isHoldMacro && isHoldMacro (b.paramID))
        {
            if (std::find (heldParamIDs.begin(), heldParamIDs.end(), b.paramID) == heldParamIDs.end())
            {
                heldParamIDs.push_back (b.paramID);
                param->setValueNotifyingHost (1.0f);
            }
            continue;
        }

        // Other parameters toggle around the middle of their normalised range: 0.49 goes to 1, 0.5
        // goes to 0.
        param->setValueNotifyingHost (param->getValue() < 0.5f ? 1.0f : 0.0f);
    }

    return fired;
}

bool HotkeyLearnEngine::isKeyDown (int keyCode) const
{
    // editorKeyDown, when set, replaces the question to JUCE, which is asked only while the
    // process has a window. The global source is consulted as well, for keys held while another
    // program has the focus.
    if (editorKeyDown ? editorKeyDown (keyCode)
                      : (juce::ComponentPeer::getNumPeers() > 0 && juce::KeyPress::isKeyCurrentlyDown (keyCode)))
        return true;

    return keySource != nullptr && keySource->isKeyDown (keyCode);
}

// Takes no key: it checks again whether each held target's key is down. Modifiers are not
// compared, so letting go of Shift before the main key keeps the target held.
void HotkeyLearnEngine::handleKeyReleases()
{
    // Runs backwards because erasing an entry shifts the ones after it.
    for (int i = (int) heldPads.size() - 1; i >= 0; --i)
    {
        const int pad = heldPads[(size_t) i];
        const auto binding = std::find_if (bindings.begin(), bindings.end(), [pad] (const HotkeyBinding& b)
                                           { return b.type == BindingTarget::pad && b.padIndex == pad; });

        // A pad whose binding was cleared while held finds none here and is released like any
        // other.
        if (binding != bindings.end() && isKeyDown (binding->keyCode))
            continue;

        heldPads.erase (heldPads.begin() + i);
        if (padActions.releasePad && pad >= 0 && pad < numPads)
            padActions.releasePad (pad);
    }

    if (heldParamIDs.empty() || parameters == nullptr)
        return;

    for (int i = (int) heldParamIDs.size() - 1; i >= 0; --i)
    {
        // A copy, because the erase below destroys the list entry while the ID is still needed for
        // the parameter lookup.
        const auto id = heldParamIDs[(size_t) i];
        const bool stillDown = std::any_of (bindings.begin(), bindings.end(), [&] (const HotkeyBinding& b)
                                            { return b.type != BindingTarget::pad && b.paramID == id && isKeyDown (b.keyCode); });
        if (stillDown)
            continue;

        heldParamIDs.erase (heldParamIDs.begin() + i);
        if (auto* param = parameters->getParameter (id))
            param->setValueNotifyingHost (0.0f);
    }
}

//==============================================================================
juce::String HotkeyLearnEngine::describe (const HotkeyBinding& b)
{
    return "Key: " + juce::KeyPress (b.keyCode, juce::ModifierKeys (b.modifiers), 0).getTextDescription();
}

juce::String HotkeyLearnEngine::getBindingTextForParameter (const juce::String& paramID) const
{
    for (const auto& b : bindings)
        if (b.type != BindingTarget::pad && b.paramID == paramID)
            return describe (b);

    return {};
}

juce::String HotkeyLearnEngine::getBindingTextForPad (int padIndex) const
{
    for (const auto& b : bindings)
        if (b.type == BindingTarget::pad && b.padIndex == padIndex)
            return describe (b);

    return {};
}

void HotkeyLearnEngine::clearBindingForParameter (const juce::String& paramID)
{
    bindings.erase (std::remove_if (bindings.begin(), bindings.end(), [&] (const HotkeyBinding& b)
                                    { return b.type != BindingTarget::pad && b.paramID == paramID; }),
                    bindings.end());
    saveBindings();
}

void HotkeyLearnEngine::clearBindingForPad (int padIndex)
{
    bindings.erase (std::remove_if (bindings.begin(), bindings.end(), [&] (const HotkeyBinding& b)
                                    { return b.type == BindingTarget::pad && b.padIndex == padIndex; }),
                    bindings.end());
    saveBindings();
}

//==============================================================================
void HotkeyLearnEngine::setGlobalHookEnabled (bool enabled)
{
    // Makes the destructor's call do nothing if the layer was never enabled. It also means that
    // enabling twice does not take the layer back from an instance that enabled later.
    if (enabled == hookEnabled)
        return;

    hookEnabled = enabled;

    if (enabled)
    {
        // Set before the source starts, so that its first event already finds this instance as the
        // owner.
        globalTarget.store (this);
        if (keySource == nullptr)
        {
            keySource = keySourceFactory ? keySourceFactory() : GlobalKeySource::createDefault();
            // A source that cannot start (no display) simply delivers nothing.
            if (keySource != nullptr)
                keySource->start ([this] (const GlobalKeySource::KeyEvent& e) { handleGlobalKey (e); });
        }
        return;
    }

    if (keySource != nullptr)
    {
        keySource->stop();
        keySource.reset();
    }

    // Clears the pointer only if it still names this instance; one that enabled later keeps the
    // layer. The exchange overwrites its first argument on failure, hence the local copy of this.
    auto* self = this;
    globalTarget.compare_exchange_strong (self, nullptr);
}

bool HotkeyLearnEngine::isGlobalLayerAvailable() const
{
    // An instance displaced by a later one reports false even though its own source may still be
    // running.
    return hookEnabled && globalTarget.load() == this && keySource != nullptr && keySource->isRunning();
}

void HotkeyLearnEngine::handleGlobalKey (const GlobalKeySource::KeyEvent& event)
{
    // Every enabled instance observes, but only the owner of the layer acts. The key is
    // never taken from the program that has the focus, whatever happens here.
    if (globalTarget.load() != this)
        return;

    if (event.isDown)
    {
        // A press needs the parameter tree, while releases are handled without one so that held
        // pads can still be let go.
        if (parameters != nullptr)
            handleKeyPress (juce::KeyPress (event.keyCode, juce::ModifierKeys (event.modifiers), 0), *parameters);
    }
    else
    {
        handleKeyReleases();
    }
}

//==============================================================================
HotkeyBinding HotkeyLearnEngine::bindingFromVar (const juce::var& entry)
{
    HotkeyBinding b;
    // An entry that is not an object becomes a default binding: key code 0, no parameter ID, pad
    // index -1.
    if (! entry.isObject())
        return b;

    // Any type other than "pad", or a missing one, is read as a parameter binding.
    b.type = entry.getProperty ("type", "parameter").toString() == "pad" ? BindingTarget::pad : BindingTarget::parameter;
    b.keyCode = readInt (entry, "keyCode", 0);
    b.modifiers = readInt (entry, "modifiers", 0);
    b.paramID = entry.getProperty ("paramID", {}).toString();
    b.padIndex = readInt (entry, "padIndex", -1);
    return b;
}

juce::var HotkeyLearnEngine::bindingToVar (const HotkeyBinding& b)
{
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("type", b.type == BindingTarget::pad ? "pad" : "parameter");
    obj->setProperty ("keyCode", b.keyCode);
    obj->setProperty ("modifiers", b.modifiers);
    obj->setProperty ("paramID", b.paramID);
    obj->setProperty ("padIndex", b.padIndex);
    // The var shares ownership of the object by reference count, so nothing has to delete it.
    return juce::var (obj);
}

void HotkeyLearnEngine::loadBindings()
{
    const auto parsed = AppDataFolder::readJson (hotkeyBindingsFile(), SafeFile::isArray);
    const auto* array = parsed.getArray();
    // A file without a usable array leaves the current bindings and storedBindings untouched.
    if (array == nullptr)
        return;

    bindings.clear();
    storedBindings.clearQuick();
    for (const auto& entry : *array)
    {
        bindings.push_back (bindingFromVar (entry));
        // Written back from the parsed binding, not copied from the file, so the baseline has the
        // same form as the list saveBindings compares with it.
        storedBindings.add (bindingToVar (bindings.back()));
    }
}

bool HotkeyLearnEngine::saveBindings()
{
    juce::Array<juce::var> array;
    for (const auto& b : bindings)
        array.add (bindingToVar (b));

    // Other instances share the file: only the targets learned or cleared here since the
    // last read or write replace theirs; every other binding on the disk stays.
    const bool written = AppDataFolder::mergeJsonList (hotkeyBindingsFile(), storedBindings, array, BindingTarget::storedKey,
                                                       [] (const juce::var& v) { return juce::JSON::toString (v, false); });
    // After a failed write the old baseline stays, so the next save still sees these changes as
    // its own and tries them again.
    if (written)
        storedBindings = array;
    return written;
}
