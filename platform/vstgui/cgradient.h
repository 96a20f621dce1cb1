// A vertical two-colour gradient: start colour at the top, end at the bottom.
#pragma once

#include "cbaseobject.h"
#include "ccolor.h"

class CGradient : public CBaseObject {
public:
    CGradient(const CColor& start, const CColor& end) : start(start), end(end) {}
    const CColor& getStartColor() const { return start; }
    const CColor& getEndColor() const { return end; }

private:
    CColor start;
    CColor end;
};
