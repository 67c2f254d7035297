/*
 * Shows the settings in a separate window with a column of tabs and one visible page. Each window
 * enters itself in a process-wide list, listens for theme changes and watches the editor it was
 * opened from. It ends by its close button, by the deletion of that editor or through
 * closeAllFor(), and the destructor undoes all these registrations. Message thread only, as the
 * list has no lock.
 */
#include "panels/SettingsWindow.h"

#include "look/ColourThemes.h"
#include "processor/VorlanAudioProcessor.h"

#include <algorithm>
#include <vector>

namespace
{
/** Every settings window alive in this process (message thread only). */
std::vector<SettingsWindow*>& openWindows()
{
    static std::vector<SettingsWindow*> windows;
    return windows;
}

constexpr int tabColumnWidth = 120, tabRowHeight = 32;
} // namespace

//==============================================================================
void SettingsWindow::showOrBringToFront (juce::AudioProcessorValueTreeState& state, SoundboardEngine& soundboard,
                                         VorlanAudioProcessor& processor, Holder& holder)
{
    if (holder != nullptr)
    {
        // A window already in the holder is raised instead of opening a second one.
        holder->toFront (true);
        return;
    }

    // The window is deleted by its own handlers or by closeAllFor(), not here.
    auto* window = new SettingsWindow (state, soundboard, processor);
    window->setSize (defaultWidth, defaultHeight);
    window->centreWithSize (defaultWidth, defaultHeight);
    holder = window;
}

void SettingsWindow::closeAllFor (const VorlanAudioProcessor& processor)
{
    // Deleting changes the list: work on a copy.
    const auto windows = openWindows();
    // Compared by address, so windows of other plugin instances in the same process stay open.
    for (auto* window : windows)
        if (&window->processor == &processor)
            delete window;
}

SettingsWindow::SettingsWindow (juce::AudioProcessorValueTreeState& state, SoundboardEngine& soundboard,
                                VorlanAudioProcessor& processorToUse)
    : juce::DocumentWindow ("VORLAN Settings", getThemePalette (getThemeIndex()).background, juce::DocumentWindow::closeButton, true),
      processor (processorToUse)
{
    openWindows().push_back (this);

    if (&getLookAndFeel() != &lookAndFeel)
        setLookAndFeel (&lookAndFeel);
    lookAndFeel.applyThemeColours();

    addThemeListener (this);

    setUsingNativeTitleBar (true);
    setResizable (false, false);

    content = new Content (state, soundboard, processor);
    // The window owns the content from here on, and content is just a pointer to it. True makes
    // the window take its size from the content.
    setContentOwned (content, true);

    // The window holds references into the processor: it goes with the editor it was
    // opened from, which the host always deletes before the processor.
    if (auto* editor = processor.getActiveEditor())
    {
        // Remembered so that the destructor can unregister. Without an active editor nothing is
        // watched, and the window stays until it is closed or closeAllFor() runs.
        watchedEditor = editor;
        editor->addComponentListener (this);
    }

    setVisible (true);
}

SettingsWindow::~SettingsWindow()
{
    if (auto* editor = watchedEditor.getComponent())
        editor->removeComponentListener (this);

    removeThemeListener (this);

    // The pages go while the look-and-feel they use still exists; then nothing refers to it.
    clearContentComponent();
    // The call above has deleted the content, so the pointer must not be used again.
    content = nullptr;
    setLookAndFeel (nullptr);

    auto& windows = openWindows();
    windows.erase (std::remove (windows.begin(), windows.end(), this), windows.end());
}

void SettingsWindow::closeButtonPressed()
{
    // Must stay the last statement: no member may be touched after it.
    delete this;
}

void SettingsWindow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    lookAndFeel.applyThemeColours();
    setBackgroundColour (getThemePalette (getThemeIndex()).background);
    repaint();
}

void SettingsWindow::componentBeingDeleted (juce::Component& component)
{
    if (&component == watchedEditor.getComponent())
    {
        // Unregister and forget the editor before the delete, so the destructor finds no editor
        // and leaves the dying one alone.
        component.removeComponentListener (this);
        watchedEditor = nullptr;
        delete this;
    }
}

//==============================================================================
SettingsWindow::Content::Content (juce::AudioProcessorValueTreeState& state, SoundboardEngine& soundboard,
                                  VorlanAudioProcessor& processor)
    : generalPage (state, soundboard, processor),
      aboutPage (processor)
{
    // The order of these calls sets the indices: General is 0, About is 1.
    addPage ("General", generalPage);
    addPage ("About", aboutPage);

    // Sends no click, so the page has to be selected separately below.
    tabButtons[0]->setToggleState (true, juce::dontSendNotification);
    selectPage (0);
    setSize (defaultWidth, defaultHeight);
}

void SettingsWindow::Content::addPage (const juce::String& name, juce::Component& page)
{
    // Taken before the page is added, so it is the new page's own index, and the click handler
    // keeps a copy.
    const int index = pages.size();

    auto* tab = tabButtons.add (new juce::TextButton (name));
    tab->setClickingTogglesState (true);
    tab->setRadioGroupId (1);
    tab->onClick = [this, index] { selectPage (index); };
    addAndMakeVisible (tab);

    pages.add (&page);
    addAndMakeVisible (page);
}

void SettingsWindow::Content::selectPage (int index)
{
    currentPage = index;
    for (int i = 0; i < pages.size(); ++i)
        pages[i]->setVisible (i == index);
    // Only the current page is given bounds, so a newly shown one needs a layout even though the
    // window's size is unchanged.
    resized();
}

void SettingsWindow::Content::paint (juce::Graphics& g)
{
    g.fillAll (getThemePalette (getThemeIndex()).background);
}

void SettingsWindow::Content::resized()
{
    const int w = getWidth(), h = getHeight();
    const int tabWidth = juce::jmin (w, tabColumnWidth);
    const int usableWidth = juce::jmax (tabWidth - 8, 0);

    int rowTop = 4;
    int remaining = juce::jmax (h - 8, 0);
    for (auto* tab : tabButtons)
    {
        // Tabs shrink when height runs out: with h = 50, 42 pixels remain, the first tab is 28
        // high and the second gets a row of 10, so it is 6 high.
        const int rowHeight = juce::jmin (tabRowHeight, remaining);
        tab->setBounds (4, rowTop + 2, usableWidth, juce::jmax (rowHeight - 4, 0));
        rowTop += tabRowHeight;
        remaining = juce::jmax (remaining - tabRowHeight, 0);
    }

    // The check skips an index that has no page, for example when a layout runs before the pages
    // are added.
    if (juce::isPositiveAndBelow (currentPage, pages.size()))
        pages[currentPage]->setBounds (tabWidth, 0, w - tabWidth, h);
}
