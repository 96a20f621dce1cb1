// The linear part of the older toolkit's drags: right and up raise the value
// from the press point; a change of the held buttons changes the rate from
// there on without moving the value.
#pragma once

#include <cstdint>

#include "cpoint.h"

struct CLinearPollDrag {
    CPoint first;
    float rate;
    float startValue;
    int32_t oldButtons;

    // rateFor(buttons) gives the rate after a change of the held buttons.
    template <class RateFor>
    float valueAt(const CPoint& where, int32_t buttons, RateFor rateFor) {
        const float d = float((first.y - where.y) + (where.x - first.x));
        if (buttons != oldButtons) {
            const float newRate = rateFor(buttons);
            startValue += d * (rate - newRate);
            rate = newRate;
            oldButtons = buttons;
        }
        return startValue + d * rate;
    }
};
