// Transcribes a recorded bar of a bass line: the buffer is cut into equal
// steps, and each step's energy, peak and zero-crossing periods give its
// gate, accent, slide and note.
#include "wavebuffer.h"

#include <cmath>
#include <vector>

namespace {
const int kTailSamples = 1000;  // left out of the energy measures: the release of a step
const double kEnergyThreshold = 0.001;
// The pattern's base C (no octave switch): the note of a gated step whose
// pitch cannot be measured when no earlier step's could either.
const int kUnmeasuredNote = 36;

// Mean square over [first, first + count); a range of no samples never
// passes the threshold.
bool energyAbove(const WaveBuffer& b, int64_t first, int64_t count)
{
    if (count <= 0)
        return false;
    return b.sumsquared((int32_t)first, (int32_t)count) / (double)count > kEnergyThreshold;
}
}  // namespace

int WaveBuffer::audioAnalyze(int notes[], int gates[], int accents[], int slides[], int steps)
{
    if (steps <= 0)
        return 0;
    const int64_t n = data ? sampleFrames : 0;
    const float rate = (float)sampleRate;
    const int64_t seg = (n + steps - 1) / steps;

    // Crossings and periods never outnumber the samples of one step.
    std::vector<int64_t> crossing((size_t)seg);
    WaveBuffer periods((int32_t)seg, rate);
    bool previousSlide = false;
    int lastNote = kUnmeasuredNote;

    for (int i = 0; i < steps; ++i) {
        int64_t s = (int64_t)i * seg;
        int64_t e = s + seg < n ? s + seg : n;
        if (e < s)
            e = s;  // steps past the end of a very short buffer

        const float peak = maxabs((int32_t)s, (int32_t)(e - s));
        const float armLevel = -0.1f * peak;

        const int64_t t = (int64_t)std::floor((double)s + 0.75 * (double)seg);
        const bool slide = energyAbove(*this, t, e - t - kTailSamples);
        bool gate = energyAbove(*this, s, e - s - kTailSamples);

        bool accent = false, armed = false;
        float prev = 0.f;
        int64_t c = 0;
        for (int64_t p = s; p < e; ++p) {
            const float x = Fetch((int32_t)p);
            if (std::fabs(x) > 0.5f)
                accent = true;
            if (x < armLevel)
                armed = true;
            if (prev < 0.f && x >= 0.f && armed) {
                crossing[(size_t)c++] = p;
                armed = false;
            }
            prev = x;
        }

        const int64_t periodCount = c > 1 ? c - 1 : 0;
        for (int64_t k = 0; k < periodCount; ++k)
            periods.data[k] = (float)(crossing[(size_t)k + 1] - crossing[(size_t)k]);

        double sum = 0.0;
        int count = 0;
        if (previousSlide) {
            // A slide into this step: the pitch it arrives at is the extreme period.
            if (periodCount > 0) {
                const bool shorter = periods.data[0] > periods.data[periodCount - 1];
                sum = shorter ? periods.find_min(0, (int32_t)periodCount) : periods.find_max(0, (int32_t)periodCount);
                count = 1;
            }
        } else {
            float prevPeriod = 0.f;
            for (int64_t k = 0; k < periodCount; ++k) {
                const float v = periods.data[k];
                if (std::fabs(v - prevPeriod) < 10.f) {
                    sum += v;
                    count += 1;
                }
                prevPeriod = v;
            }
        }

        // No run of agreeing periods (a low note with only a period or two):
        // the mean of what was measured is still the best pitch there is.
        if (count == 0 && periodCount > 0) {
            for (int64_t k = 0; k < periodCount; ++k)
                sum += periods.data[k];
            count = (int)periodCount;
        }
        if (gate) {
            // A gated step whose pitch cannot be measured (a click, a single
            // crossing, a buffer without a rate) is still a note: it holds
            // the pitch last measured, or the base C before any was.
            int note = lastNote;
            if (count > 0 && sum > 0.0 && rate > 0.f) {
                const double avg = sum / count;
                const double frequency = rate / avg;
                // Nearest note: truncating would put an in-tune note a semitone
                // low whenever its measured pitch came out a hair flat.
                note = (int)std::floor(12.0 * (std::log(frequency) - std::log(8.17579936981)) / 0.693147182465 + 0.5);
                lastNote = note;
            }
            notes[i] = note;
            gates[i] = 1;
            accents[i] = accent ? 1 : 0;
            slides[i] = slide ? 1 : 0;
        } else {
            notes[i] = 1;
            gates[i] = 0;
            accents[i] = 0;
            slides[i] = 0;
        }
        previousSlide = slide;
    }
    return 1;
}
