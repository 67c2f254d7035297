#pragma once

#include "look/CardSurface.h"
#include "controls/HoverInfoAttachment.h"
#include "controls/PowerButton.h"
#include "controls/RotaryKnob.h"
#include "look/Stickers.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>


/** The rounded card around a module panel: a header with title and subtitle, an optional
    power key, an optional small output-gain knob, an optional preset row ("<", box, ">")
    and the module's own panel in the rest of the card.

    The frame knows no parameter: its owner binds the power key, the gain knob and the
    preset box and reacts to preset selection. The content panel belongs to the owner,
    which declares it before the frame so that it outlives it. Message thread only. */
class ModuleFrame : public juce::Component, public CardSurface, private juce::ChangeListener
{
public:
    ModuleFrame (const juce::String& title, const juce::String& subtitle, const juce::StringArray& presetNames,
                 juce::Component& content, HoverInfoTarget& hoverTarget, bool hasPowerButton, bool hasGainKnob,
                 bool hasPresetSelector);
    ~ModuleFrame() override;

    /** Moves the preset box by step with wrap-around and notifies its listeners
        (asynchronously, as the combo box does). No selection counts as index -1. */
    void stepPreset (int step);

    void setGainKnobVisible (bool shouldBeVisible);
    bool isGainKnobVisible() const noexcept { return gainKnobVisible; }

    /** The card face in the Fizzet theme; fully transparent for a dark card. */
    void setCardColour (juce::Colour colour);
    juce::Colour getCardColour() const noexcept { return cardColour; }

    bool isLightCard() const override;

    bool hasPower() const noexcept { return hasPowerButton; }
    bool hasGain() const noexcept { return hasGainKnob; }
    bool hasPresets() const noexcept { return hasPresetSelector; }

    /** Layout results, for the owner's own drawing and for tests. */
    juce::Rectangle<int> getHeaderWell() const noexcept { return headerWell; }
    juce::Rectangle<int> getContentBounds() const { return content.getBounds(); }
    /** The y of the divider line between the header (or preset row) and the content. */
    int getDividerY() const;
    const std::vector<StickerPlacement>& getStickerLayout() const noexcept { return stickerLayout; }
    const HoverInfoAttachment* getPowerHoverInfo() const noexcept { return powerHoverInfo.get(); }
    const HoverInfoAttachment* getGainHoverInfo() const noexcept { return gainHoverInfo.get(); }

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::ComboBox presetBox;
    juce::TextButton previousButton { "<" };
    juce::TextButton nextButton { ">" };
    PowerButton powerButton;
    RotaryKnob gainKnob { "Gain", false };

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void styleLabels();

    juce::Rectangle<int> headerWell;
    juce::Label titleLabel, subtitleLabel;
    std::vector<StickerPlacement> stickerLayout;
    bool stickerLayoutDirty = true;
    bool buildingStickerLayout = false;
    juce::Component& content;
    juce::Colour cardColour { juce::Colours::transparentBlack };
    const bool hasPowerButton, hasGainKnob, hasPresetSelector;
    bool gainKnobVisible = true;
    std::unique_ptr<HoverInfoAttachment> powerHoverInfo;
    std::unique_ptr<HoverInfoAttachment> gainHoverInfo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleFrame)
};
