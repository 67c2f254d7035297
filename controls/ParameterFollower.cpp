/*
 * Registers with each parameter it finds and funnels their changes, from whichever thread, into
 * one pending asynchronous call.
 */
#include "controls/ParameterFollower.h"

ParameterFollower::ParameterFollower (juce::AudioProcessorValueTreeState& tree, const juce::StringArray& parameterIDs,
                                      std::function<void()> callback)
    : onChange (std::move (callback))
{
    for (const auto& id : parameterIDs)
        if (auto* p = tree.getParameter (id))
        {
            parameters.push_back (p);
            p->addListener (this);
        }
}

ParameterFollower::~ParameterFollower()
{
    for (auto* p : parameters)
        p->removeListener (this);
    // Comes after the listeners are removed, since a change arriving in between could queue a call
    // to a destroyed object.
    cancelPendingUpdate();
}

void ParameterFollower::parameterValueChanged (int, float)
{
    triggerAsyncUpdate();
}

void ParameterFollower::handleAsyncUpdate()
{
    if (onChange)
        onChange();
}
