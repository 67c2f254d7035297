#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's one look-and-feel: maps the current theme onto JUCE's colour ids and
    draws buttons, combo boxes, labels and sliders in the moulded 3D look, and the
    program's popups (call-out boxes, menus, alert windows, file choosers, tooltips) in the
    same theme. Owners call applyThemeColours on every theme change before they repaint,
    and clear it from themselves before destroying it (SharedLookAndFeel holds the
    program's instance). */
class VorlanLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VorlanLookAndFeel();

    void applyThemeColours();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;
    juce::Font getPopupMenuFont() override;

    /** Where an alert window draws its icon: inside the window, in the column left of the
        title and message (JUCE keeps that column free of text). */
    static juce::Rectangle<float> alertIconArea();
    /** The width of that column, as JUCE's alert window leaves it. */
    static constexpr int alertIconColumnWidth = 80;

    /** Which of the three linear forms a slider is drawn in. */
    enum class LinearForm { verticalFader, horizontalCap, flat };
    static LinearForm linearFormFor (const juce::Slider&, juce::Slider::SliderStyle style);

    /** Thumb sizes of the two moulded linear forms at a slider's size. */
    static juce::Rectangle<float> horizontalCapSize (float sliderHeight);
    static juce::Rectangle<float> faderHandleSize (float sliderWidth);

    /** The settings key's gear, centred in the area. */
    static void drawGearSymbol (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour);

    /** The number of scale dots of a knob of inner radius k. */
    static int rotaryDotCount (float k);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorlanLookAndFeel)
};
