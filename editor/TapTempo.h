#pragma once

#include <functional>
#include <vector>

/** Tempo from taps: the mean interval of the last (up to five) taps. A gap of more than
    two seconds starts a new measurement. The clock gives milliseconds; by default the
    high-resolution millisecond counter, tests pass their own. */
class TapTempo
{
public:
    using Clock = std::function<double()>;

    TapTempo();
    explicit TapTempo (Clock clock);

    /** Records a tap now; returns the tempo in beats per minute, or -1 with fewer than two taps. */
    double tap();

    void setClock (Clock newClock);
    const std::vector<double>& getTaps() const noexcept { return taps; }

    static constexpr double restartGapMs = 2000.0;
    static constexpr size_t maxTaps = 5;

private:
    Clock clock;
    std::vector<double> taps;
};
