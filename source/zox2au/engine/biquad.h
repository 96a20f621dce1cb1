// Biquad coefficient set: a band-pass with a constant 0 dB peak, normalised
// so that a0 is 1. The 32-bit engine fills four at start-up; nothing filters
// with them yet.
#pragma once

struct BIQUAD {
    double a0 = 1, a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0;

    // w0: centre in radians per sample (0..pi); bandwidth in octaves.
    void bandpass(double w0, double bandwidth);
    void normalize();  // divides by a0
};

// The four band-pass sets the 32-bit engine fills when it is made.
struct StartupBandpasses {
    StartupBandpasses();
    BIQUAD sets[4];
};
