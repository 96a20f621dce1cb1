// Renders the voice headless and measures what a musician hears.
#pragma once

#include "testsupport.h"

#include <memory>
#include <vector>

// One engine in synth mode (no sequencer ticks) at a sample rate, with the
// knobs copied into the voice before each slice as the block path does.
struct VoiceRig {
    explicit VoiceRig(float sampleRate = 44100.f);
    Zuz303& v() { return *engine; }
    void knob(int parameter, float value) { engine->setParameter(parameter, value); }
    // Renders n samples in slices of `slice`, appending to out when given.
    std::vector<float> render(int n, int slice = 64);
    // Renders until the smoothed knobs have settled (silently, gate off).
    void settle(int samples = 20000);
    double sampleRate() const { return rate; }

    TempDataFolder data;
    TestHost host;
    std::unique_ptr<Zuz303> engine;
    double rate;
};

// Pitch in Hz by autocorrelation over many periods (refined by parabola).
double measurePitch(const std::vector<float>& x, double sampleRate, double expectedHz);
double rms(const std::vector<float>& x, size_t from, size_t count);
double peakAbs(const std::vector<float>& x);
// Share of the signal's energy above the given harmonic of f0 (DFT at the harmonics).
double energyAboveHarmonic(const std::vector<float>& x, double sampleRate, double f0, int harmonic);
