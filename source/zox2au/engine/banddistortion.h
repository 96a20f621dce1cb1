// A three-band distortion the 32-bit engine carries: three state-variable
// filter records and three integer settings. No audio reaches it.
#pragma once

#include <cstdint>

struct SVF2 {
    double state[3] = {0, 0, 0};
    double cutoff = 0.5;
    double resonance = 0.5;
    double output = 0;
    double sampleRate = 44100;

    void operator()(double newCutoff, double newResonance)
    {
        cutoff = newCutoff;
        resonance = newResonance;
    }
};

struct BandDistortion {
    BandDistortion()
    {
        bands[0](0.1, 1);
        bands[1](0.2, 1);
        bands[2](0.3, 1);
    }

    SVF2 bands[3];
    int32_t settings[3] = {50, 20, 1};
};
