/*
 * Looks names up in the program's built-in data; results point into it, unowned.
 */
#include "assets/EmbeddedData.h"

#include <BinaryData.h>

EmbeddedData::Resource EmbeddedData::get (const char* name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name, size);
    if (data == nullptr || size <= 0)
        return {};
    return { data, (size_t) size };
}
