#include "voice_harness.h"

#include <algorithm>
#include <cmath>

VoiceRig::VoiceRig(float sampleRate) : rate(sampleRate)
{
    engine = makeEngine(host);
    engine->setSampleRate(sampleRate);
    Zuz303Probe::settings(*engine).midiMode = kMidiModeSynth;
}

std::vector<float> VoiceRig::render(int n, int slice)
{
    std::vector<float> out((size_t)n);
    Zuz303& e = *engine;
    for (int done = 0; done < n; done += slice) {
        const int m = std::min(slice, n - done);
        e.loadVoiceInputs();
        e.blockProcess303(out.data() + done, m, true);
    }
    return out;
}

void VoiceRig::settle(int samples)
{
    Zuz303Probe::settings(*engine).smoothSpeed = 0.05f;
    render(samples);
    Zuz303Probe::settings(*engine).smoothSpeed = 0.002f;
}

namespace {
double correlation(const std::vector<float>& x, size_t from, size_t len, size_t lag)
{
    double s = 0, a = 0, b = 0;
    for (size_t i = from; i < from + len; ++i) {
        s += (double)x[i] * x[i + lag];
        a += (double)x[i] * x[i];
        b += (double)x[i + lag] * x[i + lag];
    }
    return a > 0 && b > 0 ? s / std::sqrt(a * b) : 0;
}

// The lag of the correlation peak near `guess` (searched +-span), refined by a parabola.
double peakLag(const std::vector<float>& x, size_t from, size_t len, double guess, int span)
{
    int best = (int)guess;
    double bestC = -2;
    for (int l = std::max(2, (int)guess - span); l <= (int)guess + span; ++l) {
        const double c = correlation(x, from, len, (size_t)l);
        if (c > bestC) {
            bestC = c;
            best = l;
        }
    }
    const double cm = correlation(x, from, len, (size_t)best - 1);
    const double cp = correlation(x, from, len, (size_t)best + 1);
    const double den = cm - 2 * bestC + cp;
    return best + (den != 0 ? 0.5 * (cm - cp) / den : 0);
}
}  // namespace

double measurePitch(const std::vector<float>& x, double sampleRate, double expectedHz)
{
    const double period = sampleRate / expectedHz;
    const size_t len = (size_t)(period * 4);
    const size_t from = x.size() / 4;
    const double p1 = peakLag(x, from, len, period, (int)(period * 0.1) + 2);
    const int cycles = (int)((x.size() - from - len) / p1) - 1;
    const double pn = peakLag(x, from, len, p1 * cycles, 4);
    return sampleRate * cycles / pn;
}

double rms(const std::vector<float>& x, size_t from, size_t count)
{
    double s = 0;
    for (size_t i = from; i < from + count && i < x.size(); ++i)
        s += (double)x[i] * x[i];
    return std::sqrt(s / (double)count);
}

double peakAbs(const std::vector<float>& x)
{
    double p = 0;
    for (float v : x)
        p = std::max(p, (double)std::fabs(v));
    return p;
}

double energyAboveHarmonic(const std::vector<float>& x, double sampleRate, double f0, int harmonic)
{
    double low = 0, high = 0;
    const int top = (int)(sampleRate / 2 / f0);
    for (int k = 1; k <= top; ++k) {
        double re = 0, im = 0;
        const double w = 2 * M_PI * k * f0 / sampleRate;
        for (size_t i = 0; i < x.size(); ++i) {
            re += x[i] * std::cos(w * (double)i);
            im += x[i] * std::sin(w * (double)i);
        }
        (k > harmonic ? high : low) += re * re + im * im;
    }
    return high / (low + high);
}
