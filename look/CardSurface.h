#pragma once

/** A component that paints a module card. Painters ask the nearest card above a
    component whether it is light, to choose dark text on it. The module frame
    implements this. */
class CardSurface
{
public:
    virtual ~CardSurface() = default;
    virtual bool isLightCard() const = 0;
};
