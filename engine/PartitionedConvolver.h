#pragma once

#include "engine/FastFourierTransform.h"

#include <memory>
#include <vector>

/** Convolves two channels with one FIR filter with no added latency: every sample leaves
    the moment it arrives, filtered by the whole filter, for calls of any length.

    The filter is cut into partitions of P taps (P a power of two, from the prepared block
    size). Each channel keeps a window of its last 2P input samples, the previous block of P
    and the block now filling, and the spectra of the windows of its last partitions-many
    blocks (uniformly partitioned overlap-save). A call transforms the window as far as it is
    filled, multiplies it by the first partition's spectrum, adds the older blocks' products
    with the later partitions (summed once per block, when its first samples arrive), and
    takes the new samples from the second half of the inverse transform: the first half holds
    the circular wrap, the second half is exact linear convolution up to the last sample that
    has arrived, because the filter is causal. No time-domain tail is carried, so the output
    depends only on the input history and the filter; a new filter applies to the whole
    history at once.

    A filter change crossfades linearly from the old filter's output to the new one's over a
    fixed time, both fed the same input history.

    Threads: computeFilter() and allocateFilter() run on a non-audio thread (they use their
    own transform); process(), changeFilter() and reset() on the audio thread; prepare() when
    neither runs. After prepare() nothing allocates. */
class PartitionedConvolver
{
public:
    static constexpr int maxChannels = 2;

    /** A filter's partitions as spectra: P + 1 bins each, padded with zero bins to a multiple
        of 8 (binStride), one partition after another. */
    struct Filter
    {
        std::vector<float> real, imag;
    };

    /** Sizes everything for calls of up to maximumBlockSize samples (longer calls also work,
        in pieces), filters of up to maximumTaps taps, and crossfades of crossfadeSamples
        (0: filters change at once). Allocates; clears the history. */
    void prepare (int maximumBlockSize, int maximumTaps, int crossfadeSamples);

    int getPartitionSize() const noexcept { return partitionSize; }
    int getNumPartitions() const noexcept { return numPartitions; }

    /** Non-audio thread: gives a filter the storage this configuration needs (zero spectra). */
    void allocateFilter (Filter& filter) const;

    /** Non-audio thread, never two at once: the spectra of numTaps taps (at most the prepared
        maximum) into a filter sized by allocateFilter. */
    void computeFilter (const float* taps, int numTaps, Filter& filter);

    /** Plays active from now on, with no crossfade; idle is kept as the storage the next
        change hands back. Neither may be null. Not while process() runs. */
    void setFilter (Filter* active, Filter* idle) noexcept;

    bool isCrossfading() const noexcept { return crossfadeRemaining > 0; }

    /** Audio thread, not while crossfading: starts the crossfade to next and hands back the
        filter that played before the current one (no longer read; free for the caller). */
    Filter* changeFilter (Filter* next) noexcept;

    /** Audio thread: filters up to two channels in place. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    /** Clears the history and ends a crossfade (the newer filter keeps playing). */
    void reset() noexcept;

private:
    struct Channel
    {
        std::vector<float> window;                       // 2P samples: previous block, block filling
        std::vector<float> spectraReal, spectraImag;     // numPartitions windows' spectra, a ring
        std::vector<float> historyReal, historyImag;     // older blocks times partitions 1.., current filter
        std::vector<float> fadingHistoryReal, fadingHistoryImag; // the same for the filter fading out
    };

    void sumHistory (const Channel& channel, const Filter& filter, float* real, float* imag) const noexcept;
    void convolveSegment (Channel& channel, const Filter& filter, const float* historyReal,
                          const float* historyImag, float* output) noexcept;
    void processSegment (Channel& channel, float* data, int numSamples) noexcept;

    int partitionSize = 0, numPartitions = 0, binStride = 0, crossfadeLength = 0;
    int blockPosition = 0, ringHead = 0, crossfadeRemaining = 0;

    Filter* current = nullptr;
    Filter* previous = nullptr;

    Channel channels[maxChannels];
    std::unique_ptr<FastFourierTransform> fft, designFft;
    std::vector<float> spectrumReal, spectrumImag, timeOutput, fadingTimeOutput, designWindow;
};
