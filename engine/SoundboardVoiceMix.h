#pragma once

#include "engine/SimdDispatch.h"

/** The two inner loops of a soundboard voice. Each is one vector body (compiled once per
    instruction set, see SimdDispatch.h) that computes exactly what a sample-by-sample loop
    computes (the same operations in the same order on every output), so what a pad sounds
    like never depends on the machine.

    The voice first writes the file position of every output sample (integer part and
    fraction), then reads a four-point cubic Hermite around each one and adds it, weighted,
    to the output. Both run on the audio thread: no allocation, no locks. */
namespace SoundboardVoiceMix
{
/** One block of a voice's cubic reads, added to its output. */
struct Block
{
    float* const* dest = nullptr;  // numChannels output channels, added to
    int numChannels = 0;           // 1 or 2
    const float* in[2] {};         // the source channel each output channel reads (may be the same one)
    int length = 0;                // samples in the source
    const int* index = nullptr;    // integer part of each output's position
    const float* fraction = nullptr;
    const float* gains = nullptr;  // the gain of each output, or nullptr for gain throughout
    float gain = 1.0f;
    bool looping = false;          // taps outside the file wrap around it instead of being silent
    int count = 0;                 // outputs to add
};

/** Adds the block's outputs, in the fastest copy this machine runs. */
void mix (const Block& block) noexcept;
/** The same in the copy compiled for path. */
void mix (Simd::Path path, const Block& block) noexcept;
/** The same one output at a time: the reference the vector body matches. */
void mixOneByOne (const Block& block) noexcept;

/** Writes count positions p + k * stepTaken (k = 0 .. count-1) as integer part and
    fraction. Positions must lie in [0, 2^31). */
void writePositions (double p, double stepTaken, int count, int* index, float* fraction) noexcept;
void writePositions (Simd::Path path, double p, double stepTaken, int count, int* index, float* fraction) noexcept;
void writePositionsOneByOne (double p, double stepTaken, int count, int* index, float* fraction) noexcept;
} // namespace SoundboardVoiceMix
