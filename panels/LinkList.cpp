#include "panels/LinkList.h"

#include "control/MacroEngine.h"

LinkList::LinkList (MacroEngine& engine, int index, std::function<void()> changed)
    : macroEngine (engine), macroIndex (index), onChanged (std::move (changed))
{
    refresh (240);
}

void LinkList::refresh (int width)
{
    rows.clear();

    int y = 0;
    for (const auto& info : macroEngine.getLinkInfos (macroIndex))
    {
        auto* row = rows.add (std::make_unique<LinkRow> (info, [this, id = info.paramID] { deleteLink (id); }));
        addAndMakeVisible (row);
        row->setBounds (0, y, width, rowHeight);
        y += rowHeight;
    }

    setSize (width, juce::jmax (y, rowHeight));
    repaint();
}

void LinkList::deleteLink (const juce::String& paramID)
{
    // The clicked row is rebuilt away by the refresh: do the work after its click returns,
    // and not at all when the popup has closed meanwhile.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<LinkList> (this), paramID]
    {
        if (safe == nullptr)
            return;
        safe->macroEngine.removeLink (safe->macroIndex, paramID);
        safe->refresh (safe->getWidth());
        if (safe != nullptr && safe->onChanged)
            safe->onChanged();
    });
}
