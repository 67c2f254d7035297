#include "engine/FastFourierTransform.h"

#include "engine/SimdDispatch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** Index pairs (i, j), i < j, that bit reversal of n = 2^bits points exchanges. */
std::vector<int> bitReversalSwaps (int n)
{
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    std::vector<int> pairs;
    for (int i = 0; i < n; ++i)
    {
        int reversed = 0;
        for (int b = 0; b < bits; ++b)
            if ((i >> b) & 1)
                reversed |= 1 << (bits - 1 - b);
        if (i < reversed)
        {
            pairs.push_back (i);
            pairs.push_back (reversed);
        }
    }
    return pairs;
}

/** Twiddles of an n-point transform, e^(-i pi j / h) at index h + j for every pass h. The
    angles are taken in double so each factor is the nearest float to the true value. */
void makeTwiddles (int n, std::vector<float>& cosine, std::vector<float>& sine)
{
    cosine.assign ((size_t) std::max (n, 1), 1.0f);
    sine.assign ((size_t) std::max (n, 1), 0.0f);
    for (int h = 1; h < n; h *= 2)
        for (int j = 0; j < h; ++j)
        {
            const double angle = pi * (double) j / (double) h;
            cosine[(size_t) (h + j)] = (float) std::cos (angle);
            sine[(size_t) (h + j)] = (float) -std::sin (angle);
        }
}
} // namespace

FastFourierTransform::FastFourierTransform (int order)
{
    assert (order >= 1 && order <= 24);
    order = std::clamp (order, 1, 24);
    size = 1 << order;
    half = size / 2;

    swaps = bitReversalSwaps (size);
    makeTwiddles (size, twiddleCos, twiddleSin);
    halfSwaps = bitReversalSwaps (half);
    makeTwiddles (half, halfTwiddleCos, halfTwiddleSin);

    splitCos.resize ((size_t) half + 1);
    splitSin.resize ((size_t) half + 1);
    for (int k = 0; k <= half; ++k)
    {
        const double angle = 2.0 * pi * (double) k / (double) size;
        splitCos[(size_t) k] = (float) std::cos (angle);
        splitSin[(size_t) k] = (float) -std::sin (angle);
    }
    scratchReal.assign ((size_t) half, 0.0f);
    scratchImag.assign ((size_t) half, 0.0f);

    tables = { size, half, swaps.data(), (int) swaps.size(), twiddleCos.data(), twiddleSin.data(),
               halfSwaps.data(), (int) halfSwaps.size(), halfTwiddleCos.data(), halfTwiddleSin.data(),
               splitCos.data(), splitSin.data(), scratchReal.data(), scratchImag.data() };
    wide = SimdDispatch::useAvx2();
}

namespace
{
/** One pass's butterflies over a block: a += w b and b = a - w b for count pairs, with the
    twiddles w = c + i s (conjugated for the inverse). The halves never overlap. */
template <bool isInverse>
__attribute__ ((always_inline)) inline void butterflies (float* __restrict ar, float* __restrict ai, float* __restrict br, float* __restrict bi,
                         const float* __restrict wc, const float* __restrict ws, int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        const float c = wc[j];
        const float s = isInverse ? -ws[j] : ws[j];
        const float tr = br[j] * c - bi[j] * s;
        const float ti = br[j] * s + bi[j] * c;
        const float xr = ar[j], xi = ai[j];
        ar[j] = xr + tr;
        ai[j] = xi + ti;
        br[j] = xr - tr;
        bi[j] = xi - ti;
    }
}
} // namespace

namespace
{
/** The whole complex transform; inlined into each copy of the public transforms. */
template <bool isInverse>
__attribute__ ((always_inline)) inline void transform (float* real, float* imag, int n, const int* swapPairs, int numSwapIndices,
                                                       const float* twiddleCosine, const float* twiddleSine) noexcept
{
    if (n < 2)
        return;

    for (int s = 0; s < numSwapIndices; s += 2)
    {
        const int a = swapPairs[s], b = swapPairs[s + 1];
        std::swap (real[a], real[b]);
        std::swap (imag[a], imag[b]);
    }

    int h = 1;
    if (n >= 4)
    {
        // The first two passes together: their twiddles are 1 and -i (i for the inverse).
        for (int k = 0; k < n; k += 4)
        {
            const float r0 = real[k] + real[k + 1], i0 = imag[k] + imag[k + 1];
            const float r1 = real[k] - real[k + 1], i1 = imag[k] - imag[k + 1];
            const float r2 = real[k + 2] + real[k + 3], i2 = imag[k + 2] + imag[k + 3];
            const float r3 = real[k + 2] - real[k + 3], i3 = imag[k + 2] - imag[k + 3];
            // w * (r3 + i i3) with w = -i (forward) or +i (inverse).
            const float wr = isInverse ? -i3 : i3;
            const float wi = isInverse ? r3 : -r3;
            real[k] = r0 + r2;
            imag[k] = i0 + i2;
            real[k + 2] = r0 - r2;
            imag[k + 2] = i0 - i2;
            real[k + 1] = r1 + wr;
            imag[k + 1] = i1 + wi;
            real[k + 3] = r1 - wr;
            imag[k + 3] = i1 - wi;
        }
        h = 4;
    }

    // Short blocks with a fixed length, so the compiler unrolls and vectorises them
    // instead of paying a loop set-up per block.
    if (h == 4 && h < n)
    {
        for (int k = 0; k < n; k += 8)
            butterflies<isInverse> (real + k, imag + k, real + k + 4, imag + k + 4, twiddleCosine + 4, twiddleSine + 4, 4);
        h = 8;
    }
    if (h == 8 && h < n)
    {
        for (int k = 0; k < n; k += 16)
            butterflies<isInverse> (real + k, imag + k, real + k + 8, imag + k + 8, twiddleCosine + 8, twiddleSine + 8, 8);
        h = 16;
    }
    for (; h < n; h *= 2)
        for (int k = 0; k < n; k += 2 * h)
            butterflies<isInverse> (real + k, imag + k, real + k + h, imag + k + h, twiddleCosine + h, twiddleSine + h, h);
}

} // namespace

namespace
{
// Each public transform is an always-inlined body, instantiated twice: once for plain
// x86-64 and once with AVX2, whose butterflies and separation loops the compiler runs
// eight floats wide. Both copies perform the same operations on every element.
__attribute__ ((always_inline)) inline void forwardBody (const FastFourierTransform::Tables& t, float* real, float* imag) noexcept
{
    transform<false> (real, imag, t.size, t.swaps, t.numSwaps, t.twiddleCos, t.twiddleSin);
}

__attribute__ ((always_inline)) inline void inverseBody (const FastFourierTransform::Tables& t, float* real, float* imag) noexcept
{
    transform<true> (real, imag, t.size, t.swaps, t.numSwaps, t.twiddleCos, t.twiddleSin);
    const float scale = 1.0f / (float) t.size;
    for (int i = 0; i < t.size; ++i)
    {
        real[i] *= scale;
        imag[i] *= scale;
    }
}

__attribute__ ((always_inline)) inline void forwardRealBody (const FastFourierTransform::Tables& t, const float* input, float* real, float* imag) noexcept
{
    const int half = t.half;
    float* __restrict zr = t.scratchReal;
    float* __restrict zi = t.scratchImag;
    for (int n = 0; n < half; ++n)
    {
        zr[n] = input[2 * n];
        zi[n] = input[2 * n + 1];
    }
    transform<false> (zr, zi, half, t.halfSwaps, t.numHalfSwaps, t.halfTwiddleCos, t.halfTwiddleSin);

    // z's spectrum Z holds the even samples' spectrum E and the odd samples' O as
    // Z = E + i O; both belong to real signals, so E[k] = (Z[k] + conj Z[half - k]) / 2 and
    // O[k] = (Z[k] - conj Z[half - k]) / 2i, and X[k] = E[k] + e^(-2 pi i k / size) O[k].
    real[0] = zr[0] + zi[0];
    imag[0] = 0.0f;
    real[half] = zr[0] - zi[0];
    imag[half] = 0.0f;
    const float* __restrict c = t.splitCos;
    const float* __restrict s = t.splitSin;
    float* __restrict xr = real;
    float* __restrict xi = imag;
    for (int k = 1; k < half; ++k)
    {
        const int m = half - k;
        const float er = 0.5f * (zr[k] + zr[m]);
        const float ei = 0.5f * (zi[k] - zi[m]);
        const float orr = 0.5f * (zi[k] + zi[m]);
        const float oi = -0.5f * (zr[k] - zr[m]);
        xr[k] = er + c[k] * orr - s[k] * oi;
        xi[k] = ei + c[k] * oi + s[k] * orr;
    }
}

__attribute__ ((always_inline)) inline void inverseRealBody (const FastFourierTransform::Tables& t, const float* real, const float* imag, float* output) noexcept
{
    const int half = t.half;
    float* __restrict zr = t.scratchReal;
    float* __restrict zi = t.scratchImag;
    const float* __restrict xr = real;
    const float* __restrict xi = imag;
    const float* __restrict c = t.splitCos;
    const float* __restrict s = t.splitSin;

    // The reverse of forwardReal's separation, doubled: Z[k] = (X[k] + conj X[half - k])
    // + i (X[k] - conj X[half - k]) e^(2 pi i k / size); the doubling and the half-size
    // transform's missing 1 / half make the final scale 1 / size.
    zr[0] = xr[0] + xr[half];
    zi[0] = xr[0] - xr[half];
    for (int k = 1; k < half; ++k)
    {
        const int m = half - k;
        const float sr = xr[k] + xr[m];
        const float si = xi[k] - xi[m];
        const float dr = xr[k] - xr[m];
        const float di = xi[k] + xi[m];
        const float tr = dr * c[k] + di * s[k];
        const float ti = di * c[k] - dr * s[k];
        zr[k] = sr - ti;
        zi[k] = si + tr;
    }
    transform<true> (zr, zi, half, t.halfSwaps, t.numHalfSwaps, t.halfTwiddleCos, t.halfTwiddleSin);

    const float scale = 1.0f / (float) t.size;
    for (int n = 0; n < half; ++n)
    {
        output[2 * n] = zr[n] * scale;
        output[2 * n + 1] = zi[n] * scale;
    }
}

void forwardPlain (const FastFourierTransform::Tables& t, float* real, float* imag) noexcept { forwardBody (t, real, imag); }
void inversePlain (const FastFourierTransform::Tables& t, float* real, float* imag) noexcept { inverseBody (t, real, imag); }
void forwardRealPlain (const FastFourierTransform::Tables& t, const float* input, float* real, float* imag) noexcept
{
    forwardRealBody (t, input, real, imag);
}
void inverseRealPlain (const FastFourierTransform::Tables& t, const float* real, const float* imag, float* output) noexcept
{
    inverseRealBody (t, real, imag, output);
}

#if VORLAN_HAS_AVX2_PATH
VORLAN_TARGET_AVX2 void forwardAvx2 (const FastFourierTransform::Tables& t, float* real, float* imag) noexcept { forwardBody (t, real, imag); }
VORLAN_TARGET_AVX2 void inverseAvx2 (const FastFourierTransform::Tables& t, float* real, float* imag) noexcept { inverseBody (t, real, imag); }
VORLAN_TARGET_AVX2 void forwardRealAvx2 (const FastFourierTransform::Tables& t, const float* input, float* real, float* imag) noexcept
{
    forwardRealBody (t, input, real, imag);
}
VORLAN_TARGET_AVX2 void inverseRealAvx2 (const FastFourierTransform::Tables& t, const float* real, const float* imag, float* output) noexcept
{
    inverseRealBody (t, real, imag, output);
}
#else
void forwardAvx2 (const FastFourierTransform::Tables& t, float* real, float* imag) noexcept { forwardBody (t, real, imag); }
void inverseAvx2 (const FastFourierTransform::Tables& t, float* real, float* imag) noexcept { inverseBody (t, real, imag); }
void forwardRealAvx2 (const FastFourierTransform::Tables& t, const float* input, float* real, float* imag) noexcept
{
    forwardRealBody (t, input, real, imag);
}
void inverseRealAvx2 (const FastFourierTransform::Tables& t, const float* real, const float* imag, float* output) noexcept
{
    inverseRealBody (t, real, imag, output);
}
#endif
} // namespace

void FastFourierTransform::forward (float* real, float* imag) const noexcept
{
    (wide ? forwardAvx2 : forwardPlain) (tables, real, imag);
}

void FastFourierTransform::inverse (float* real, float* imag) const noexcept
{
    (wide ? inverseAvx2 : inversePlain) (tables, real, imag);
}

void FastFourierTransform::forwardReal (const float* input, float* real, float* imag) noexcept
{
    (wide ? forwardRealAvx2 : forwardRealPlain) (tables, input, real, imag);
}

void FastFourierTransform::inverseReal (const float* real, const float* imag, float* output) noexcept
{
    (wide ? inverseRealAvx2 : inverseRealPlain) (tables, real, imag, output);
}

void FastFourierTransform::setWideCopyAllowed (bool allowed) noexcept
{
    wide = allowed && SimdDispatch::useAvx2();
}
