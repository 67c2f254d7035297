#include "controls/CallOutPopup.h"

namespace
{
/** Watches one box: takes its window away when it hides, and goes with the box. */
class WindowRemoverOnHide : private juce::ComponentListener
{
public:
    explicit WindowRemoverOnHide (juce::Component& box) { box.addComponentListener (this); }

private:
    void componentVisibilityChanged (juce::Component& box) override
    {
        // JUCE checks for the window again after telling the listeners, so taking it away
        // here is safe in the middle of the box's own setVisible (false).
        if (! box.isVisible() && box.isOnDesktop())
            box.removeFromDesktop();
    }

    void componentBeingDeleted (juce::Component& box) override
    {
        box.removeComponentListener (this);
        delete this;
    }
};
} // namespace

juce::CallOutBox& CallOutPopup::launch (std::unique_ptr<juce::Component> content, juce::Rectangle<int> screenArea)
{
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), screenArea, nullptr);
    new WindowRemoverOnHide (box); // deletes itself with the box
    return box;
}
