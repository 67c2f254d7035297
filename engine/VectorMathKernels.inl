// The vector kernels of VectorMath.cpp, included there inside the class template
// Kernels<L>, which gives them their types: D, doubles (width = L / 2 per vector, two in
// the baseline copy, four in the AVX2 one), I and U, integers of the same width for bit
// work, and F, the floats they come from. Written once; see SimdDispatch.h.

#define VM_FUNCTION static VORLAN_SIMD_INLINE

VM_FUNCTION D load (const float* p) noexcept
{
    F f;
    std::memcpy (&f, p, sizeof (f));
    return __builtin_convertvector (f, D);
}

VM_FUNCTION void store (float* p, D v) noexcept
{
    const F f = __builtin_convertvector (v, F);
    std::memcpy (p, &f, sizeof (f));
}

VM_FUNCTION D splat (double v) noexcept { return D {} + v; }

VM_FUNCTION D squareRoot (const D& v) noexcept { return Simd::sqrt (v); }

VM_FUNCTION D absolute (D v) noexcept { return (D) ((I) v & ~signBit); }

/** atan of t in 0..1: below tan (pi / 8) the odd series directly, above it
    atan (t) = pi / 4 + atan ((t - 1) / (t + 1)), whose argument is again below tan (pi / 8). */
VM_FUNCTION D atanUnit (D t) noexcept
{
    const auto upper = t > 0.41421356237309504880;
    const D u = upper ? (t - 1.0) / (t + 1.0) : t;
    const D u2 = u * u;
    // Terms to u^27 / 27: the first omitted one is below 0.1716^14 / 29 < 1e-12 relative.
    D p = splat (-1.0 / 27.0);
    p = p * u2 + 1.0 / 25.0;
    p = p * u2 - 1.0 / 23.0;
    p = p * u2 + 1.0 / 21.0;
    p = p * u2 - 1.0 / 19.0;
    p = p * u2 + 1.0 / 17.0;
    p = p * u2 - 1.0 / 15.0;
    p = p * u2 + 1.0 / 13.0;
    p = p * u2 - 1.0 / 11.0;
    p = p * u2 + 1.0 / 9.0;
    p = p * u2 - 1.0 / 7.0;
    p = p * u2 + 1.0 / 5.0;
    p = p * u2 - 1.0 / 3.0;
    const D a = u + u * (u2 * p);
    return upper ? (piD / 4.0) + a : a;
}

VM_FUNCTION D atan2Kernel (D y, D x) noexcept
{
    const D ax = absolute (x), ay = absolute (y);
    const auto steep = ay > ax;
    const D num = steep ? ax : ay;
    const D den = steep ? ay : ax;
    D t = num / den;
    t = ((den == 0.0) & (num == 0.0)) ? D {} : t;                  // atan2 (+-0, +-0)
    t = ((ax == infinity) & (ay == infinity)) ? splat (1.0) : t;   // both infinite: the diagonal
    D a = atanUnit (t);
    a = steep ? (piD / 2.0) - a : a;
    // x's sign bit decides (so that -0 counts as the negative side): 1 with x's sign, compared.
    const D signOfX = (D) (((I) x & signBit) | (I) splat (1.0));
    a = signOfX < 0.0 ? piD - a : a;
    return (D) (((I) a & ~signBit) | ((I) y & signBit));
}

VM_FUNCTION D hypotKernel (D a, D b) noexcept
{
    // Squares of floats are exact in double and cannot overflow; one rounding for the
    // sum, one for the root, one to float.
    const D r = squareRoot (a * a + b * b);
    return ((absolute (a) == infinity) | (absolute (b) == infinity)) ? splat (infinity) : r;
}

VM_FUNCTION D logKernel (D x) noexcept
{
    // x = 2^e m with m in [sqrt(1/2), sqrt(2)); every float, subnormals included, is a
    // normal double, so the exponent field gives e directly.
    const I bits = (I) x;
    I e = (I) (((U) bits >> 52) & 0x7FF) - 1023;
    D m = (D) ((bits & mantissaBits) | exponentOfOne);
    const auto high = m > 1.41421356237309504880;
    m = high ? m * 0.5 : m;
    e -= (I) high; // a true comparison is -1
    const D exponent = (D) (e + roundingShifterBits) - roundingShifter;

    // ln m = 2 atanh (s), s = (m - 1) / (m + 1), |s| <= 0.1716: terms to s^17 / 17 leave
    // less than 0.0295^9 / 19 < 1e-14 relative.
    const D s = (m - 1.0) / (m + 1.0);
    const D s2 = s * s;
    D p = splat (2.0 / 17.0);
    p = p * s2 + 2.0 / 15.0;
    p = p * s2 + 2.0 / 13.0;
    p = p * s2 + 2.0 / 11.0;
    p = p * s2 + 2.0 / 9.0;
    p = p * s2 + 2.0 / 7.0;
    p = p * s2 + 2.0 / 5.0;
    p = p * s2 + 2.0 / 3.0;
    D r = exponent * ln2 + (2.0 * s + s * (s2 * p));

    r = x == infinity ? splat (infinity) : r;
    r = x == 0.0 ? splat (-infinity) : r;
    return x >= 0.0 ? r : splat (quietNaN); // negative numbers and NaN
}

VM_FUNCTION D expKernel (D x) noexcept
{
    // Beyond these the float result is inf or 0 anyway; the clamp keeps 2^k a normal
    // double. NaN passes the comparisons unchanged.
    x = x > 100.0 ? splat (100.0) : x;
    x = x < -110.0 ? splat (-110.0) : x;
    // x = k ln2 + r, |r| <= ln2 / 2.
    const D shifted = x * (1.0 / ln2) + roundingShifter;
    const D k = shifted - roundingShifter;
    const I kInt = (I) shifted - roundingShifterBits;
    const D r = (x - k * ln2Head) - k * ln2Tail;
    // Taylor series to r^12 / 12!: the first omitted term is below 0.347^13 / 13! < 2e-16.
    D p = splat (1.0 / 479001600.0);
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    const D scale = (D) ((kInt + 1023) << 52);
    return p * scale;
}

VM_FUNCTION void sinCosKernel (D x, D& sine, D& cosine) noexcept
{
    // x = k pi/2 + r, |r| <= pi/4 (|k| < 2^17 for the |x| <= 1e5 handled here).
    const D shifted = x * (2.0 / piD) + roundingShifter;
    const D k = shifted - roundingShifter;
    const I quadrant = ((I) shifted - roundingShifterBits) & 3;
    const D r = ((x - k * halfPi1) - k * halfPi2) - k * halfPi3;
    const D r2 = r * r;

    // Taylor series: sine to r^13 / 13!, cosine to r^14 / 14!; the first omitted terms are
    // below 0.786^14 / 15! and 0.786^16 / 16!, about 1e-14 relative.
    D s = splat (1.0 / 6227020800.0);
    s = s * r2 - 1.0 / 39916800.0;
    s = s * r2 + 1.0 / 362880.0;
    s = s * r2 - 1.0 / 5040.0;
    s = s * r2 + 1.0 / 120.0;
    s = s * r2 - 1.0 / 6.0;
    s = r * (1.0 + r2 * s); // a product, so that sin (-0) keeps its sign
    D c = splat (1.0 / 87178291200.0);
    c = c * r2 - 1.0 / 479001600.0;
    c = c * r2 + 1.0 / 3628800.0;
    c = c * r2 - 1.0 / 40320.0;
    c = c * r2 + 1.0 / 720.0;
    c = c * r2 - 1.0 / 24.0;
    c = c * r2 + 0.5;
    c = 1.0 - r2 * c;

    // sin (r + k pi/2), cos (r + k pi/2) by quadrant: (s, c), (c, -s), (-s, -c), (-c, s),
    // with bit masks: all ones where the quadrant is odd, and sign bits to flip.
    const I odd = -(quadrant & 1);
    const I s1 = ((I) c & odd) | ((I) s & ~odd);
    const I c1 = ((I) s & odd) | ((I) c & ~odd);
    sine = (D) (s1 ^ (I) ((U) (quadrant & 2) << 62));
    cosine = (D) (c1 ^ (I) ((U) ((quadrant + 1) & 2) << 62));
}

/** A loop: whole vectors, then the remainder padded with zeros through the same vector
    code, so every element gets the same operations wherever it lies. */
template <D (*kernel) (D)>
VM_FUNCTION void unaryLoop (const float* in, float* out, int n) noexcept
{
    int i = 0;
    for (; i + width <= n; i += width)
        store (out + i, kernel (load (in + i)));
    if (i < n)
    {
        float a[width] = {}, r[width];
        std::memcpy (a, in + i, sizeof (float) * (size_t) (n - i));
        store (r, kernel (load (a)));
        std::memcpy (out + i, r, sizeof (float) * (size_t) (n - i));
    }
}

template <D (*kernel) (D, D)>
VM_FUNCTION void binaryLoop (const float* in1, const float* in2, float* out, int n) noexcept
{
    int i = 0;
    for (; i + width <= n; i += width)
        store (out + i, kernel (load (in1 + i), load (in2 + i)));
    if (i < n)
    {
        float a[width] = {}, b[width] = {}, r[width];
        std::memcpy (a, in1 + i, sizeof (float) * (size_t) (n - i));
        std::memcpy (b, in2 + i, sizeof (float) * (size_t) (n - i));
        store (r, kernel (load (a), load (b)));
        std::memcpy (out + i, r, sizeof (float) * (size_t) (n - i));
    }
}

VM_FUNCTION void sinCosLoop (const float* in, float* sine, float* cosine, int n) noexcept
{
    int i = 0;
    for (; i + width <= n; i += width)
    {
        D s, c;
        sinCosKernel (load (in + i), s, c);
        store (sine + i, s);
        store (cosine + i, c);
    }
    if (i < n)
    {
        float a[width] = {}, rs[width], rc[width];
        std::memcpy (a, in + i, sizeof (float) * (size_t) (n - i));
        D s, c;
        sinCosKernel (load (a), s, c);
        store (rs, s);
        store (rc, c);
        std::memcpy (sine + i, rs, sizeof (float) * (size_t) (n - i));
        std::memcpy (cosine + i, rc, sizeof (float) * (size_t) (n - i));
    }
}

#undef VM_FUNCTION
