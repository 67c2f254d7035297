/*
 * Holds either a number or an index into a list, chosen once by the mode, and turns mouse input
 * into changes of it. Drags and wheel steps end in changed(), which repaints and tells the owner;
 * the setters tell it only when asked to. Double-clicking a number lays a temporary text editor
 * over the box, and the editor's existence is itself the editing state. Whichever way the number
 * is set, it is limited to the range.
 */
#include "controls/DragValueBox.h"
#include "engine/ParameterValueText.h"

#include <cmath>

DragValueBox::DragValueBox (int boxMode) : mode (boxMode)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

DragValueBox::~DragValueBox()
{
    // The child editor is deleted while the box around it is still whole.
    editor.reset();
}

// Also calls the owner when a limit left the value where it was, so a drag past the end keeps
// reporting.
void DragValueBox::changed()
{
    repaint();
    if (onValueChange)
        onValueChange();
}

void DragValueBox::setRange (double newMinimum, double newMaximum, double newStep)
{
    // The current value is not limited again here; a setValue() after this brings it into the new
    // range.
    minimum = newMinimum;
    maximum = newMaximum;
    step = newStep;
}

void DragValueBox::setValue (double newValue, bool notify)
{
    // NaN and infinity become the minimum. The inner jmax keeps the upper limit from falling below
    // the lower one, which jlimit requires.
    value = juce::jlimit (minimum, juce::jmax (minimum, maximum), std::isfinite (newValue) ? newValue : minimum);
    repaint();
    if (notify && onValueChange)
        onValueChange();
}

void DragValueBox::setSuffix (const juce::String& s) { suffix = s; }

void DragValueBox::setLabel (const juce::String& s)
{
    label = s;
    repaint();
}

void DragValueBox::setItems (const juce::StringArray& newItems)
{
    items = newItems;
    // A shorter list pulls the selection in: index 5 with three items becomes 2. An empty list
    // gives 0, which getDisplayText() shows as no text.
    selectedIndex = juce::jlimit (0, juce::jmax (0, items.size() - 1), selectedIndex);
    repaint();
}

void DragValueBox::setSelectedIndex (int index, bool notify)
{
    selectedIndex = juce::jlimit (0, juce::jmax (0, items.size() - 1), index);
    repaint();
    if (notify && onValueChange)
        onValueChange();
}

juce::String DragValueBox::getDisplayText() const
{
    if (mode == list)
        return juce::isPositiveAndBelow (selectedIndex, items.size()) ? items[selectedIndex] : juce::String();
    // A step of 1 or more shows whole numbers, a finer one a single decimal: 3.14 shows as "3.1".
    const auto number = step >= 1.0 ? juce::String (juce::roundToInt (value)) : juce::String (value, 1);
    return number + suffix;
}

void DragValueBox::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    g.setColour (juce::Colour (0xff15161b));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 4.0f);
    g.setColour (juce::Colour (0xff33363f));
    g.drawRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, W, H).reduced (0.5f), 4.0f, 1.0f);
    // During typing only the well and its outline are drawn; the editor covers the rest.
    if (editor != nullptr)
        return;

    // A box 108 wide leaves 100 inside its margins: the caption gets 42 of them and the value the
    // other 58. Without a caption the value gets all 100.
    const auto w = juce::jmax (W - 8.0f, 0.0f), h = juce::jmax (H - 4.0f, 0.0f);
    juce::Rectangle<float> valueArea (4.0f, 2.0f, w, h);
    if (label.isNotEmpty())
    {
        g.setColour (juce::Colour (0xff808080));
        g.setFont (juce::Font (8.0f, juce::Font::plain));
        g.drawText (label, juce::Rectangle<float> (4.0f, 2.0f, 0.42f * w, h), juce::Justification::centredLeft, true);
        valueArea = { 4.0f + 0.42f * w, 2.0f, 0.58f * w, h };
    }
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText (getDisplayText(), valueArea, juce::Justification::centredRight, true);
}

void DragValueBox::resized()
{
    if (editor != nullptr)
        editor->setBounds (getLocalBounds());
}

void DragValueBox::mouseDown (const juce::MouseEvent& e)
{
    // Only the left button drags; a right-click belongs to the owner's reset handler.
    leftDragActive = e.mods.isLeftButtonDown() && ! e.mods.isPopupMenu();
    if (! leftDragActive)
        return;
    // Each drag event is worked out from these start values, not from the last event, so rounding
    // to steps cannot swallow slow movement.
    dragStartValue = value;
    dragStartIndex = selectedIndex;
    dragStartY = e.position.y;
    if (onDragStart)
        onDragStart();
}

void DragValueBox::mouseUp (const juce::MouseEvent&)
{
    // Only a press that called onDragStart may call onDragEnd, so the owner sees them in pairs.
    if (! leftDragActive)
        return;
    leftDragActive = false;
    if (onDragEnd)
        onDragEnd();
}

void DragValueBox::mouseDrag (const juce::MouseEvent& e)
{
    if (! leftDragActive || ! e.mods.isLeftButtonDown())
        return;
    // Screen y grows downwards, so moving up gives a positive distance and a larger value.
    const auto dy = dragStartY - e.position.y;
    if (mode != numeric)
    {
        // 45 px upwards is 2.25 items, so the selection moves on by 2.
        selectedIndex = juce::jlimit (0, juce::jmax (0, items.size() - 1), dragStartIndex + juce::roundToInt (dy / 20.0f));
    }
    else
    {
        // In a range of 0 to 10 with a step of 0.1, dragging up 31 px from 5 gives 7.067, which
        // snaps to 7.1. Steps count from zero, not from the minimum, and the limit comes last, so
        // an end of the range can be reached even off the grid. A step of 0 drags smoothly.
        auto v = dragStartValue + (maximum - minimum) * (double) dy / 150.0;
        if (step > 0.0)
            v = std::round (v / step) * step;
        value = juce::jlimit (minimum, juce::jmax (minimum, maximum), v);
    }
    changed();
}

void DragValueBox::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The size of the wheel movement is ignored: one event moves one item or one step.
    const int direction = wheel.deltaY > 0.0f ? 1 : -1;
    if (mode != numeric)
        selectedIndex = juce::jlimit (0, juce::jmax (0, items.size() - 1), selectedIndex + direction);
    else
        value = juce::jlimit (minimum, juce::jmax (minimum, maximum), value + step * direction);
    changed();
}

void DragValueBox::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (mode == numeric && ! e.mods.isPopupMenu())
        beginTextEdit();
}

void DragValueBox::beginTextEdit()
{
    editor = std::make_unique<juce::TextEditor>();
    editor->setInputRestrictions (0, "0123456789.");
    // Two decimals, so typing starts from a finer value than the one displayed.
    editor->setText (juce::String (value, 2), false);
    editor->setJustification (juce::Justification::centred);
    editor->setFont (juce::Font (12.0f, juce::Font::plain));
    addAndMakeVisible (*editor);
    editor->setBounds (getLocalBounds());
    editor->selectAll();
    editor->onReturnKey = [this] { endTextEdit (true); };
    editor->onEscapeKey = [this] { endTextEdit (false); };
    editor->onFocusLost = [this] { endTextEdit (true); };
    // Focus is taken last, once the editor is visible and its callbacks are in place; clicking
    // elsewhere then commits the text.
    editor->grabKeyboardFocus();
    repaint();
}

void DragValueBox::endTextEdit (bool commit)
{
    // Ending an edit twice is harmless: the first call has already emptied the pointer.
    if (editor == nullptr)
        return;
    // The editor is deleted below while its callback may still be on the stack: take
    // it out first and delete it once this message has been handled.
    auto* finished = editor.release();
    // Removing the editor can cost it the focus, which must not start another commit.
    finished->onReturnKey = nullptr;
    finished->onEscapeKey = nullptr;
    finished->onFocusLost = nullptr;
    const auto text = finished->getText();
    removeChildComponent (finished);
    // Shared because the posted function must be copyable; the editor dies with the last copy.
    std::shared_ptr<juce::TextEditor> pending (finished);
    juce::MessageManager::callAsync ([pending] {});

    // Text that is no number (nothing typed, a lone point) keeps the value, as Escape does.
    const auto typed = commit ? ParameterValueText::readNumber (text) : std::nullopt;
    if (typed.has_value())
    {
        // Limited to the range but not snapped to the step: 250 typed where the maximum is 100
        // becomes 100.
        value = juce::jlimit (minimum, juce::jmax (minimum, maximum), *typed);
        if (onValueChange)
            onValueChange();
    }
    repaint();
}
