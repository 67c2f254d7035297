#pragma once

#include "look/SharedLookAndFeel.h"
#include "panels/AboutSettingsPage.h"
#include "panels/GeneralSettingsPage.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class SoundboardEngine;
class VorlanAudioProcessor;

/** The "VORLAN Settings" window: a desktop window of its own (not a child of the
    editor) with a column of tabs on the left and the General or About page on the right.

    It refers to the processor, its parameter tree and its soundboard engine without
    owning them, so it must never outlive them: a window closes itself when the
    processor's editor that was open when it was built goes away (the host deletes the
    editor before the processor), and closeAllFor closes every window of a processor
    for owners that want to be explicit. The close button deletes the window. */
class SettingsWindow : public juce::DocumentWindow,
                       private juce::ChangeListener,
                       private juce::ComponentListener
{
public:
    /** What a caller keeps: becomes null by itself when the window is deleted. */
    using Holder = juce::Component::SafePointer<SettingsWindow>;

    static constexpr int defaultWidth = 480, defaultHeight = 464;

    /** Brings the holder's window to the front with the keyboard focus, or, when the
        holder is empty, opens a new window centred on the screen and keeps it there. */
    static void showOrBringToFront (juce::AudioProcessorValueTreeState& state, SoundboardEngine& soundboard,
                                    VorlanAudioProcessor& processor, Holder& holder);

    /** Deletes every open settings window that refers to this processor. */
    static void closeAllFor (const VorlanAudioProcessor& processor);

    SettingsWindow (juce::AudioProcessorValueTreeState& state, SoundboardEngine& soundboard,
                    VorlanAudioProcessor& processor);
    ~SettingsWindow() override;

    void closeButtonPressed() override;

    /** The tab column and the pages. */
    class Content : public juce::Component
    {
    public:
        Content (juce::AudioProcessorValueTreeState& state, SoundboardEngine& soundboard,
                 VorlanAudioProcessor& processor);

        /** Adds a tab (a radio toggle in group 1) that shows the page, and the page. */
        void addPage (const juce::String& name, juce::Component& page);
        /** Shows the page with this index and hides the others. */
        void selectPage (int index);

        int getCurrentPage() const { return currentPage; }
        int getNumPages() const { return pages.size(); }
        juce::TextButton& getTabButton (int index) { return *tabButtons[index]; }
        GeneralSettingsPage& getGeneralPage() { return generalPage; }
        AboutSettingsPage& getAboutPage() { return aboutPage; }

        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        juce::OwnedArray<juce::TextButton> tabButtons;
        GeneralSettingsPage generalPage;
        AboutSettingsPage aboutPage;
        juce::Array<juce::Component*> pages;
        int currentPage = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

    Content& getContent() { return *content; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void componentBeingDeleted (juce::Component&) override;

    VorlanAudioProcessor& processor;
    juce::SharedResourcePointer<SharedLookAndFeel> sharedLookAndFeel;
    VorlanLookAndFeel& lookAndFeel = sharedLookAndFeel->get();
    Content* content = nullptr; // owned by the window
    juce::Component::SafePointer<juce::Component> watchedEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsWindow)
};
