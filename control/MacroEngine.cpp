/*
 * Turns macro switches into parameter changes: while a macro is on, each parameter linked to it
 * takes the link's value, and it gets its former value back when the last macro holding it goes
 * off. A timer polls the switches and passes each on or off edge to engageLink or releaseLink,
 * which share heldParameters, the record of who holds a parameter and what to return to. Edits to
 * links or Hold modes are saved at once to a JSON file shared with other instances, merged macro
 * by macro. Hold mode is only stored and reported here; engaging follows the switch alone.
 */
#include "control/MacroEngine.h"
#include "control/AppDataFolder.h"
#include "engine/ParameterIDs.h"

#include <algorithm>

MacroEngine::MacroEngine()
{
    // Defaults have to be in place before loadLinks, which overwrites the Hold modes with the
    // stored ones; running this loop afterwards would reset them.
    for (int i = 0; i < numMacros; ++i)
    {
        holdModes[(size_t) i].store (false);
        macroParamIDs[(size_t) i] = getMacroParameterID (i);
    }

    loadLinks();
}

MacroEngine::~MacroEngine()
{
    // Stopped first, while the members that timerCallback uses still exist.
    stopTimer();
}

void MacroEngine::setValueTreeState (juce::AudioProcessorValueTreeState* tree)
{
    // With a null tree the timer still runs, but each tick returns at once and the first poll
    // stays pending.
    valueTreeState = tree;
    startTimer (pollIntervalMs);
}

juce::String MacroEngine::getMacroParameterID (int index)
{
    return isValidIndex (index) ? ParameterIDs::macroOn (index) : juce::String();
}

bool MacroEngine::isMacroParameterID (const juce::String& paramID)
{
    for (int i = 0; i < numMacros; ++i)
        if (paramID == getMacroParameterID (i))
            return true;

    return false;
}

juce::File MacroEngine::macroLinksFile()
{
    return AppDataFolder::getFile ("macroLinks.json");
}

juce::RangedAudioParameter* MacroEngine::findParameter (const juce::String& paramID) const
{
    return valueTreeState != nullptr ? valueTreeState->getParameter (paramID) : nullptr;
}

//==============================================================================
void MacroEngine::timerCallback()
{
    if (valueTreeState == nullptr)
        return;

    // Only the state at each tick counts, so a switch that goes on and off again between two ticks
    // engages nothing.
    for (int i = 0; i < numMacros; ++i)
    {
        auto* raw = valueTreeState->getRawParameterValue (macroParamIDs[(size_t) i]);
        if (raw == nullptr)
            continue;

        const bool on = raw->load() > 0.5f;
        auto& slot = macros[(size_t) i];

        if (! firstPollDone)
        {
            // A macro already on at start (restored state) is only recorded: there is no
            // value from before it to return to.
            slot.isOn = on;
            continue;
        }

        if (on == slot.isOn)
            continue;

        // Recorded before any link is applied, so a listener that calls back in, for example
        // through addOrUpdateLink, sees the new state.
        slot.isOn = on;
        // Copy: engaging or releasing sets parameters, whose listeners may call back into us.
        const auto links = slot.links;
        for (const auto& link : links)
        {
            if (on)
                engageLink (i, link, true);
            else
                releaseLink (i, link.paramID);
        }
    }

    // Set only after the whole pass, so that every macro gets its starting state recorded without
    // engaging.
    firstPollDone = true;
}

// Makes the macro the newest holder of the parameter. Example: a parameter at 0.2 is linked to
// macro 0 with 0.8 and to macro 1 with 0.5. Switching on 0 and then 1 gives 0.8, then 0.5, with
// 0.2 saved throughout. Switching off 1 returns it to 0.8, and switching off 0 returns it to 0.2.
void MacroEngine::engageLink (int macroIndex, const MacroLink& link, bool apply)
{
    auto* param = findParameter (link.paramID);
    if (param == nullptr)
        return;

    auto& held = heldParameters[link.paramID];
    // Only the first holder saves the value; a later one would save the value another macro had
    // set.
    if (held.activeMacros.empty())
        held.savedValue = param->getValue();

    auto& active = held.activeMacros;
    // A macro appears at most once in the list, and the list order is the order of engagement.
    active.erase (std::remove (active.begin(), active.end(), macroIndex), active.end());
    active.push_back (macroIndex);

    if (apply)
        setParameterValue (link.paramID, link.value);
}

void MacroEngine::releaseLink (int macroIndex, const juce::String& paramID)
{
    // No entry means no macro engaged the parameter, as with a macro that was already on at the
    // first poll: switching that one off leaves its parameters where they are.
    auto it = heldParameters.find (paramID);
    if (it == heldParameters.end())
        return;

    auto& active = it->second.activeMacros;
    const auto before = active.size();
    active.erase (std::remove (active.begin(), active.end(), macroIndex), active.end());
    if (active.size() == before)
        return;

    if (active.empty())
    {
        // Copied out because erasing invalidates the iterator. The entry goes before the parameter
        // is set, so a listener that engages a link during the call starts with a fresh saved
        // value.
        const auto saved = it->second.savedValue;
        heldParameters.erase (it);
        setParameterValue (paramID, saved);
        return;
    }

    // The most recently engaged macro still on takes the parameter back.
    const int holder = active.back();
    float value = 0.0f;
    if (isValidIndex (holder))
    {
        for (const auto& link : macros[(size_t) holder].links)
        {
            if (link.paramID == paramID)
            {
                value = link.value;
                break;
            }
        }
    }

    setParameterValue (paramID, value);
}

void MacroEngine::setParameterValue (const juce::String& paramID, float normalisedValue)
{
    auto* param = findParameter (paramID);
    if (param == nullptr)
        return;

    // NaN from a damaged file would otherwise pass the clamp.
    const float v = std::isfinite (normalisedValue) ? juce::jlimit (0.0f, 1.0f, normalisedValue) : 0.0f;
    // Skipping an unchanged value keeps empty gestures and needless notifications away from the
    // host.
    if (juce::approximatelyEqual (param->getValue(), v))
        return;

    param->beginChangeGesture();
    param->setValueNotifyingHost (v);
    param->endChangeGesture();
}

//==============================================================================
bool MacroEngine::addOrUpdateLink (int macroIndex, const juce::String& paramID)
{
    if (! isValidIndex (macroIndex) || valueTreeState == nullptr)
        return false;

    // A macro switch as a target would let one macro turn on others, or itself, through the poll.
    if (isMacroParameterID (paramID))
        return false;

    auto* param = findParameter (paramID);
    if (param == nullptr)
        return false;

    const float x = param->getValue();
    auto& slot = macros[(size_t) macroIndex];

    for (auto it = slot.links.rbegin(); it != slot.links.rend(); ++it)
    {
        if (it->paramID == paramID)
        {
            // The parameter already stands at this value, so nothing is set, and the value saved
            // for release stays as it was.
            it->value = x;
            saveLinks();
            sendChangeMessage();
            return true;
        }
    }

    // On a macro that is already on, the link joins the holders without being applied, since its
    // value was just read from the parameter. If no other macro holds the parameter, that same
    // value is what release returns to.
    slot.links.push_back ({ paramID, x });
    if (slot.isOn)
        engageLink (macroIndex, slot.links.back(), false);

    saveLinks();
    sendChangeMessage();
    return true;
}

void MacroEngine::removeLink (int macroIndex, const juce::String& paramID)
{
    if (! isValidIndex (macroIndex))
        return;

    auto& slot = macros[(size_t) macroIndex];
    // Gives the parameter back now; once the link is gone, the poll would no longer release it
    // when the macro goes off.
    if (slot.isOn)
        releaseLink (macroIndex, paramID);

    const auto before = slot.links.size();
    slot.links.erase (std::remove_if (slot.links.begin(), slot.links.end(),
                                      [&] (const MacroLink& l) { return l.paramID == paramID; }),
                      slot.links.end());

    if (slot.links.size() != before)
    {
        saveLinks();
        sendChangeMessage();
    }
}

bool MacroEngine::hasLink (int macroIndex, const juce::String& paramID) const
{
    if (! isValidIndex (macroIndex))
        return false;

    const auto& links = macros[(size_t) macroIndex].links;
    return std::any_of (links.begin(), links.end(), [&] (const MacroLink& l) { return l.paramID == paramID; });
}

int MacroEngine::getNumLinks (int macroIndex) const
{
    return isValidIndex (macroIndex) ? (int) macros[(size_t) macroIndex].links.size() : 0;
}

float MacroEngine::getLinkValue (int macroIndex, const juce::String& paramID) const
{
    if (! isValidIndex (macroIndex))
        return 0.0f;

    for (const auto& link : macros[(size_t) macroIndex].links)
        if (link.paramID == paramID)
            return link.value;

    return 0.0f;
}

std::vector<MacroLinkInfo> MacroEngine::getLinkInfos (int macroIndex) const
{
    std::vector<MacroLinkInfo> rows;
    if (! isValidIndex (macroIndex))
        return rows;

    for (const auto& link : macros[(size_t) macroIndex].links)
    {
        MacroLinkInfo row;
        row.paramID = link.paramID;
        row.displayName = getParameterDisplayName (link.paramID);
        // Formats the linked value, not the parameter's current one. An ID the tree does not know
        // keeps an empty text and shows the ID as its name.
        if (auto* param = findParameter (link.paramID))
            row.valueText = param->getText (link.value, 24);
        rows.push_back (row);
    }

    return rows;
}

juce::String MacroEngine::getParameterDisplayName (const juce::String& paramID) const
{
    auto* param = findParameter (paramID);
    if (param == nullptr)
        return paramID;

    const auto name = param->getName (64);
    // Splits at the first space only: "Power Low Cut" becomes "Texture: Low Cut", while a name of
    // one word is returned unchanged.
    const int space = name.indexOfChar (' ');
    if (space < 0)
        return name;

    auto module = name.substring (0, space);
    const auto rest = name.substring (space + 1);
    if (rest.isEmpty())
        return name;

    // The power stage is presented to the user as the texture module.
    if (module == "Power")
        module = "Texture";

    return module + ": " + rest;
}

bool MacroEngine::isHoldMode (int macroIndex) const
{
    return isValidIndex (macroIndex) && holdModes[(size_t) macroIndex].load();
}

void MacroEngine::setHoldMode (int macroIndex, bool hold)
{
    if (! isValidIndex (macroIndex))
        return;

    // The exchange returns the former mode, so setting the same mode again neither writes the file
    // nor notifies.
    if (holdModes[(size_t) macroIndex].exchange (hold) != hold)
    {
        saveLinks();
        sendChangeMessage();
    }
}

bool MacroEngine::isHoldMacroParameter (const juce::String& paramID) const
{
    for (int i = 0; i < numMacros; ++i)
        if (paramID == macroParamIDs[(size_t) i])
            return holdModes[(size_t) i].load();

    return false;
}

//==============================================================================
juce::Array<juce::var> MacroEngine::macrosAsVars() const
{
    // Element i is macro i, with position as its only identity. The objects are built anew on each
    // call, so a kept result does not follow later edits.
    juce::Array<juce::var> mine;

    for (int i = 0; i < numMacros; ++i)
    {
        juce::Array<juce::var> links;
        for (const auto& link : macros[(size_t) i].links)
        {
            auto* obj = new juce::DynamicObject();
            obj->setProperty ("paramID", link.paramID);
            obj->setProperty ("value", (double) link.value);
            links.add (juce::var (obj));
        }

        auto* macro = new juce::DynamicObject();
        macro->setProperty ("hold", holdModes[(size_t) i].load());
        macro->setProperty ("links", links);
        mine.add (juce::var (macro));
    }
    return mine;
}

void MacroEngine::saveLinks()
{
    const auto mine = macrosAsVars();

    // Other instances share the file: a macro this engine changed since it last read or
    // wrote the file takes this engine's entry; every other macro keeps what the file holds
    // now, so a link another instance made meanwhile stays.
    const auto textOf = [] (const juce::var& v) { return juce::JSON::toString (v, true); };
    const bool written = AppDataFolder::updateJson (macroLinksFile(), SafeFile::isArray,
                                                    [&] (const juce::var& current, juce::String& text)
    {
        juce::Array<juce::var> merged;
        const auto* onDisk = current.getArray();
        // Covers entries past numMacros too; these are copied from the file unchanged.
        const int count = juce::jmax (numMacros, onDisk != nullptr ? onDisk->size() : 0);
        for (int i = 0; i < count; ++i)
        {
            // Compared as text because two vars holding separate objects are unequal even when
            // their contents match.
            const bool mineChanged = i < numMacros
                                  && (i >= storedMacros.size() || textOf (mine[i]) != textOf (storedMacros[i]));
            if (onDisk != nullptr && i < onDisk->size() && ! mineChanged)
                merged.add (onDisk->getReference (i));
            else
                merged.add (mine[i]);
        }
        text = juce::JSON::toString (juce::var (merged), false, 15);
        return true;
    });
    // Keeps this engine's own list, not the merged one: otherwise another instance's newer entry
    // would look like a local change, and the next save would overwrite it with the older copy
    // here. After a failed write the old base stays, so the changes still count as unsaved.
    if (written)
        storedMacros = mine;
}

void MacroEngine::loadLinks()
{
    const auto parsed = AppDataFolder::readJson (macroLinksFile(), SafeFile::isArray);
    const auto* array = parsed.getArray();
    if (array == nullptr)
    {
        storedMacros = macrosAsVars(); // nothing stored: every macro as this engine holds it
        return;
    }

    // Macros past the end of a shorter array keep what they hold; extra elements are not read.
    const int count = juce::jmin (array->size(), numMacros);
    for (int i = 0; i < count; ++i)
    {
        const auto& element = array->getReference (i);
        holdModes[(size_t) i].exchange ((bool) element.getProperty ("hold", false));

        auto& links = macros[(size_t) i].links;
        links.clear();
        if (const auto* linkArray = element.getProperty ("links", {}).getArray())
        {
            for (const auto& entry : *linkArray)
            {
                // IDs are not checked against the tree, which is not set yet when the constructor
                // loads. An unknown one stays stored and is skipped when its macro engages. Values
                // are clamped only when applied.
                const auto id = entry.getProperty ("paramID", {}).toString();
                if (id.isNotEmpty())
                    links.push_back ({ id, (float) (double) entry.getProperty ("value", 0.0) });
            }
        }
    }

    // What this engine now holds is what it read: the base its next save compares with.
    storedMacros = macrosAsVars();
}
