#pragma once

#include "editor/BottomBar.h"
#include "controls/MacroEngineHost.h"
#include "controls/ModuleFrame.h"
#include "editor/PresetBar.h"
#include "controls/ParameterBinding.h"
#include "editor/TopBar.h"
#include "panels/AtmosphereContent.h"
#include "panels/CharacterContent.h"
#include "panels/ControlContent.h"
#include "panels/InstrumentPage.h"
#include "panels/MacroButton.h"
#include "panels/MotionContent.h"
#include "panels/PitcherContent.h"
#include "panels/PowerContent.h"
#include "panels/StageView.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class SoundboardEngine;
class VorlanAudioProcessor;

/** The whole user interface inside the editor: top bar, bottom bar, the six module frames,
    the stage and instrument pages and the twelve macro buttons.

    It lays them out, binds the frames' gain knobs and power keys, switches pages, draws
    the card shadows, routes right-clicks on macro-capable controls to the add-to-macro
    menu and is the MacroEngineHost of every control inside it. The preset keys and boxes
    are worked by its PresetBar. Message thread only. */
class MainView : public juce::Component,
                 public MacroEngineHost,
                 public juce::ChangeListener
{
public:
    using LevelGetter = std::function<float()>;

    static constexpr int modulesPage = 0, stagePage = 1, instrumentPageIndex = 2;

    MainView (juce::AudioProcessorValueTreeState& tree, LevelGetter inputLevel, LevelGetter outputLevel,
              SoundboardEngine& soundboard, VorlanAudioProcessor& processor);
    ~MainView() override;

    MacroEngine* getMacroEngine() override { return macroEngine; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Shows page 0 (modules), 1 (stage) or 2 (instrument). */
    void setPage (int page);
    int getCurrentPage() const noexcept { return currentPage; }

    /** The master preset keys and the module preset boxes at work. */
    PresetBar& getPresetBar() noexcept { return *presetBar; }

    enum class Frame { control, character, atmosphere, texture, motion, pitch };
    ModuleFrame& getFrame (Frame frame) noexcept;
    TopBar& getTopBar() noexcept { return topBar; }
    BottomBar& getBottomBar() noexcept { return bottomBar; }
    StageView& getStageView() noexcept { return stageView; }
    InstrumentPage& getInstrumentPage() noexcept { return instrumentPage; }
    CharacterContent& getCharacterContent() noexcept { return characterContent; }
    ControlContent& getControlContent() noexcept { return controlContent; }
    /** The twelve macro buttons, 0..11. */
    const juce::OwnedArray<MacroButton>& getMacroButtons() const noexcept { return macroButtons; }

    /** The frames whose card shadows the next paint draws, in drawing order. */
    juce::Array<ModuleFrame*> getFramesWithShadows() const;

private:
    void bindFrame (ModuleFrame& frame, const juce::String& gainID, const juce::String& powerID,
                    MidiLearnEngine& midi, HotkeyLearnEngine& hotkey);
    void onPageButtonClicked (juce::Button& button, int page, const juce::String& onText, const juce::String& offText);

    MacroEngine* macroEngine = nullptr;
    int currentPage = modulesPage;

    juce::AudioProcessorValueTreeState& valueTreeState;

    TopBar topBar;
    BottomBar bottomBar;

    ControlContent controlContent;
    ModuleFrame controlFrame;
    CharacterContent characterContent;
    ModuleFrame characterFrame;
    AtmosphereContent atmosphereContent;
    ModuleFrame atmosphereFrame;
    PowerContent powerContent;
    ModuleFrame textureFrame;
    MotionContent motionContent;
    ModuleFrame motionFrame;
    PitcherContent pitcherContent;
    ModuleFrame pitchFrame;

    StageView stageView;
    InstrumentPage instrumentPage;

    juce::OwnedArray<MacroButton> macroButtons;

    // After the bar and the frames whose keys and boxes it works, so that it goes first.
    std::unique_ptr<PresetBar> presetBar;

    std::vector<std::unique_ptr<ParameterBinding>> frameBindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainView)
};
