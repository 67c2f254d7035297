#pragma once

/** The two inner loops of a soundboard voice, each with a plain copy and an AVX2 copy that
    computes exactly the same values (the same operations in the same order on every
    output), so what a pad sounds like never depends on the machine.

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

/** Adds the block's outputs; picks the AVX2 copy where the processor has it. */
void mix (const Block& block) noexcept;
void mixPlain (const Block& block) noexcept;
void mixAvx2 (const Block& block) noexcept;

/** Writes count positions p + k * stepTaken (k = 0 .. count-1) as integer part and
    fraction. Positions must lie in [0, 2^31). Picks the AVX2 copy where available. */
void writePositions (double p, double stepTaken, int count, int* index, float* fraction) noexcept;
void writePositionsPlain (double p, double stepTaken, int count, int* index, float* fraction) noexcept;
void writePositionsAvx2 (double p, double stepTaken, int count, int* index, float* fraction) noexcept;

/** Whether mixAvx2 and writePositionsAvx2 may be called on this machine. */
bool hasAvx2Copy() noexcept;
} // namespace SoundboardVoiceMix
