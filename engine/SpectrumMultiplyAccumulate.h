#pragma once

#include "engine/SimdDispatch.h"

/** The inner loop of partitioned convolution: acc += x * h over n complex bins held as split
    real and imaginary arrays, with each bin computed as
        accReal = accReal + (xReal * hReal - xImag * hImag)
        accImag = accImag + (xReal * hImag + xImag * hReal)
    in exactly that order, so that the plain (SSE2) and the AVX2 copy give the same bits. */
namespace SpectrumMultiplyAccumulate
{
void plain (const float* xReal, const float* xImag, const float* hReal, const float* hImag,
            float* accReal, float* accImag, int n) noexcept;

VORLAN_TARGET_AVX2 void avx2 (const float* xReal, const float* xImag, const float* hReal, const float* hImag,
                              float* accReal, float* accImag, int n) noexcept;

/** The copy this processor runs. */
inline void run (const float* xReal, const float* xImag, const float* hReal, const float* hImag,
                 float* accReal, float* accImag, int n) noexcept
{
#if VORLAN_HAS_AVX2_PATH
    if (SimdDispatch::useAvx2())
    {
        avx2 (xReal, xImag, hReal, hImag, accReal, accImag, n);
        return;
    }
#endif
    plain (xReal, xImag, hReal, hImag, accReal, accImag, n);
}
} // namespace SpectrumMultiplyAccumulate
