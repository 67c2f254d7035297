#pragma once

#include "control/InstrumentEqPreset.h"

#include <initializer_list>

namespace et
{
/** Seven band gains from the first values given; the bands not given are 0 dB. */
inline InstrumentEqGains gains (std::initializer_list<float> values)
{
    InstrumentEqGains g {};
    size_t i = 0;
    for (auto v : values)
        if (i < g.size())
            g[i++] = v;
    return g;
}
} // namespace et
