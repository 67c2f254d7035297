#pragma once

#include <juce_core/juce_core.h>

/** Opens web addresses in the user's browser with xdg-open, started directly (no
    shell ever sees the address), and only for well-formed https addresses made of
    characters that need no quoting anywhere. */
class BrowserLauncher
{
public:
    /** True for "https://host[:port][/path][?query][#fragment]" with a plain host name
        and only letters, digits and - . _ ~ / ? # = & + % : , @ after it. */
    static bool isSafeHttpsUrl (const juce::String& url);

    /** Starts the browser for a safe address; false (and nothing started) otherwise,
        or when the program could not be started. Does not wait for the browser. */
    static bool open (const juce::String& url);

    /** Replaces xdg-open (tests); an empty string restores it. */
    static void setLauncherProgramForTesting (const juce::String& program);
};
