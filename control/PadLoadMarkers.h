#pragma once

#include <juce_core/juce_core.h>

/** The soundboard's crash guard: while a pad's file is decoded, a marker in the
    application-data folder names it, and the marker goes when the decoding ends. A marker
    left by a program that is no longer running means that program ended (crashed) while
    loading the file; it becomes a lasting record of an interrupted load, kept until the
    file is asked for again. */
class PadLoadMarkers
{
public:
    /** The folder of the markers of loads under way and of loads a crash interrupted. */
    static juce::File getFolder();

    /** The files whose loads a crash interrupted, from markers of programs no longer running
        (turned into lasting records); each is kept until forget is called for it. */
    static juce::StringArray collectInterrupted();
    /** Drops the record of an interrupted load of the file, if there is one. */
    static void forget (const juce::String& path);

    /** The marker of one load under way: names the file for as long as it exists. */
    class Marker
    {
    public:
        explicit Marker (const juce::String& path);
        ~Marker();

    private:
        juce::File file;
        JUCE_DECLARE_NON_COPYABLE (Marker)
    };

private:
    static juce::File getInterruptedRecord (const juce::String& path);
};
