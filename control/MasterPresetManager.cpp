/*
 * Holds the default, user and factory presets, the selection of each module and the current preset
 * name, and writes chosen presets into the parameter tree. load() comes first, since lookups by
 * name need the default preset and the stored lists. Presets are addressed by name, and applying
 * one sets module presets before master values. Edits to user presets and favourites are made on a
 * copy, saved by merging, and taken over in memory only once the file is written. Failures are
 * reported through showMessage when it is set.
 */
#include "control/MasterPresetManager.h"

#include "control/FactoryMasterPresets.h"
#include "control/MasterPresetFiles.h"
#include "control/MasterPresetParameters.h"
#include "control/ModulePresetTables.h"
#include "control/UserSettings.h"

namespace
{
juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

/** "Couldn't <action>: the <list> "<path>" could not be written." */
juce::String notWrittenText (const juce::String& action, const char* list, const juce::File& file)
{
    return "Couldn't " + action + ": the " + list + " " + quoted (file.getFullPathName()) + " could not be written.";
}
} // namespace

// The order of the tables matters: getModulePresets casts the Module enumerator to a position in
// this list. Nothing is read from disk until load().
MasterPresetManager::MasterPresetManager (juce::AudioProcessorValueTreeState& t)
    : tree (t),
      modulePresets { ModulePresetTables::controlPresets(), ModulePresetTables::characterPresets(),
                      ModulePresetTables::atmospherePresets(), ModulePresetTables::texturePresets(),
                      ModulePresetTables::motionPresets() }
{
}

MasterPresetManager::~MasterPresetManager() = default;

void MasterPresetManager::load()
{
    defaultPreset = MasterPresetParameters::makeDefaultMasterPreset (tree);
    // The "AsStored" copy is the base for the next merge: the savers compare it with the edited
    // list to find this editor's changes. Both must therefore be replaced together after each
    // successful save, or old changes would be merged again.
    userPresets = userPresetsAsStored = MasterPresetFiles::loadUserMasterPresets();
    favourites = favouritesAsStored = MasterPresetFiles::loadFavoritePresetNames();
}

//==============================================================================
const std::vector<ModulePreset>& MasterPresetManager::getModulePresets (Module module) const noexcept
{
    return modulePresets[(size_t) module];
}

int MasterPresetManager::getModuleSelection (Module module) const noexcept
{
    return moduleSelections[(size_t) module];
}

// Stores the selection without touching any parameter; an index outside the table is stored as -1
// and gives a null result. Listeners hear only of a real change, but the preset is returned even
// when it was already selected, so applyModulePreset can write its values again.
const ModulePreset* MasterPresetManager::select (Module module, int index)
{
    const auto& presets = getModulePresets (module);
    const bool valid = index >= 0 && index < (int) presets.size();
    auto& selection = moduleSelections[(size_t) module];
    if (selection != (valid ? index : -1))
    {
        selection = valid ? index : -1;
        // The selection is captured as a copy, so each listener gets the same number even if an
        // earlier one selects something else during the call.
        listeners.call ([module, selection] (Listener& l) { l.modulePresetSelected (module, selection); });
    }
    return valid ? &presets[(size_t) index] : nullptr;
}

void MasterPresetManager::applyModulePreset (Module module, int index)
{
    // A bad index, such as the -1 stored for "nothing selected", clears the selection and leaves
    // the parameters alone.
    if (const auto* preset = select (module, index))
        MasterPresetParameters::applyPresetValues (tree, *preset);
}

// Brings the selections in line with the parameters as they are, writing no values. Of several
// matching presets the first wins. Without a match the old selection stays, or item 0 is selected
// if the caller asks for it, although the parameters then differ from that preset.
void MasterPresetManager::selectMatchingModulePresets (bool firstWhereNoneMatches)
{
    for (int m = 0; m < numModules; ++m)
    {
        const auto& presets = modulePresets[(size_t) m];
        const auto match = std::find_if (presets.begin(), presets.end(), [this] (const ModulePreset& p)
                                         { return MasterPresetParameters::presetMatchesParameters (tree, p.values); });
        if (match != presets.end())
            select ((Module) m, (int) std::distance (presets.begin(), match));
        else if (firstWhereNoneMatches)
            select ((Module) m, 0);
    }
}

//==============================================================================
const MasterPreset* MasterPresetManager::find (const juce::String& name) const
{
    // An empty name means that no preset is current, so it must not find a preset stored with an
    // empty name.
    if (name.isEmpty())
        return nullptr;
    if (defaultPreset.name == name)
        return &defaultPreset;
    // User presets are searched before factory ones, so a user preset hides a factory preset of
    // the same name. The pointer refers into this vector and holds only until the list is next
    // replaced.
    for (const auto& p : userPresets)
        if (p.name == name)
            return &p;
    for (const auto& p : getFactoryMasterPresets())
        if (p.name == name)
            return &p;
    return nullptr;
}

// The same order as in find(): default, user, factory. nameForStep walks this order, and
// startupPresetName takes its first match from it.
juce::StringArray MasterPresetManager::getAllNames() const
{
    juce::StringArray names { defaultPreset.name };
    for (const auto& p : userPresets)
        names.add (p.name);
    for (const auto& p : getFactoryMasterPresets())
        names.add (p.name);
    return names;
}

bool MasterPresetManager::isFavourite (const juce::String& name) const
{
    return std::find (favourites.begin(), favourites.end(), name) != favourites.end();
}

const MasterPreset* MasterPresetManager::getCurrentUserPreset() const
{
    const auto* preset = find (currentName);
    return preset != nullptr && preset->isUser ? preset : nullptr;
}

//==============================================================================
const MasterPreset* MasterPresetManager::apply (const juce::String& name)
{
    const auto* found = find (name);
    if (found == nullptr)
        return nullptr;
    // The listeners run inside this call: work on a copy.
    const auto preset = *found;

    // The module presets first, so that the master values below have the last word. Only
    // a selection that changes sets its module preset's values.
    const std::pair<Module, int> positions[] = {
        { Module::control, preset.controlPresetIndex }, { Module::character, preset.characterPresetIndex },
        { Module::atmosphere, preset.atmospherePresetIndex }, { Module::power, preset.powerPresetIndex },
    };
    // An unchanged selection is skipped, so its module preset's values are not written again. Only
    // four positions are stored, while there are five preset tables; the selection left over stays
    // as it was.
    for (const auto& [module, index] : positions)
        if (getModuleSelection (module) != index)
            applyModulePreset (module, index);

    // Every master parameter: the first value stored for it, or its default.
    ModulePreset values;
    for (const auto& id : MasterPresetParameters::getMasterPresetParameterIDs())
    {
        auto* param = tree.getParameter (id);
        if (param == nullptr)
            continue;
        const auto stored = std::find_if (preset.values.begin(), preset.values.end(),
                                          [&id] (const PresetValue& v) { return v.paramID == id; });
        // Stored values are in the parameter's own units, whereas getDefaultValue() is normalised
        // and must be converted. For a linear range of 0 to 200, a default of 0.5 adds 100.
        values.values.push_back ({ id, stored != preset.values.end() ? stored->value
                                                                     : param->convertFrom0to1 (param->getDefaultValue()) });
    }
    MasterPresetParameters::applyPresetValues (tree, values);

    // Set last, so listeners called during the steps above still see the previous name.
    currentName = name;
    // Looked up again because a listener may have changed the user list, which would leave the
    // first pointer dangling.
    return find (name);
}

juce::String MasterPresetManager::nameForStep (int delta) const
{
    const auto names = getAllNames();
    const int n = names.size();
    const int current = names.indexOf (currentName);
    // With no current name, a step forward starts before the list and a step back starts at its
    // first entry. For ten names, +1 gives index 0, and -1 gives -1, which wraps to 9.
    const int from = current >= 0 ? current : (delta > 0 ? -1 : 0);
    // Adding n after the first remainder is needed because C++ keeps the sign of a negative
    // dividend. The default preset is in the list, so n is at least 1.
    return names[((from + delta) % n + n) % n];
}

// Only names the preset to start with; the caller has to apply it.
juce::String MasterPresetManager::startupPresetName (bool standalone) const
{
    if (standalone)
    {
        const auto name = UserSettings::readLaunchMasterPreset();
        // The remembered preset may have been deleted since, or none may be stored; both cases
        // fall back to the default preset.
        return find (name) != nullptr ? name : defaultPreset.name;
    }

    // The plug-in's parameters belong to the host's session: only name what they match.
    for (const auto& name : getAllNames())
        if (const auto* preset = find (name); preset != nullptr && MasterPresetParameters::presetMatchesParameters (tree, *preset))
            return name;
    return {};
}

// Puts each module on its first preset and writes the values even when that preset was already
// selected. Every table must hold at least one preset, since front() needs an element. Where two
// tables set the same parameter, the later module's value remains.
void MasterPresetManager::applyModuleStartUpValues()
{
    for (int m = 0; m < numModules; ++m)
    {
        select ((Module) m, 0);
        MasterPresetParameters::applyPresetValues (tree, modulePresets[(size_t) m].front());
    }
}

//==============================================================================
juce::String MasterPresetManager::freeUserName (const juce::String& wanted) const
{
    return freeName (wanted, userPresets);
}

// The user list is a parameter so that addUserPreset can test names against the merged list inside
// the file's lock, where userPresets may be out of date. Default and factory names count as taken
// too.
juce::String MasterPresetManager::freeName (const juce::String& wanted, const std::vector<MasterPreset>& users) const
{
    const auto taken = [this, &users] (const juce::String& name)
    {
        if (name == defaultPreset.name)
            return true;
        for (const auto& p : users)
            if (p.name == name)
                return true;
        for (const auto& p : getFactoryMasterPresets())
            if (p.name == name)
                return true;
        return false;
    };
    if (wanted.isEmpty() || ! taken (wanted))
        return wanted;

    // "Name (2)" taken counts on from "Name (3)" rather than giving "Name (2) (2)".
    auto base = wanted;
    int first = 2;
    if (wanted.endsWithChar (')'))
    {
        // For "Name (2)" the opening is at 4 and the digits are "2", so the base becomes "Name"
        // and counting starts at 3. Text must stand before the bracket, so " (2)" alone is no
        // numbered name.
        const auto open = wanted.lastIndexOf (" (");
        const auto digits = open > 0 ? wanted.substring (open + 2, wanted.length() - 1) : juce::String();
        // Fewer than nine digits keep the number, and the one added to it, within int. A number
        // below 2 is not treated as a suffix: "Name (1)", when taken, becomes "Name (1) (2)".
        if (digits.isNotEmpty() && digits.containsOnly ("0123456789") && digits.length() < 9 && digits.getIntValue() >= 2)
        {
            base = wanted.substring (0, open);
            first = digits.getIntValue() + 1;
        }
    }

    // Ends because the lists are finite; the lowest free number from the start value wins.
    for (int n = first;; ++n)
        if (const auto candidate = base + " (" + juce::String (n) + ")"; ! taken (candidate))
            return candidate;
}

// addUserPreset does not check the limit itself, so callers ask here first. The action is worded
// to fit the sentence, such as "saving".
bool MasterPresetManager::canAddUserPreset (const char* action)
{
    if ((int) userPresets.size() < userPresetLimit)
        return true;
    if (showMessage)
        showMessage ("Preset Limit Reached", "You've reached the " + juce::String (userPresetLimit)
                                                 + "-preset limit. Delete a saved preset before " + action + " a new one.");
    return false;
}

juce::String MasterPresetManager::addUserPreset (MasterPreset preset)
{
    // The new preset enters the kept list as this object, without passing through fromVar, so the
    // flag has to be right here: getCurrentUserPreset relies on it.
    preset.isUser = true;
    preset.category.clear();

    // Keep memory and file alike: a preset that is not on disk would vanish at the next
    // start while the user believes it saved. The save merges into what other editors
    // stored meanwhile, the free name is chosen against that merged list under the file's
    // lock, and the list kept is the merged one.
    auto list = userPresets;
    const auto wanted = preset.name;
    if (MasterPresetFiles::addUserMasterPreset (list, userPresetsAsStored, preset,
                                                [this] (const juce::String& name, const std::vector<MasterPreset>& merged)
                                                { return freeName (name, merged); }))
    {
        userPresets = userPresetsAsStored = std::move (list);
        return preset.name;
    }
    // The write failed, so no name was settled; this one is worked out from the list in memory,
    // for the message only.
    preset.name = freeUserName (wanted);

    if (showMessage)
        showMessage ("Save Failed", notWrittenText ("save " + quoted (preset.name), "preset list",
                                                    MasterPresetFiles::masterPresetsFile()));
    return {};
}

// The module selections are saved with the values, -1 included, so that applying the preset later
// restores them.
juce::String MasterPresetManager::addCurrentStateAsUserPreset (const juce::String& name)
{
    return addUserPreset (MasterPresetParameters::makeUserMasterPreset (
        tree, name, getModuleSelection (Module::control), getModuleSelection (Module::character),
        getModuleSelection (Module::atmosphere), getModuleSelection (Module::power)));
}

juce::String MasterPresetManager::importFile (const juce::File& file)
{
    // No file, or one that is gone, ends quietly; only a file that exists but cannot be used
    // brings a message.
    if (file == juce::File() || ! file.existsAsFile())
        return {};

    MasterPreset preset;
    if (! MasterPresetFiles::readMasterPresetFile (file, preset))
    {
        if (showMessage)
            showMessage ("Import Failed", quoted (file.getFileName()) + " isn't a valid VORLAN preset file.");
        return {};
    }
    // The result can differ from the name in the file: importing "Pad" twice gives "Pad" and then
    // "Pad (2)".
    return addUserPreset (std::move (preset));
}

bool MasterPresetManager::exportTo (const MasterPreset& preset, const juce::File& file)
{
    if (MasterPresetFiles::writeMasterPresetFile (preset, file))
        return true;
    if (showMessage)
        showMessage ("Export Failed", "Couldn't write to " + quoted (file.getFullPathName()) + ".");
    return false;
}

//==============================================================================
bool MasterPresetManager::storeFavourites (std::vector<juce::String> names, const juce::String& failedAction)
{
    // On success names has become the merged list, which may hold favourites added by other
    // editors.
    if (MasterPresetFiles::saveFavoritePresetNames (names, favouritesAsStored))
    {
        favourites = favouritesAsStored = std::move (names);
        return true;
    }
    if (showMessage)
        showMessage ("Favorite Failed", notWrittenText (failedAction, "favorites list", MasterPresetFiles::favoritePresetsFile()));
    return false;
}

bool MasterPresetManager::toggleFavouriteForCurrent()
{
    if (currentName.isEmpty())
        return false;

    // Edited as a copy, so a failed write leaves the favourites shown as they were.
    auto names = favourites;
    if (isFavourite (currentName))
    {
        // Every copy goes: a list written by another editor may hold the name twice.
        names.erase (std::remove (names.begin(), names.end(), currentName), names.end());
        return storeFavourites (std::move (names), "remove " + quoted (currentName) + " from the favorites");
    }
    names.push_back (currentName);
    return storeFavourites (std::move (names), "mark " + quoted (currentName) + " as a favorite");
}

bool MasterPresetManager::deleteCurrentUserPreset()
{
    if (getCurrentUserPreset() == nullptr)
        return false;

    // Exactly the preset shown: the first user preset of that name.
    const auto name = currentName;
    auto remaining = userPresets;
    remaining.erase (std::find_if (remaining.begin(), remaining.end(), [&name] (const MasterPreset& p) { return p.name == name; }));
    if (! MasterPresetFiles::saveUserMasterPresets (remaining, userPresetsAsStored))
    {
        if (showMessage)
            showMessage ("Delete Failed", notWrittenText ("delete " + quoted (name), "preset list",
                                                          MasterPresetFiles::masterPresetsFile()));
        return false;
    }
    userPresets = userPresetsAsStored = std::move (remaining);
    // The parameters keep their values; there is just no current preset any more, and the next
    // step starts from an end of the list.
    currentName.clear();

    // A favourite name stays while some preset (say one stored twice by an older version)
    // still bears it.
    if (isFavourite (name) && find (name) == nullptr)
    {
        auto names = favourites;
        names.erase (std::remove (names.begin(), names.end(), name), names.end());
        // The result is not used: the preset is already gone from its file, so the deletion counts
        // as done, and a failed write here shows its own message.
        storeFavourites (std::move (names), "remove " + quoted (name) + " from the favorites");
    }
    return true;
}
