#pragma once

#include "panels/LinkRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MacroEngine;

/** The rows of the settings one macro links, 26 px each, for a viewport. A row's "Delete"
    removes the link after the click has finished (the row is rebuilt away), then calls
    onChanged. */
class LinkList : public juce::Component
{
public:
    static constexpr int rowHeight = 26;

    LinkList (MacroEngine& engine, int macroIndex, std::function<void()> onChanged);

    /** Rebuilds the rows from the engine's links, each as wide as given. */
    void refresh (int width);

    int getNumRows() const noexcept { return rows.size(); }
    LinkRow& getRow (int i) { return *rows[i]; }

private:
    void deleteLink (const juce::String& paramID);

    MacroEngine& macroEngine;
    int macroIndex;
    std::function<void()> onChanged;
    juce::OwnedArray<LinkRow> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkList)
};
