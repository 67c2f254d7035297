#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

/** JUCE's standalone window, kept at the size its content needs.

    The editor has a fixed size. JUCE marks such a window as not resizable, but on X11 it
    then rewrites the window's size hints with its position and size only, so a window
    manager sees no minimum and may shrink it. This window holds the editor to its size,
    states minimum = maximum = its own size in the hints after every change of its
    bounds, and takes its size back when something shrinks or stretches it anyway. */
class VorlanStandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    VorlanStandaloneWindow (const juce::String& title, juce::Colour background, juce::PropertySet* settings);

    /** Whether the X display (DISPLAY) can be opened: without one no window can be made. */
    static bool isDisplayReachable();

    void resized() override;
    void moved() override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;

private:
    /** The window size that holds the content: the editor and what JUCE puts above it. */
    juce::Rectangle<int> requiredBounds();
    void applySizeHints();

    bool paintedOnce = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorlanStandaloneWindow)
};
