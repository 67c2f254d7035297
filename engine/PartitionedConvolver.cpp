/*
 * Filters audio by multiplying spectra of recent input with spectra of filter partitions.
 * process() cuts each call at block boundaries and hands every channel's piece to
 * processSegment(), which transforms the window and lets convolveSegment() add the newest product
 * to the sums sumHistory() made of the older ones. The block position, ring head and fade counter
 * are shared by the channels, so they advance only after the channels of a piece are done.
 * prepare() comes first, then allocateFilter() and computeFilter() for a filter, then setFilter();
 * until a filter is set, process() leaves the audio as it is.
 */
#include "engine/PartitionedConvolver.h"

#include "engine/SpectrumMultiplyAccumulate.h"

#include <algorithm>
#include <cassert>

namespace
{
// Smallest power of two not below n: 480 gives 512, 512 stays 512, and anything up to 1 gives 1. n
// must not exceed 2^30, or the shift overflows an int.
int nextPowerOfTwo (int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// Exact only for a power of two (1024 gives 10); other values round up.
int log2Of (int powerOfTwo)
{
    int order = 0;
    while ((1 << order) < powerOfTwo)
        ++order;
    return order;
}

void clear (std::vector<float>& v) { std::fill (v.begin(), v.end(), 0.0f); }
} // namespace

void PartitionedConvolver::prepare (int maximumBlockSize, int maximumTaps, int crossfadeSamples)
{
    maximumTaps = std::max (1, maximumTaps);
    // One partition per prepared block: a full block then costs one forward and one inverse
    // transform. Partitions longer than the filter would only waste transform size; 16 keeps
    // single-sample calls from paying for a partition count in the hundreds.
    partitionSize = std::clamp (nextPowerOfTwo (std::max (1, maximumBlockSize)), 16, std::max (16, nextPowerOfTwo (maximumTaps)));
    // Rounded up so the last, partly filled partition counts: blocks of 480 and 48000 taps give
    // partitions of 512 and 94 of them.
    numPartitions = (maximumTaps + partitionSize - 1) / partitionSize;
    // P + 1 bins rounded up to a multiple of 8: 513 becomes 520.
    binStride = ((partitionSize + 1 + 7) / 8) * 8;
    crossfadeLength = std::max (0, crossfadeSamples);

    const auto order = log2Of (2 * partitionSize);
    fft = std::make_unique<FastFourierTransform> (order);
    designFft = std::make_unique<FastFourierTransform> (order);

    const auto window = (size_t) (2 * partitionSize);
    const auto spectra = (size_t) (numPartitions * binStride);
    const auto bins = (size_t) binStride;
    for (auto& c : channels)
    {
        c.window.assign (window, 0.0f);
        c.spectraReal.assign (spectra, 0.0f);
        c.spectraImag.assign (spectra, 0.0f);
        c.historyReal.assign (bins, 0.0f);
        c.historyImag.assign (bins, 0.0f);
        c.fadingHistoryReal.assign (bins, 0.0f);
        c.fadingHistoryImag.assign (bins, 0.0f);
    }
    spectrumReal.assign (bins, 0.0f);
    spectrumImag.assign (bins, 0.0f);
    timeOutput.assign (window, 0.0f);
    fadingTimeOutput.assign (window, 0.0f);
    designWindow.assign (window, 0.0f);

    // Filters laid out for an earlier configuration may not match the new sizes, so both pointers
    // are dropped and setFilter() has to be called again.
    current = previous = nullptr;
    reset();
}

void PartitionedConvolver::allocateFilter (Filter& filter) const
{
    filter.real.assign ((size_t) (numPartitions * binStride), 0.0f);
    filter.imag.assign ((size_t) (numPartitions * binStride), 0.0f);
}

void PartitionedConvolver::computeFilter (const float* taps, int numTaps, Filter& filter)
{
    assert (filter.real.size() == (size_t) (numPartitions * binStride));
    // Taps beyond the prepared capacity are dropped.
    numTaps = std::min (numTaps, numPartitions * partitionSize);
    for (int p = 0; p < numPartitions; ++p)
    {
        // The partition's taps in the first half of the window, zeros after: overlap-save
        // keeps the second half of the circular product, where no tap wraps.
        std::fill (designWindow.begin(), designWindow.end(), 0.0f);
        const auto start = p * partitionSize;
        // With 600 taps and P = 512 the counts are 512, 88, then 0, so partitions past the last
        // tap become zero spectra.
        const auto count = std::max (0, std::min (partitionSize, numTaps - start));
        std::copy (taps + start, taps + start + count, designWindow.begin());

        auto* re = filter.real.data() + p * binStride;
        auto* im = filter.imag.data() + p * binStride;
        designFft->forwardReal (designWindow.data(), re, im);
        // The multiply runs over the whole stride, so the padding bins must hold zeros.
        std::fill (re + partitionSize + 1, re + binStride, 0.0f);
        std::fill (im + partitionSize + 1, im + binStride, 0.0f);
    }
}

void PartitionedConvolver::setFilter (Filter* active, Filter* idle) noexcept
{
    current = active;
    previous = idle;
    crossfadeRemaining = 0;
    // In mid-block the stored sums belong to the filter that played before; at position 0 the next
    // processSegment() makes them anyway.
    if (blockPosition != 0)
        for (auto& c : channels)
            sumHistory (c, *current, c.historyReal.data(), c.historyImag.data());
}

// Three filters rotate: next becomes current, current becomes previous, and the old previous goes
// back to the caller. During a fade previous is still being read, hence the assertion.
PartitionedConvolver::Filter* PartitionedConvolver::changeFilter (Filter* next) noexcept
{
    assert (! isCrossfading());
    auto* released = previous;
    previous = current;
    current = next;
    if (crossfadeLength == 0)
        return released;

    crossfadeRemaining = crossfadeLength;
    for (auto& c : channels)
    {
        // The outgoing filter's sum of older blocks stays valid for the rest of this block;
        // the incoming one needs its own now if the block has begun (else it is summed when
        // the block's first samples arrive).
        std::swap (c.historyReal, c.fadingHistoryReal);
        std::swap (c.historyImag, c.fadingHistoryImag);
        if (blockPosition != 0)
            sumHistory (c, *current, c.historyReal.data(), c.historyImag.data());
    }
    return released;
}

void PartitionedConvolver::reset() noexcept
{
    for (auto& c : channels)
    {
        clear (c.window);
        clear (c.spectraReal);
        clear (c.spectraImag);
        clear (c.historyReal);
        clear (c.historyImag);
        clear (c.fadingHistoryReal);
        clear (c.fadingHistoryImag);
    }
    blockPosition = 0;
    ringHead = 0;
    crossfadeRemaining = 0;
}

// Starts at partition 1 because partition 0 meets the block still filling, whose spectrum changes
// with every segment. With a single partition the sums stay zero.
void PartitionedConvolver::sumHistory (const Channel& channel, const Filter& filter, float* real, float* imag) const noexcept
{
    std::fill (real, real + binStride, 0.0f);
    std::fill (imag, imag + binStride, 0.0f);
    // Partition p meets the window of the block p blocks ago.
    for (int p = 1; p < numPartitions; ++p)
    {
        // Adding numPartitions keeps the index from going negative: with 4 partitions and the head
        // at 1, p = 3 gives slot 2.
        const auto slot = (ringHead - p + numPartitions) % numPartitions;
        SpectrumMultiplyAccumulate::run (channel.spectraReal.data() + slot * binStride,
                                         channel.spectraImag.data() + slot * binStride,
                                         filter.real.data() + p * binStride, filter.imag.data() + p * binStride,
                                         real, imag, binStride);
    }
}

void PartitionedConvolver::convolveSegment (Channel& channel, const Filter& filter, const float* historyReal,
                                            const float* historyImag, float* output) noexcept
{
    // The multiply accumulates into its output, so it works on a scratch copy; the history sums
    // are needed again by later segments of the same block.
    std::copy (historyReal, historyReal + binStride, spectrumReal.begin());
    std::copy (historyImag, historyImag + binStride, spectrumImag.begin());
    SpectrumMultiplyAccumulate::run (channel.spectraReal.data() + ringHead * binStride,
                                     channel.spectraImag.data() + ringHead * binStride,
                                     filter.real.data(), filter.imag.data(), spectrumReal.data(), spectrumImag.data(), binStride);
    fft->inverseReal (spectrumReal.data(), spectrumImag.data(), output);
}

// The segment must not cross the block's end: blockPosition + numSamples is at most P.
void PartitionedConvolver::processSegment (Channel& channel, float* data, int numSamples) noexcept
{
    const auto P = partitionSize;
    const bool fading = crossfadeRemaining > 0;

    if (blockPosition == 0)
    {
        sumHistory (channel, *current, channel.historyReal.data(), channel.historyImag.data());
        if (fading)
            sumHistory (channel, *previous, channel.fadingHistoryReal.data(), channel.fadingHistoryImag.data());
    }

    // Samples not yet received are still zero in the window. With P = 512 and position 100, 64 new
    // samples land at 612 to 675, and their output is read from the same places.
    std::copy (data, data + numSamples, channel.window.begin() + P + blockPosition);
    // Each segment overwrites the head slot with the spectrum of the window so far; the block's
    // last segment leaves the final one.
    fft->forwardReal (channel.window.data(), channel.spectraReal.data() + ringHead * binStride,
                      channel.spectraImag.data() + ringHead * binStride);

    convolveSegment (channel, *current, channel.historyReal.data(), channel.historyImag.data(), timeOutput.data());
    const float* wet = timeOutput.data() + P + blockPosition;

    if (! fading)
    {
        std::copy (wet, wet + numSamples, data);
        return;
    }

    convolveSegment (channel, *previous, channel.fadingHistoryReal.data(), channel.fadingHistoryImag.data(),
                     fadingTimeOutput.data());
    const float* old = fadingTimeOutput.data() + P + blockPosition;

    // The outgoing filter's weight falls by 1 / length a sample and reaches 0 on the fade's
    // last sample; the incoming one gets the rest.
    const auto step = 1.0f / (float) crossfadeLength;
    for (int i = 0; i < numSamples; ++i)
    {
        // Stops at 0 when the fade ends inside the segment. A fade of 4 samples gives the old
        // filter 3/4, 2/4, 1/4 and 0. The member itself is left alone here, so the second channel
        // fades identically.
        const auto remaining = std::max (0, crossfadeRemaining - 1 - i);
        const auto oldGain = (float) remaining * step;
        data[i] = old[i] * oldGain + wet[i] * (1.0f - oldGain);
    }
}

void PartitionedConvolver::process (float* const* data, int numChannels, int numSamples) noexcept
{
    if (current == nullptr)
        return;

    numChannels = std::min (numChannels, maxChannels);
    int done = 0;
    while (done < numSamples)
    {
        // Ends the piece at the block boundary: with P = 512 and position 500, a call of 100
        // samples runs as 12 and then 88.
        const auto count = std::min (numSamples - done, partitionSize - blockPosition);
        for (int ch = 0; ch < numChannels; ++ch)
            processSegment (channels[ch], data[ch] + done, count);

        crossfadeRemaining = std::max (0, crossfadeRemaining - count);
        blockPosition += count;
        done += count;

        if (blockPosition == partitionSize)
        {
            // The block is complete: it becomes the window's first half, and its window's
            // spectrum (now final) moves one step back in the ring.
            for (auto& c : channels)
            {
                std::copy (c.window.begin() + partitionSize, c.window.end(), c.window.begin());
                // Without this, the next block's partial transforms would include old samples in
                // places where no input has arrived yet.
                std::fill (c.window.begin() + partitionSize, c.window.end(), 0.0f);
            }
            // The slot now at the head holds the oldest block, which no partition needs any more,
            // so it can be overwritten.
            ringHead = (ringHead + 1) % numPartitions;
            blockPosition = 0;
        }
    }
}
