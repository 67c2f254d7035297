#include "engine/PadVoice.h"
#include "engine/SoundboardVoiceMix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

PadSamples::Ptr PadVoice::setAudio (PadSamples::Ptr newAudio, float initialGain)
{
    const juce::ScopedLock sl (renderLock);
    playing.store (false);
    std::swap (audio, newAudio);
    position.store (0.0);
    lengthSamples.store (audio != nullptr ? (double) audio->samples.getNumSamples() : 0.0);
    fileRate.store (audio != nullptr ? audio->sampleRate : 0.0);
    loaded.store (audio != nullptr);
    lastGain = initialGain;
    triggerOrder = 0;
    return newAudio;
}

void PadVoice::rewindAndStart()
{
    const juce::ScopedLock sl (renderLock);
    if (audio == nullptr)
        return;
    position.store (0.0);
    playing.store (true);
}

void PadVoice::start()
{
    const juce::ScopedLock sl (renderLock);
    if (audio != nullptr)
        playing.store (true);
}

double PadVoice::getLengthSeconds() const
{
    const auto rate = fileRate.load();
    return rate > 0.0 ? lengthSamples.load() / rate : 0.0;
}

double PadVoice::getPositionSeconds() const
{
    const auto rate = fileRate.load();
    return rate > 0.0 ? position.load() / rate : 0.0;
}

bool PadVoice::hasReachedEnd() const
{
    const auto length = getLengthSeconds();
    if (length <= 0.0)
        return false;
    return getPositionSeconds() >= length - 0.01;
}

void PadVoice::Scratch::resize (int blockSize)
{
    index.assign ((size_t) blockSize, 0);
    fraction.assign ((size_t) blockSize, 0.0f);
    gains.assign ((size_t) blockSize, 0.0f);
}

namespace
{
/** How many read positions from p on can be written in closed form as p + k * stepTaken
    (stepTaken = fl(p + step) - p), giving exactly the values that adding step one sample at a
    time would give, with every position before the last one below limit.

    Within one binade [2^e, 2^(e+1)) every double is a multiple of its spacing u, so each
    rounded sum p + step moves by the same amount, step rounded to a multiple of u, unless
    step lies exactly halfway between two multiples (then the even neighbour wins and the
    amount alternates). While the sums stay inside the binade, k * stepTaken and p + k * stepTaken
    are multiples of u below 2^(e+1) and therefore exact. 0 when p is not positive, when the
    step rounds on a tie, or when the next sum already leaves the binade. */
int closedFormRun (double p, double step, double limit, int maxCount, double& stepTaken) noexcept
{
    if (! (p > 0.0) || maxCount <= 0)
        return 0;

    // 2^e read off p's exponent bits (for normal p; scaling it by powers of two is exact),
    // which spares two library calls per voice and block.
    double binadeEnd, spacing;
    if (p >= std::numeric_limits<double>::min())
    {
        std::uint64_t bits;
        std::memcpy (&bits, &p, sizeof (bits));
        bits &= 0x7ff0000000000000ull;
        double binadeStart;
        std::memcpy (&binadeStart, &bits, sizeof (binadeStart));
        binadeEnd = binadeStart * 2.0;
        spacing = binadeStart * 0x1p-52;
    }
    else
    {
        const int e = std::ilogb (p);
        binadeEnd = std::ldexp (1.0, e + 1);
        spacing = std::ldexp (1.0, e - 52);
    }
    stepTaken = (p + step) - p;
    if (std::abs (step - stepTaken) == 0.5 * spacing)
        return 0;

    // Usually the whole request fits: the test below decides it for any count, because a
    // last position at or past binadeEnd, exact or not, fails it (the rounding cannot take
    // it back below binadeEnd), and one that passes lies inside the binade and is exact.
    {
        const double last = p + (double) (maxCount - 1) * stepTaken;
        if (last < limit && last + step < binadeEnd)
            return maxCount;
    }

    // An estimate one short of the bound, so that every product below stays exact, then
    // trimmed with exact tests.
    const double room = std::min (binadeEnd - step, limit) - p;
    int count = maxCount;
    if (stepTaken > 0.0)
    {
        const double estimate = std::floor (room / stepTaken) - 1.0;
        if (! (estimate >= 1.0))
            return 0;
        count = (int) std::min ((double) maxCount, estimate);
    }

    while (count > 0)
    {
        // The position of the last sample of the run, and the sum that leads past it.
        const double last = p + (double) (count - 1) * stepTaken;
        if (last < limit && last + step < binadeEnd)
            break;
        --count;
    }
    return count;
}

} // namespace

void PadVoice::mixInto (float* const* dest, int numChannels, int numSamples, double hostRate, bool looping,
                        float gain, Scratch& scratch)
{
    const juce::ScopedLock sl (renderLock);
    if (! playing.load() || audio == nullptr || hostRate <= 0.0 || numSamples <= 0 || numChannels <= 0)
        return;

    numSamples = juce::jmin (numSamples, (int) scratch.index.size());
    numChannels = juce::jmin (numChannels, 2);
    const auto& source = audio->samples;
    const int length = source.getNumSamples();
    const int sourceChannels = source.getNumChannels();
    const double step = audio->sampleRate / hostRate;
    int* const index = scratch.index.data();
    float* const fraction = scratch.fraction.data();

    // Pass 1: the read position of every output sample. The position advances by step per
    // sample in double precision; long stretches are written in closed form (bit-identical
    // to adding step sample by sample), the rest one sample at a time.
    double p = position.load();
    bool ended = false;
    int rendered = numSamples;
    for (int i = 0; i < numSamples;)
    {
        if (p >= (double) length)
        {
            if (looping && length > 0)
            {
                p = std::fmod (p, (double) length);
            }
            else
            {
                ended = true;
                rendered = i;
                break;
            }
        }

        double stepTaken = 0.0;
        const int run = closedFormRun (p, step, (double) length, numSamples - i, stepTaken);
        if (run > 0)
        {
            SoundboardVoiceMix::writePositions (p, stepTaken, run, index + i, fraction + i);
            p += (double) run * stepTaken;
            i += run;
        }
        else
        {
            const int whole = (int) p;
            index[i] = whole;
            fraction[i] = (float) (p - (double) whole);
            p += step;
            ++i;
        }
    }

    // A file that ends exactly at the block's end stops now, not one silent block later,
    // so a queued trigger can follow it back to back.
    if (! looping && p >= (double) length)
        ended = true;

    if (ended)
    {
        position.store ((double) length);
        playing.store (false);
    }
    else
    {
        position.store (p);
    }

    // The gain of each sample: constant, or a ramp over the whole block from the previous
    // gain, accumulated sample by sample.
    const bool ramping = lastGain != gain;
    float* const gains = scratch.gains.data();
    if (ramping)
    {
        const float increment = (gain - lastGain) / (float) numSamples;
        float g = lastGain;
        for (int i = 0; i < rendered; ++i)
        {
            gains[i] = g;
            g += increment;
        }
    }
    lastGain = gain;

    // Pass 2: the cubic from the four taps around each position, weighted and added (near
    // the ends of the file the taps are silence, or wrapped when looping).
    SoundboardVoiceMix::Block block;
    block.dest = dest;
    block.numChannels = numChannels;
    for (int ch = 0; ch < numChannels; ++ch)
        block.in[ch] = source.getReadPointer (juce::jmin (ch, sourceChannels - 1));
    block.length = length;
    block.index = index;
    block.fraction = fraction;
    block.gains = ramping ? gains : nullptr;
    block.gain = gain;
    block.looping = looping;
    block.count = rendered;
    SoundboardVoiceMix::mix (block);
}
