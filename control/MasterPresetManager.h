#pragma once

#include "control/MasterPreset.h"
#include "control/ModulePreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <vector>

/** The presets of one processor and what is done with them: the "Default" preset, the
    user presets ("masterPresets.json"), the favourite names ("favoritePresets.json"), the
    name of the current preset, and the module preset chosen in each module with a preset
    list (a window's preset boxes only show these selections).

    Presets are found by name ("Default" first, then the user presets in stored order, then
    the factory table). Names given to new user presets are kept free of every name already
    in use, so each user preset can be found, applied and deleted on its own; a list stored
    with repeated names still loads whole.

    Every change is written at once. When a file cannot be written the change is taken back
    in memory, so the lists always show what is stored, and the failure is reported through
    showMessage. The manager knows nothing of windows: they follow the module preset
    selections through a Listener. Message thread only. */
class MasterPresetManager
{
public:
    explicit MasterPresetManager (juce::AudioProcessorValueTreeState& tree);
    ~MasterPresetManager();

    /** Makes "Default" from the tree's defaults and reads both lists from their files. */
    void load();

    /** Reports a failure to the user: a title and a sentence. */
    std::function<void (const juce::String& title, const juce::String& text)> showMessage;

    //==============================================================================
    /** The modules with a list of module presets. A master preset stores the selection of
        the first four. */
    enum class Module { control, character, atmosphere, power, motion };
    static constexpr int numModules = 5;

    /** The module's presets, in the order its preset box lists them. */
    const std::vector<ModulePreset>& getModulePresets (Module module) const noexcept;
    /** The position of the module's selected preset, -1 when none is selected. */
    int getModuleSelection (Module module) const noexcept;

    /** The user chose a module preset: its values are set and it becomes the selection. A
        position of no preset clears the selection and sets nothing. */
    void applyModulePreset (Module module, int index);

    /** In every module, selects the first preset whose values the parameters hold, setting
        nothing; a module none matches keeps its selection, or selects its first preset
        when firstWhereNoneMatches is set (as a window built afresh shows it). */
    void selectMatchingModulePresets (bool firstWhereNoneMatches = false);

    /** Told of every change of a module preset selection (message thread). */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void modulePresetSelected (Module module, int index) = 0;
    };
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** At most this many user presets: adding is refused at the limit. */
    static constexpr int userPresetLimit = 30;

    //==============================================================================
    const MasterPreset* find (const juce::String& name) const;
    /** "Default", the user presets' names, the factory presets' names. */
    juce::StringArray getAllNames() const;
    const MasterPreset& getDefaultPreset() const noexcept { return defaultPreset; }
    const std::vector<MasterPreset>& getUserPresets() const noexcept { return userPresets; }
    const std::vector<juce::String>& getFavouriteNames() const noexcept { return favourites; }
    bool isFavourite (const juce::String& name) const;

    const juce::String& getCurrentName() const noexcept { return currentName; }
    void setCurrentName (const juce::String& name) { currentName = name; }
    /** The current preset when it is a user preset, else null. */
    const MasterPreset* getCurrentUserPreset() const;

    //==============================================================================
    /** Applies the named preset: its four module preset positions become the selections
        (a module preset is applied only where the selection changes; a position of no
        preset clears it), then every master parameter is set (its first stored value, or
        its default when none is stored). It becomes current. Returns the preset applied,
        or null (nothing changed) when no preset bears the name. */
    const MasterPreset* apply (const juce::String& name);

    /** The name one step (delta -1 or +1) from the current preset, wrapping around. */
    juce::String nameForStep (int delta) const;

    /** Standalone: the launch preset when it names a preset, else "Default". Plug-in: the
        first preset the parameters match, or an empty name. */
    juce::String startupPresetName (bool standalone) const;

    /** Sets every module with a preset list to its first module preset and selects it:
        where a processor starts from before any session is restored. */
    void applyModuleStartUpValues();

    //==============================================================================
    /** The name a new user preset gets for the wanted one: the name itself when no preset
        bears it, else the first free "Name (2)", "Name (3)"... (a wanted "Name (2)" that is
        taken counts on from "Name (3)"). "Default" and factory names count as taken. */
    juce::String freeUserName (const juce::String& wanted) const;

    /** False, with the limit message, when no user preset can be added ("adding" or
        "importing" goes into the message). */
    bool canAddUserPreset (const char* action);

    /** Adds a user preset under a free name and stores the list. Returns the name it was
        stored under, or an empty name (reported, nothing kept) when the list could not be
        written. */
    juce::String addUserPreset (MasterPreset preset);

    /** Adds the current master parameters and the four module preset selections (-1 where
        none is selected) as a user preset; as addUserPreset. */
    juce::String addCurrentStateAsUserPreset (const juce::String& name);

    /** Reads a ".vlpreset" and adds it as a user preset. Returns the name it was stored
        under; an empty name when the path is no file (silently), the file is no preset or
        the list could not be written (both reported). */
    juce::String importFile (const juce::File& file);

    /** Writes a preset file where the user chose; a failure is reported. */
    bool exportTo (const MasterPreset& preset, const juce::File& file);

    /** Marks or unmarks the current preset as a favourite and stores the names. False
        (reported, nothing changed) when the names could not be written or none is current. */
    bool toggleFavouriteForCurrent();

    /** Deletes the current preset when it is a user preset: exactly that preset leaves the
        list, and its name leaves the favourites unless another preset still bears it.
        Returns true when the preset was deleted and stored (the current name is then
        cleared); false when there was nothing to delete or the list could not be written
        (reported, nothing changed). */
    bool deleteCurrentUserPreset();

private:
    /** freeUserName against the given user presets (the built-in names count as taken too). */
    juce::String freeName (const juce::String& wanted, const std::vector<MasterPreset>& users) const;
    bool storeFavourites (std::vector<juce::String> names, const juce::String& failedAction);
    /** Makes the position the module's selection, telling the listeners when it changed;
        returns the preset at that position, or null (the selection cleared). */
    const ModulePreset* select (Module module, int index);

    juce::AudioProcessorValueTreeState& tree;
    const std::array<std::vector<ModulePreset>, numModules> modulePresets;
    std::array<int, numModules> moduleSelections {};
    juce::ListenerList<Listener> listeners;
    std::vector<MasterPreset> userPresets;
    MasterPreset defaultPreset;
    std::vector<juce::String> favourites;
    // As last read or written: saves merge only this manager's changes into the shared files.
    std::vector<MasterPreset> userPresetsAsStored;
    std::vector<juce::String> favouritesAsStored;
    juce::String currentName;
};
