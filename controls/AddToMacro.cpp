/*
 * Opens the menu and the picker as call-outs at the control's screen bounds, and finds the macro
 * names the menu shows. The menu's button leads back to showAddToMacroPicker here.
 */
#include "controls/AddToMacro.h"

#include "control/MacroEngine.h"
#include "controls/AddMenuContent.h"
#include "controls/CallOutPopup.h"
#include "control/MacroNames.h"
#include "controls/PickerContent.h"

void showAddToMacroMenu (juce::Component& target, juce::StringArray ids, MacroEngine& engine)
{
    if (ids.isEmpty())
        return;
    // The content takes over the ID list, but only refers to the engine, which must outlive the
    // call-out.
    CallOutPopup::launch (std::make_unique<AddMenuContent> (target, std::move (ids), engine), target.getScreenBounds());
}

void showAddToMacroPicker (juce::Component& target, juce::StringArray ids, MacroEngine& engine)
{
    if (ids.isEmpty())
        return;
    CallOutPopup::launch (std::make_unique<PickerContent> (std::move (ids), engine), target.getScreenBounds());
}

juce::String macroNamesLinkedTo (juce::StringArray ids, MacroEngine& engine)
{
    juce::StringArray linked;
    juce::StringArray names; // read from disk only when a macro counts

    for (int i = 0; i < MacroEngine::numMacros; ++i)
    {
        bool counts = false;
        // One linked ID is enough, and a macro linking both IDs of a range slider is still named
        // once.
        for (const auto& id : ids)
            counts = counts || engine.hasLink (i, id);

        if (counts)
        {
            if (names.isEmpty())
                names = MacroNames::load();
            // Names are matched by macro index; StringArray gives an empty string for an index
            // beyond its end.
            linked.add (names[i]);
        }
    }
    return linked.joinIntoString (", ");
}
