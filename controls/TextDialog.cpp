#include "controls/TextDialog.h"

namespace
{
/** Brings the keyboard into the dialog's field, retrying until X has passed it on; then
    selects the field's text and deletes itself (also when the dialog goes first). */
class FieldFocus : private juce::Timer
{
public:
    explicit FieldFocus (juce::AlertWindow& d) : dialog (&d)
    {
        if (auto* field = firstField (d))
            initialText = field->getText();
        tryFocus();
        startTimer (intervalMs);
    }

private:
    static constexpr int intervalMs = 25, attempts = 120; // three seconds

    static juce::TextEditor* firstField (juce::AlertWindow& window)
    {
        for (auto* child : window.getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                return field;
        return nullptr;
    }

    /** True once the field holds the keyboard in a window that X has focused. */
    bool tryFocus()
    {
        auto* field = firstField (*dialog);
        auto* peer = dialog->getPeer();
        if (field == nullptr || peer == nullptr || ! dialog->isShowing())
            return false;

        if (! field->hasKeyboardFocus (false))
            field->grabKeyboardFocus();
        if (! peer->isFocused())
        {
            // JUCE skips this when it counts the field as focused already.
            peer->grabFocus();
            return false;
        }
        return field->hasKeyboardFocus (false);
    }

    void timerCallback() override
    {
        if (dialog == nullptr || ! dialog->isCurrentlyModal())
        {
            delete this;
            return;
        }
        if (tryFocus())
        {
            // Selected once the keyboard is there, so that the first key typed replaces the
            // text (unless something was typed already).
            if (auto* field = firstField (*dialog); field != nullptr && field->getText() == initialText)
                field->selectAll();
            delete this;
            return;
        }
        if (++tries >= attempts)
            delete this;
    }

    juce::Component::SafePointer<juce::AlertWindow> dialog;
    juce::String initialText;
    int tries = 0;
};
} // namespace

void TextDialog::show (juce::AlertWindow& dialog, juce::ModalComponentManager::Callback* callback)
{
    dialog.enterModalState (true, callback, false);
    new FieldFocus (dialog); // deletes itself

}
