#include "panels/StageView.h"

#include "control/HotkeyLearnEngine.h"
#include "control/MidiLearnEngine.h"
#include "control/SoundboardEngine.h"
#include "control/UserSettings.h"
#include "controls/CallOutPopup.h"
#include "panels/LayoutModuleGrid.h"
#include "panels/SoundboardPadOptionsPanel.h"

namespace
{
constexpr int macroAreaHeight = 168, macroGap = 10;
constexpr int macroRowPitch = 56, macroButtonHeight = 48;
constexpr int minPadRow = 32, maxPadRow = 64, padInset = 4;
} // namespace

StageView::StageView (juce::AudioProcessorValueTreeState& parameters, HoverInfoTarget& hoverTarget,
                      SoundboardEngine& soundboard, MidiLearnEngine& midi, HotkeyLearnEngine& hotkey)
    : engine (soundboard),
      midiLearn (midi),
      hotkeyLearn (hotkey),
      voiceEffects (hoverTarget, parameters, midi, hotkey),
      voiceEffectsFrame ("Voice Effects", "Macros", {}, voiceEffects, hoverTarget, false, false, false),
      soundboardFrame ("Soundboard", "Pads", {}, padGrid, hoverTarget, false, false, false)
{
    for (int i = 0; i < numPads; ++i)
    {
        auto* pad = pads.add (new SoundboardPad (i));
        padGrid.addAndMakeVisible (pad);
        wirePad (*pad, i);
    }
    timerCallback(); // names and notices at once, not on the first tick

    startTimer (timerIntervalMs);
    addAndMakeVisible (voiceEffectsFrame);
    addAndMakeVisible (soundboardFrame);
}

StageView::~StageView()
{
    stopTimer();

    // An options box still open belongs to the desktop, not to this page: cut it off from
    // the engines (which may go away with the editor) and close it.
    if (auto* panel = getOpenOptionsPanel())
    {
        panel->detachFromEngines();
        if (auto* box = panel->findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
    }
}

void StageView::wirePad (SoundboardPad& pad, int index)
{
    pad.onImport = [this, index]
    {
        // A file whose load the program's end interrupted is loaded again on a click.
        if (engine.getPadStatus (index).problem == PadLoadProblem::interrupted)
            engine.retryPadFile (index);
        else
            importFileForPad (index);
    };
    pad.onPress = [this, index] { engine.triggerPad (index); };
    pad.onRelease = [this, index]
    {
        // Only a HOLD pad ends with the press; every other mode plays on.
        if (engine.getPadPlayMode (index) == PadPlayMode::hold)
            engine.releasePad (index);
    };
    pad.onOptions = [this, index] { showPadOptions (index); };
    pad.onFilesDropped = [this, index] (const juce::StringArray& paths) { loadFirstUsableFile (index, paths); };
}

//==============================================================================
juce::String StageView::displayNameForPath (const juce::String& path)
{
    // The stored path is this system's own full path; names are taken as JUCE's File does.
    const auto fileName = path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    const auto dot = fileName.lastIndexOfChar ('.');
    const auto name = dot >= 0 ? fileName.substring (0, dot) : fileName;
    // A name that is all extension (".wav") would make the pad look empty.
    return name.isNotEmpty() ? name : fileName;
}

void StageView::importFileForPad (int padIndex)
{
    const auto title = "Choose an audio file for Pad " + juce::String (padIndex + 1);
    juce::Component::SafePointer<StageView> safe (this);
    auto onChosen = [safe, padIndex] (const juce::File& file)
    {
        // The engine checks the file in its background (a stat can hang on a dead mount).
        if (safe != nullptr && file.getFullPathName().isNotEmpty())
            safe->loadFileIntoPad (padIndex, file);
    };

    if (chooserLauncher)
    {
        chooserLauncher (title, audioFilePatterns, std::move (onChosen));
        return;
    }

    chooser = std::make_unique<juce::FileChooser> (title, UserSettings::readImportFolder(), audioFilePatterns);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [onChosen] (const juce::FileChooser& fc)
                          {
                              if (fc.getResult() != juce::File())
                                  UserSettings::writeImportFolder (fc.getResult());
                              onChosen (fc.getResult());
                          });
}

bool StageView::loadFileIntoPad (int padIndex, const juce::File& file)
{
    if (padIndex < 0 || padIndex >= numPads)
        return false;
    drops[(size_t) padIndex] = {}; // a new choice ends the trying of dropped files
    const bool asked = engine.loadFileIntoPad (padIndex, file) != 0;
    pads[padIndex]->setNotice (noticeForStatus (padIndex, engine));
    return asked;
}

void StageView::loadFirstUsableFile (int padIndex, const juce::StringArray& paths)
{
    if (padIndex < 0 || padIndex >= numPads)
        return;

    // A drag is accepted when any one file looks like audio, so the list may start with
    // folders, missing or unreadable files: they are tried in order until one decodes.
    DropAttempt attempt;
    for (const auto& path : paths)
        if (path.isNotEmpty() && juce::File::isAbsolutePath (path) && SoundboardPad::isSupportedAudioFile (path))
            attempt.remaining.add (path);
    if (attempt.remaining.isEmpty())
        return;

    drops[(size_t) padIndex] = attempt;
    tryNextDroppedFile (padIndex);
}

void StageView::tryNextDroppedFile (int padIndex)
{
    auto& attempt = drops[(size_t) padIndex];
    attempt.ticket = 0;
    while (attempt.remaining.size() > 0 && attempt.ticket == 0)
    {
        const auto path = attempt.remaining[0];
        attempt.remaining.remove (0);
        attempt.ticket = engine.loadFileIntoPad (padIndex, juce::File (path));
    }
    pads[padIndex]->setNotice (noticeForStatus (padIndex, engine));
}

bool StageView::isTryingDroppedFiles() const
{
    for (const auto& attempt : drops)
        if (attempt.ticket != 0)
            return true;
    return false;
}

SoundboardPad::Notice StageView::noticeForStatus (int padIndex, const SoundboardEngine& engine)
{
    using State = SoundboardEngine::PadStatus::State;
    using Kind = SoundboardPad::Notice::Kind;
    const auto status = engine.getPadStatus (padIndex);
    const auto pad = "Pad " + juce::String (padIndex + 1) + ": ";
    auto nameOf = [] (const juce::String& path) { return path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false); };

    SoundboardPad::Notice notice;
    if (status.state == State::missing || status.state == State::unreadable)
    {
        notice.kind = Kind::problem;
        notice.fileName = nameOf (status.filePath);
        notice.reason = getShortPadLoadProblemText (status.problem);
        notice.message = pad + notice.fileName + " -- " + getPadLoadProblemText (status.problem, status.problemDetail)
                         + "\n" + status.filePath
                         + (status.problem == PadLoadProblem::interrupted
                                ? "\nClick to load it again, or clear the pad in its options."
                                : "\nClick to choose another file, or clear the pad in its options.");
    }
    else if (status.refusedPath.isNotEmpty())
    {
        notice.kind = Kind::problem;
        notice.fileName = nameOf (status.refusedPath);
        notice.reason = getShortPadLoadProblemText (status.refusedProblem);
        notice.message = pad + notice.fileName + " was not loaded -- "
                         + getPadLoadProblemText (status.refusedProblem, status.refusedDetail) + "\n" + status.refusedPath
                         + (status.filePath.isNotEmpty() ? "\nThe pad still has " + nameOf (status.filePath) + "."
                                                         : juce::String ("\nThe pad stays empty."));
    }

    // A file on its way: shown while the pad has nothing else to say.
    const auto loading = status.loadingPath.isNotEmpty() ? status.loadingPath
                                                         : (status.state == State::loading ? status.filePath : juce::String());
    if (notice.kind == Kind::none && loading.isNotEmpty())
    {
        notice.kind = Kind::loading;
        notice.fileName = nameOf (loading);
        notice.message = pad + "loading " + loading;
    }
    return notice;
}

void StageView::showPadOptions (int padIndex)
{
    const auto number = juce::String (padIndex + 1);
    // A pad keeps the name of a missing or unreadable file until it is cleared or replaced.
    const auto path = padIndex >= 0 && padIndex < numPads ? engine.getPadFilePath (padIndex) : juce::String();
    const auto title = path.isNotEmpty() ? "Pad " + number + ": " + displayNameForPath (path) : "Pad " + number + " (empty)";

    auto panel = std::make_unique<SoundboardPadOptionsPanel>();
    panel->setupForPad (padIndex, title, &engine, &midiLearn, &hotkeyLearn);
    openOptions = panel.get();

    const auto target = padIndex >= 0 && padIndex < numPads ? pads[padIndex]->getScreenBounds() : getScreenBounds();
    CallOutPopup::launch (std::move (panel), target);
}

SoundboardPadOptionsPanel* StageView::getOpenOptionsPanel() const
{
    return dynamic_cast<SoundboardPadOptionsPanel*> (openOptions.getComponent());
}

//==============================================================================
juce::Rectangle<int> StageView::getMacroButtonBounds (int i) const
{
    if (i < 0 || i >= 12)
        return {};
    const int columnWidth = macroArea.getWidth() / 4;
    return { macroArea.getX() + (i % 4) * columnWidth + 4, macroArea.getY() + (i / 4) * macroRowPitch + 4,
             columnWidth - 8, macroButtonHeight };
}

void StageView::setFizzetFrameColours (bool fizzet)
{
    soundboardFrame.setCardColour (fizzet ? juce::Colour (0xffa7e00b) : juce::Colour());
    soundboardFrame.repaint();
    voiceEffectsFrame.setCardColour (fizzet ? juce::Colour (0xff25b0e9) : juce::Colour());
    voiceEffectsFrame.repaint();
    repaint();
}

void StageView::resized()
{
    const auto slots = layoutModuleGrid (getLocalBounds());

    const auto& upperLeft = slots[4];
    const auto& upperRight = slots[5];
    if (upperLeft.isEmpty())
        voiceEffectsFrame.setBounds (upperRight);
    else if (upperRight.isEmpty())
        voiceEffectsFrame.setBounds (upperLeft);
    else
        voiceEffectsFrame.setBounds (upperLeft.getUnion (upperRight));

    atmosphereSlot = slots[3];
    motionSlot = {};
    pitchSlot = slots[6];

    const auto column = slots[2];
    const int macroHeight = juce::jmin (column.getHeight(), macroAreaHeight);
    const int gap = juce::jmin (column.getHeight() - macroHeight, macroGap);
    macroArea = column.withHeight (macroHeight);
    soundboardFrame.setBounds (column.withTrimmedTop (macroHeight + gap));

    // Three columns and four rows of pads; rows keep a playable height even when the grid
    // is tiny (they then overflow it) and never grow beyond a comfortable key.
    const int row = juce::jlimit (minPadRow, maxPadRow, padGrid.getHeight() / 4);
    const int columnWidth = padGrid.getWidth() / 3;
    for (int i = 0; i < pads.size(); ++i)
        pads[i]->setBounds (columnWidth * (i % 3) + padInset, row * (i / 3) + padInset,
                            juce::jmax (0, columnWidth - 2 * padInset), juce::jmax (0, row - 2 * padInset));
}

void StageView::timerCallback()
{
    for (int i = 0; i < pads.size(); ++i)
    {
        // A dropped file that was refused gives way to the next one.
        auto& attempt = drops[(size_t) i];
        if (attempt.ticket != 0 && ! engine.isLoadPending (attempt.ticket))
        {
            const auto status = engine.getPadStatus (i);
            if (status.lastTicket == attempt.ticket && status.lastTicketLoaded)
                attempt = {};
            else
                tryNextDroppedFile (i);
        }

        auto& pad = *pads[i];
        pad.setPlaying (engine.isPadPlaying (i));
        pad.setDisplayName (engine.hasPadFile (i) ? displayNameForPath (engine.getPadFilePath (i)) : juce::String());
        pad.setProgress (engine.getPadPlaybackProgress (i));
        pad.setNotice (noticeForStatus (i, engine));
    }
}
