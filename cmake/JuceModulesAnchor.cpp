// The JUCE module sources of vorlan_juce_modules come from its linked module targets;
// this file gives the library a source of its own so it can be generated on its own.
