// Pieces of the voice's sample loop that both builds' voices run the same way:
// the per-slice rates, envelopes, accent, glide, the oscillator's period
// index, the cutoff path, the filters and the amplifier. Included by the
// voice file of each build; each loop puts them together in its own order.
#pragma once

#include "zuz303.h"

#include <climits>
#include <cmath>

// Saturates at INT32_MAX instead of wrapping.
inline void voiceCountUp(int32_t& counter)
{
    if (counter < INT32_MAX)  // a note held or frozen for ever must not wrap
        counter += 1;
}

// Gathers the per-slice rates and resonance curves into one VoiceRates. At class 2 it writes
// voice.tm4, the value that filterStep reads, rather than settings.tm4. accentAmpSlow sets the
// accent amplifier's time at full resonance, where blockProcess303 uses a fixed 0.003 s. Example:
// at r = 1 and 48000 Hz, s = 1, so rAccAmp = 2.302585 / (48000 * accentAmpSlow).
inline Zuz303::VoiceRates Zuz303::voiceRates(float sr, float r, double accentAmpSlow)
{
    constexpr double kLn10 = 2.30258509299405;
    VoiceRates k;
    k.rateClass = 0;
    if (sr >= 47999)
        k.rateClass += 1;
    if (sr >= 95999) {
        k.rateClass += 1;
        voice.tm4 = 4.1f;
    }
    k.classFactor = k.rateClass == 0 ? 1.0884354f : (k.rateClass == 1 ? 1.0f : 0.5f);

    k.rShort = kLn10 / (sr * voice.shortDecayTime);
    k.rLong = kLn10 / (sr * voice.longDecayTime);
    k.rAccent = kLn10 / (sr * voice.accentDecayTime);
    k.rVca = kLn10 / (sr * settings.vcaDecay);
    k.rGlide = kLn10 / (sr * voice.glideTime);

    const double s = r < 0.5f ? 0.0 : std::sqrt(2.0 * (r - 0.5));
    k.rSweep = kLn10 / (sr * ((1 - s) * 0.00052 + s * 0.063));
    k.rAccAmp = kLn10 / (sr * ((1 - s) * 0.00092 + s * accentAmpSlow));

    // Resonance curves of the cutoff path; they follow the raw knob, which holds still for the slice.
    const float rr = r * r;
    k.lo = (float)((1 - rr) * 0.22 + r * 0.32 * r);
    k.hi = (float)((1 - rr) * 0.64 + r * 0.665 * r);
    k.aw = (float)((1 - r) * 0.27 + r * 0.255);
    return k;
}

// Must run before accentStep, which reads both envelopes. It does not clear voiceTrigger, so the
// caller must clear it after the sample or every sample will restart the envelopes.
inline void Zuz303::envelopeStep(double decayRate, double rVca)
{
    if (voice.voiceTrigger) {
        voice.accentCarry = voice.accentCarryFactor * (float)voice.accentSweep.GetValue();
        voice.samplesSinceTrigger = 0;
    }
    if (voice.voiceGate && voice.samplesSinceTrigger <= 0) {
        voice.filterEnv.Load(1);
        voice.ampEnv.Load(1);
    } else {
        voice.filterEnv.Integrate(0, decayRate);
        voice.ampEnv.Integrate(0, rVca);
    }
    voiceCountUp(voice.samplesSinceTrigger);
}

// aF returns the raw accent value for cutoffStep, and the return value feeds amplifierStep.
// Because the accent sweep is read here, the carry for the next trigger depends on this step
// having run.
inline double Zuz303::accentStep(float A, float r, const VoiceRates& k, float& aF)
{
    const double a = A * voice.filterEnv.GetValue() + voice.accentCarry * A;
    aF = (float)a;
    voice.accentCarry += (0 - voice.accentCarry) * 0.0007f;
    if (std::fabs(voice.accentCarry) < 1e-20f)  // its own decay would end on a denormal
        voice.accentCarry = 0.f;
    if (voice.voiceAccent && a > voice.accentSweep.GetValue())
        voice.accentSweep.Integrate(a, k.rSweep);
    else
        voice.accentSweep.Integrate(0, (1 - r) * 0.01 + r * 0.0002);
    voice.sweepSmooth.Integrate(voice.accentSweep.GetValue(), 0.07);
    if (voice.accentAmp.GetValue() > voice.ampEnv.GetValue() * voice.voiceGate)
        voice.accentAmp.Integrate(0, 0.0006);
    else
        voice.accentAmp.Integrate(voice.noteAccent * a, k.rAccAmp);
    voice.accentFollower.QIntegrate(voice.accentAmp.GetValue(), r * 0.01 + (1 - r) * 0.05);
    voice.accentOut.Load(voice.accentFollower.GetValue());
    return voice.accentOut.GetValue();
}

// lastTune and tuneFactor belong to the caller, so keeping them across samples lets a settled knob
// skip exp2.
inline void Zuz303::glideStep(float tuneS, float& lastTune, float& tuneFactor, double rGlide)
{
    if (tuneS != lastTune) {  // a settled knob skips the power
        lastTune = tuneS;
        tuneFactor = std::exp2(2 * tuneS - 1);
    }
    if (voice.slideActive) {
        voice.glide.Integrate(voice.targetFrequency, rGlide);
    } else {
        voice.glide.Load(voice.targetFrequency);
        voice.glide.Integrate(voice.targetFrequency, 1.0);
    }
    voice.currentFrequency = (float)(voice.glide.GetValue() * tuneFactor);
}

// Stores the index in voice.oscIndex as well as returning it. For example, a period of 400 samples
// at class 2 gives an index of 200.
inline int Zuz303::oscillatorIndex(float inc, float classFactor)
{
    double periodD = 1.0 / inc;
    if (!(periodD < 1e7))  // silent or odd pitch: the longest cycle
        periodD = 1e7;
    const int period = (int)periodD;
    voice.oscIndex = (int)((float)period * classFactor);
    return voice.oscIndex;
}

// The same cutoff path as the sample loop in blockProcess303. For example, at r = 0, cutS = 0.5,
// tm3 = 0.5, m = 0 and d = 0, c = 0.22 + 0.21 = 0.43.
inline float Zuz303::cutoffStep(const VoiceRates& k, float r, float m, float d, float cutS, float aF)
{
    float c = k.lo + (k.hi - k.lo) * cutS;
    c = (float)(c * ((settings.tm3 - 0.5) * 0.5 + 1));
    c = (0.14f + (0.65f - 0.14f) * m) * d + c;
    c = (float)(c + k.aw * ((float)(voice.voiceAccent * aF) * (1 - r) + voice.sweepSmooth.GetValue() * r));
    c = (float)(c + m * 0.1 * (1 - cutS));
    if (c > 1.4f)
        c = 1.4f;
    return c;
}

// Reads the shared voice.tm4, not settings.tm4, for the feedback gain. The filter state, both
// feedback values and levelSmooth all advance here, so this must be called exactly once per
// running sample.
inline float Zuz303::filterStep(float o, float c, float resS, int rateClass)
{
    if (!settings.vcaNoise) {
        c = (float)voice.cutoffSmoothC1.QIntegrate(c, 0.1);
        c = (float)voice.cutoffSmoothC2.QIntegrate(c, 0.1);
    }
    c = interp1(c, voice.expCutoffTable, 1024, 2048);
    c = (float)(c * 1.4);
    if (rateClass == 2)
        c = (float)(c * 0.6);
    const float fb = interp1(c, voice.septab, voice.septabsize, 512) * voice.tm4;
    const float level = settings.vcaLeveling == 0
                            ? (1 - resS) * 0.8f + interp1(c, voice.amptab, voice.septabsize, 512) * 0.8f * resS
                            : 1.5f * (interp1(c, voice.amptab, voice.septabsize, 512) * 1.6f * resS + (1 - resS) * 0.8f);
    float drive = c * 2.3f + 0.01f;
    drive = drive < 0.6f ? 0.6f : (drive > 1.2f ? 1.2f : drive);
    const float G = 1 / drive;

    float y;
    switch (settings.filterMode) {
    case 2: {
        const double x = o - (float)(voice.feedbackA * resS * fb);
        const double s1 = voice.filterA[0].Integrate(x, c);
        const double s2 = voice.filterA[1].Integrate(s1, c);
        const double s3 = voice.filterA[2].Integrate(s2, c);
        const double s4 = voice.filterA[3].Integrate(s3, c);
        voice.feedbackA = (float)s4;
        y = (float)s3;
        break;
    }
    case 0: {
        const double x = o - (float)(voice.feedbackA * resS * fb) * (settings.tm6 * 0.05 + 1);
        const double s1 = voice.filterA[0].Integrate(x, c);
        const double s2 = voice.filterA[1].Integrate(s1, c);
        const double s3 = voice.filterA[2].Integrate(s2, c);
        const double u = rtanh((float)(drive * s3)) * G;
        const double s4 = voice.filterA[3].Integrate(u, c);
        voice.feedbackA = (float)s4;
        y = (float)s4;
        break;
    }
    case 1: {
        const float xa = (float)(o - voice.feedbackA * resS * fb * (settings.tm6 * 0.05 + 1));
        float a1 = (float)voice.filterA[0].Integrate(xa, c);
        a1 = rtanh(drive * a1) * G;
        float a2 = (float)voice.filterA[1].Integrate(a1, c);
        a2 = rtanh(drive * a2) * G;
        float a3 = (float)voice.filterA[2].Integrate(a2, c);
        a3 = rtanh(drive * a3) * G;
        const float a4 = (float)voice.filterA[3].Integrate(a3, c);
        voice.feedbackA = a4;
        const float yA = (c * 0.5f) * (float)voice.filterA[2].GetValue() + (1 - c * 0.5f) * (float)voice.filterA[3].GetValue();
        const float xb = (float)(o - (float)(voice.feedbackB * resS * fb));
        const float b1 = (float)voice.filterB[0].Integrate(xb, c);
        const float b2 = (float)voice.filterB[1].Integrate(b1, c);
        const float b3 = (float)voice.filterB[2].Integrate(b2, c);
        const float b4 = (float)voice.filterB[3].Integrate(b3, c);
        (void)b3;
        voice.feedbackB = b4;
        const float yB = (float)voice.filterB[2].GetValue();
        const float q = resS * resS;
        y = yA * q + (1 - q) * yB;
        break;
    }
    default:
        y = o;
        break;
    }
    return (float)(y * voice.levelSmooth.QIntegrate(level * 1.1f, 0.1));
}

// ampEnv must already hold this sample's value from envelopeStep.
inline float Zuz303::amplifierStep(float y, float vcaGate, double accOut)
{
    const float v = (float)(vcaGate * voice.ampEnv.GetValue() + voice.accentAmpWeight * accOut);
    if (!settings.vcaNoise)
        return (float)(y * voice.vcaSmooth.QIntegrate(v, 0.1));
    return y * v;
}
