#pragma once

#include <juce_core/juce_core.h>

/** Why a soundboard pad's file gives no audio. */
enum class PadLoadProblem
{
    none,
    missing,           // nothing at the path
    notRegularFile,    // a FIFO, device, socket or folder
    unreadable,        // no permission, an I/O error
    unsupportedFormat, // no accepted format reads it (or it is damaged past recognition)
    tooLong,           // longer than PadAudioLimits::maxSeconds
    headerLies,        // its header claims what cannot be (channels, rate, more audio than the file holds)
    noAudio,           // a valid file without a single sample
    tooLarge,          // the memory for its audio could not be had
    cancelled,         // the load was superseded or the engine went away
    decoderFailed,     // the decoder program stopped or answered nonsense on this file
    interrupted        // the program ended while loading it last time: loaded again only when asked
};

/** What a pad's file may be: anything outside is refused, whatever its header says. */
namespace PadAudioLimits
{
constexpr double maxSeconds = 600.0;
constexpr int maxChannels = 64;            // more is a damaged header; at most two are kept
constexpr double minSampleRate = 1000.0;
constexpr double maxSampleRate = 768000.0;
/** Audio above this rate is resampled to it while decoding: with two channels and
    maxSeconds, a pad holds at most 600 s x 96000 x 2 x 4 bytes (about 460 MB). */
constexpr double maxKeptSampleRate = 96000.0;
/** The most frames a pad keeps. */
constexpr juce::int64 maxKeptFrames = (juce::int64) (maxSeconds * maxKeptSampleRate);
} // namespace PadAudioLimits

/** The reason in a few words, for the pad's face ("missing", "damaged header"). */
inline juce::String getShortPadLoadProblemText (PadLoadProblem problem)
{
    switch (problem)
    {
        case PadLoadProblem::none: return {};
        case PadLoadProblem::missing: return "missing";
        case PadLoadProblem::notRegularFile: return "not a file";
        case PadLoadProblem::unreadable: return "unreadable";
        case PadLoadProblem::unsupportedFormat: return "unsupported";
        case PadLoadProblem::tooLong: return "too long";
        case PadLoadProblem::headerLies: return "damaged header";
        case PadLoadProblem::noAudio: return "no audio";
        case PadLoadProblem::tooLarge: return "too large";
        case PadLoadProblem::cancelled: return "not loaded";
        case PadLoadProblem::decoderFailed: return "decoder failed";
        case PadLoadProblem::interrupted: return "click to retry";
    }
    return {};
}

/** The reason as a phrase that follows a file's name ("broken.wav: the file was not
    found"), with the decoder's detail where it has one. */
inline juce::String getPadLoadProblemText (PadLoadProblem problem, const juce::String& detail = {})
{
    juce::String text;
    switch (problem)
    {
        case PadLoadProblem::none: return {};
        case PadLoadProblem::missing: text = "the file was not found"; break;
        case PadLoadProblem::notRegularFile: text = "not a regular file (a folder, device or pipe)"; break;
        case PadLoadProblem::unreadable: text = "the file cannot be read"; break;
        case PadLoadProblem::unsupportedFormat: text = "not a supported audio format (WAV, AIFF, FLAC, Ogg, MP3, M4A) or damaged"; break;
        case PadLoadProblem::tooLong: text = "longer than " + juce::String ((int) (PadAudioLimits::maxSeconds / 60.0)) + " minutes"; break;
        case PadLoadProblem::headerLies: text = "damaged: its header"; break;
        case PadLoadProblem::noAudio: text = "holds no audio"; break;
        case PadLoadProblem::tooLarge: text = "too large to load into memory"; break;
        case PadLoadProblem::cancelled: text = "not loaded"; break;
        case PadLoadProblem::decoderFailed: text = "the decoder stopped on this file (damaged?)"; break;
        case PadLoadProblem::interrupted: text = "the program ended while loading it, so it was not loaded again automatically"; break;
    }
    if (detail.isNotEmpty())
        text << (problem == PadLoadProblem::headerLies ? " " : " (") << detail << (problem == PadLoadProblem::headerLies ? "" : ")");
    else if (problem == PadLoadProblem::headerLies)
        text << " is inconsistent";
    return text;
}
