// The 32-bit engine's own state part (zuz303.h keeps it as `own`): a field
// per parameter, the voice's further smoothers and stages, and the units it
// carries without rendering them.
#pragma once

#include "banddistortion.h"
#include "biquad.h"
#include "tintegrator.h"
#include "zox2distortion.h"
#include "zuz303lifestate.h"

#include <vector>

struct Zuz303BuildState {
    // Parameter storage.
    float tune = 0.5f, cutoff = 0.5f, resonance = 0.f, envmod = 0.2f, decay = 0.1f, accent = 0.f;
    float drive = 0.25f, distortion = 0.f, volume = 0.75f, waveform = 0.f, distortionType = 0.f;
    float highpassFilter = 0.f;
    // Voice.
    TIntegrator<double> volumeSmooth, distortionSmooth, driveSmooth;
    TIntegrator<double> swell;     // resonance swell after each triggered note
    float secondTuning = 1.0005f;  // alternates with the relative tuning over four cycles
    double highpassState = 0.0;
    ZOX2Distortion inlineDistortion;  // its shaper and half-band filter, run per sample
    // The voice writes two outputs and the render path keeps one: the other
    // lands here, made with the engine so the audio thread never allocates.
    std::vector<float> secondOutput = std::vector<float>(kRenderBufferSize);
    // Carried, not rendered.
    BandDistortion bandDistortion;
    StartupBandpasses bandpasses;  // filled at start-up
};
