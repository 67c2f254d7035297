#pragma once

#include "engine/SimdDispatch.h"

#include <vector>

/** A power-of-two FFT for the audio thread: iterative radix-2 on split real and imaginary
    arrays, with twiddles and the bit-reversal order computed once by the constructor, so
    that every pass is a plain loop over contiguous memory the compiler can vectorise.
    juce::dsp::FFT on Linux falls back to a generic recursive transform that costs several
    times as much per frame.

    Sign and scale follow juce::dsp::FFT: the forward transform is
    X[k] = sum x[n] e^(-2 pi i k n / N), unscaled; the inverse uses e^(+2 pi i k n / N) and
    divides by N, so an inverse after a forward gives back the input.

    The real transforms take a real signal of N samples to its N/2 + 1 non-negative
    frequency bins and back, through one complex transform of half the size (even samples
    as real parts, odd ones as imaginary parts, separated afterwards by the conjugate
    symmetry of a real signal's spectrum).

    Transforms after construction never allocate. Not thread-safe: an instance keeps a
    scratch buffer, so each user owns its own. */
class FastFourierTransform
{
public:
    /** A transform of 2^order points; order 1 to 24. */
    explicit FastFourierTransform (int order);
    // The tables below point into the instance's own arrays.
    FastFourierTransform (const FastFourierTransform&) = delete;
    FastFourierTransform& operator= (const FastFourierTransform&) = delete;

    int getSize() const noexcept { return size; }

    /** Complex transform of size points in place. */
    void forward (float* real, float* imag) const noexcept;
    /** Inverse complex transform of size points in place, divided by size. */
    void inverse (float* real, float* imag) const noexcept;

    /** Spectrum of size real samples: size / 2 + 1 bins into real and imag (the imaginary
        parts of the first and last bin are 0). input may not overlap the outputs. */
    void forwardReal (const float* input, float* real, float* imag) noexcept;

    /** Real signal of size samples from its size / 2 + 1 bins, divided by size. The
        imaginary parts of the first and last bin are ignored (a real signal has none).
        output may not overlap the inputs. */
    void inverseReal (const float* real, const float* imag, float* output) noexcept;

    /** The transforms run an AVX2 copy where the processor has it; both copies compute
        the same bits. false forces the baseline copy (for the tests that compare them). */
    void setWideCopyAllowed (bool allowed) noexcept;

    /** The precomputed tables as plain pointers, for the two copies of the transforms. */
    struct Tables
    {
        int size = 0, half = 0;
        const int* swaps = nullptr;
        int numSwaps = 0;
        const float* twiddleCos = nullptr;
        const float* twiddleSin = nullptr;
        const int* halfSwaps = nullptr;
        int numHalfSwaps = 0;
        const float* halfTwiddleCos = nullptr;
        const float* halfTwiddleSin = nullptr;
        const float* splitCos = nullptr;
        const float* splitSin = nullptr;
        float* scratchReal = nullptr;
        float* scratchImag = nullptr;
        const int* halfReversal = nullptr; // index i -> i bit-reversed, half-size transform
        float* separatedReal = nullptr;    // the inverse real transform's half-size input
        float* separatedImag = nullptr;
        const int* halfReversalDoubled = nullptr; // 2 * halfReversal[i]: the even sample's index
    };

private:

    int size;
    int half;

    // Complex transform of size points: bit-reversal swaps (pairs of indices) and twiddles
    // e^(-i pi j / h) for the pass combining halves of length h, stored from index h on.
    std::vector<int> swaps;
    std::vector<float> twiddleCos, twiddleSin;

    // The same for the half-size transform inside the real transforms, and the factors
    // e^(-2 pi i k / size) that separate its even and odd halves.
    std::vector<int> halfSwaps, halfReversal, halfReversalDoubled;
    std::vector<float> halfTwiddleCos, halfTwiddleSin;
    std::vector<float> splitCos, splitSin;
    std::vector<float> scratchReal, scratchImag, separatedReal, separatedImag;

    Tables tables;
    Simd::Path path = Simd::Path::baseline;
};
