// The compiled-in saw and square wavetables: their structure, the period map,
// the spectral rule of the high cycles, and how the oscillator reads them.
#include "voice_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <set>

namespace {

struct WaveShape {
    const char* name;
    const Wavetable& table;
    int count, total, firstHigh, highLength, lastLow, spareLow;
    double maxLowOverShortest, maxLowOverLongest;
    std::vector<int> leadingLengths;
    int firstHighPeriods;  // period indices served by high cycles: 0..firstHighPeriods-1
    int unselected;
};

const Wavetable kSaw(wtsawMap, wtsawMapSize, wtsawIndex, wtsawLength, wtsawData, wtsawCount);
const Wavetable kSquare(wtsquareMap, wtsquareMapSize, wtsquareIndex, wtsquareLength, wtsquareData, wtsquareCount);

std::vector<WaveShape> shapes()
{
    return {{"saw", kSaw, 183, 33738, 55, 49, 54, 53, 1.3, 1.12, {2432, 2292, 2149}, 48, 81},
            {"square", kSquare, 164, 42817, 36, 174, 35, 34, 1.1, 1.04, {1320, 1246, 1174}, 173, 1}};
}

std::vector<std::complex<double>> dft(const float* x, int n)
{
    std::vector<std::complex<double>> c((size_t)n / 2 + 1);
    for (int k = 0; k <= n / 2; ++k)
        for (int i = 0; i < n; ++i)
            c[(size_t)k] += (double)x[i] * std::polar(1.0, -2 * M_PI * k * i / n);
    return c;
}

int highestHarmonic(const std::vector<std::complex<double>>& c, double relative)
{
    int top = 0;
    for (size_t k = 1; k < c.size(); ++k)
        if (std::abs(c[k]) > relative * std::abs(c[1]))
            top = (int)k;
    return top;
}

TEST(Wavetables, StructureAndMap)
{
    for (const WaveShape& w : shapes()) {
        SCOPED_TRACE(w.name);
        const Wavetable& t = w.table;
        ASSERT_EQ(t.tableCount, w.count);
        ASSERT_EQ(t.mapSize, 22050);
        int sum = 0;
        for (int c = 0; c < w.count; ++c) {
            EXPECT_EQ(t.starts[c], sum) << c;
            sum += t.lengths[c];
            if (c >= w.firstHigh) {
                EXPECT_EQ(t.lengths[c], w.highLength) << c;
            } else if (c > 0) {
                EXPECT_LT(t.lengths[c], t.lengths[c - 1]) << c;
            }
        }
        EXPECT_EQ(sum, w.total);
        EXPECT_EQ(w.count - w.firstHigh, 128);
        for (size_t i = 0; i < w.leadingLengths.size(); ++i)
            EXPECT_EQ(t.lengths[i], w.leadingLengths[i]);
        for (int i = 1; i < t.mapSize; ++i)
            ASSERT_LE(t.map[i], t.map[i - 1]) << "the cycle never rises with the period, at " << i;
        std::set<int> selected(t.map, t.map + t.mapSize);
        EXPECT_EQ(w.count - (int)selected.size(), w.unselected);
        EXPECT_EQ(selected.count(w.spareLow), 0u);
        for (int p = 0; p < w.firstHighPeriods; ++p)
            EXPECT_GE(t.map[p], w.firstHigh) << p;

        // Each low cycle serves a band a little shorter than itself; cycle 0 every longer period.
        for (int c = 1; c < w.lastLow; ++c) {
            if (c == w.spareLow)
                continue;
            int first = -1, last = -1;
            for (int p = 0; p < t.mapSize; ++p)
                if (t.map[p] == c) {
                    if (first < 0)
                        first = p;
                    last = p;
                }
            ASSERT_GE(first, 0) << c;
            const double len = t.lengths[c];
            EXPECT_GE(len / first, 1.0) << c;
            EXPECT_LE(len / first, w.maxLowOverShortest) << c;
            EXPECT_LE(len / last, w.maxLowOverLongest) << c;
        }
        EXPECT_EQ(t.map[t.mapSize - 1], 0);
    }
    // Points of the map that bind.
    const struct {
        const Wavetable& t;
        int from, to, cycle;
    } rows[] = {{kSaw, 0, 0, 180},        {kSaw, 11, 11, 151},        {kSaw, 48, 48, 54},
                {kSaw, 586, 639, 11},     {kSaw, 2095, 2219, 1},      {kSaw, 2220, 22049, 0},
                {kSquare, 0, 0, 163},     {kSquare, 172, 172, 36},    {kSquare, 173, 177, 35},
                {kSquare, 1141, 1208, 1}, {kSquare, 1209, 22049, 0}};
    for (const auto& r : rows)
        for (int p = r.from; p <= r.to; ++p)
            ASSERT_EQ(r.t.map[p], r.cycle) << p;
    EXPECT_EQ(kSaw.map[585], 12);
    EXPECT_EQ(kSaw.map[640], 10);
    EXPECT_EQ(kSaw.lengths[54], 48);
    EXPECT_EQ(kSquare.lengths[35], 173);
}

TEST(Wavetables, HighCyclesFollowTheHarmonicRule)
{
    const double relSaw[12] = {1, 0.4997, 0.3430, 0.2663, 0.2114, 0.1751, 0.1440, 0.1199, 0.1004, 0.0838, 0.0717, 0.0607};
    const double relSq[12] = {1, 0.2520, 0.2600, 0.2143, 0.0773, 0.1719, 0.0120, 0.1255, 0.0602, 0.0764, 0.0822, 0.0281};
    for (const WaveShape& w : shapes()) {
        SCOPED_TRACE(w.name);
        const Wavetable& t = w.table;
        const auto base = dft(t.data + t.starts[w.firstHigh], w.highLength);
        const double* rel = w.firstHigh == 55 ? relSaw : relSq;
        for (int k = 1; k <= 12; ++k)
            EXPECT_NEAR(std::abs(base[(size_t)k]) / std::abs(base[1]), rel[k - 1], 0.002) << k;

        std::vector<int> top(t.tableCount, 0);
        for (int c = w.firstHigh; c < w.count; ++c) {
            const auto spectrum = dft(t.data + t.starts[c], w.highLength);
            top[(size_t)c] = highestHarmonic(spectrum, 1e-4);
            // A cut-off copy of the base cycle: each kept harmonic whole or halved, phase unchanged.
            for (int k = 1; k <= top[(size_t)c]; ++k) {
                const std::complex<double> ratio = spectrum[(size_t)k] / base[(size_t)k];
                const double g = std::abs(ratio);
                EXPECT_TRUE(std::fabs(g - 1) < 1e-3 || std::fabs(g - 0.5) < 1e-3) << c << " h" << k << " " << g;
                EXPECT_NEAR(std::arg(ratio), 0.0, 1e-3) << c << " h" << k;
            }
            if (c > w.firstHigh) {
                EXPECT_LE(top[(size_t)c], top[(size_t)c - 1]) << c;
            }
        }
        EXPECT_EQ(top[(size_t)w.count - 1], 1);
        // The map gives period p a cycle whose series reaches just past p's Nyquist harmonic.
        for (int p = 0; p < w.firstHighPeriods; ++p) {
            const int h = top[t.map[p]];
            EXPECT_GE(h, p / 2.0 + 0.5) << p;
            EXPECT_LE(h, p / 2.0 + 2) << p;
        }
    }
}

TEST(Wavetables, SawIsAFallingRampWithAShortRise)
{
    const float* base = kSaw.data + kSaw.starts[55];
    float lo = base[0], hi = base[0];
    int falling = 0;
    for (int i = 0; i < 49; ++i) {
        lo = std::min(lo, base[i]);
        hi = std::max(hi, base[i]);
        falling += base[(i + 1) % 49] < base[i];
    }
    EXPECT_NEAR(lo, -1.0, 0.05);
    EXPECT_NEAR(hi, 0.17, 0.08);
    EXPECT_GT(falling, 30);
    // Low cycles keep every harmonic up to their own Nyquist, with a weakened fundamental down low.
    for (int c : {0, 20, 54}) {
        const int n = kSaw.lengths[c];
        const auto spectrum = dft(kSaw.data + kSaw.starts[c], n);
        EXPECT_GE(highestHarmonic(spectrum, 1e-5), (n - 1) / 2 - 1) << c;
        if (c == 0) {
            EXPECT_LT(std::abs(spectrum[1]) / std::abs(spectrum[2]), 0.9 / 0.4997);  // the high cycles keep 1 : 0.4997
        }
    }
}

TEST(Wavetables, FetchMappedInterpolatesAndWraps)
{
    const Wavetable& t = kSaw;
    const int c = t.map[1000];
    const float* cycle = t.data + t.starts[c];
    const int n = t.lengths[c];
    EXPECT_FLOAT_EQ(t.FetchMapped(1000, 0.f), cycle[0]);
    const float mid = (float)(2.5 / n);
    EXPECT_NEAR(t.FetchMapped(1000, mid), 0.5 * (cycle[2] + cycle[3]), 1e-4);
    EXPECT_FLOAT_EQ(t.FetchMapped(1000, 1.f), cycle[0]);  // phase 1 wraps to the first sample
    const float nearEnd = (float)((n - 0.5) / n);
    EXPECT_NEAR(t.FetchMapped(1000, nearEnd), 0.5 * (cycle[n - 1] + cycle[0]), 1e-4);
    // Indices outside the map are held at its ends.
    EXPECT_FLOAT_EQ(t.FetchMapped(-5, 0.f), t.data[t.starts[t.map[0]]]);
    EXPECT_FLOAT_EQ(t.FetchMapped(1 << 30, 0.f), t.data[t.starts[0]]);
}

// A note picks the same cycle (within one map step) at 44.1, 48 and 96 kHz.
TEST(Wavetables, RateClassesSelectTheSameCycle)
{
    VoiceRig r44(44100.f), r48(48000.f), r96(96000.f);
    VoiceRig* rigs[3] = {&r44, &r48, &r96};
    for (VoiceRig* r : rigs)
        r->settle();
    for (float wave : {0.f, 1.f})
        for (int note = 12; note <= 83; note += 5) {
            int cycles[3];
            for (int k = 0; k < 3; ++k) {
                Zuz303& e = rigs[k]->v();
                Zuz303Probe::settings(e).relativeTuning = 1.0f;
                rigs[k]->knob(kParamWaveform, wave);
                e.NoteOn(note, 64);
                rigs[k]->render(256);
                cycles[k] = (wave > 0.5f ? Zuz303Probe::voice(e).squareTable : Zuz303Probe::voice(e).sawTable)->cycleFor(Zuz303Probe::voice(e).oscIndex);
            }
            const Wavetable* t = wave > 0.5f ? Zuz303Probe::voice(r48.v()).squareTable : Zuz303Probe::voice(r48.v()).sawTable;
            const int ref = (int)(48000 / Zuz303Probe::voice(r48.v()).noteTable[note]);
            const int lo = t->cycleFor(ref + 1), hi = t->cycleFor(ref - 1);
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(cycles[k], lo) << note << " class " << k;
                EXPECT_LE(cycles[k], hi) << note << " class " << k;
            }
        }
    // The highest class also raises the voice's feedback constant; the setting stays.
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(r96.v()).tm4, 4.1f);
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(r48.v()).tm4, 3.985f);
    EXPECT_FLOAT_EQ(r96.v().getSettings().tm4, 3.985f);
}

}  // namespace
