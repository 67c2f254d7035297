/*
 * Builds the surroundings of a processor test, pushes signals through the processor and measures
 * what comes out. A test usually redirects the application-data folder first, then makes a
 * processor, feeds generated buffers to run or runCompensated, and passes the result to the
 * measuring functions. Those functions only read their buffers and keep no state between calls.
 * The folder override and the allowed lock ranges, by contrast, are shared by the whole process,
 * so the objects that set them undo their changes when destroyed.
 */
#include "support/TestSupport.h"
#include "support/AllocationGuard.h"
#include "platform/UserFolders.h"
#include "control/SafeFile.h"
#include "engine/ParameterIDs.h"

#include <juce_dsp/juce_dsp.h>
#include <cmath>
#include <optional>
#include <random>
#include <unistd.h>

namespace vt
{
TempAppData::TempAppData()
    // ctest runs tests as parallel processes: the name carries the process id and a random
    // part so that two tests never share a folder.
    : TempAppData (juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("vorlan-test-" + juce::String ((int) getpid()) + "-"
                                      + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
{
}

TempAppData::TempAppData (const juce::File& base)
    : baseDir (base)
{
    // The override in force has to be read before it is replaced, or the destructor would have
    // nothing to go back to. Nested objects must therefore end in reverse order of creation, each
    // handing back the base it found.
    hadPrevious = UserFolders::getApplicationDataBaseOverride (previousBase);
    baseDir.createDirectory();
    UserFolders::setApplicationDataBaseOverride (baseDir);
}

TempAppData::~TempAppData()
{
    if (hadPrevious)
        UserFolders::setApplicationDataBaseOverride (previousBase);
    else
        UserFolders::clearApplicationDataBaseOverride();
    baseDir.deleteRecursively();
    // Notices about files kept aside in this folder go with it: a later test's editor
    // would otherwise show them.
    SafeFile::takeNotices();
}

juce::File TempAppData::folder() const
{
    return baseDir.getChildFile ("Vorlan Audio").getChildFile ("VORLAN");
}

void TempAppData::write (const juce::String& name, const juce::String& text) const
{
    // The constructor creates only the base, so the two levels below it may still be missing.
    folder().createDirectory();
    file (name).replaceWithText (text);
}

void restoreOwnState (VorlanAudioProcessor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    p.setStateInformation (state.getData(), (int) state.getSize());
}

void restoreDefaults (VorlanAudioProcessor& p)
{
    juce::MemoryBlock state;
    // The element has the state tree's type as its tag and no attributes or children, so the
    // restored state mentions no parameter at all.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement (p.getValueTreeState().state.getType()), state);
    p.setStateInformation (state.getData(), (int) state.getSize());
}

std::unique_ptr<VorlanAudioProcessor> makeProcessor (Wrapper wrapper)
{
    // The AudioProcessor constructor picks up its wrapper type from this setting, so it must be
    // set before construction. It is put back to undefined afterwards so that processors made
    // later do not inherit it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper == Wrapper::standalone
                                                      ? juce::AudioProcessor::wrapperType_Standalone
                                                      : juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<VorlanAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // The stored pads decode in the background: tests start from a settled board.
    p->getSoundboardEngine().waitForPendingLoads();
    return p;
}

void setParam (VorlanAudioProcessor& p, const juce::String& id, float plainValue)
{
    auto* param = p.getValueTreeState().getParameter (id);
    jassert (param != nullptr);
    // The host-side call takes a normalised value, so the plain value is mapped through the
    // parameter's own range first. The id must exist.
    param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
}

float getParam (VorlanAudioProcessor& p, const juce::String& id)
{
    // The raw value is in plain units, the same scale setParam takes.
    return p.getValueTreeState().getRawParameterValue (id)->load();
}

void makeChainNeutral (VorlanAudioProcessor& p)
{
    using namespace ParameterIDs;
    for (auto* id : { &pitcherActive, &controlActive, &characterActive, &powerActive, &motionActive })
        setParam (p, *id, 0.0f);
}

juce::AudioBuffer<float> sine (double frequency, float amplitude, double sampleRate, int numSamples, int channels)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto v = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
        for (int ch = 0; ch < channels; ++ch)
            b.setSample (ch, i, v);
    }
    return b;
}

juce::AudioBuffer<float> impulse (int position, int numSamples, float amplitude, int channels)
{
    auto b = silence (numSamples, channels);
    for (int ch = 0; ch < channels; ++ch)
        b.setSample (ch, position, amplitude);
    return b;
}

juce::AudioBuffer<float> noise (float amplitude, int numSamples, int channels, int seed)
{
    // A fixed seed gives the same signal on every run. Channels are drawn one after another from
    // one generator, so they differ from each other, and asking for more channels leaves the first
    // ones unchanged.
    std::mt19937 rng ((unsigned) seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    juce::AudioBuffer<float> b (channels, numSamples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, dist (rng));
    return b;
}

juce::AudioBuffer<float> silence (int numSamples, int channels)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    // A new AudioBuffer does not clear its samples.
    b.clear();
    return b;
}

juce::AudioBuffer<float> run (juce::AudioProcessor& p, const juce::AudioBuffer<float>& input, int blockSize, bool guardAllocations)
{
    juce::AudioBuffer<float> out (input);
    // At least two channels, whatever the input has: mono input is copied to both sides below, and
    // only the first is copied back to the output.
    juce::AudioBuffer<float> block (juce::jmax (2, input.getNumChannels()), blockSize);
    juce::MidiBuffer midi;
    // Room reserved in advance, so that a few events added during processBlock need no allocation
    // under the guard.
    midi.ensureSize (256);

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, input.getNumSamples() - start);
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488. The
        // final argument keeps the existing memory when shrinking.
        block.setSize (block.getNumChannels(), n, false, false, true);
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            block.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), start, n);

        {
            // The guard covers processBlock alone. It ends with this scope, before the copying
            // below, so the helper's own work is not counted.
            std::optional<AllocationGuard::Scoped> guard;
            if (guardAllocations)
                guard.emplace();
            p.processBlock (block, midi);
        }

        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            out.copyFrom (ch, start, block, ch, 0, n);
    }
    return out;
}

juce::AudioBuffer<float> runCompensated (VorlanAudioProcessor& p, const juce::AudioBuffer<float>& input, int blockSize,
                                         bool guardAllocations)
{
    const int latency = p.getLatencySamples();
    const int n = input.getNumSamples();
    // With 1000 samples and a latency of 256, 1256 samples are run. Output sample 256 answers
    // input sample 0, so samples 256 to 1255 are returned.
    juce::AudioBuffer<float> padded (input.getNumChannels(), n + latency);
    padded.clear();
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        padded.copyFrom (ch, 0, input, ch, 0, n);
    const auto out = run (p, padded, blockSize, guardAllocations);
    juce::AudioBuffer<float> aligned (input.getNumChannels(), n);
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        aligned.copyFrom (ch, 0, out, ch, latency, n);
    return aligned;
}

float peak (const juce::AudioBuffer<float>& b, int start, int end)
{
    if (end < 0)
        end = b.getNumSamples();
    float m = 0.0f;
    // A NaN never replaces the maximum, because comparisons with it are false; use allFinite to
    // detect one. An empty range gives 0.
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = start; i < end; ++i)
            m = std::max (m, std::abs (b.getSample (ch, i)));
    return m;
}

float rms (const juce::AudioBuffer<float>& b, int channel, int start, int end)
{
    if (end < 0)
        end = b.getNumSamples();
    // Summed in double so that long buffers do not lose small squares to rounding. An empty range
    // returns 0 instead of dividing by zero.
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) b.getSample (channel, i) * b.getSample (channel, i);
    return end > start ? (float) std::sqrt (sum / (end - start)) : 0.0f;
}

int peakIndex (const juce::AudioBuffer<float>& b, int channel)
{
    // The strict comparison keeps the earliest of equal peaks. An empty buffer also gives 0.
    int best = 0;
    for (int i = 1; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (channel, i)) > std::abs (b.getSample (channel, best)))
            best = i;
    return best;
}

double measureDelay (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int channel, int maxLag)
{
    const int n = juce::jmin (in.getNumSamples(), out.getNumSamples());
    std::vector<double> c ((size_t) maxLag + 1, 0.0);
    // Only lags from 0 to maxLag are tried, so an output that runs ahead of the input is not
    // found. The largest signed sum wins, which means an inverted copy does not register as a
    // match.
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double s = 0.0;
        for (int i = 0; i + lag < n; ++i)
            s += (double) in.getSample (channel, i) * out.getSample (channel, i + lag);
        c[(size_t) lag] = s;
    }
    int best = 0;
    for (int lag = 1; lag <= maxLag; ++lag)
        if (c[(size_t) lag] > c[(size_t) best])
            best = lag;
    // At either end of the search a neighbour is missing, so no parabola can be fitted and the
    // whole lag is returned.
    if (best <= 0 || best >= maxLag)
        return best;
    const double a = c[(size_t) best - 1], b0 = c[(size_t) best], d = c[(size_t) best + 1];
    const double denom = a - 2.0 * b0 + d;
    // Vertex of the parabola through three sums. For 2, 4, 3 around lag 10, denom is -3 and the
    // shift is 0.5 * (2 - 3) / -3, about 0.17, giving 10.17.
    return denom == 0.0 ? best : best + 0.5 * (a - d) / denom;
}

double dominantFrequency (const juce::AudioBuffer<float>& b, int channel, double sampleRate, int start)
{
    constexpr int order = 15;
    constexpr int size = 1 << order;
    juce::dsp::FFT fft (order);
    // The transform needs twice its size as working space. Samples beyond the available ones stay
    // zero, so a short signal is zero-padded.
    std::vector<float> data (2 * size, 0.0f);
    const int available = juce::jmin (size, b.getNumSamples() - start);
    for (int i = 0; i < available; ++i)
    {
        const auto w = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) (available - 1));
        data[(size_t) i] = b.getSample (channel, start + i) * w;
    }
    fft.performFrequencyOnlyForwardTransform (data.data());
    int best = 1;
    // Bin 0 is left out so that a constant offset cannot win, and the limits leave a neighbour on
    // both sides for the interpolation.
    for (int k = 2; k < size / 2 - 1; ++k)
        if (data[(size_t) k] > data[(size_t) best])
            best = k;
    // The tiny addend keeps the logarithm finite for empty bins. For pure silence all three values
    // are equal, denom is 0 and the result is the frequency of bin 1, not 0.
    const double a = std::log (data[(size_t) best - 1] + 1e-20), m = std::log (data[(size_t) best] + 1e-20),
                 c = std::log (data[(size_t) best + 1] + 1e-20);
    const double denom = a - 2.0 * m + c;
    const double offset = denom == 0.0 ? 0.0 : 0.5 * (a - c) / denom;
    // At 48 kHz a bin is 48000 / 32768, about 1.46 Hz wide, so position 300.25 means about 439.8
    // Hz.
    return (best + offset) * sampleRate / size;
}

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

bool anySubnormal (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (std::fpclassify (b.getSample (ch, i)) == FP_SUBNORMAL)
                return true;
    return false;
}
DesignedLocks::DesignedLocks (VorlanAudioProcessor& p)
{
    // Ranges are plain addresses covering each object's own bytes, so the processor must stay
    // alive while they are in force, and a lock held in separately allocated memory is not
    // covered.
    AllocationGuard::allowLocksWithin (p.getMidiLearnEngine());
    for (int i = 0; i < SoundboardEngine::numPads; ++i)
        if (auto* pad = p.getSoundboardEngine().inspectPad (i))
            AllocationGuard::allowLocksWithin (*pad);
}

// Empties the whole table, including ranges registered by anyone else, so two of these should not
// overlap in time.
DesignedLocks::~DesignedLocks() { AllocationGuard::clearAllowedLocks(); }

} // namespace vt
