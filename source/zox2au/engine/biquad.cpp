/*
 * Computes band-pass coefficients, then divides them by a0; StartupBandpasses runs both steps for
 * each of its four sets.
 */
#include "biquad.h"

#include <cmath>

void BIQUAD::bandpass(double w0, double bandwidth)
{
    const double s = std::sin(w0);
    // w0 must lie strictly inside 0..pi: at either end s is zero and alpha is not finite.
    const double alpha = s * std::sinh(std::log(2.0) / 2 * bandwidth * w0 / s);
    b0 = alpha;
    b1 = 0;
    b2 = -alpha;
    a0 = 1 + alpha;
    a1 = -2 * std::cos(w0);
    a2 = 1 - alpha;
}

void BIQUAD::normalize()
{
    a1 /= a0;
    a2 /= a0;
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    a0 = 1;
}

StartupBandpasses::StartupBandpasses()
{
    const double settings[4][2] = {{0.2, 0.2}, {0.4, 0.4}, {0.5, 0.3}, {0.6, 0.5}};  // w0, bandwidth
    for (int i = 0; i < 4; ++i) {
        sets[i].bandpass(settings[i][0], settings[i][1]);
        sets[i].normalize();
    }
}
