// The output distortion: optional two-pole highpass, then a saturating or
// folding shaper run at twice the rate and decimated by a half-band filter.
// Parameter changes ramp linearly across each block.
#pragma once

#include "tintegrator.h"

class FIRfilter;

class ZOX2Distortion {
public:
    enum { kSaturate = 0, kFoldback = 1 };

    ZOX2Distortion();
    ~ZOX2Distortion();
    ZOX2Distortion(const ZOX2Distortion&) = delete;
    ZOX2Distortion& operator=(const ZOX2Distortion&) = delete;

    void setDrive(float x) { driveTarget = x; }
    void setDistortion(float x) { distortionTarget = x; }
    void setHighpass(float x) { highpassTarget = x * x * x; }
    void setType(int t) { type = t; }
    void setHighpassSwitch(int on) { highpassSwitch = on; }

    void blockProcess(float* buffer, int count);
    // One sample through the shaper at twice the rate and the half-band
    // filter, at the present distortion and drive (no high-pass, no ramp).
    float shapeSample(float x);
    // Its running values (high-pass, smoothers, the filter's history) all finite.
    bool stateFinite() const;
    // Those running values back to their start (the settings stay).
    void clearState();

    float driveTarget = 0.f;
    float distortionTarget = 0.f;
    float highpassTarget = 0.1f;
    float drive = 0.f;
    float distortion = 0.f;
    float highpass = 0.f;
    int type = kSaturate;
    int highpassSwitch = 1;
    float hp1 = 0.f;
    float hp2 = 0.f;
    FIRfilter* fir = nullptr;
    TIntegrator<float> smoothers[4];  // only the first feeds the shaper
    float denormal = 1e-8f;
};
