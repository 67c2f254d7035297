#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows the program's text dialogs (an AlertWindow with a text field, a button on Return
    and one on Escape) so that they take the keyboard: the dialog goes modal, its first
    text field gets the keyboard focus with its text selected, so what the user types
    replaces it, Return confirms what was typed and Escape cancels.

    JUCE alone leaves such a dialog without the keyboard: it counts the field as focused
    as soon as the dialog is modal, before the dialog's window is on screen, and then
    never asks X for the focus (with or without a window manager). Here the dialog's
    window asks for it, and keeps asking for a short while until X has given it (a window
    manager maps a new window in its own time). Message thread only. */
namespace TextDialog
{
/** Enters the modal state (taking the callback, as AlertWindow::enterModalState does)
    and gives the dialog's first text field the keyboard. */
void show (juce::AlertWindow& dialog, juce::ModalComponentManager::Callback* callback);
} // namespace TextDialog
