/*
 * Assembles the editor's pages and moves shared components between them. There is one set of
 * module frames and one set of macro buttons; setPage() changes their parent and visibility, then
 * calls resized(), which picks bounds according to the parent each one has at that moment. Page
 * buttons lead to setPage(), which in turn corrects both buttons without notifying. Theme changes
 * recolour the frames, and right-clicks from nested controls arrive through a mouse listener that
 * offers the macro menu.
 */
#include "editor/MainView.h"

#include "controls/AddToMacro.h"
#include "look/ColourThemes.h"
#include "controls/ComponentProperties.h"
#include "look/Crimson3D.h"
#include "panels/LayoutModuleGrid.h"
#include "control/ModulePresetTables.h"
#include "engine/ParameterIDs.h"
#include "processor/VorlanAudioProcessor.h"

namespace
{
using namespace ModulePresetTables;

/** The module colours of the Fizzet theme. */
constexpr juce::uint32 fizzetControl = 0xffa7e00b, fizzetCharacter = 0xff25b0e9, fizzetAtmosphere = 0xffee1489,
                       fizzetTexture = 0xffcc823d, fizzetMotion = 0xff9b5de5;

// Searches depth first and adds frames to the array. A hidden component is skipped with everything
// inside it, so frames on a page that is not showing are left out, and the search does not go into
// a frame once it is found.
void collectVisibleFrames (const juce::Component& parent, juce::Array<ModuleFrame*>& frames)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* frame = dynamic_cast<ModuleFrame*> (child))
            frames.add (frame);
        else
            collectVisibleFrames (*child, frames);
    }
}
} // namespace

MainView::MainView (juce::AudioProcessorValueTreeState& tree, LevelGetter inputLevel, LevelGetter outputLevel,
                    SoundboardEngine& soundboard, VorlanAudioProcessor& processor)
    : valueTreeState (tree),
      topBar (tree, processor),
      bottomBar (topBar, tree, inputLevel, outputLevel, processor.getMidiLearnEngine(), processor.getHotkeyLearnEngine()),
      controlContent (topBar, tree),
      controlFrame ("Control", "Compressor", namesOf (ModulePresetTables::controlPresets()), controlContent, topBar,
                    true, true, true),
      characterContent (topBar, tree),
      characterFrame ("Character", "EQ", namesOf (ModulePresetTables::characterPresets()), characterContent, topBar,
                      true, true, true),
      atmosphereContent (topBar, tree, [&processor] { return processor.getReverbSendLevelDb(); },
                         [&processor] { return processor.getReverbDuckingDb(); },
                         [&processor] { return processor.getReverbReturnLevelDb(); },
                         [&processor] { return processor.getDelaySendLevelDb(); },
                         [&processor] { return processor.getDelayDuckingDb(); },
                         [&processor] { return processor.getDelayReturnLevelDb(); }),
      atmosphereFrame ("Atmosphere", "Space", namesOf (ModulePresetTables::atmospherePresets()), atmosphereContent,
                       topBar, true, true, true),
      powerContent (topBar, tree),
      textureFrame ("Texture", "FX", namesOf (ModulePresetTables::texturePresets()), powerContent, topBar, true, true,
                    true),
      motionContent (topBar, tree),
      motionFrame ("Motion", "FX", namesOf (ModulePresetTables::motionPresets()), motionContent, topBar, true, true,
                   true),
      pitcherContent (topBar, tree, processor.getMidiLearnEngine()),
      pitchFrame ("Tavro", "Pitch Correction", {}, pitcherContent, topBar, true, false, false),
      stageView (tree, topBar, soundboard, processor.getMidiLearnEngine(), processor.getHotkeyLearnEngine()),
      instrumentPage (tree, topBar, processor.getMidiLearnEngine(), processor.getHotkeyLearnEngine())
{
    for (auto* c : std::initializer_list<juce::Component*> { &topBar, &bottomBar, &controlFrame, &characterFrame,
                                                             &atmosphereFrame, &textureFrame, &motionFrame, &pitchFrame })
        addAndMakeVisible (c);

    powerContent.setSideBySideLayout();
    motionContent.setSideBySideLayout();

    // Both pages start hidden and the module frames start as direct children of this view, which
    // is the modules layout without a call to setPage().
    addChildComponent (stageView);
    addChildComponent (instrumentPage);
    stageView.setVisible (false);
    instrumentPage.setVisible (false);

    macroEngine = &processor.getMacroEngine();

    // The buttons get a parent on the first page switch.
    for (int i = 0; i < 12; ++i)
        macroButtons.add (new MacroButton (i, tree, processor.getMidiLearnEngine(), processor.getHotkeyLearnEngine(), *macroEngine));

    // With true, presses on nested children are reported too; mouseDown() relies on this to see
    // right-clicks on knobs deep inside the frames.
    addMouseListener (this, true);

    auto& midi = processor.getMidiLearnEngine();
    auto& hotkeys = processor.getHotkeyLearnEngine();
    bindFrame (controlFrame, ParameterIDs::controlGainDb, ParameterIDs::controlActive, midi, hotkeys);
    bindFrame (characterFrame, ParameterIDs::characterGainDb, ParameterIDs::characterActive, midi, hotkeys);
    bindFrame (atmosphereFrame, ParameterIDs::atmosphereGainDb, ParameterIDs::atmosphereActive, midi, hotkeys);
    // The texture frame runs on the parameters named "power", just as its content is powerContent.
    bindFrame (textureFrame, ParameterIDs::powerGainDb, ParameterIDs::powerActive, midi, hotkeys);
    bindFrame (motionFrame, ParameterIDs::motionGainDb, ParameterIDs::motionActive, midi, hotkeys);
    // The empty gain ID makes bindFrame() skip the gain knob, so this frame gets a power binding
    // only.
    bindFrame (pitchFrame, {}, ParameterIDs::pitcherActive, midi, hotkeys);

    for (auto* button : { &topBar.stageButton, &topBar.instrumentButton })
        button->setClickingTogglesState (true);
    topBar.stageButton.onClick = [this] { onPageButtonClicked (topBar.stageButton, stagePage, "Exit stage", "Stage"); };
    topBar.instrumentButton.onClick = [this]
    { onPageButtonClicked (topBar.instrumentButton, instrumentPageIndex, "Exit Instrument", "Instrument"); };

    // The bar is handed the addresses of the frames' own preset boxes, so the frames must exist
    // before it.
    presetBar = std::make_unique<PresetBar> (topBar, processor,
                                             PresetBar::ModuleBoxes { &controlFrame.presetBox, &characterFrame.presetBox,
                                                                      &atmosphereFrame.presetBox, &textureFrame.presetBox,
                                                                      &motionFrame.presetBox });

    addThemeListener (this);
    // Applies the current theme's colours once, since the broadcaster only reports later changes.
    changeListenerCallback (nullptr);
}

MainView::~MainView()
{
    removeThemeListener (this);
    removeMouseListener (this);
}

//==============================================================================
void MainView::bindFrame (ModuleFrame& frame, const juce::String& gainID, const juce::String& powerID,
                          MidiLearnEngine& midi, HotkeyLearnEngine& hotkeys)
{
    if (gainID.isNotEmpty())
        frameBindings.push_back (bind (frame.gainKnob, valueTreeState, gainID));
    frameBindings.push_back (bind (frame.powerButton, valueTreeState, powerID, BindingOptions().learning (midi, hotkeys)));
}

void MainView::onPageButtonClicked (juce::Button& button, int page, const juce::String& onText, const juce::String& offText)
{
    // The click has already flipped the toggle state, so this reads the new one. Pressing
    // Instrument while the stage shows gives true and goes straight to the instrument page, where
    // setPage() releases the Stage button. Switching a button off returns to the modules only if
    // its own page is the current one.
    const bool on = button.getToggleState();
    const auto text = on ? onText : offText;
    if (button.getButtonText() != text)
        button.setButtonText (text);

    if (on)
        setPage (page);
    else if (currentPage == page)
        setPage (modulesPage);
}

ModuleFrame& MainView::getFrame (Frame frame) noexcept
{
    switch (frame)
    {
        case Frame::control:    return controlFrame;
        case Frame::character:  return characterFrame;
        case Frame::atmosphere: return atmosphereFrame;
        case Frame::texture:    return textureFrame;
        case Frame::motion:     return motionFrame;
        case Frame::pitch:      break;
    }
    // Handles the pitch case and also gives any value outside the enum a valid reference.
    return pitchFrame;
}

//==============================================================================
void MainView::setPage (int page)
{
    // The page is recorded first, and the steps below depend on their order: page visibility is
    // set before the macro buttons test it, and parents are changed before resized() reads them.
    currentPage = page;
    repaint();

    const auto setPageButton = [] (juce::Button& button, bool on, const juce::String& onText, const juce::String& offText)
    {
        // Without dontSendNotification a state change would fire onClick and re-enter setPage()
        // through onPageButtonClicked().
        button.setToggleState (on, juce::dontSendNotification);
        const auto text = on ? onText : offText;
        if (button.getButtonText() != text)
            button.setButtonText (text);
    };
    setPageButton (topBar.stageButton, page == stagePage, "Exit stage", "Stage");
    setPageButton (topBar.instrumentButton, page == instrumentPageIndex, "Exit Instrument", "Instrument");

    stageView.setVisible (page == stagePage);
    instrumentPage.setVisible (page == instrumentPageIndex);
    for (auto* frame : { &controlFrame, &characterFrame, &textureFrame })
        frame->setVisible (page == modulesPage);

    if (page == stagePage)
    {
        // Adding a component to a new parent takes it away from the old one, so these two frames
        // leave the main view while the stage shows.
        stageView.addAndMakeVisible (atmosphereFrame);
        stageView.addAndMakeVisible (pitchFrame);
        motionFrame.setVisible (false);
    }
    else if (page == instrumentPageIndex)
    {
        // The frames are only hidden here and keep their parent; coming from the stage, two of
        // them still belong to stageView.
        for (auto* frame : { &atmosphereFrame, &motionFrame, &pitchFrame })
            frame->setVisible (false);
    }
    else
    {
        // Brings back any frame the stage had taken and shows it again; for one that is already a
        // child here, only visibility changes.
        for (auto* frame : { &atmosphereFrame, &motionFrame, &pitchFrame })
            addAndMakeVisible (frame);

        // The motion type may have been changed by a master preset or the host meanwhile.
        if (auto* param = valueTreeState.getParameter (ParameterIDs::motionPresetType))
        {
            // The parameter holds a normalised value, which is turned back into its own range and
            // rounded: with a range of 0 to 4, 0.5 becomes item 2. The box is set silently, so
            // showing the value does not count as a new choice.
            const int index = juce::roundToInt (param->convertFrom0to1 (param->getValue()));
            motionFrame.presetBox.setSelectedItemIndex (index, juce::dontSendNotification);
        }
    }

    for (int i = 0; i < macroButtons.size(); ++i)
    {
        auto* button = macroButtons[i];
        // The buttons follow whichever page is visible, with bounds in that page's coordinates. On
        // the modules page they are hidden but stay with their last parent.
        if (stageView.isVisible())
        {
            stageView.addAndMakeVisible (button);
            button->setBounds (stageView.getMacroButtonBounds (i));
        }
        else if (instrumentPage.isVisible())
        {
            instrumentPage.addAndMakeVisible (button);
            button->setBounds (instrumentPage.getMacroButtonBounds (i));
        }
        else
        {
            button->setVisible (false);
        }
    }

    // Needed even though the view's size is unchanged, because the frames' bounds depend on the
    // parents just assigned.
    resized();
}

void MainView::resized()
{
    repaint();

    // The margin, bars and gaps take 12 + 56 + 10 = 78 pixels at the top and the same at the
    // bottom, so a view of height h leaves h - 156 for the pages and the grid.
    auto area = getLocalBounds().reduced (12);
    topBar.setBounds (area.removeFromTop (56));
    area.removeFromTop (10);
    bottomBar.setBounds (area.removeFromBottom (56));
    area.removeFromBottom (10);

    stageView.setBounds (area);
    instrumentPage.setBounds (area);

    for (int i = 0; i < macroButtons.size(); ++i)
    {
        auto* button = macroButtons[i];
        // Asked after both pages have their new bounds, so positions derived from the page size
        // are current. A button that has no parent yet matches neither branch.
        if (button->getParentComponent() == &stageView)
            button->setBounds (stageView.getMacroButtonBounds (i));
        else if (button->getParentComponent() == &instrumentPage)
            button->setBounds (instrumentPage.getMacroButtonBounds (i));
    }

    const auto slots = layoutModuleGrid (area);
    const auto onStage = [this] (const juce::Component& c) { return c.getParentComponent() == &stageView; };
    controlFrame.setBounds (slots[0]);
    characterFrame.setBounds (slots[1]);
    // Grid slots are in this view's coordinates and stage slots in the stage's, so the choice must
    // follow the actual parent rather than currentPage.
    atmosphereFrame.setBounds (onStage (atmosphereFrame) ? stageView.getAtmosphereSlot() : slots[3]);
    textureFrame.setBounds (slots[4]);
    motionFrame.setBounds (onStage (motionFrame) ? stageView.getMotionSlot() : slots[5]);
    pitchFrame.setBounds (onStage (pitchFrame) ? stageView.getPitchSlot() : slots[6]);
}

juce::Array<ModuleFrame*> MainView::getFramesWithShadows() const
{
    juce::Array<ModuleFrame*> frames;
    collectVisibleFrames (*this, frames);
    return frames;
}

void MainView::paint (juce::Graphics& g)
{
    // The shadows belong to this view, not to the frames, which is why page and size changes
    // repaint it. Frame bounds are relative to their parent and are converted first: a frame at
    // (20, 10) in a page at (12, 78) has its shadow placed for (32, 88).
    for (auto* frame : getFramesWithShadows())
        Crimson3D::drawCardShadow (g, getLocalArea (frame->getParentComponent(), frame->getBounds()).toFloat(), 16.0f);
}

void MainView::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown() || macroEngine == nullptr)
        return;

    // Walks from the clicked component towards this view and stops at the nearest one that carries
    // macro parameter IDs, so clicking a knob's inner part still finds the knob. A press on the
    // bare view finds nothing.
    for (auto* c = e.eventComponent; c != nullptr && c != this; c = c->getParentComponent())
    {
        const auto ids = getMacroParamIDs (*c);
        if (ids.isEmpty())
            continue;
        // Controls with a popup of their own offer "Add to Macro..." there.
        if (! hasOwnRightClickPopup (*c))
            showAddToMacroMenu (*c, ids, *macroEngine);
        // Returns even when no menu was shown, so an enclosing control with IDs does not open a
        // second one.
        return;
    }
}

void MainView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const bool moduleColours = getCurrentThemePalette().moduleColourCards;

    const std::pair<ModuleFrame*, juce::uint32> tintedKnobs[] = {
        { &controlFrame, fizzetControl }, { &characterFrame, fizzetCharacter },
        { &atmosphereFrame, fizzetAtmosphere }, { &textureFrame, fizzetTexture },
    };
    for (const auto& [frame, colour] : tintedKnobs)
    {
        auto& slider = frame->gainKnob.slider;
        // Removing the colour, rather than setting another, lets the slider fall back to what the
        // look and feel defines.
        if (moduleColours)
            slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (colour));
        else
            slider.removeColour (juce::Slider::rotarySliderFillColourId);
        frame->gainKnob.repaint();
    }

    // Motion gets a card colour here although its gain knob is not in the tinted list above; the
    // pitch frame is in neither list.
    const std::pair<ModuleFrame*, juce::uint32> cards[] = {
        { &controlFrame, fizzetControl }, { &characterFrame, fizzetCharacter }, { &atmosphereFrame, fizzetAtmosphere },
        { &textureFrame, fizzetTexture }, { &motionFrame, fizzetMotion },
    };
    for (const auto& [frame, colour] : cards)
    {
        // A value of 0 is fully transparent black, passed when the theme has no module colours.
        frame->setCardColour (juce::Colour (moduleColours ? colour : 0u));
        frame->repaint();
    }

    stageView.setFizzetFrameColours (moduleColours);
    // These two literals equal fizzetTexture and fizzetMotion, so a change to either constant has
    // to be repeated here to keep the instrument page matching.
    instrumentPage.eqFrame.setCardColour (juce::Colour (moduleColours ? 0xffcc823du : 0u));
    instrumentPage.preampFrame.setCardColour (juce::Colour (moduleColours ? 0xff9b5de5u : 0u));
    instrumentPage.repaint();

    repaint();
}
