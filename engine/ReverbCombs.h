#pragma once

#include "engine/SimdDispatch.h"

/** The inner loop of ReverbCore: its sixteen modulated, damped feedback combs (eight per
    channel) run over one stretch of samples.

    Two ways compute the same thing. The plain one runs a left comb and its right partner
    side by side, one pair after the other. The vector one runs all sixteen combs side by side
    (one lane per comb): it works out every read position of a short stretch first, reads
    the delay lines, then runs the damping filters and feedback of all combs together and
    writes the lines afterwards. That is only the same as the plain order when no comb reads
    a sample written within the same short stretch, which holds while every delay is longer
    than the stretch plus the modulation depth (canRunVector tells). Each comb takes the same
    float steps in the same order in both ways, so their outputs agree bit for bit. */
namespace ReverbCombs
{
constexpr int numPairs = 8;
constexpr int numLanes = 2 * numPairs;
/** Read offsets stay within +-maxModulation samples of the nominal delay. */
constexpr float maxModulation = 3.0f;

/** Lanes 0..7 are the left combs, lanes 8..15 their right partners. Every line holds
    length > delay + 4 samples. */
struct State
{
    float* buffers[numLanes];
    int lengths[numLanes];
    int delays[numLanes];
    int writePos[numLanes];
    float filterStore[numLanes];
    float feedback[numLanes];
    float damp[numLanes];
    float undamp[numLanes];
};

/** Runs n samples: every comb is fed input[s], pair i reads at modulation[s * numPairs + i]
    samples nearer than its delay, the left outputs are added (comb 0 first) to sumLeft[s],
    the right ones to sumRight[s]; loudest becomes the largest |output| seen, if larger. */
void runPlain (State& state, const float* input, const float* modulation, int n,
               float* sumLeft, float* sumRight, float& loudest) noexcept;

/** The sixteen-lane way, in the copy compiled for path; only where canRunVector (state). */
void runVector (Simd::Path path, State& state, const float* input, const float* modulation, int n,
                float* sumLeft, float* sumRight, float& loudest) noexcept;

/** Whether the sixteen-lane way computes exactly what the plain one does for this state. */
bool canRunVector (const State& state) noexcept;

/** The sixteen-lane way (fastest copy) where it applies, else the plain one. */
void run (State& state, const float* input, const float* modulation, int n,
          float* sumLeft, float* sumRight, float& loudest) noexcept;
} // namespace ReverbCombs
