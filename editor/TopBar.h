#pragma once

#include "controls/DragValueBox.h"
#include "controls/HelpTextLabel.h"
#include "controls/HoverInfoAttachment.h"
#include "controls/HoverInfoTarget.h"
#include "editor/TapTempo.h"
#include "engine/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

class RightClickReset;
class VorlanAudioProcessor;

/** The strip across the top of the editor: settings key (with the update dot), themes
    menu, master preset browser, hover help, tempo box with tap key, and the Instrument
    and Stage page toggles. It is the editor's hover help target.

    The bar wires only its own controls (themes, tempo box, tap key). The settings key
    calls onSettingsClicked, which the editor shell sets; the preset browser keys are
    worked by the shell's PresetBar and the page toggles by the MainView, which set their
    handlers, texts and states. */
class TopBar : public juce::Component,
               public HoverInfoTarget,
               private juce::Timer,
               private juce::ChangeListener
{
public:
    TopBar (juce::AudioProcessorValueTreeState& parameters, VorlanAudioProcessor& processor);
    ~TopBar() override;

    void showHoverInfo (const juce::String& text) override;
    void clearHoverInfo() override;

    /** The ten themes, the current one ticked; choosing another one switches the theme. */
    void showThemesMenu();
    /** What a result of the themes menu does: nothing for a dismissal (r < 1) or the
        current theme, else the theme r - 1 becomes current, is saved and broadcast. */
    static void applyThemesMenuResult (int result);
    static juce::PopupMenu buildThemesMenu();

    /** Taps the tempo: a measured tempo goes, limited to 40..240, into the box and the parameter. */
    void tapTempoNow();

    bool isUpdateDotShown() const noexcept { return updateDotShown; }
    juce::Rectangle<int> getUpdateDotBounds() const;

    /** Called by the settings key (the editor shell opens the settings window). */
    std::function<void()> onSettingsClicked;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int timerIntervalMs = 66;
    /** The tempo parameter's default and range, from the parameter table. */
    static constexpr double defaultBpm = ParameterTable::specOf ("atmosphere_bpm").defaultValue,
                            minBpm = ParameterTable::specOf ("atmosphere_bpm").minimum,
                            maxBpm = ParameterTable::specOf ("atmosphere_bpm").maximum;
    static const juce::String settingsTooltip, updateTooltip;

    juce::TextButton settingsButton { juce::String::fromUTF8 ("\xe2\x9a\x99") };
    juce::TextButton themesButton { "THEMES" };
    juce::TextButton presetNameButton { "Default" };
    juce::TextButton previousPresetButton { "<" };
    juce::TextButton nextPresetButton { ">" };
    juce::TextButton favouriteButton { "Favorite" };
    juce::TextButton savePresetButton { "+" };
    juce::TextButton deletePresetButton { "DELETE" };
    DragValueBox bpmBox { DragValueBox::numeric };
    juce::TextButton tapButton { "Tap" };
    juce::TextButton stageButton { "Stage" };
    juce::TextButton instrumentButton { "Instrument" };
    HelpTextLabel hoverLabel;

    /** Tap history; tests give it their own clock. */
    TapTempo tapTempo;

    /** The timer's work, one tick: follow the update flag (the tempo box follows its
        parameter through a listener). */
    void timerCallback() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void writeBpmParameter();
    void followBpmParameter();

    juce::AudioProcessorValueTreeState& parameters;
    VorlanAudioProcessor& processor;
    juce::RangedAudioParameter* bpmParameter = nullptr;
    std::vector<std::unique_ptr<HoverInfoAttachment>> hoverInfos;
    std::vector<std::unique_ptr<RightClickReset>> rightClickResets;
    bool updateDotShown = false;
    std::unique_ptr<juce::ParameterAttachment> bpmFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};
