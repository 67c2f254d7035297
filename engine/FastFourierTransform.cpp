#include "engine/FastFourierTransform.h"

#include "engine/SimdDispatch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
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
    halfReversal.resize ((size_t) half);
    for (int i = 0; i < half; ++i)
        halfReversal[(size_t) i] = i;
    for (size_t s = 0; s < halfSwaps.size(); s += 2)
        std::swap (halfReversal[(size_t) halfSwaps[s]], halfReversal[(size_t) halfSwaps[s + 1]]);
    makeTwiddles (half, halfTwiddleCos, halfTwiddleSin);
    halfReversalDoubled.resize ((size_t) half);
    for (int i = 0; i < half; ++i)
        halfReversalDoubled[(size_t) i] = 2 * halfReversal[(size_t) i];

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
    separatedReal.assign ((size_t) half + 1, 0.0f);
    separatedImag.assign ((size_t) half + 1, 0.0f);

    tables = { size, half, swaps.data(), (int) swaps.size(), twiddleCos.data(), twiddleSin.data(),
               halfSwaps.data(), (int) halfSwaps.size(), halfTwiddleCos.data(), halfTwiddleSin.data(),
               splitCos.data(), splitSin.data(), scratchReal.data(), scratchImag.data(), halfReversal.data(),
               separatedReal.data(), separatedImag.data(), halfReversalDoubled.data() };
    path = Simd::fastest();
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

// Vectors of floats (GCC vector extensions) for the combined passes: the baseline copy runs
// an eight-float vector as two halves, the AVX2 copy as one register; every lane gets
// the operations of the scalar butterflies, in their order. The vectors never cross a real
// call, so the ABI note does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef Simd::Vec<float, 4> Float4;
typedef Simd::Vec<float, 8> Float8;

template <typename V>
__attribute__ ((always_inline)) inline V loadVector (const float* p) noexcept
{
    V v;
    std::memcpy (&v, p, sizeof (V));
    return v;
}

template <typename V>
__attribute__ ((always_inline)) inline void storeVector (float* p, V v) noexcept
{
    std::memcpy (p, &v, sizeof (V));
}

/** v's lanes in reverse order. */
__attribute__ ((always_inline)) inline Float8 reversedVector (Float8 v) noexcept
{
    return __builtin_shufflevector (v, v, 7, 6, 5, 4, 3, 2, 1, 0);
}

/** Passes h and 2h of one block of 4h points in one sweep (see transform()), V's lanes at
    a time; h is a multiple of V's lane count. */
template <bool isInverse, typename V>
__attribute__ ((always_inline)) inline void butterflyPair (float* real, float* imag, const float* twiddleCosine,
                                                           const float* twiddleSine, int h) noexcept
{
    constexpr int lanes = (int) (sizeof (V) / sizeof (float));
    float* const ar = real;
    float* const ai = imag;
    float* const br = real + h;
    float* const bi = imag + h;
    float* const cr = real + 2 * h;
    float* const ci = imag + 2 * h;
    float* const dr = real + 3 * h;
    float* const di = imag + 3 * h;
    const float* const c1 = twiddleCosine + h;
    const float* const s1 = twiddleSine + h;
    const float* const c2 = twiddleCosine + 2 * h;
    const float* const s2 = twiddleSine + 2 * h;
    const float* const c3 = twiddleCosine + 3 * h;
    const float* const s3 = twiddleSine + 3 * h;
    for (int j = 0; j < h; j += lanes)
    {
        // Pass h: (a, b) and (c, d) with w = c1 + i s1.
        const V wc = loadVector<V> (c1 + j);
        const V ws = isInverse ? -loadVector<V> (s1 + j) : loadVector<V> (s1 + j);
        const V xbr = loadVector<V> (br + j), xbi = loadVector<V> (bi + j);
        const V xdr = loadVector<V> (dr + j), xdi = loadVector<V> (di + j);
        const V tbr = xbr * wc - xbi * ws;
        const V tbi = xbr * ws + xbi * wc;
        const V tdr = xdr * wc - xdi * ws;
        const V tdi = xdr * ws + xdi * wc;
        const V xar = loadVector<V> (ar + j), xai = loadVector<V> (ai + j);
        const V xcr = loadVector<V> (cr + j), xci = loadVector<V> (ci + j);
        const V pr = xar + tbr, pim = xai + tbi; // a after pass h
        const V qr = xar - tbr, qi = xai - tbi;  // b
        const V ur = xcr + tdr, ui = xci + tdi;  // c
        const V vr = xcr - tdr, vi = xci - tdi;  // d

        // Pass 2h: (a, c) with c2 + i s2, (b, d) with c3 + i s3.
        const V wc2 = loadVector<V> (c2 + j);
        const V ws2 = isInverse ? -loadVector<V> (s2 + j) : loadVector<V> (s2 + j);
        const V t2r = ur * wc2 - ui * ws2;
        const V t2i = ur * ws2 + ui * wc2;
        const V wc3 = loadVector<V> (c3 + j);
        const V ws3 = isInverse ? -loadVector<V> (s3 + j) : loadVector<V> (s3 + j);
        const V t3r = vr * wc3 - vi * ws3;
        const V t3i = vr * ws3 + vi * wc3;
        storeVector (ar + j, pr + t2r);
        storeVector (ai + j, pim + t2i);
        storeVector (cr + j, pr - t2r);
        storeVector (ci + j, pim - t2i);
        storeVector (br + j, qr + t3r);
        storeVector (bi + j, qi + t3i);
        storeVector (dr + j, qr - t3r);
        storeVector (di + j, qi - t3i);
    }
}
} // namespace

namespace
{
/** The whole complex transform; inlined into each copy of the public transforms. */
/** The transform proper. Its input is either real and imag already in bit-reversed order
    (swapPairs, when given, put it there first), or, with gatherInput, sourceReal and
    sourceImag in natural order, read through order (index -> its bit reversal) by the
    first pass, which then needs no separate reordering pass (n >= 4 only). */
template <bool isInverse, bool gatherInput = false>
__attribute__ ((always_inline)) inline void transform (float* real, float* imag, int n, const int* swapPairs, int numSwapIndices,
                                                       const float* twiddleCosine, const float* twiddleSine,
                                                       const int* order = nullptr, const float* sourceReal = nullptr,
                                                       const float* sourceImag = nullptr) noexcept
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
        const float* const inReal = gatherInput ? sourceReal : real;
        const float* const inImag = gatherInput ? sourceImag : imag;
        for (int k = 0; k < n; k += 4)
        {
            int at[4] = { k, k + 1, k + 2, k + 3 };
            if constexpr (gatherInput)
                for (int j = 0; j < 4; ++j)
                    at[j] = order[k + j];
            const float x0 = inReal[at[0]], x1 = inReal[at[1]], x2 = inReal[at[2]], x3 = inReal[at[3]];
            const float y0 = inImag[at[0]], y1 = inImag[at[1]], y2 = inImag[at[2]], y3 = inImag[at[3]];
            const float r0 = x0 + x1, i0 = y0 + y1;
            const float r1 = x0 - x1, i1 = y0 - y1;
            const float r2 = x2 + x3, i2 = y2 + y3;
            const float r3 = x2 - x3, i3 = y2 - y3;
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

    // The remaining passes two at a time: passes h and 2h over a block of 4h points are
    // done together on its four quarters a, b, c, d, each element loaded and stored once
    // for both, with the very operations two separate passes would perform (the same
    // results to the bit, half the trips through memory). Pass h pairs (a, b) and (c, d)
    // with the twiddles of h; pass 2h pairs (a, c) with those of 2h and (b, d) with the
    // second half of them. A single pass is left when the count of passes is odd.
    if (h == 4 && 2 * h < n)
    {
        // A fixed length of 4, so the compiler unrolls the block instead of looping.
        for (int k = 0; k < n; k += 16)
            butterflyPair<isInverse, Float4> (real + k, imag + k, twiddleCosine, twiddleSine, 4);
        h = 16;
    }
    for (; 2 * h < n; h *= 4)
        for (int k = 0; k < n; k += 4 * h)
            butterflyPair<isInverse, Float8> (real + k, imag + k, twiddleCosine, twiddleSine, h);
    if (h < n)
        for (int k = 0; k < n; k += 2 * h)
            butterflies<isInverse> (real + k, imag + k, real + k + h, imag + k + h, twiddleCosine + h, twiddleSine + h, h);
}

} // namespace

namespace
{
// Each public transform is an always-inlined body, instantiated twice by Simd::run: the
// baseline copy runs the eight-float vectors as two halves, the AVX2 one as one register.
// Both perform the same operations on every element.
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
    // The even and odd samples are read straight in bit-reversed order by the transform's
    // first pass (through the doubled reversal: even sample 2 r, odd sample 2 r + 1), so
    // there is no reordering pass.
    if (half >= 4)
    {
        transform<false, true> (zr, zi, half, nullptr, 0, t.halfTwiddleCos, t.halfTwiddleSin, t.halfReversalDoubled,
                                input, input + 1);
    }
    else
    {
        for (int n = 0; n < half; ++n)
        {
            const int from = t.halfReversalDoubled[n];
            zr[n] = input[from];
            zi[n] = input[from + 1];
        }
        transform<false> (zr, zi, half, nullptr, 0, t.halfTwiddleCos, t.halfTwiddleSin);
    }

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
    // Eight bins at a time, the mirrored bins loaded backwards and turned round; then the
    // rest one by one, with the same operations.
    int k = 1;
    for (; k + 8 <= half; k += 8)
    {
        const int m = half - k - 7;
        const Float8 zrk = loadVector<Float8> (zr + k), zik = loadVector<Float8> (zi + k);
        const Float8 zrm = reversedVector (loadVector<Float8> (zr + m)), zim = reversedVector (loadVector<Float8> (zi + m));
        const Float8 er = 0.5f * (zrk + zrm);
        const Float8 ei = 0.5f * (zik - zim);
        const Float8 orr = 0.5f * (zik + zim);
        const Float8 oi = -0.5f * (zrk - zrm);
        const Float8 ck = loadVector<Float8> (c + k), sk = loadVector<Float8> (s + k);
        storeVector (xr + k, er + ck * orr - sk * oi);
        storeVector (xi + k, ei + ck * oi + sk * orr);
    }
    for (; k < half; ++k)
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
    const float* __restrict xr = real;
    const float* __restrict xi = imag;
    const float* __restrict c = t.splitCos;
    const float* __restrict s = t.splitSin;

    // The reverse of forwardReal's separation, doubled: Z[k] = (X[k] + conj X[half - k])
    // + i (X[k] - conj X[half - k]) e^(2 pi i k / size); the doubling and the half-size
    // transform's missing 1 / half make the final scale 1 / size.
    // Z goes to the second scratch pair in natural order; the transform's first pass reads
    // it in bit-reversed order into the first pair (no separate reordering pass).
    float* __restrict zr = t.separatedReal;
    float* __restrict zi = t.separatedImag;
    zr[0] = xr[0] + xr[half];
    zi[0] = xr[0] - xr[half];
    int k = 1;
    for (; k + 8 <= half; k += 8)
    {
        const int m = half - k - 7;
        const Float8 xrk = loadVector<Float8> (xr + k), xik = loadVector<Float8> (xi + k);
        const Float8 xrm = reversedVector (loadVector<Float8> (xr + m)), xim = reversedVector (loadVector<Float8> (xi + m));
        const Float8 sr = xrk + xrm;
        const Float8 si = xik - xim;
        const Float8 dr = xrk - xrm;
        const Float8 di = xik + xim;
        const Float8 ck = loadVector<Float8> (c + k), sk = loadVector<Float8> (s + k);
        const Float8 tr = dr * ck + di * sk;
        const Float8 ti = di * ck - dr * sk;
        storeVector (zr + k, sr - ti);
        storeVector (zi + k, si + tr);
    }
    for (; k < half; ++k)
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
    float* const yr = t.scratchReal;
    float* const yi = t.scratchImag;
    if (half >= 4)
    {
        transform<true, true> (yr, yi, half, nullptr, 0, t.halfTwiddleCos, t.halfTwiddleSin, t.halfReversal, zr, zi);
    }
    else
    {
        std::memcpy (yr, zr, sizeof (float) * (size_t) half);
        std::memcpy (yi, zi, sizeof (float) * (size_t) half);
        transform<true> (yr, yi, half, t.halfSwaps, t.numHalfSwaps, t.halfTwiddleCos, t.halfTwiddleSin);
    }

    const float scale = 1.0f / (float) t.size;
    for (int n = 0; n < half; ++n)
    {
        output[2 * n] = yr[n] * scale;
        output[2 * n + 1] = yi[n] * scale;
    }
}

struct Forward
{
    template <int>
    static VORLAN_SIMD_INLINE void run (const FastFourierTransform::Tables& t, float* real, float* imag) noexcept { forwardBody (t, real, imag); }
};

struct Inverse
{
    template <int>
    static VORLAN_SIMD_INLINE void run (const FastFourierTransform::Tables& t, float* real, float* imag) noexcept { inverseBody (t, real, imag); }
};

struct ForwardReal
{
    template <int>
    static VORLAN_SIMD_INLINE void run (const FastFourierTransform::Tables& t, const float* input, float* real, float* imag) noexcept
    {
        forwardRealBody (t, input, real, imag);
    }
};

struct InverseReal
{
    template <int>
    static VORLAN_SIMD_INLINE void run (const FastFourierTransform::Tables& t, const float* real, const float* imag, float* output) noexcept
    {
        inverseRealBody (t, real, imag, output);
    }
};
} // namespace

void FastFourierTransform::forward (float* real, float* imag) const noexcept
{
    Simd::run<Forward> (path, tables, real, imag);
}

void FastFourierTransform::inverse (float* real, float* imag) const noexcept
{
    Simd::run<Inverse> (path, tables, real, imag);
}

void FastFourierTransform::forwardReal (const float* input, float* real, float* imag) noexcept
{
    Simd::run<ForwardReal> (path, tables, input, real, imag);
}

void FastFourierTransform::inverseReal (const float* real, const float* imag, float* output) noexcept
{
    Simd::run<InverseReal> (path, tables, real, imag, output);
}

void FastFourierTransform::setWideCopyAllowed (bool allowed) noexcept
{
    path = allowed ? Simd::fastest() : Simd::Path::baseline;
}
