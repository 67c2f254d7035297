/*
 * Keeps the times of recent taps and turns their mean spacing into beats per minute.
 */
#include "editor/TapTempo.h"

#include <juce_core/juce_core.h>

TapTempo::TapTempo() : TapTempo (Clock()) {}

TapTempo::TapTempo (Clock c)
{
    setClock (std::move (c));
    taps.reserve (maxTaps + 1);
}

void TapTempo::setClock (Clock c)
{
    clock = c ? std::move (c) : Clock ([] { return juce::Time::getMillisecondCounterHiRes(); });
}

double TapTempo::tap()
{
    const auto now = clock();
    if (! taps.empty() && now - taps.back() > restartGapMs)
        taps.clear();
    taps.push_back (now);
    if (taps.size() > maxTaps)
        taps.erase (taps.begin());
    if (taps.size() < 2)
        return -1.0;
    // The inner taps cancel out: taps at 0, 500 and 1000 ms give 1000 / 2 = 500 ms, so 120 BPM.
    const auto mean = (taps.back() - taps.front()) / (double) (taps.size() - 1);
    return mean > 0.0 ? 60000.0 / mean : -1.0;
}
