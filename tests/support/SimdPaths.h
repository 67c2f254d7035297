#pragma once

#include "engine/SimdDispatch.h"

#include <vector>

/** The compiled copies of the engine's vector code that this machine runs: tests run each
    one and compare its bits with a reference. */
namespace vt
{
inline std::vector<Simd::Path> runnableSimdPaths()
{
    std::vector<Simd::Path> paths;
    for (auto path : { Simd::Path::baseline, Simd::Path::avx2 })
        if (Simd::canRun (path))
            paths.push_back (path);
    return paths;
}
} // namespace vt
