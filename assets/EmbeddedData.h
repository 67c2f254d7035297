#pragma once

#include <cstddef>

/** Binary data compiled into the program (the fonts). */
namespace EmbeddedData
{
    struct Resource
    {
        const void* data = nullptr;
        size_t size = 0;
    };

    /** The named resource ("Manrope_Medium_ttf", "Manrope_Bold_ttf"), or an empty one. */
    Resource get (const char* name);
}
