#include "engine/VectorMath.h"

#include "engine/SimdDispatch.h"

#include <cmath>
#include <cstring>
#include <limits>

#if VORLAN_HAS_AVX2_PATH
 #include <immintrin.h>
#endif

// Four-double vectors pass between the always-inlined pieces of the AVX2 copies only;
// nothing with them crosses a real call, so the ABI note does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
// Lanes of doubles with integer lanes of the same width (for bit work) and the floats
// they come from. GCC vector extensions: the arithmetic is written once, and each copy
// of a loop compiles it for its own vector width.
typedef double Double2 __attribute__ ((vector_size (16)));
typedef long long Int2 __attribute__ ((vector_size (16)));
typedef unsigned long long Unsigned2 __attribute__ ((vector_size (16)));
typedef float Float2 __attribute__ ((vector_size (8)));
typedef double Double4 __attribute__ ((vector_size (32)));
typedef long long Int4 __attribute__ ((vector_size (32)));
typedef unsigned long long Unsigned4 __attribute__ ((vector_size (32)));
typedef float Float4 __attribute__ ((vector_size (16)));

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
} // namespace

namespace vectorMathSse2
{
#define VM_TARGET
#define VM_WIDE 0
#include "engine/VectorMathKernels.inl"
#undef VM_TARGET
#undef VM_WIDE
} // namespace vectorMathSse2

#if VORLAN_HAS_AVX2_PATH
namespace vectorMathAvx2
{
 #define VM_TARGET VORLAN_TARGET_AVX2
 #define VM_WIDE 1
 #include "engine/VectorMathKernels.inl"
 #undef VM_TARGET
 #undef VM_WIDE
} // namespace vectorMathAvx2
#endif

namespace VectorMath
{
namespace detail
{
void atan2Sse2 (const float* y, const float* x, float* out, int n) noexcept
{
    vectorMathSse2::binaryLoop<vectorMathSse2::atan2Kernel> (y, x, out, n);
}

void hypotSse2 (const float* a, const float* b, float* out, int n) noexcept
{
    vectorMathSse2::binaryLoop<vectorMathSse2::hypotKernel> (a, b, out, n);
}

void logSse2 (const float* in, float* out, int n) noexcept
{
    vectorMathSse2::unaryLoop<vectorMathSse2::logKernel> (in, out, n);
}

void expSse2 (const float* in, float* out, int n) noexcept
{
    vectorMathSse2::unaryLoop<vectorMathSse2::expKernel> (in, out, n);
}

void sinCosSse2 (const float* in, float* sine, float* cosine, int n) noexcept
{
    vectorMathSse2::sinCosLoop (in, sine, cosine, n);
    sinCosOutOfRange (in, sine, cosine, n);
}

#if VORLAN_HAS_AVX2_PATH
VORLAN_TARGET_AVX2 void atan2Avx2 (const float* y, const float* x, float* out, int n) noexcept
{
    vectorMathAvx2::binaryLoop<vectorMathAvx2::atan2Kernel> (y, x, out, n);
}

VORLAN_TARGET_AVX2 void hypotAvx2 (const float* a, const float* b, float* out, int n) noexcept
{
    vectorMathAvx2::binaryLoop<vectorMathAvx2::hypotKernel> (a, b, out, n);
}

VORLAN_TARGET_AVX2 void logAvx2 (const float* in, float* out, int n) noexcept
{
    vectorMathAvx2::unaryLoop<vectorMathAvx2::logKernel> (in, out, n);
}

VORLAN_TARGET_AVX2 void expAvx2 (const float* in, float* out, int n) noexcept
{
    vectorMathAvx2::unaryLoop<vectorMathAvx2::expKernel> (in, out, n);
}

VORLAN_TARGET_AVX2 void sinCosAvx2 (const float* in, float* sine, float* cosine, int n) noexcept
{
    vectorMathAvx2::sinCosLoop (in, sine, cosine, n);
    sinCosOutOfRange (in, sine, cosine, n);
}
#else
void atan2Avx2 (const float* y, const float* x, float* out, int n) noexcept { atan2Sse2 (y, x, out, n); }
void hypotAvx2 (const float* a, const float* b, float* out, int n) noexcept { hypotSse2 (a, b, out, n); }
void logAvx2 (const float* in, float* out, int n) noexcept { logSse2 (in, out, n); }
void expAvx2 (const float* in, float* out, int n) noexcept { expSse2 (in, out, n); }
void sinCosAvx2 (const float* in, float* sine, float* cosine, int n) noexcept { sinCosSse2 (in, sine, cosine, n); }
#endif
} // namespace detail

void atan2 (const float* y, const float* x, float* out, int n) noexcept
{
    if (SimdDispatch::useAvx2())
        detail::atan2Avx2 (y, x, out, n);
    else
        detail::atan2Sse2 (y, x, out, n);
}

void hypot (const float* a, const float* b, float* out, int n) noexcept
{
    if (SimdDispatch::useAvx2())
        detail::hypotAvx2 (a, b, out, n);
    else
        detail::hypotSse2 (a, b, out, n);
}

void log (const float* in, float* out, int n) noexcept
{
    if (SimdDispatch::useAvx2())
        detail::logAvx2 (in, out, n);
    else
        detail::logSse2 (in, out, n);
}

void exp (const float* in, float* out, int n) noexcept
{
    if (SimdDispatch::useAvx2())
        detail::expAvx2 (in, out, n);
    else
        detail::expSse2 (in, out, n);
}

void sinCos (const float* in, float* sine, float* cosine, int n) noexcept
{
    if (SimdDispatch::useAvx2())
        detail::sinCosAvx2 (in, sine, cosine, n);
    else
        detail::sinCosSse2 (in, sine, cosine, n);
}
} // namespace VectorMath
