#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

/** A small dark box with a caption and a value, changed by dragging vertically (150 px
    cover the range, or 20 px per item in list mode), the wheel, or in numeric mode by
    double-clicking and typing. It knows no parameter: its owner reacts to onValueChange
    and pushes outside changes back through the setters. The right button does nothing. */
class DragValueBox : public juce::Component
{
public:
    enum Mode { numeric = 0, list = 1 };

    explicit DragValueBox (int mode);
    ~DragValueBox() override;

    std::function<void()> onValueChange;
    /** A left-button press that may drag starts, its release ends (the owner's gesture);
        wheel steps and typed values come outside them. */
    std::function<void()> onDragStart, onDragEnd;

    void setRange (double minimum, double maximum, double step);
    void setValue (double newValue, bool notify);
    double getValue() const noexcept { return value; }
    void setSuffix (const juce::String&);
    void setLabel (const juce::String&);
    void setItems (const juce::StringArray&);
    void setSelectedIndex (int index, bool notify);
    int getSelectedIndex() const noexcept { return selectedIndex; }
    juce::String getDisplayText() const;
    bool isEditingText() const noexcept { return editor != nullptr; }
    juce::TextEditor* getTextEditor() const noexcept { return editor.get(); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    void beginTextEdit();
    void endTextEdit (bool commit);
    void changed();

    int mode;
    juce::String label;
    double value = 0, minimum = 0, maximum = 1, step = 0.1;
    juce::String suffix;
    juce::StringArray items;
    int selectedIndex = 0;
    double dragStartValue = 0;
    int dragStartIndex = 0;
    float dragStartY = 0;
    bool leftDragActive = false;
    std::unique_ptr<juce::TextEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragValueBox)
};
