/*
 * Binds the key source interface to its X11 implementation.
 */
#include "platform/GlobalKeySource.h"
#include "platform/X11GlobalKeySource.h"

std::unique_ptr<GlobalKeySource> GlobalKeySource::createDefault()
{
    return std::make_unique<X11GlobalKeySource>();
}
