#pragma once

#include "control/PadAudio.h"
#include "control/PadLoadProblem.h"

/** What decoding a pad's file gave: its audio, or why there is none. Every decoder (the
    in-process readers, FFmpeg, the decoder program) answers with this, made through
    decoded() or refused(), so no path returns an unset problem. */
struct PadDecodeResult
{
    PadAudio::Ptr audio; // set when problem is none
    PadLoadProblem problem = PadLoadProblem::cancelled;
    juce::String detail; // the specifics of the problem, where known

    static PadDecodeResult decoded (PadAudio::Ptr decodedAudio)
    {
        PadDecodeResult r;
        r.audio = std::move (decodedAudio);
        r.problem = PadLoadProblem::none;
        return r;
    }

    static PadDecodeResult refused (PadLoadProblem why, const juce::String& specifics = {})
    {
        jassert (why != PadLoadProblem::none);
        PadDecodeResult r;
        r.problem = why;
        r.detail = specifics;
        return r;
    }
};
