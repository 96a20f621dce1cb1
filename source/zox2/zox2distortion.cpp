/*
 * Ramps the distortion, drive and highpass settings toward their targets once per sample. Each
 * sample passes through an optional two-stage one-pole highpass, then through shapeSample while
 * the distortion target is above zero. shapeSample makes two shaped values per input and pushes
 * the first into the owned FIR filter. It then blends the filter's output on the second with the
 * direct value, weighted by distortion.
 */
#include "zox2distortion.h"

#include "dspmath.h"
#include "firfilter.h"

#include <cmath>


ZOX2Distortion::ZOX2Distortion() : fir(new FIRfilter) {}

ZOX2Distortion::~ZOX2Distortion()
{
    delete fir;
}

float ZOX2Distortion::shapeSample(float x)
{
    float v = x;
    float r[2];
    if (type == kFoldback) {
        // Foldback gain: drive 0 gives 1, drive 0.5 gives 5.5, drive 1 gives 10.
        const float g = ((1.f - drive) * 0.1f + drive) * 10.f;
        const float q = (1.f - drive * 0.5f) / 2.f;
        float u = x;
        // Both passes share smoothers[0] and v, so the second pass continues from the first's
        // integrated value and blend.
        for (float& out : r) {
            u = smoothers[0].QIntegrate(u, q);
            v = (1.f - distortion) * v + (float)std::sin((double)(u * g)) * (distortion * 0.7f);
            out = v;
        }
    } else {
        // Saturation gain runs from 0.05 at drive 0 to 100 at drive 1; the division by g below
        // undoes it for small signals.
        const float g = (1.f - drive) * 0.05f + drive * 100.f;
        for (float& out : r) {
            const float u = smoothers[0].QIntegrate(x, 0.25f) * g;
            const float w = rtanh(u) * 2.f * (drive * 8.f + 1.f) / g;
            v = distortion * w + (1.f - distortion) * v;
            out = v;
        }
    }
    // The filtered share is full from distortion 0.1 upward; for example, 0.05 gives half direct
    // and half filtered.
    float m = distortion * 10.f;
    if (m > 1.f)
        m = 1.f;
    fir->Push(r[0]);
    const float y = (float)fir->Process33(r[1]);
    return v * (1.f - m) + y * m;
}

bool ZOX2Distortion::stateFinite() const
{
    // A single non-finite value makes the whole sum non-finite, so one test covers every state.
    double sum = (double)hp1 + hp2;
    for (const TIntegrator<float>& s : smoothers)
        sum += s.value;
    for (int i = 0; i < 33; ++i)  // the taps' reach
        sum += fir->line[fir->position + i];
    return std::isfinite(sum);
}

void ZOX2Distortion::clearState()
{
    hp1 = hp2 = 0.f;
    for (TIntegrator<float>& s : smoothers)
        s = TIntegrator<float>();
    fir->clear();
}

void ZOX2Distortion::blockProcess(float* buffer, int n)
{
    if (n < 1 || !buffer)
        return;
    // Per-sample steps that bring each setting to its target by the block's end; distortion 0 to
    // 0.5 over 100 samples moves 0.005 per sample.
    const float dDist = (distortionTarget - distortion) / (float)n;
    const float dDrive = (driveTarget - drive) / (float)n;
    const float dHp = (highpassTarget - highpass) / (float)n;
    // This is decided once per block from the target, so a block ramping down to 0 skips the
    // shaper for all of its samples.
    const bool shaping = distortionTarget > 0.f;

    for (int i = 0; i < n; ++i) {
        float x = buffer[i];
        if (highpassSwitch) {
            const float k = highpass;
            // A tiny offset whose sign flips every sample is fed into both stages.
            const float o = denormal;
            hp1 += (o + x - hp1) * k;
            x -= hp1;
            hp2 += (o + x - hp2) * k;
            x -= hp2;
            // Make-up gain is 1 + 9k; for example, k = 0.1 gives 1.9.
            x = (1.f - k + 10.f * k) * x;
        }
        if (shaping)
            x = shapeSample(x);
        buffer[i] = x;
        distortion += dDist;
        drive += dDrive;
        highpass += dHp;
        denormal = -denormal;
    }
    // End exactly on the targets: steady settings then ramp by exactly 0.
    distortion = distortionTarget;
    drive = driveTarget;
    highpass = highpassTarget;
}
