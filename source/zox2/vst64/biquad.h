// The biquad record of this build's distortion unit: coefficients and state.
#pragma once

struct BIQUAD {
    float a0 = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0, gain = 0;
};
