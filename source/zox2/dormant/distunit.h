// The engine's small effects library: units built on the engine's own
// building blocks. The output distortion owns a phaser; the others are
// created with the engine and wait to be wired into the effect chain.
#pragma once

#include "biquad.h"  // each build has its own record
#include "tintegrator.h"

#include <cstdint>


class DistortionUnit {
public:
    DistortionUnit() = default;

    BIQUAD filter;
    float denormal = 1e-8f;
    float sampleRate = 44100.f;
    float drive = 1.f, level = 1.f;
    float state[8] = {};
};

// Sample-rate and bit reduction with a two-pole smoothing in front.
class DecimationUnit {
public:
    void setSampleRate(float sr);
    void setRate(float x);
    void setBits(float x);
    void setMix(float x);
    void blockProcess(float* buffer, int count);

    float denormal = 1e-8f;
    float currentRate = 0.f;
    float held = 0.f;
    float phase = 0.f;
    float bits = 1.f;
    float sampleRate = 44100.f;
    float rateTarget = 1.f;
    float rawRate = 0.f;
    float lp1 = 0.f, lp2 = 0.f;
    float mix = 1.f;
    float rateFactor = 1.f;
};

// First-order all-pass section.
class Allpass {
public:
    void setCoeff(float c) { coefficient = c; }
    float Process(float x)
    {
        const float y = -coefficient * x + z;
        z = coefficient * y + x;
        return y;
    }
    float coefficient = 0.f;
    float z = 0.f;
};

// Six all-pass stages swept by a table LFO, with feedback.
class PhaserUnit {
public:
    PhaserUnit();
    void setSampleRate(float sr);
    void setRange(float lo, float hi);
    void setRate(float hz);
    void setAmount(float x) { amount = x; }
    void setDepth(float x) { depth = x; }
    void setOffset(float x) { offset = x * 0.5f * 511.f; }
    void blockProcess(float* buffer, int count);

    Allpass stages[6];
    float feedback = 0.7f;
    float depth = 1.f;
    float amount = 1.f;
    float sampleRate = 44100.f;
    float rangeLow = 0.f, rangeHigh = 0.f;
    float sine[512];
    float unusedRatio[512];
    uint32_t phase = 0;
    uint32_t increment = 0;
    float offset = 0.f;
    float lastOutput = 0.f;
    float currentAmount = 1.f, currentDepth = 1.f, currentOffset = 0.f;
};

// Feedback delay with a damped loop.
class DelayUnit {
public:
    explicit DelayUnit(int capacity);
    ~DelayUnit();
    DelayUnit(const DelayUnit&) = delete;
    DelayUnit& operator=(const DelayUnit&) = delete;

    // Makes the line if it is missing; setSize and clear call it, so the
    // audio path never does. False when memory ran out.
    bool prepare();
    void setSize(int samples);
    void setAmount(float x) { amount = x; }
    void setFeedback(float x) { feedback = x; }
    void clear();
    void blockProcess(float* buffer, int count);
    int clampedDelay(int samples) const;

    float* line = nullptr;
    int capacity = 0;
    int position = 0;
    int delay = 20480;
    float feedback = 0.5f;
    float amount = 0.5f;
    float damping = 0.95f;
    float lowpass = 0.f;
    float currentAmount = 0.5f;
    float currentFeedback = 0.f;
    float denormal = 1e-8f;
};

struct SVF {
    void setCutoff(float c) { cutoff = c; }
    void setResonance(float r) { resonance = r; }
    float cutoff = 0.f, resonance = 0.f, state = 0.f;
};

class FIRfilter;

// Three state-variable filters around a half-band stage; not processed yet.
class DistortionUnitX {
public:
    DistortionUnitX();
    virtual ~DistortionUnitX();
    DistortionUnitX(const DistortionUnitX&) = delete;
    DistortionUnitX& operator=(const DistortionUnitX&) = delete;

    SVF filters[3];
    FIRfilter* fir;
    TIntegrator<float> smoother;
};

class Comb {
public:
    Comb();
    ~Comb();
    Comb(const Comb&) = delete;
    Comb& operator=(const Comb&) = delete;

    double* line;
    int length = 1024;
    int position = 0;
};

// Single-precision bit tricks: approximations of x^(2^(k-1)) and x^(1/2^(k-1)).
float fastpower(float x, int k);
float fastroot(float x, int k);
// Sum of c[i] * T_(i+1)(x), Chebyshev polynomials of the first kind.
float shapeChebyshev(float x, const float* c, int n);
