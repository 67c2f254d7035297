#pragma once

/** What every module of the chain is prepared with: the host's rate, the longest block the
    processor will hand it, and how many channels its work buffers need (at least the two of
    the voice). Preparing is not for the audio thread. */
struct ModuleSpec
{
    double sampleRate = 44100.0;
    int maxBlockSize = 512;
    int numChannels = 2;
};
