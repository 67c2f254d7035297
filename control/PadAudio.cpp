#include "control/PadAudio.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

PadAudio::PadAudio (int numChannels, double rate, juce::int64 maxFrames)
    : PadSamples (rate), channels (juce::jlimit (1, 2, numChannels)),
      frameLimit (juce::jlimit ((juce::int64) 0, (juce::int64) std::numeric_limits<int>::max(), maxFrames))
{
}

PadAudio::~PadAudio()
{
    for (auto* d : data)
        std::free (d);
}

bool PadAudio::reserve (juce::int64 neededFrames)
{
    if (neededFrames <= capacity)
        return true;

    // The buffer is indexed by int (frameLimit stays within that).
    const auto maxFrames = frameLimit;
    if (neededFrames > maxFrames)
        return false;
    const auto grown = juce::jlimit (neededFrames, maxFrames, juce::jmax ((juce::int64) 65536, capacity + capacity / 2));

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* moved = static_cast<float*> (std::realloc (data[(size_t) ch], (size_t) grown * sizeof (float)));
        if (moved == nullptr)
            return false; // the channels grown so far keep their bigger blocks: harmless
        data[(size_t) ch] = moved;
    }
    capacity = grown;
    return true;
}

bool PadAudio::append (const float* const* source, int numFrames)
{
    if (numFrames <= 0)
        return true;
    if (! reserve (frames + numFrames))
        return false;

    // A float file can hold NaN, infinity or values near the float range, which the voices'
    // interpolation would turn into infinities in the host's output: NaN and infinity play as
    // silence, and the rest is held within +-maxSampleValue (60 dB over full scale).
    for (int ch = 0; ch < channels; ++ch)
    {
        float* dest = data[(size_t) ch] + frames;
        const float* src = source[ch];
        for (int i = 0; i < numFrames; ++i)
            dest[i] = std::isfinite (src[i]) ? juce::jlimit (-maxSampleValue, maxSampleValue, src[i]) : 0.0f;
    }
    frames += numFrames;
    return true;
}

void PadAudio::finish()
{
    if (frames > 0 && frames < capacity)
    {
        for (int ch = 0; ch < channels; ++ch)
            if (auto* trimmed = static_cast<float*> (std::realloc (data[(size_t) ch], (size_t) frames * sizeof (float))))
                data[(size_t) ch] = trimmed;
        capacity = frames;
    }
    if (frames > 0)
        samples.setDataToReferTo (data.data(), channels, (int) frames);
}
