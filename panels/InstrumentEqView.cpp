/*
 * Lets the user pick an EQ category, turn its band gains and keep named gain sets. The gains live
 * in the processor's parameters: presets, remembered gains and category changes read and write
 * those, and the knobs are only bound to them. A pick in the box runs categoryChanged, which swaps
 * the gains as well; a change of the parameter from outside runs categoryChangedElsewhere, which
 * does not, and currentCategory tells the two apart. Preset edits pass through commitPresetChange
 * and must be followed by refreshPresetList, because presetIndexForItem holds positions in the
 * presets list.
 */
#include "panels/InstrumentEqView.h"

#include "control/InstrumentEqPresetFiles.h"
#include "controls/TextDialog.h"
#include "engine/InstrumentEqProfiles.h"
#include "engine/ParameterIDs.h"
#include "panels/DecibelKnobText.h"
#include "controls/PlainParameterValue.h"

#include <algorithm>

namespace
{
const std::vector<InstrumentEqProfile>& profiles() { return getInstrumentEqProfiles(); }
// The box reports -1 when nothing is selected, so an index is tested here before it is used on the
// profiles.
bool isProfile (int index) { return index >= 0 && index < (int) profiles().size(); }

juce::String limitText()
{
    return "You've reached the " + juce::String (InstrumentEqView::maxPresets)
           + "-preset limit. Delete a saved preset before adding a new one.";
}

void showWarningBox (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK");
}
} // namespace

InstrumentEqView::InstrumentEqView (juce::AudioProcessorValueTreeState& state) : showWarning (showWarningBox), parameters (state)
{
    using namespace ParameterIDs;

    // Item ids start at 1 because a JUCE combo box keeps 0 for "no selection". The rest of the
    // panel uses the zero-based item index, so the item with id 3 is profile 2.
    int id = 1;
    for (const auto& profile : profiles())
        categoryBox.addItem (profile.name, id++);
    addAndMakeVisible (categoryBox);

    auto* categoryParam = state.getParameter (instrumentEqCategory);
    if (categoryParam != nullptr)
    {
        const auto n = juce::roundToInt (PlainParameterValue::read (*categoryParam));
        categoryBox.setSelectedItemIndex (n, juce::dontSendNotification);
        // Without this the first pick would be compared with -1, and the gains of the starting
        // category would not be remembered on leaving it.
        currentCategory = n;
    }
    categoryBox.onChange = [this] { categoryChanged(); };

    addAndMakeVisible (outputKnob);
    outputBinding = bind (outputKnob, state, instrumentVolume);
    showDecibelsWithOneDecimal (outputKnob.slider);

    presets = InstrumentEqPresetFiles::loadPresets();

    eqPresetBox.setTextWhenNothingSelected ("Instrument EQ Presets");
    eqPresetBox.setTextWhenNoChoicesAvailable ("No saved presets for this category");
    eqPresetBox.onChange = [this] { presetSelected(); };
    addAndMakeVisible (eqPresetBox);

    savePresetButton.setTooltip ("Save the current band settings as a named preset for this category");
    savePresetButton.onClick = [this] { saveCurrentBandGainsAsPreset(); };
    addAndMakeVisible (savePresetButton);

    deletePresetButton.setTooltip ("Delete the selected preset");
    deletePresetButton.onClick = [this] { deleteSelectedPreset(); };
    addAndMakeVisible (deletePresetButton);

    // The band gains stay as the plug-in state gave them: nothing remembered is applied here.
    rebuildForCategory (categoryBox.getSelectedItemIndex());
    refreshPresetList (categoryBox.getSelectedItemIndex());

    // Made last, so that a category change from outside finds the knobs and the preset list
    // already built.
    if (categoryParam != nullptr)
        categoryFollower = std::make_unique<juce::ParameterAttachment> (
            *categoryParam, [this] (float plainValue) { categoryChangedElsewhere (juce::roundToInt (plainValue)); });
}

InstrumentEqView::~InstrumentEqView()
{
    // Goes first so that no category change can call into a panel that is being taken apart.
    categoryFollower.reset();
    // An open dialog goes with the panel; its result handler then finds no panel and does nothing.
    saveDialog.reset();
    // The bindings were made on the knobs, so they are dropped while the knobs still exist.
    outputBinding.reset();
    bandBindings.clear();
    bandKnobs.clear();
}

// All categories share the same band gain parameters. The gains of the category being left must
// therefore be stored before those of the new one are written over them.
void InstrumentEqView::categoryChanged()
{
    const auto chosen = categoryBox.getSelectedItemIndex();
    if (chosen == currentCategory)
        return;

    if (isProfile (currentCategory))
        InstrumentEqPresetFiles::saveLastUsed (profiles()[(size_t) currentCategory].name, readBandGains());

    // The panel shows the new category before the parameter hears of it, so the write
    // coming back through the follower finds nothing to do.
    currentCategory = chosen;
    if (auto* categoryParam = parameters.getParameter (ParameterIDs::instrumentEqCategory); categoryParam != nullptr && chosen >= 0)
        PlainParameterValue::write (*categoryParam, (float) chosen);

    // The remembered gains are in the parameters before the knobs are rebuilt, so the new knobs
    // are bound to values that already belong to the new category.
    if (isProfile (chosen))
        applyBandGains (InstrumentEqPresetFiles::loadLastUsed (profiles()[(size_t) chosen].name));

    rebuildForCategory (chosen);
    refreshPresetList (chosen);
    resized();
}

// Also hears the panel's own write from categoryChanged; that index equals currentCategory and
// stops at the first test. An index outside the profiles leaves the box, the knobs and
// currentCategory as they were.
void InstrumentEqView::categoryChangedElsewhere (int profileIndex)
{
    if (profileIndex == currentCategory || ! isProfile (profileIndex))
        return;
    categoryBox.setSelectedItemIndex (profileIndex, juce::dontSendNotification);
    currentCategory = profileIndex;
    rebuildForCategory (profileIndex);
    refreshPresetList (profileIndex);
    resized();
}

// A bad index returns before anything is cleared, so the present knobs stay. New knobs have no
// bounds yet: a caller that changes the category must call resized() afterwards.
void InstrumentEqView::rebuildForCategory (int profileIndex)
{
    if (! isProfile (profileIndex))
        return;

    bandBindings.clear();
    bandKnobs.clear();

    const auto& bands = profiles()[(size_t) profileIndex].bands;
    // Knob i drives band gain parameter i. At most seven knobs are made; a profile with five bands
    // gets five, and the parameters of the other bands keep their values without a knob.
    for (int i = 0; i < juce::jmin (7, (int) bands.size()); ++i)
    {
        auto knob = std::make_unique<RotaryKnob> (bands[(size_t) i].name, true);
        addAndMakeVisible (*knob);
        bandBindings.push_back (bind (*knob, parameters, ParameterIDs::instrumentEqBandGainID (i)));
        showDecibelsWithOneDecimal (knob->slider);
        bandKnobs.push_back (std::move (knob));
    }
}

void InstrumentEqView::refreshPresetList (int profileIndex)
{
    eqPresetBox.clear (juce::dontSendNotification);
    // Maps item id - 1 to a position in presets. If presets 0, 2 and 3 belong to the category and
    // preset 2 has no name, the map is {0, 2, 3} and the box shows ids 1 and 3; picking id 3 reads
    // map entry 2, which is preset 3.
    presetIndexForItem.clear();
    if (! isProfile (profileIndex))
        return;

    const auto& category = profiles()[(size_t) profileIndex].name;
    int id = 1;
    for (size_t j = 0; j < presets.size(); ++j)
    {
        if (presets[j].category != category)
            continue;
        // A nameless preset keeps its place in the numbering but cannot be shown.
        if (presets[j].name.isNotEmpty())
            eqPresetBox.addItem (presets[j].name, id);
        presetIndexForItem.push_back (j);
        ++id;
    }
    // Nothing is selected after a refresh, so there is nothing to delete either. A caller that
    // wants a preset selected must do so afterwards and show the button again.
    eqPresetBox.setSelectedId (0, juce::dontSendNotification);
    deletePresetButton.setVisible (false);
}

void InstrumentEqView::presetSelected()
{
    // The id is 0 when nothing is selected; it is tested before 1 is subtracted, as the cast to
    // size_t would turn -1 into a huge index.
    const auto id = eqPresetBox.getSelectedId();
    if (id > 0 && (size_t) (id - 1) < presetIndexForItem.size())
    {
        applyBandGains (presets[presetIndexForItem[(size_t) (id - 1)]].bands);
        deletePresetButton.setVisible (true);
    }
    else
    {
        deletePresetButton.setVisible (false);
    }
}

// Writes every gain of the set, including those of bands the current profile has no knob for. A
// band without a parameter is skipped.
void InstrumentEqView::applyBandGains (const InstrumentEqGains& gains)
{
    for (int i = 0; i < (int) gains.size(); ++i)
        if (auto* param = parameters.getParameter (ParameterIDs::instrumentEqBandGainID (i)))
            PlainParameterValue::write (*param, gains[(size_t) i]);
}

InstrumentEqGains InstrumentEqView::readBandGains() const
{
    // Starts from zeros, so a band without a parameter is reported as 0.
    InstrumentEqGains gains {};
    for (int i = 0; i < (int) gains.size(); ++i)
        if (auto* param = parameters.getParameter (ParameterIDs::instrumentEqBandGainID (i)))
            gains[(size_t) i] = PlainParameterValue::read (*param);
    return gains;
}

// Returns true only when the change was accepted and the file written. The change may refuse by
// returning false; then nothing is added to the unsaved lists and no warning is shown here, so the
// caller has to tell the user.
bool InstrumentEqView::commitPresetChange (const std::function<bool (std::vector<InstrumentEqPreset>&)>& change)
{
    // Another editor may have written the file since this panel read it: the change acts on
    // the file as it is now, under its lock. A file that no longer parses is not trusted over
    // this panel's list. Changes an earlier failed write left in this panel only are carried
    // into the new file.
    std::vector<InstrumentEqPreset> before, after;
    bool accepted = false;
    const auto written = InstrumentEqPresetFiles::updatePresets (presets, [&] (std::vector<InstrumentEqPreset>& list)
    {
        for (const auto& gone : unsavedRemovals)
            if (const auto it = std::find (list.begin(), list.end(), gone); it != list.end())
                list.erase (it);
        for (const auto& added : unsavedAdditions)
            if (std::find (list.begin(), list.end(), added) == list.end())
                list.push_back (added);

        // Taken after the earlier unsaved changes were put back in, so that the comparison further
        // down finds only what this call changed.
        before = list;
        return change (list);
    }, after, &accepted);

    presets = std::move (after);
    if (! accepted)
        return false;

    if (written)
    {
        // The list just written already contained the earlier unsaved changes, so they need not be
        // carried any further.
        unsavedAdditions.clear();
        unsavedRemovals.clear();
    }
    else
    {
        // Compares the lists from both sides. With {A, B} before and {A, B, C} now, C is noted as
        // an addition; with {A} now, B is noted as a removal.
        for (const auto& p : presets)
            if (std::find (before.begin(), before.end(), p) == before.end())
                unsavedAdditions.push_back (p);
        for (const auto& p : before)
            if (std::find (presets.begin(), presets.end(), p) == presets.end())
                unsavedRemovals.push_back (p);
    }
    if (! written)
        showWarning ("Preset Not Saved", "The instrument EQ presets could not be written to \""
                                             + InstrumentEqPresetFiles::presetsFile().getFullPathName()
                                             + "\". The change holds until the editor closes.");
    return written;
}

void InstrumentEqView::deleteSelectedPreset()
{
    const auto id = eqPresetBox.getSelectedId();
    if (id <= 0 || (size_t) (id - 1) >= presetIndexForItem.size())
        return;

    // Held by value, because commitPresetChange replaces the presets list and positions in the
    // file may differ from those in the panel. The preset is looked up again by equality.
    const auto doomed = presets[presetIndexForItem[(size_t) (id - 1)]];
    commitPresetChange ([&doomed] (std::vector<InstrumentEqPreset>& list)
    {
        // Gone already when another editor deleted it: nothing to remove then.
        const auto it = std::find (list.begin(), list.end(), doomed);
        if (it != list.end())
            list.erase (it);
        return true;
    });
    refreshPresetList (categoryBox.getSelectedItemIndex());
}

// Uses the larger of the two counts: with 28 presets in the panel and 30 in the file the limit is
// reached and no dialog opens. This is an early answer only; saveDialogFinished tests the limit
// again on the list it is about to change.
void InstrumentEqView::saveCurrentBandGainsAsPreset()
{
    // Counted over every category, and over the file too: another editor may have added some.
    if ((int) juce::jmax (presets.size(), InstrumentEqPresetFiles::loadPresets().size()) >= maxPresets)
    {
        showWarning ("Preset Limit Reached", limitText());
        return;
    }

    // Any dialog still open is closed first, so there is at most one.
    saveDialog.reset();
    saveDialog = std::make_unique<juce::AlertWindow> ("Save Instrument EQ Preset", "Name this preset:",
                                                      juce::MessageBoxIconType::NoIcon);
    saveDialog->addTextEditor ("name", "My Preset", {});
    saveDialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    saveDialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // Kept only to be compared with saveDialog in the callback; it is not dereferenced there.
    auto* dialog = saveDialog.get();
    TextDialog::show (*saveDialog, juce::ModalCallbackFunction::create (
        [safe = juce::Component::SafePointer<InstrumentEqView> (this), dialog] (int result)
        {
            // The panel (and the dialog with it) may be gone, or this may be an older dialog.
            if (safe != nullptr && safe->saveDialog.get() == dialog)
                safe->saveDialogFinished (result);
        }));
}

void InstrumentEqView::saveDialogFinished (int result)
{
    // Cancel gives an empty name, and so does a name of blanks after trimming; both skip the
    // saving below.
    const auto name = result == 1 ? saveDialog->getTextEditorContents ("name").trim() : juce::String();
    const auto category = categoryBox.getSelectedItemIndex();

    if (name.isNotEmpty() && isProfile (category))
    {
        // Category and gains are read now and not when the dialog opened, so the preset holds what
        // the panel is set to at the moment of saving.
        const InstrumentEqPreset preset { name, profiles()[(size_t) category].name, readBandGains() };
        bool limitReached = false;
        // The result is passed out through limitReached, because a false from commitPresetChange
        // could also mean a failed write, which it has already reported.
        commitPresetChange ([&] (std::vector<InstrumentEqPreset>& list)
        {
            // Other editors may have filled the list while the dialog was open.
            limitReached = (int) list.size() >= maxPresets;
            if (! limitReached)
                list.push_back (preset);
            return ! limitReached;
        });

        refreshPresetList (category);
        if (limitReached)
        {
            showWarning ("Preset Limit Reached", limitText());
        }
        else
        {
            // The new preset is the last of the list, so the last item of its category.
            eqPresetBox.setSelectedId ((int) presetIndexForItem.size(), juce::dontSendNotification);
            // Needed by hand: the item was selected without notification, so presetSelected does
            // not run and the gains are not written a second time.
            deletePresetButton.setVisible (true);
        }
    }

    saveDialog.reset();
}

void InstrumentEqView::resized()
{
    // A and B are the width and height inside a margin of 16. Each later size is cut to what is
    // left, so a small panel gives zero sizes and not negative ones.
    const int A = juce::jmax (0, getWidth() - 32), B = juce::jmax (0, getHeight() - 32);

    // Top row: category on the left, preset box, "+" and "DELETE" from the right.
    const int r = juce::jmin (B, 28);
    categoryBox.setBounds (16, 16, juce::jmin (A, 200), r);
    int rest = A - juce::jmin (A, 200);
    rest -= juce::jmin (16, rest);
    int right = 16 + A;
    // Hands out width from the right edge, first come first served; a null component only leaves a
    // gap. At a width of 300, 52 pixels remain beside the category box: "DELETE" gets them all and
    // the others get none.
    const auto takeFromRight = [&] (juce::Component* c, int wanted)
    {
        const int w = juce::jmin (wanted, rest);
        right -= w;
        rest -= w;
        if (c != nullptr)
            c->setBounds (right, 16, w, r);
    };
    takeFromRight (&deletePresetButton, 60);
    takeFromRight (nullptr, 6);
    takeFromRight (&savePresetButton, 28);
    takeFromRight (nullptr, 6);
    takeFromRight (&eqPresetBox, 260);

    // Knob row: the band knobs and the output knob in equal columns.
    const int gap = juce::jmin (16, B - r);
    const int y = 16 + r + gap, h = juce::jmax (0, B - r - gap);
    const int n = (int) bandKnobs.size();
    // One extra column is for the output knob. With A = 773 and seven bands each column is 96 wide
    // and each band knob 76; the output column takes the remaining 101, so the rounding loss ends
    // up there.
    const int w = A / juce::jmax (n + 1, 1);
    int x = 16, remaining = A;
    for (auto& knob : bandKnobs)
    {
        const int column = juce::jmin (w, remaining);
        knob->setBounds (x + 10, y, juce::jmax (0, column - 20), h);
        x += column;
        remaining -= column;
    }
    outputKnob.setBounds (x + 10, y, juce::jmax (0, remaining - 20), h);
}
