#pragma once

#include "control/PadLoadProblem.h"

/** What a soundboard pad holds and why it might be silent. */
struct PadStatus
{
    enum class State
    {
        empty,     // no file
        loading,   // its stored file is being decoded (at start)
        ready,     // plays filePath
        missing,   // filePath is kept but nothing is there
        unreadable // filePath is kept but cannot be decoded: see problem
    };
    State state = State::empty;
    juce::String filePath;
    PadLoadProblem problem = PadLoadProblem::none; // for missing and unreadable
    juce::String problemDetail;
    /** A file asked for this pad that is still being decoded (the pad plays on meanwhile). */
    juce::String loadingPath;
    /** The last file asked for this pad that was refused; the pad kept what it had.
        Cleared by the next request, a clear or a successful load. */
    juce::String refusedPath;
    PadLoadProblem refusedProblem = PadLoadProblem::none;
    juce::String refusedDetail;
    /** The ticket of the last request that finished, and whether it loaded. */
    juce::uint64 lastTicket = 0;
    bool lastTicketLoaded = false;
};
