#pragma once

#include <cstring>
#include <utility>

/** How the engine writes vector code: one way, in one place.

    A hot loop is written once, with the compiler's generic vector types (Simd::Vec below:
    arithmetic, comparisons, ?: selects, __builtin_convertvector, __builtin_shufflevector),
    as a struct whose static run<Lanes>() is always inlined and works Lanes floats at a
    time. Simd::run instantiates that one body twice: four lanes in a plain function,
    compiled for the build's baseline (x86-64's SSE2, or NEON, or scalar code), and, on
    x86, eight lanes in a function with target ("avx2"), picked when the processor has it.
    (Each copy gets the width its registers hold: wider generic vectors than the target
    has are split well for arithmetic but not for float comparisons.) Every element takes
    the same float operations in the same order whatever the width, and AVX2 is enabled
    without FMA, so no multiply and add can be fused: the output never depends on the
    machine (tests run both copies and compare the bits). Everything a body calls that
    takes or gives vectors is marked VORLAN_SIMD_INLINE so it is compiled into each copy.

    Processor-specific code (target attributes, CPU detection, intrinsics) lives in this
    header only. Built with VORLAN_PORTABLE_SIMD the engine has none at all: only the
    generic four-lane copy, for any processor the compiler knows.

    The processor is asked once, when the library is loaded, so the audio thread only reads
    a bool. */

#if ! defined(VORLAN_PORTABLE_SIMD) && (defined(__x86_64__) || defined(__i386__))
 #define VORLAN_TARGET_AVX2 __attribute__ ((target ("avx2")))
 #define VORLAN_HAS_AVX2_PATH 1
#else
 #define VORLAN_TARGET_AVX2
 #define VORLAN_HAS_AVX2_PATH 0
#endif

#define VORLAN_SIMD_INLINE __attribute__ ((always_inline)) inline

#if VORLAN_HAS_AVX2_PATH
 #include <emmintrin.h>
#endif

namespace Simd
{
template <typename T, int N>
struct VecOf
{
    typedef T type __attribute__ ((vector_size (N * sizeof (T))));
};

/** N lanes of T, as the compiler's generic vector type. */
template <typename T, int N>
using Vec = typename VecOf<T, N>::type;

template <int N> using Floats = Vec<float, N>;
template <int N> using Ints = Vec<int, N>;
template <int N> using Doubles = Vec<double, N>;
template <int N> using Longs = Vec<long long, N>;

template <typename V>
constexpr int lanesOf() noexcept { return (int) (sizeof (V) / sizeof (V {}[0])); }

/** Lanes from memory with no alignment needed. */
template <typename V, typename T>
VORLAN_SIMD_INLINE V load (const T* p) noexcept
{
    V v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

template <typename V, typename T>
VORLAN_SIMD_INLINE void store (T* p, const V& v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

/** Every lane set to x. */
template <typename V, typename T>
VORLAN_SIMD_INLINE V splat (T x) noexcept
{
    V v;
    for (int i = 0; i < lanesOf<V>(); ++i)
        v[i] = x;
    return v;
}

/** Lanes that are each base plus their index (0, 1, 2...). */
template <typename V, typename T>
VORLAN_SIMD_INLINE V ramp (T base) noexcept
{
    V v;
    for (int i = 0; i < lanesOf<V>(); ++i)
        v[i] = base + (T) i;
    return v;
}

/** The same bits seen as another vector type of the same size. */
template <typename To, typename From>
VORLAN_SIMD_INLINE To bitsAs (const From& v) noexcept
{
    static_assert (sizeof (To) == sizeof (From));
    To t;
    std::memcpy (&t, &v, sizeof (t));
    return t;
}

/** |x| per lane (clears the sign bit, NaNs keep their payload). */
template <typename V>
VORLAN_SIMD_INLINE V abs (const V& x) noexcept
{
    typedef decltype (x < x) Bits;
    return bitsAs<V> (bitsAs<Bits> (x) & 0x7fffffff);
}

/** The lower or upper half of the lanes of a vector of four or eight. */
template <typename V>
VORLAN_SIMD_INLINE auto lowerHalf (const V& v) noexcept
{
    if constexpr (lanesOf<V>() == 4)
        return __builtin_shufflevector (v, v, 0, 1);
    else
        return __builtin_shufflevector (v, v, 0, 1, 2, 3);
}

template <typename V>
VORLAN_SIMD_INLINE auto upperHalf (const V& v) noexcept
{
    if constexpr (lanesOf<V>() == 4)
        return __builtin_shufflevector (v, v, 2, 3);
    else
        return __builtin_shufflevector (v, v, 4, 5, 6, 7);
}

/** The lower or upper half of a vector of floats widened to doubles, lane by lane. */
template <typename V>
VORLAN_SIMD_INLINE auto lowerToDoubles (const V& v) noexcept
{
    typedef Vec<double, lanesOf<V>() / 2> Doubles;
#if VORLAN_HAS_AVX2_PATH
    // The compiler widens two floats one by one; SSE2 does both at once, in any copy.
    if constexpr (lanesOf<V>() == 4)
        return (Doubles) _mm_cvtps_pd ((__m128) v);
#endif
    return __builtin_convertvector (lowerHalf (v), Doubles);
}

template <typename V>
VORLAN_SIMD_INLINE auto upperToDoubles (const V& v) noexcept
{
    typedef Vec<double, lanesOf<V>() / 2> Doubles;
#if VORLAN_HAS_AVX2_PATH
    if constexpr (lanesOf<V>() == 4)
        return (Doubles) _mm_cvtps_pd (_mm_movehl_ps ((__m128) v, (__m128) v));
#endif
    return __builtin_convertvector (upperHalf (v), Doubles);
}

/** Rows r[0 .. lanes - 1] become columns: afterwards r[c] holds element c of every former
    row. For vectors of four or eight lanes. */
template <typename V>
VORLAN_SIMD_INLINE void transpose (V* r) noexcept
{
    if constexpr (lanesOf<V>() == 4)
    {
        const V t0 = __builtin_shufflevector (r[0], r[1], 0, 4, 1, 5), t1 = __builtin_shufflevector (r[0], r[1], 2, 6, 3, 7);
        const V t2 = __builtin_shufflevector (r[2], r[3], 0, 4, 1, 5), t3 = __builtin_shufflevector (r[2], r[3], 2, 6, 3, 7);
        r[0] = __builtin_shufflevector (t0, t2, 0, 1, 4, 5);
        r[1] = __builtin_shufflevector (t0, t2, 2, 3, 6, 7);
        r[2] = __builtin_shufflevector (t1, t3, 0, 1, 4, 5);
        r[3] = __builtin_shufflevector (t1, t3, 2, 3, 6, 7);
    }
    else
    {
        static_assert (lanesOf<V>() == 8);
        // Pairs of rows interleaved, then pairs of pairs, within each half; then the halves.
        V t[8], u[8];
        for (int i = 0; i < 4; ++i)
        {
            t[2 * i] = __builtin_shufflevector (r[2 * i], r[2 * i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
            t[2 * i + 1] = __builtin_shufflevector (r[2 * i], r[2 * i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
        }
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
            {
                u[4 * i + 2 * j] = __builtin_shufflevector (t[4 * i + j], t[4 * i + j + 2], 0, 1, 8, 9, 4, 5, 12, 13);
                u[4 * i + 2 * j + 1] = __builtin_shufflevector (t[4 * i + j], t[4 * i + j + 2], 2, 3, 10, 11, 6, 7, 14, 15);
            }
        for (int i = 0; i < 4; ++i)
        {
            r[i] = __builtin_shufflevector (u[i], u[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
            r[i + 4] = __builtin_shufflevector (u[i], u[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        }
    }
}

#if VORLAN_HAS_AVX2_PATH && defined(__clang__)
/** Eight floats permuted in one instruction (vpermps), for the AVX2 copy. Not always
    inlined: clang inlines a function with a target only into one with the same target,
    which the AVX2 copy is once the generic functions between them are inlined into it. */
VORLAN_TARGET_AVX2 inline void permuteEightFloats (const Floats<8>& v, const Ints<8>& indices, Floats<8>& out) noexcept
{
    out = __builtin_ia32_permvarsf256 (v, indices);
}
#endif

/** v[indices[i]] in lane i; every index must lie in 0 .. lanes - 1. */
template <typename V, typename Indices>
VORLAN_SIMD_INLINE V permute (const V& v, const Indices& indices) noexcept
{
#if defined(__clang__)
    // clang has no generic permute of a vector by another.
 #if VORLAN_HAS_AVX2_PATH
    if constexpr (sizeof (V) == sizeof (Floats<8>) && lanesOf<V>() == 8 && sizeof (Indices) == sizeof (Ints<8>))
    {
        Floats<8> out;
        permuteEightFloats ((const Floats<8>&) v, (const Ints<8>&) indices, out);
        return (V) out;
    }
 #endif
    V result;
    for (int i = 0; i < lanesOf<V>(); ++i)
        result[i] = v[indices[i]];
    return result;
#else
    return __builtin_shuffle (v, indices);
#endif
}

/** The correctly rounded square root of every lane. */
template <typename V>
VORLAN_SIMD_INLINE V sqrt (const V& v) noexcept
{
    V r;
#if VORLAN_HAS_AVX2_PATH
    // Sixteen bytes at a time with SSE2, which every copy may use (a 256-bit instruction
    // could not be inlined through the generic functions between it and the AVX2 copy).
    if constexpr (sizeof (V) % 16 == 0)
    {
        for (int c = 0; c < (int) sizeof (V) / 16; ++c)
        {
            char* out = reinterpret_cast<char*> (&r) + 16 * c;
            const char* in = reinterpret_cast<const char*> (&v) + 16 * c;
            if constexpr (sizeof (v[0]) == 8)
            {
                __m128d x;
                std::memcpy (&x, in, 16);
                x = _mm_sqrt_pd (x);
                std::memcpy (out, &x, 16);
            }
            else
            {
                __m128 x;
                std::memcpy (&x, in, 16);
                x = _mm_sqrt_ps (x);
                std::memcpy (out, &x, 16);
            }
        }
        return r;
    }
#endif
    for (int i = 0; i < lanesOf<V>(); ++i)
        r[i] = __builtin_sqrt (v[i]);
    return r;
}

/** One bit per lane of a comparison result (lane 0 in bit 0). */
template <typename Mask>
VORLAN_SIMD_INLINE int bitmask (const Mask& m) noexcept
{
    constexpr int lanes = lanesOf<Mask>();
    [[maybe_unused]] constexpr int laneSize = (int) (sizeof (Mask) / lanes);
#if VORLAN_HAS_AVX2_PATH
    // SSE2 is part of every x86-64 processor: sixteen bytes at a time, any copy.
    if constexpr ((laneSize == 4 || laneSize == 8) && sizeof (Mask) % 16 == 0)
    {
        int bits = 0;
        constexpr int perChunk = 16 / laneSize;
        for (int c = 0; c < (int) sizeof (Mask) / 16; ++c)
        {
            __m128 chunk;
            std::memcpy (&chunk, reinterpret_cast<const char*> (&m) + 16 * c, 16);
            bits |= (laneSize == 4 ? _mm_movemask_ps (chunk) : _mm_movemask_pd (_mm_castps_pd (chunk))) << (perChunk * c);
        }
        return bits;
    }
#endif
    Mask weights;
    for (int i = 0; i < lanes; ++i)
        weights[i] = 1 << i;
    const Mask picked = m & weights;
    int bits = 0;
    for (int i = 0; i < lanes; ++i)
        bits |= (int) picked[i];
    return bits;
}

/** Whether any lane of a comparison result is true, or all are. */
template <typename Mask>
VORLAN_SIMD_INLINE bool any (const Mask& m) noexcept
{
    return bitmask (m) != 0;
}

template <typename Mask>
VORLAN_SIMD_INLINE bool all (const Mask& m) noexcept
{
    return bitmask (m) == (1 << lanesOf<Mask>()) - 1;
}

/** The two compiled copies of a body, and the floats per vector each works with. */
enum class Path
{
    baseline,
    avx2
};

constexpr int baselineLanes = 4;
constexpr int avx2Lanes = 8;

#if VORLAN_HAS_AVX2_PATH
inline bool detectAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}

inline const bool avx2Available = detectAvx2();
#else
inline const bool avx2Available = false;
#endif

/** Whether this build and processor can run a path. */
inline bool canRun (Path path) noexcept { return path == Path::baseline || avx2Available; }

/** The path hot loops take on this machine. */
inline Path fastest() noexcept { return avx2Available ? Path::avx2 : Path::baseline; }

template <typename Kernel, typename... Args>
decltype (auto) runBaseline (Args&&... args) noexcept
{
    return Kernel::template run<baselineLanes> (std::forward<Args> (args)...);
}

#if VORLAN_HAS_AVX2_PATH
template <typename Kernel, typename... Args>
__attribute__ ((noinline)) VORLAN_TARGET_AVX2 decltype (auto) runAvx2 (Args&&... args) noexcept
{
    return Kernel::template run<avx2Lanes> (std::forward<Args> (args)...);
}
#endif

/** Kernel::run<lanes> (args...) in the copy compiled for the path (the baseline copy where the
    path cannot run here). */
template <typename Kernel, typename... Args>
inline decltype (auto) run (Path path, Args&&... args) noexcept
{
#if VORLAN_HAS_AVX2_PATH
    if (path == Path::avx2 && avx2Available)
        return runAvx2<Kernel> (std::forward<Args> (args)...);
#endif
    (void) path;
    return runBaseline<Kernel> (std::forward<Args> (args)...);
}

/** Kernel::run<lanes> (args...) in the fastest copy this machine runs. */
template <typename Kernel, typename... Args>
inline decltype (auto) run (Args&&... args) noexcept
{
    return run<Kernel> (fastest(), std::forward<Args> (args)...);
}
} // namespace Simd
