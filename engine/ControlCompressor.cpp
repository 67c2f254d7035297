#include "engine/ControlCompressor.h"
#include "engine/SimdDispatch.h"
#include "engine/AudioMath.h"
#include "engine/DecibelGain.h"
#include "engine/FloatTanh.h"
#include "engine/LevelDecibels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct CurveRow
{
    float slowWeight, midWeight, fastScale;
    float slowAttackMs, slowReleaseMs, midAttackMs, midReleaseMs, fastAttackMs, fastReleaseMs;
    float intensity, kneeScale, thresholdScale, maxReductionDb, fastBlend;
};

// Polish, Snap, Blend Glue, Dual Drive, Front Line, Amber Punch, Silk.
constexpr CurveRow curveRows[ControlCompressor::numCurves] {
    { 0.55f, 0.35f, 0.10f, 45.0f, 350.0f, 15.0f, 120.0f, 3.0f, 80.0f, 0.85f, 1.3f, 1.0f, 10.0f, 0.25f },
    { 0.15f, 0.40f, 0.45f, 30.0f, 180.0f, 8.0f, 60.0f, 0.5f, 35.0f, 1.4f, 0.5f, 1.1f, 14.0f, 0.9f },
    { 0.60f, 0.30f, 0.10f, 40.0f, 400.0f, 18.0f, 150.0f, 3.0f, 90.0f, 0.6f, 1.6f, 0.9f, 8.0f, 0.2f },
    { 0.45f, 0.25f, 0.30f, 35.0f, 300.0f, 12.0f, 100.0f, 1.0f, 45.0f, 1.0f, 1.0f, 1.0f, 12.0f, 0.65f },
    { 0.10f, 0.45f, 0.45f, 25.0f, 160.0f, 6.0f, 50.0f, 0.4f, 30.0f, 1.5f, 0.6f, 1.15f, 16.0f, 0.85f },
    { 0.35f, 0.35f, 0.30f, 30.0f, 220.0f, 10.0f, 80.0f, 0.8f, 40.0f, 1.1f, 1.1f, 1.0f, 13.0f, 0.7f },
    { 0.45f, 0.40f, 0.15f, 50.0f, 450.0f, 20.0f, 160.0f, 2.0f, 100.0f, 0.75f, 1.5f, 0.95f, 9.0f, 0.3f },
};

struct ColourRow
{
    float drive, driveScale, bend, clipperMix, lift;
};

constexpr ColourRow colourRows[ControlCompressor::numCurves] {
    { 0.5f, 1.2f, 0.15f, 0.7f, 0.1f },
    { 0.9f, 1.8f, 0.05f, 0.25f, 0.25f },
    { 0.35f, 1.0f, 0.1f, 0.8f, 0.05f },
    { 0.55f, 1.3f, 0.12f, 0.5f, 0.12f },
    { 0.7f, 1.5f, 0.08f, 0.35f, 0.2f },
    { 1.0f, 1.6f, 0.35f, 0.6f, -0.15f },
    { 0.4f, 1.1f, 0.05f, 0.85f, 0.05f },
};

int clampCurve (int index) { return juce::jlimit (0, ControlCompressor::numCurves - 1, index); }

/** The colour stage's constants for one strength and curve. */
struct ColourShape
{
    float strength, bend, drive, tanhDrive, clipperMix, lift;
};

/** The colour stage (ControlCompressor::colourSample) on the samples of x eight at a time,
    with the same float operations in the same order per sample, and the tanh in vector
    form. Returns how many samples it did (a multiple of eight); the caller does the rest.
    Eight lanes let the AVX2 copy do each float division for eight samples at once. */
__attribute__ ((always_inline)) inline int colourEights (float* x, int n, const ColourShape& c) noexcept
{
    using namespace FloatTanh::detail;
    typedef Simd::Vec<std::int32_t, 8> Ints8;
    auto magnitude = [] (Floats8 v) {
        Ints8 bits;
        std::memcpy (&bits, &v, sizeof (bits));
        bits &= 0x7fffffff;
        std::memcpy (&v, &bits, sizeof (v));
        return v;
    };
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        Floats8 v;
        std::memcpy (&v, x + i, sizeof (v));
        const Floats8 e = v + c.bend * v * magnitude (v);
        const Floats8 g = tanh8 (e * c.drive) / c.tanhDrive;
        const Floats8 h = e / (1.0f + 0.5f * magnitude (e) * c.drive);
        const Floats8 s = g + (h - g) * c.clipperMix;
        const Floats8 out = v + c.strength * (s * c.lift - v);
        std::memcpy (x + i, &out, sizeof (out));
    }
    return i;
}

struct ColourEights
{
    template <int>
    static VORLAN_SIMD_INLINE int run (float* x, int n, const ColourShape& c) noexcept { return colourEights (x, n, c); }
};

typedef Simd::Vec<float, 4> FollowerLanes;
typedef Simd::Vec<std::int32_t, 4> FollowerBits;

inline FollowerLanes magnitudeOf (FollowerLanes v) noexcept
{
    FollowerBits bits;
    std::memcpy (&bits, &v, sizeof (bits));
    bits &= 0x7fffffff;
    std::memcpy (&v, &bits, sizeof (v));
    return v;
}

/** Whether none of the n values is infinite or NaN. */
bool allFinite (const float* x, int n) noexcept
{
    bool finite = true;
    for (int i = 0; i < n; ++i)
        finite &= x[i] - x[i] == 0.0f; // inf - inf and NaN give NaN
    return finite;
}

/** The three level followers of a stretch side by side in the lanes of one vector (slow,
    mid, fast, and a spare copy of the fast one): each lane does the operations of
    LevelFollower::process, so one vector step serves all three. */
struct FollowerBank
{
    FollowerLanes attack, release, envelopes;

    forcedinline void follow (float levelDb) noexcept
    {
        const FollowerLanes level = FollowerLanes {} + levelDb;
        const FollowerLanes c = level > envelopes ? attack : release;
        envelopes = level + (envelopes - level) * c;
    }
};

/** ControlCompressor::reductionFor in every lane, with the knee's branches as selects, so
    no branch depends on the signal. */
struct KneeLanes
{
    FollowerLanes threshold, knee, slope, halfKnee, twiceKnee;

    KneeLanes (float thresholdDb, float kneeDb, float kneeSlope) noexcept
        : threshold (FollowerLanes {} + thresholdDb), knee (FollowerLanes {} + kneeDb), slope (FollowerLanes {} + kneeSlope),
          halfKnee (FollowerLanes {} + kneeDb * 0.5f), twiceKnee (FollowerLanes {} + 2.0f * kneeDb)
    {
    }

    forcedinline FollowerLanes reductions (FollowerLanes envelopes) const noexcept
    {
        const FollowerLanes d = envelopes - threshold;
        const FollowerLanes k = d + halfKnee;
        const FollowerLanes inKnee = slope * k * k / twiceKnee;
        const FollowerLanes above = slope * d;
        const FollowerLanes twiceD = 2.0f * d;
        const FollowerLanes r = 2.0f * magnitudeOf (d) <= knee ? inKnee : above;
        return twiceD < -knee ? FollowerLanes {} : r;
    }
};

/** The curve's mix of the three followers' reductions into the one it asks for. */
struct ReductionBlend
{
    const CurveRow& row;
    float weightSum;

    explicit ReductionBlend (const CurveRow& curveRow) noexcept
        : row (curveRow), weightSum (std::max (curveRow.slowWeight + curveRow.midWeight, 0.0001f))
    {
    }

    forcedinline float target (float rSlow, float rMid, float rFast) const noexcept
    {
        // No reduction in either follower (the usual case under the threshold) needs no
        // division: a zero over the positive weight sum is that same zero.
        const float weighted = row.slowWeight * rSlow + row.midWeight * rMid;
        const float average = weighted == 0.0f ? weighted : weighted / weightSum;
        const float blended = average + std::max (rFast * row.fastScale - average, 0.0f) * row.fastBlend;
        return std::min (row.maxReductionDb, blended);
    }

    forcedinline float target (FollowerLanes reductions) const noexcept
    {
        return target (reductions[0], reductions[1], reductions[2]);
    }
};

/** The smoothed gain reduction and the gain factor held for it (that of factorDb). */
struct GainSmoother
{
    float attack, release;
    float reduction, factorDb, factor;

    forcedinline void moveTowards (float target) noexcept
    {
        const float c = target > reduction ? attack : release;
        reduction = target + (reduction - target) * c;
    }
};

/** With a ratio of 1 (the knob at 0) every follower asks for exactly no reduction while
    the envelopes stay finite (+0 from each branch of the knee for a finite envelope), so a
    reduction resting at 0 stays there with its factor. */
bool restsWithoutReduction (const FollowerBank& followers, const GainSmoother& gain, float kneeSlope,
                            const float* levelsDb, int n) noexcept
{
    return kneeSlope == 0.0f && gain.reduction == 0.0f && gain.factorDb == 0.0f
           && std::isfinite (followers.envelopes[0]) && std::isfinite (followers.envelopes[1])
           && std::isfinite (followers.envelopes[2]) && allFinite (levelsDb, n);
}

/** A stretch that restsWithoutReduction: only the followers move on; the held factor and
    the makeup gain apply to every sample. */
forcedinline void followOnly (FollowerBank& followers, GainSmoother& gain, float makeup, const float* levelsDb,
                              float* left, float* right, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        followers.follow (levelsDb[i]);
    if (n > 0)
        gain.reduction = 0.0f; // 0 + (r - 0) c for a resting r of either sign
    const float g = gain.factor * makeup;
    for (int i = 0; i < n; ++i)
    {
        left[i] *= g;
        right[i] *= g;
    }
}

/** The longest piece reducePiece takes. */
constexpr int piece = 64;

/** The followers and the smoothed reduction through count samples: dbs[i] gets minus
    sample i's reduction. Returns whether the reduction stayed at the held factor's. */
forcedinline bool reducePiece (FollowerBank& followers, const KneeLanes& knee, const ReductionBlend& blend,
                               GainSmoother& gain, const float* levelsDb, float* dbs, int count) noexcept
{
    bool resting = true;
    for (int i = 0; i < count; ++i)
    {
        followers.follow (levelsDb[i]);
        gain.moveTowards (blend.target (knee.reductions (followers.envelopes)));
        dbs[i] = -gain.reduction;
        resting &= gain.reduction == gain.factorDb;
    }
    return resting;
}

/** The gain factors of a piece's reductions in place, all together in vector registers
    (the same function as the per-sample path's, so the same bits). */
forcedinline void gainsFromReductions (float* dbs, int count, bool resting, float heldFactor) noexcept
{
    // The reduction often rests (at 0 dB below the threshold): the held factor stays.
    if (resting)
        std::fill (dbs, dbs + count, heldFactor);
    else
        DecibelGain::fromDbs (dbs, dbs, count);
}

forcedinline void applyGains (float* left, float* right, const float* factors, float makeup, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float g = factors[i] * makeup;
        left[i] *= g;
        right[i] *= g;
    }
}

float coefficientForMs (float ms, double sampleRate)
{
    return AudioMath::onePoleCoefficient (ms * 0.001f, (float) sampleRate);
}
} // namespace

//==============================================================================
ControlCompressor::Settings ControlCompressor::mapMacro (float macroAmount, int curveIndex)
{
    const auto& row = curveRows[clampCurve (curveIndex)];
    const float m = juce::jlimit (0.0f, 100.0f, macroAmount);

    // Two straight segments that meet at the knob's centre (-8 dB, 3:1, 12 dB knee, +3 dB).
    float thrBase, ratioBase, kneeBase, makeupBase;
    if (m <= 50.0f)
    {
        const float x = m / 50.0f;
        thrBase = -8.0f * x;
        ratioBase = 1.0f + 2.0f * x;
        kneeBase = 12.0f;
        makeupBase = 3.0f * x;
    }
    else
    {
        const float y = (m - 50.0f) / 50.0f;
        thrBase = -8.0f - 8.0f * y;
        ratioBase = 3.0f + 3.0f * y;
        kneeBase = 12.0f - 6.0f * y;
        makeupBase = 3.0f + 4.0f * y;
    }

    return { thrBase * row.thresholdScale,
             std::max (1.0f + (ratioBase - 1.0f) * row.intensity, 1.0f),
             std::max (kneeBase * row.kneeScale, 0.01f),
             std::pow (10.0f, makeupBase * row.intensity / 20.0f) };
}

float ControlCompressor::getMaximumReductionDb (int curveIndex)
{
    return curveRows[clampCurve (curveIndex)].maxReductionDb;
}

void ControlCompressor::LevelFollower::setTimes (float attackMs, float releaseMs, double rate)
{
    attackCoefficient = coefficientForMs (attackMs, rate);
    releaseCoefficient = coefficientForMs (releaseMs, rate);
}

//==============================================================================
void ControlCompressor::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    const int rampSteps = (int) std::floor (0.02 * sampleRate);
    macro.reset (rampSteps);
    colour.reset (rampSteps);
    macro.setCurrentAndTargetValue (0.0f);
    colour.setCurrentAndTargetValue (100.0f);
    gainAttackCoefficient = coefficientForMs (2.0f, sampleRate);
    gainReleaseCoefficient = coefficientForMs (12.0f, sampleRate);
    updateCurve();
    slowFollower.envelopeDb = midFollower.envelopeDb = fastFollower.envelopeDb = -100.0f;
    reductionDb = 0.0f;
    gainReductionDb = 0.0f;
    gainReductionFactor = 1.0f;
    updateSettings (juce::jlimit (0.0f, 100.0f, macro.getCurrentValue()));
}

void ControlCompressor::setCurve (int index)
{
    curve = clampCurve (index);
    updateCurve();
}

void ControlCompressor::updateCurve()
{
    const auto& row = curveRows[curve];
    slowFollower.setTimes (row.slowAttackMs, row.slowReleaseMs, sampleRate);
    midFollower.setTimes (row.midAttackMs, row.midReleaseMs, sampleRate);
    fastFollower.setTimes (row.fastAttackMs, row.fastReleaseMs, sampleRate);
}

void ControlCompressor::setMacro (float amount)
{
    const float target = juce::jlimit (0.0f, 100.0f, amount);
    if (! AudioMath::approximatelyEqual (target, macro.getTargetValue()))
        macro.setTargetValue (target);
}

void ControlCompressor::setColour (float amount)
{
    const float target = juce::jlimit (0.0f, 100.0f, amount);
    if (! AudioMath::approximatelyEqual (target, colour.getTargetValue()))
        colour.setTargetValue (target);
}

forcedinline float ControlCompressor::reductionFor (float envelopeDb) const
{
    const float d = envelopeDb - thresholdDb;
    if (2.0f * d < -kneeDb)
        return 0.0f;
    if (2.0f * std::abs (d) <= kneeDb)
    {
        const float k = d + kneeDb * 0.5f;
        return slope * k * k / (2.0f * kneeDb);
    }
    return slope * d;
}

void ControlCompressor::updateSettings (float m)
{
    const auto settings = mapMacro (m, curve);
    thresholdDb = settings.thresholdDb;
    ratio = settings.ratio;
    kneeDb = settings.kneeDb;
    makeupGain = settings.makeupGain;
    slope = 1.0f - 1.0f / ratio;
    settingsMacro = m;
    settingsCurve = curve;
}

void ControlCompressor::updateColour (float a)
{
    const auto& c = colourRows[curve];
    colourDrive = 1.0f + 2.5f * a * c.drive * c.driveScale;
    colourBend = 0.2f * a * c.bend;
    colourTanhDrive = std::tanh (colourDrive);
    colourLift = 1.0f + 0.05f * a * c.lift;
    colourStrength = a;
    colourCurve = curve;
}

int ControlCompressor::colourStretch (float* x, int n) const
{
    const ColourShape shape { colourStrength, colourBend, colourDrive, colourTanhDrive, colourRows[curve].clipperMix, colourLift };
    return Simd::run<ColourEights> (x, n, shape);
}

float ControlCompressor::colourSample (float x) const
{
    const auto& c = colourRows[curve];
    const float a = colourStrength;
    const float e = x + colourBend * x * std::abs (x);
    const float g = FloatTanh::tanh (e * colourDrive) / colourTanhDrive;
    const float h = e / (1.0f + 0.5f * std::abs (e) * colourDrive);
    const float s = g + (h - g) * c.clipperMix;
    return x + a * (s * colourLift - x);
}

void ControlCompressor::processSample (float& left, float& right)
{
    processSampleAtLevel (left, right, LevelDecibels::fromLevel (std::max (std::abs (left), std::abs (right))));
}

forcedinline void ControlCompressor::updateSettingsFor (float rawMacro)
{
    const float m = juce::jlimit (0.0f, 100.0f, rawMacro);
    if (! (m == settingsMacro && curve == settingsCurve))
        updateSettings (m);
}

forcedinline bool ControlCompressor::updateColourFor (float colourValue, float rawMacro)
{
    // The colour grows with the macro, so an untouched knob leaves the voice clean.
    // The strength only changes while a knob moves: it is worked out again only then.
    if (! (colourValue == strengthColour && rawMacro == strengthMacro))
    {
        const float n = juce::jlimit (0.0f, 1.0f, (colourValue / 100.0f) * juce::jlimit (0.0f, 1.0f, rawMacro / 100.0f));
        strength = n * std::sqrt (n);
        strengthColour = colourValue;
        strengthMacro = rawMacro;
    }
    const float a = strength;
    if (a <= 0.0001f)
        return false;
    if (! (a == colourStrength && curve == colourCurve))
        updateColour (a);
    return true;
}

bool ControlCompressor::settleOnTargets()
{
    // Knobs at rest: each sample's smoothed values are the targets, so the settings and
    // the colour strength hold for the whole stretch.
    const float rawMacro = macro.getTargetValue();
    updateSettingsFor (rawMacro);
    return updateColourFor (colour.getTargetValue(), rawMacro);
}

void ControlCompressor::processStretch (float* left, float* right, const float* levelsDb, int n)
{
    // A moving knob changes the settings from sample to sample: the general path follows it.
    if (macro.isSmoothing() || colour.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
            processSampleAtLevel (left[i], right[i], levelsDb[i]);
        return;
    }

    const bool coloured = settleOnTargets();

    // The state and the settings in locals, so they stay in registers through the loop
    // (the sample pointers could otherwise alias them); the expressions are those of
    // processSampleAtLevel.
    const float makeup = makeupGain;
    const KneeLanes knee (thresholdDb, kneeDb, slope);
    const ReductionBlend blend (curveRows[curve]);
    FollowerBank followers {
        { slowFollower.attackCoefficient, midFollower.attackCoefficient, fastFollower.attackCoefficient, fastFollower.attackCoefficient },
        { slowFollower.releaseCoefficient, midFollower.releaseCoefficient, fastFollower.releaseCoefficient, fastFollower.releaseCoefficient },
        { slowFollower.envelopeDb, midFollower.envelopeDb, fastFollower.envelopeDb, fastFollower.envelopeDb }
    };
    GainSmoother gain { gainAttackCoefficient, gainReleaseCoefficient, reductionDb, gainReductionDb, gainReductionFactor };

    if (restsWithoutReduction (followers, gain, slope, levelsDb, n))
    {
        followOnly (followers, gain, makeup, levelsDb, left, right, n);
    }
    else
    {
        // In pieces: the followers and the reduction run through a piece with their state in
        // registers, keeping each sample's reduction; the gain factors of the piece are then
        // worked out together in vector registers and applied.
        alignas (16) float factors[piece];
        for (int start = 0; start < n; start += piece)
        {
            const int count = std::min (piece, n - start);
            const bool resting = reducePiece (followers, knee, blend, gain, levelsDb + start, factors, count);
            gainsFromReductions (factors, count, resting, gain.factor);
            applyGains (left + start, right + start, factors, makeup, count);
            // The factor the per-sample path would hold now: that of the last reduction.
            gain.factor = factors[count - 1];
            gain.factorDb = gain.reduction;
        }
    }

    // The colour stage depends on nothing but the sample: it runs over the stretch afterwards,
    // in vector registers.
    if (coloured)
        for (float* x : { left, right })
            for (int i = colourStretch (x, n); i < n; ++i)
                x[i] = colourSample (x[i]);

    slowFollower.envelopeDb = followers.envelopes[0];
    midFollower.envelopeDb = followers.envelopes[1];
    fastFollower.envelopeDb = followers.envelopes[2];
    reductionDb = gain.reduction;
    gainReductionDb = gain.factorDb;
    gainReductionFactor = gain.factor;
}

void ControlCompressor::processSampleAtLevel (float& left, float& right, float levelDb)
{
    const float rawMacro = macro.getNextValue();
    updateSettingsFor (rawMacro);

    const float rSlow = reductionFor (slowFollower.process (levelDb));
    const float rMid = reductionFor (midFollower.process (levelDb));
    const float rFast = reductionFor (fastFollower.process (levelDb));

    const float target = ReductionBlend (curveRows[curve]).target (rSlow, rMid, rFast);

    const float c = target > reductionDb ? gainAttackCoefficient : gainReleaseCoefficient;
    reductionDb = target + (reductionDb - target) * c;

    // The reduction often rests (at 0 dB below the threshold): the factor is kept until it moves.
    if (! (reductionDb == gainReductionDb))
    {
        gainReductionFactor = DecibelGain::fromDb (-reductionDb);
        gainReductionDb = reductionDb;
    }
    const float gain = gainReductionFactor * makeupGain;
    left *= gain;
    right *= gain;

    if (updateColourFor (colour.getNextValue(), rawMacro))
    {
        left = colourSample (left);
        right = colourSample (right);
    }
}
