#pragma once

#include <juce_core/juce_core.h>

namespace hosttest
{
/** Loads the bundle's module through the VST3 interfaces themselves (factory, component and
    edit controller, connected as a host connects them) and checks the step counts and list
    flags its parameters are published with: what JUCE's own hosting does not show. */
void choiceParametersArePublishedAsLists (const juce::File& bundle);
} // namespace hosttest
