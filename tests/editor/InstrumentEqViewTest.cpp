/*
 * Drives the instrument EQ panel through its real controls and checks the effect on the
 * parameters, the stored files and the layout. The fixture builds views on one processor's
 * parameter state, so several views in a test share category, bands and files. Category changes
 * made in the box swap the band gains through the last-used file, while changes from outside only
 * alter what is shown. Preset tests go through the save dialog, whose result arrives by message,
 * so pending messages have to be dispatched before looking at the outcome.
 */
#include "InstrumentTestSupport.h"
#include "InstrumentEqGains.h"
#include "engine/InstrumentEqProfiles.h"
#include "engine/ParameterIDs.h"
#include "panels/InstrumentContent.h"
#include "panels/InstrumentEqView.h"

using namespace ParameterIDs;

namespace
{
class InstrumentEqViewTest : public et::InstrumentTest
{
protected:
    // The size matters to the layout checks: 780 less a margin of 16 on both sides gives the
    // content width of 748 used there. Warnings are collected as "title: message" instead of
    // opening a message box. The callback captures the fixture, so a view must not outlive the
    // test.
    std::unique_ptr<InstrumentEqView> makeView()
    {
        auto view = std::make_unique<InstrumentEqView> (processor->getValueTreeState());
        view->setBounds (0, 0, 780, 178);
        view->showWarning = [this] (const juce::String& title, const juce::String& message) { warnings.add (title + ": " + message); };
        return view;
    }

    // Reads all seven bands, also those the current category shows no knob for.
    InstrumentEqGains bandParams()
    {
        InstrumentEqGains g {};
        for (int i = 0; i < 7; ++i)
            g[(size_t) i] = plain (instrumentEqBandGainID (i));
        return g;
    }

    // Writes as a host would, past the knobs, so bands without a knob can be set too.
    void setBandParams (const InstrumentEqGains& g)
    {
        for (int i = 0; i < 7; ++i)
            hostSet (instrumentEqBandGainID (i), g[(size_t) i]);
    }

    /** Opens the save dialog, types a name and presses a button (1 "Save", 0 "Cancel"). */
    void saveAs (InstrumentEqView& view, const juce::String& typed, int button = 1)
    {
        et::clickButton (view.savePresetButton);
        et::dispatchPendingMessages();
        auto* dialog = view.getSaveDialog();
        // A failed ASSERT returns from saveAs only, not from the test that called it.
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Save Instrument EQ Preset");
        ASSERT_NE (dialog->getTextEditor ("name"), nullptr);
        EXPECT_EQ (dialog->getTextEditorContents ("name"), "My Preset");
        dialog->getTextEditor ("name")->setText (typed);
        // Ends the modal state, but the dialog's callback runs later from the message queue, so
        // the checks have to wait for the dispatch below.
        dialog->exitModalState (button);
        et::dispatchPendingMessages();
        EXPECT_EQ (view.getSaveDialog(), nullptr);
    }

    static juce::StringArray items (const juce::ComboBox& box)
    {
        juce::StringArray texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (box.getItemText (i));
        return texts;
    }

    // Shared by all views from makeView() in a test, so counts add up across views.
    juce::StringArray warnings;
};

using et::gains;
} // namespace

TEST_F (InstrumentEqViewTest, BandKnobsFollowTheProfiles)
{
    auto view = makeView();
    const auto& profiles = getInstrumentEqProfiles();
    ASSERT_EQ (view->categoryBox.getNumItems(), (int) profiles.size());
    EXPECT_EQ (view->categoryBox.getText(), "General");

    // Visit every profile, then the first again (a change away and back).
    for (size_t step = 0; step <= profiles.size(); ++step)
    {
        // The last step wraps to 0: with six profiles the steps 0 to 6 visit 0, 1, 2, 3, 4, 5, 0.
        // Step 0 checks the view as built, without choosing anything.
        const auto p = step % profiles.size();
        const auto& profile = profiles[p];
        SCOPED_TRACE (profile.name);
        if (step > 0)
            et::choose (view->categoryBox, profile.name);
        EXPECT_EQ (view->getCurrentCategory(), (int) p);
        EXPECT_EQ (plain (instrumentEqCategory), (float) p);

        ASSERT_EQ (view->getNumBandKnobs(), juce::jmin (7, (int) profile.bands.size()));
        // The output knob takes one column beside the bands. Six bands give 748 / 7 = 106, so knob
        // 2 sits at x = 26 + 212 = 238 and is 86 wide; 26 is the margin of 16 plus a gap of 10.
        const int columnWidth = 748 / (view->getNumBandKnobs() + 1);
        for (int i = 0; i < view->getNumBandKnobs(); ++i)
        {
            auto& knob = view->getBandKnob (i);
            EXPECT_EQ (knob.label.getText(), profile.bands[(size_t) i].name);
            EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (26 + i * columnWidth, 60, columnWidth - 20, 102));
            EXPECT_EQ (knob.slider.getMinimum(), -12.0);
            EXPECT_EQ (knob.slider.getMaximum(), 12.0);
            // Knob i drives band parameter i, and follows it.
            knob.slider.setValue (1.0 + i, juce::sendNotificationSync);
            EXPECT_NEAR (plain (instrumentEqBandGainID (i)), 1.0f + (float) i, 1.0e-4f);
            // The other direction: the slider has to follow a parameter it did not set itself.
            hostSet (instrumentEqBandGainID (i), -3.0f);
            EXPECT_NEAR (knob.slider.getValue(), -3.0, 1.0e-4);
        }
        EXPECT_EQ (view->outputKnob.getX(), 26 + view->getNumBandKnobs() * columnWidth);
        // The output knob's right edge is fixed, so it takes up the pixels the division drops.
        // With six bands it runs from 662 to 754, which is 92 wide against 86 for a band knob.
        EXPECT_EQ (view->outputKnob.getRight(), 16 + 748 - 10);
    }
    EXPECT_EQ (view->getNumBandKnobs(), 6);

    // The top row at the frame's content size.
    using R = juce::Rectangle<int>;
    EXPECT_EQ (view->categoryBox.getBounds(), R (16, 16, 200, 28));
    EXPECT_EQ (view->eqPresetBox.getBounds(), R (404, 16, 260, 28));
    EXPECT_EQ (view->savePresetButton.getBounds(), R (670, 16, 28, 28));
    EXPECT_EQ (view->deletePresetButton.getBounds(), R (704, 16, 60, 28));
}

TEST_F (InstrumentEqViewTest, SwitchingCategoryAndBackRestoresEachCategorysGains)
{
    auto view = makeView();
    // General shows six bands; the seventh is remembered too.
    const auto general = gains ({ 1, 2, 3, 4, 5, 6, -7 });
    setBandParams (general);

    // Choosing a category has to store the gains of the one being left before applying the new
    // one's, or General's would be lost here.
    et::choose (view->categoryBox, "Piano");
    EXPECT_EQ (bandParams(), InstrumentEqGains {}); // never visited: flat
    const auto piano = gains ({ -1, -2, 0.5f, 0, 9 });
    setBandParams (piano);

    et::choose (view->categoryBox, "General");
    EXPECT_EQ (bandParams(), general);
    EXPECT_NEAR (view->getBandKnob (5).slider.getValue(), 6.0, 1.0e-4);

    et::choose (view->categoryBox, "Piano");
    EXPECT_EQ (bandParams(), piano);

    // A new panel (the editor opened again) keeps the values the state holds and applies nothing.
    setBandParams (gains ({ 3 }));
    // Destroys the old view first; assigning the new one directly would have both alive for a
    // moment.
    view.reset();
    view = makeView();
    EXPECT_EQ (view->categoryBox.getText(), "Piano");
    // The last-used file still holds the earlier Piano gains here, so 3 dB in the first band shows
    // that building a view does not load them. Leaving Piano below then replaces the remembered
    // gains with these.
    EXPECT_EQ (bandParams(), gains ({ 3 }));
    et::choose (view->categoryBox, "General");
    EXPECT_EQ (bandParams(), general);
    et::choose (view->categoryBox, "Piano");
    EXPECT_EQ (bandParams(), gains ({ 3 }));
}

TEST_F (InstrumentEqViewTest, CategoryFollowsOutsideChangesWithoutTouchingTheGains)
{
    auto view = makeView();
    setBandParams (gains ({ 4, 4, 4, 4, 4, 4, 4 }));
    // Counting starts after the bands are set, so the set-up is not counted.
    et::ParameterWriteCounter categoryWrites (param (instrumentEqCategory)), band0Writes (param (instrumentEqBand0Gain));

    // Host or macro on the message thread: at once.
    hostSet (instrumentEqCategory, 3.0f);
    EXPECT_EQ (view->categoryBox.getText(), "Keyboards");
    EXPECT_EQ (view->getNumBandKnobs(), 3);
    EXPECT_EQ (view->getBandKnob (2).label.getText(), "Presence");
    // Three bands and the output knob share 748 / 4 = 187 exactly, giving x = 587 and a width of
    // 167.
    EXPECT_EQ (view->outputKnob.getBounds(), juce::Rectangle<int> (16 + 3 * 187 + 10, 60, 748 - 3 * 187 - 20, 102));

    // Automation from another thread.
    setFromAnotherThread (instrumentEqCategory, 4.0f);
    EXPECT_EQ (view->categoryBox.getText(), "Bass");
    EXPECT_EQ (view->getNumBandKnobs(), 7);

    // A learned MIDI controller (5 of 0..5 is "Guitar").
    learnController (instrumentEqCategory, 40);
    sendLearnedController (40, 127);
    EXPECT_EQ (view->categoryBox.getText(), "Guitar");

    // A restored state.
    hostSet (instrumentEqCategory, 1.0f);
    const auto state = saveState();
    hostSet (instrumentEqCategory, 2.0f);
    EXPECT_EQ (view->categoryBox.getText(), "Piano");
    restoreState (state);
    EXPECT_EQ (view->categoryBox.getText(), "Acoustic Guitar");
    EXPECT_EQ (view->getBandKnob (5).label.getText(), "Refreshment");

    // None of it wrote a band, remembered anything or wrote the category back.
    EXPECT_EQ (band0Writes.count(), 0);
    EXPECT_EQ (bandParams(), gains ({ 4, 4, 4, 4, 4, 4, 4 }));
    // An outside category change must not store gains, otherwise automation would overwrite what
    // the user left in each category.
    EXPECT_FALSE (InstrumentEqPresetFiles::lastUsedFile().exists());
    // The total does not matter, only that it stays the same: a view answering an outside change
    // with a queued write of its own would raise it during the dispatch.
    const auto writes = categoryWrites.count();
    et::dispatchPendingMessages();
    EXPECT_EQ (categoryWrites.count(), writes);

    // The user's next change leaves the category now shown, with its gains remembered.
    et::choose (view->categoryBox, "General");
    // The gains are filed under the category on display, although it came from the restored state
    // and was never chosen in the box.
    EXPECT_EQ (InstrumentEqPresetFiles::loadLastUsed ("Acoustic Guitar"), gains ({ 4, 4, 4, 4, 4, 4, 4 }));
}

TEST_F (InstrumentEqViewTest, SaveTrimsAndSelectsRecallAppliesDeleteRemoves)
{
    auto view = makeView();
    et::choose (view->categoryBox, "Piano");
    EXPECT_FALSE (view->deletePresetButton.isVisible());
    EXPECT_EQ (view->eqPresetBox.getText(), "");
    EXPECT_EQ (view->eqPresetBox.getTextWhenNothingSelected(), "Instrument EQ Presets");

    const auto bright = gains ({ 0, 0, 1, 2, 3, 0, 5 });
    setBandParams (bright);
    saveAs (*view, "  Bright Keys \t");
    ASSERT_EQ (view->getPresets().size(), 1u);
    EXPECT_EQ (view->getPresets()[0], (InstrumentEqPreset { "Bright Keys", "Piano", bright }));
    EXPECT_EQ (InstrumentEqPresetFiles::loadPresets(), view->getPresets());
    EXPECT_EQ (view->eqPresetBox.getText(), "Bright Keys");
    EXPECT_TRUE (view->deletePresetButton.isVisible());
    EXPECT_EQ (bandParams(), bright); // saving writes no band

    // Blank names, and Cancel, store nothing and say nothing.
    saveAs (*view, "   ");
    saveAs (*view, "Other", 0);
    EXPECT_EQ (InstrumentEqPresetFiles::loadPresets().size(), 1u);
    EXPECT_TRUE (warnings.isEmpty());

    // A same-named second preset sits beside the first; a preset of another category is not listed.
    const auto dark = gains ({ -3, -3 });
    setBandParams (dark);
    saveAs (*view, "Bright Keys");
    et::choose (view->categoryBox, "Bass");
    saveAs (*view, "Slap"); // Bass starts flat
    EXPECT_EQ (items (view->eqPresetBox), juce::StringArray ("Slap"));
    et::choose (view->categoryBox, "Piano");
    EXPECT_EQ (items (view->eqPresetBox), juce::StringArray ("Bright Keys", "Bright Keys"));
    // Id 0 means no selection: a category change drops it, even though the same names are listed
    // again.
    EXPECT_EQ (view->eqPresetBox.getSelectedId(), 0);
    EXPECT_FALSE (view->deletePresetButton.isVisible());

    // Recall writes all seven bands and keeps the name shown, also after a knob moves.
    setBandParams (gains ({ 9, 9, 9, 9, 9, 9, 9 }));
    // The bands were all put at 9 first, so the zeros in the preset have to be written as well for
    // the next check to hold. Id 1 is the earlier of the two equal names.
    view->eqPresetBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (bandParams(), bright);
    EXPECT_TRUE (view->deletePresetButton.isVisible());
    // The selection marks the preset last recalled, not a match with the current gains.
    view->getBandKnob (0).slider.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (view->eqPresetBox.getText(), "Bright Keys");

    // Delete removes the selected one (the first of the two same-named), in memory and on disk.
    et::clickButton (view->deletePresetButton);
    EXPECT_EQ (view->eqPresetBox.getSelectedId(), 0);
    EXPECT_FALSE (view->deletePresetButton.isVisible());
    // Name and category are the same for both Piano presets, so the remaining gains show which one
    // went. The others keep their order.
    EXPECT_EQ (InstrumentEqPresetFiles::loadPresets(), (std::vector<InstrumentEqPreset> { { "Bright Keys", "Piano", dark }, { "Slap", "Bass", {} } }));
    EXPECT_EQ (view->getPresets(), InstrumentEqPresetFiles::loadPresets());
    view->eqPresetBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (bandParams(), dark);
}

TEST_F (InstrumentEqViewTest, ThirtyPresetsInAllCategoriesStopNewOnes)
{
    std::vector<InstrumentEqPreset> stored;
    for (int i = 0; i < 30; ++i)
        stored.push_back ({ "Bass " + juce::String (i), "Bass", {} });
    ASSERT_TRUE (InstrumentEqPresetFiles::savePresets (stored));

    auto view = makeView();
    // Piano lists no presets, yet saving is refused below: the limit counts all categories
    // together.
    et::choose (view->categoryBox, "Piano");
    EXPECT_EQ (view->eqPresetBox.getNumItems(), 0);
    et::clickButton (view->savePresetButton);
    EXPECT_EQ (view->getSaveDialog(), nullptr);
    ASSERT_EQ (warnings.size(), 1);
    EXPECT_EQ (warnings[0], "Preset Limit Reached: You've reached the 30-preset limit. Delete a saved preset before adding a new one.");

    // After one delete there is room for one again.
    et::choose (view->categoryBox, "Bass");
    // Deleting one leaves 29, so the save that follows brings the file back to 30 without a new
    // warning.
    view->eqPresetBox.setSelectedId (3, juce::sendNotificationSync);
    et::clickButton (view->deletePresetButton);
    saveAs (*view, "Room for one");
    EXPECT_EQ (InstrumentEqPresetFiles::loadPresets().size(), 30u);
    EXPECT_EQ (warnings.size(), 1);

    // A file of 40 loads whole and refuses new presets.
    stored.resize (40, { "Extra", "Guitar", {} });
    // resize kept the 30 Bass presets of this local list and added ten for Guitar. Writing them
    // directly goes past the limit, which the view applies only when a preset is added.
    ASSERT_TRUE (InstrumentEqPresetFiles::savePresets (stored));
    view = makeView();
    EXPECT_EQ (view->getPresets().size(), 40u);
    et::clickButton (view->savePresetButton);
    EXPECT_EQ (view->getSaveDialog(), nullptr);
    ASSERT_EQ (warnings.size(), 2);
    EXPECT_TRUE (warnings[1].startsWith ("Preset Limit Reached: "));
}

TEST_F (InstrumentEqViewTest, TwoEditorsSavingOneAfterTheOtherLoseNone)
{
    // Two editors (two plug-in instances, or an editor reopened beside one) over the same files.
    auto first = makeView();
    // Both views are built while no presets are stored, so each starts with an empty list that the
    // other's saves make stale.
    auto second = makeView();
    et::choose (first->categoryBox, "Piano");
    et::choose (second->categoryBox, "Piano");

    saveAs (*first, "From first");
    // This view has not seen "From first". Writing out its own list plus the new preset would lose
    // it, so a save has to take in what the file holds now.
    saveAs (*second, "From second");
    saveAs (*first, "First again");
    const auto names = [] (const std::vector<InstrumentEqPreset>& list)
    {
        juce::StringArray n;
        for (const auto& p : list)
            n.add (p.name);
        return n;
    };
    EXPECT_EQ (names (InstrumentEqPresetFiles::loadPresets()), juce::StringArray ("From first", "From second", "First again"));
    EXPECT_EQ (first->getPresets(), InstrumentEqPresetFiles::loadPresets());
    EXPECT_EQ (first->eqPresetBox.getText(), "First again");

    // The second deletes its preset; the first's stale list does not bring it back.
    second->eqPresetBox.setSelectedId (2, juce::sendNotificationSync);
    // The second view last read the file before "First again" was added, but "From second" is
    // still its second entry.
    ASSERT_EQ (second->eqPresetBox.getText(), "From second");
    et::clickButton (second->deletePresetButton);
    saveAs (*first, "Third");
    EXPECT_EQ (names (InstrumentEqPresetFiles::loadPresets()), juce::StringArray ("From first", "First again", "Third"));

    // Both delete the same preset: it goes once, nothing else with it.
    first->eqPresetBox.setSelectedId (1, juce::sendNotificationSync);
    second->eqPresetBox.setSelectedId (1, juce::sendNotificationSync);
    ASSERT_EQ (second->eqPresetBox.getText(), "From first");
    et::clickButton (first->deletePresetButton);
    // The preset is already gone from the file, where "First again" has moved into first place.
    // Deleting by position would remove that one instead.
    et::clickButton (second->deletePresetButton);
    EXPECT_EQ (names (InstrumentEqPresetFiles::loadPresets()), juce::StringArray ("First again", "Third"));

    // The limit counts what other editors stored too.
    std::vector<InstrumentEqPreset> full (30, { "Other", "Bass", {} });
    // Written behind both views: the first one's own list is far below 30, so the refusal has to
    // come from the file's count. The single warning also shows that the saves and deletes before
    // it raised none.
    ASSERT_TRUE (InstrumentEqPresetFiles::savePresets (full));
    et::clickButton (first->savePresetButton);
    EXPECT_EQ (first->getSaveDialog(), nullptr);
    EXPECT_EQ (warnings.size(), 1);
}

TEST_F (InstrumentEqViewTest, AFailedWriteIsReportedAndTheListKeepsTheChange)
{
    auto view = makeView();
    ASSERT_TRUE (InstrumentEqPresetFiles::presetsFile().createDirectory()); // nothing can replace a folder
    saveAs (*view, "Kept");
    ASSERT_EQ (warnings.size(), 1);
    // Only the title is checked, as the rest of the message is free to change.
    EXPECT_TRUE (warnings[0].startsWith ("Preset Not Saved: "));
    EXPECT_EQ (view->eqPresetBox.getText(), "Kept");
    ASSERT_EQ (view->getPresets().size(), 1u);

    // Once the file can be written again, the next save writes the kept preset as well.
    InstrumentEqPresetFiles::presetsFile().deleteRecursively();
    // The file does not exist now, so "Kept" can come only from the view's memory. Together with
    // the two-editor test this means a save must tell a preset that could not be written from one
    // another editor has deleted.
    saveAs (*view, "Later");
    EXPECT_EQ (InstrumentEqPresetFiles::loadPresets().size(), 2u);
}

TEST_F (InstrumentEqViewTest, ClosingWithTheDialogOpenSavesNothing)
{
    auto view = makeView();
    et::clickButton (view->savePresetButton);
    ASSERT_NE (view->getSaveDialog(), nullptr);
    view->getSaveDialog()->getTextEditor ("name")->setText ("Never");
    // Destroys the view while its dialog is open. The dispatch then runs any callback still
    // queued, which must not reach the view or store the typed name.
    view.reset();
    et::dispatchPendingMessages();
    EXPECT_FALSE (InstrumentEqPresetFiles::presetsFile().exists());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    // The default warning is a real message box.
    view = std::make_unique<InstrumentEqView> (processor->getValueTreeState());
    // Stored after the view was built, so its own list is still empty and the limit is found from
    // the file.
    ASSERT_TRUE (InstrumentEqPresetFiles::savePresets (std::vector<InstrumentEqPreset> (30, { "X", "Bass", {} })));
    et::clickButton (view->savePresetButton);
    et::dispatchPendingMessages();
    auto* box = et::desktopComponents<juce::AlertWindow>().getLast();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Preset Limit Reached");
    // Closes the box and lets its end be processed, so that no modal window is left for later
    // tests.
    box->exitModalState (0);
    et::dispatchPendingMessages();
}

TEST_F (InstrumentEqViewTest, OutputVolumeAndTheChannelVolumeAreOneParameter)
{
    auto view = makeView();
    // A second panel on the same parameter state. Neither knob knows the other; a move in one can
    // reach the other only through the shared parameter, which is checked in both directions.
    InstrumentContent channel (hoverTarget, processor->getValueTreeState(), processor->getMidiLearnEngine(), processor->getHotkeyLearnEngine());
    view->outputKnob.slider.setValue (-6.5, juce::sendNotificationSync);
    EXPECT_NEAR (plain (instrumentVolume), -6.5f, 1.0e-4f);
    EXPECT_NEAR (channel.volumeKnob.slider.getValue(), -6.5, 1.0e-4);
    channel.volumeKnob.slider.setValue (3.0, juce::sendNotificationSync);
    EXPECT_NEAR (view->outputKnob.slider.getValue(), 3.0, 1.0e-4);
    EXPECT_EQ (view->outputKnob.slider.getTextFromValue (3.0), "3.0dB");
}
