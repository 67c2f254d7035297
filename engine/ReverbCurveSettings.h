#pragma once

/** What one atmosphere reverb curve sets on the reverb: damping and width (0..1) and the
    two shelf gains in dB. The curve never touches the room size, which follows the decay. */
struct ReverbCurveSettings
{
    float damping = 0.5f;
    float width = 0.7f;
    float lowShelfDb = 0.0f;
    float highShelfDb = 0.0f;
};

/** The row of a curve choice (0..13); any other index gives the default curve, row 0. */
ReverbCurveSettings reverbCurveSettings (int curveIndex);

/** Room size 0..1 from the decay knob (0.1..10 s mapped onto the whole range). */
float reverbRoomSizeFromDecay (float decaySeconds);
