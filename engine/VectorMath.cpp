#include "engine/VectorMath.h"

#include "engine/SimdDispatch.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr long long signBit = (long long) 0x8000000000000000ULL;
constexpr long long mantissaBits = 0x000FFFFFFFFFFFFFLL;
constexpr long long exponentOfOne = 0x3FF0000000000000LL;
// 1.5 * 2^52: adding it rounds a double of magnitude below 2^51 to an integer, which then
// sits in the low bits of the sum's representation.
constexpr double roundingShifter = 6755399441055744.0;
constexpr long long roundingShifterBits = 0x4338000000000000LL;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double piD = 3.14159265358979323846;
constexpr double ln2 = 0.693147180559945309417;
// ln 2 in two parts: the head has 32 significant bits, so k * head is exact for the
// |k| < 2^21 that occur, and the tail carries the rest.
constexpr double ln2Head = 6.93147180369123816490e-01;
constexpr double ln2Tail = 1.90821492927058770002e-10;
// pi / 2 in three parts: the first two have 33 significant bits, so k times them is exact
// for |k| < 2^20, and the third carries the rest.
constexpr double halfPi1 = 1.57079632673412561417e+00;
constexpr double halfPi2 = 6.07710050630396597660e-11;
constexpr double halfPi3 = 2.02226624879595063154e-21;

/** Elements beyond the reduction's range, and non-finite ones, go to the library. */
void sinCosOutOfRange (const float* in, float* sine, float* cosine, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (! (std::abs (in[i]) <= 1.0e5f))
        {
            sine[i] = std::sin (in[i]);
            cosine[i] = std::cos (in[i]);
        }
}

/** The kernels for a copy working L floats at a time (L / 2 doubles). */
template <int L>
struct Kernels
{
    typedef Simd::Doubles<L / 2> D;
    typedef Simd::Longs<L / 2> I;
    typedef Simd::Vec<unsigned long long, L / 2> U;
    typedef Simd::Floats<L / 2> F;
    static constexpr int width = L / 2;

#include "engine/VectorMathKernels.inl"
};

struct Atan2
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (const float* y, const float* x, float* out, int n) noexcept
    {
        Kernels<L>::template binaryLoop<Kernels<L>::atan2Kernel> (y, x, out, n);
    }
};

struct Hypot
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (const float* a, const float* b, float* out, int n) noexcept
    {
        Kernels<L>::template binaryLoop<Kernels<L>::hypotKernel> (a, b, out, n);
    }
};

struct Log
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (const float* in, float* out, int n) noexcept
    {
        Kernels<L>::template unaryLoop<Kernels<L>::logKernel> (in, out, n);
    }
};

struct Exp
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (const float* in, float* out, int n) noexcept
    {
        Kernels<L>::template unaryLoop<Kernels<L>::expKernel> (in, out, n);
    }
};

struct SinCos
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (const float* in, float* sine, float* cosine, int n) noexcept
    {
        Kernels<L>::sinCosLoop (in, sine, cosine, n);
    }
};
} // namespace

namespace VectorMath
{
void atan2 (Simd::Path path, const float* y, const float* x, float* out, int n) noexcept
{
    Simd::run<Atan2> (path, y, x, out, n);
}

void hypot (Simd::Path path, const float* a, const float* b, float* out, int n) noexcept
{
    Simd::run<Hypot> (path, a, b, out, n);
}

void log (Simd::Path path, const float* in, float* out, int n) noexcept
{
    Simd::run<Log> (path, in, out, n);
}

void exp (Simd::Path path, const float* in, float* out, int n) noexcept
{
    Simd::run<Exp> (path, in, out, n);
}

void sinCos (Simd::Path path, const float* in, float* sine, float* cosine, int n) noexcept
{
    Simd::run<SinCos> (path, in, sine, cosine, n);
    sinCosOutOfRange (in, sine, cosine, n);
}

void atan2 (const float* y, const float* x, float* out, int n) noexcept { atan2 (Simd::fastest(), y, x, out, n); }
void hypot (const float* a, const float* b, float* out, int n) noexcept { hypot (Simd::fastest(), a, b, out, n); }
void log (const float* in, float* out, int n) noexcept { log (Simd::fastest(), in, out, n); }
void exp (const float* in, float* out, int n) noexcept { exp (Simd::fastest(), in, out, n); }
void sinCos (const float* in, float* sine, float* cosine, int n) noexcept { sinCos (Simd::fastest(), in, sine, cosine, n); }
} // namespace VectorMath
