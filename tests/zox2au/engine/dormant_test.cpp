// What the 32-bit engine carries without rendering it: the band-pass sets
// (judged by their frequency response), the state-variable records and the
// band distortion.
#include "testsupport.h"
#include "zuz303probe.h"
#include "wavetablefiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

// |H(e^jw)| of a biquad record.
double gainAt(const BIQUAD& f, double w)
{
    // z1 is e^-jw on the unit circle and z2 is its square, so the ratio is (b0 + b1 z^-1 + b2
    // z^-2) / (a0 + a1 z^-1 + a2 z^-2) at w radians per sample.
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
    return std::abs((f.b0 + f.b1 * z1 + f.b2 * z2) / (f.a0 + f.a1 * z1 + f.a2 * z2));
}

TEST(VariantDormant, BandpassPeaksAtZeroDecibels)
{
    // Each pair is a centre w0 in radians per sample and a width in octaves. For the last pair,
    // 1.5 and 2, the upper edge is 1.5 * 2 = 3.0, so the edge check is skipped.
    const double settings[][2] = {{0.2, 0.2}, {0.4, 0.4}, {0.5, 0.3}, {0.6, 0.5}, {1.5, 2.0}};
    for (const auto& s : settings) {
        const double w0 = s[0], octaves = s[1];
        BIQUAD f;
        f.bandpass(w0, octaves);
        // b1 = 0 and b2 = -b0 put zeros at z = 1 and z = -1, which is why the gain at 0 and at pi
        // must be 0.
        EXPECT_DOUBLE_EQ(f.b1, 0.0);
        EXPECT_DOUBLE_EQ(f.b2, -f.b0);
        EXPECT_DOUBLE_EQ(f.a1, -2 * std::cos(w0));
        const double before = gainAt(f, w0);
        // normalize must bring a0 to 1 without changing the response, so the peak is compared both
        // to 1 and to its value before.
        f.normalize();
        EXPECT_DOUBLE_EQ(f.a0, 1.0);
        EXPECT_NEAR(gainAt(f, w0), 1.0, 1e-12) << w0;
        EXPECT_NEAR(gainAt(f, w0), before, 1e-12);
        EXPECT_NEAR(gainAt(f, 0.0), 0.0, 1e-12);
        EXPECT_NEAR(gainAt(f, M_PI), 0.0, 1e-12);
        // Well below Nyquist the band edges lie the given octaves apart, at -3 dB.
        const double lo = w0 * std::pow(2.0, -octaves / 2), hi = w0 * std::pow(2.0, octaves / 2);
        // For w0 = 0.6 and 0.5 octaves the edges are 0.6 * 2^-0.25 ≈ 0.505 and 0.6 * 2^0.25 ≈
        // 0.714, both under 1. sqrt(0.5) ≈ 0.707 is the -3 dB gain.
        if (hi < 1.0) {
            EXPECT_NEAR(gainAt(f, lo), gainAt(f, hi), 0.03) << w0;
            EXPECT_NEAR(gainAt(f, lo), std::sqrt(0.5), 0.05) << w0;
        }
    }
}

TEST(VariantDormant, EngineCarriesItsUnits)
{
    TempDataFolder folder;
    installWavetableFiles(folder);
    TestHost host;
    auto engine = makeEngine(host);
    // These are the same four pairs as above, so each of the engine's sets must already be
    // normalized and peak at its own w0.
    const double settings[4][2] = {{0.2, 0.2}, {0.4, 0.4}, {0.5, 0.3}, {0.6, 0.5}};
    for (int i = 0; i < 4; ++i) {
        const BIQUAD& f = Zuz303Probe::own(*engine).bandpasses.sets[i];
        EXPECT_DOUBLE_EQ(f.a0, 1.0);
        EXPECT_NEAR(gainAt(f, settings[i][0]), 1.0, 1e-12) << i;
    }
    const double cutoffs[3] = {0.1, 0.2, 0.3};
    for (int i = 0; i < 3; ++i) {
        const SVF2& band = Zuz303Probe::own(*engine).bandDistortion.bands[i];
        EXPECT_DOUBLE_EQ(band.cutoff, cutoffs[i]);
        EXPECT_DOUBLE_EQ(band.resonance, 1.0);
        // Only the sum of the history and the output is checked against 0.
        EXPECT_EQ(band.state[0] + band.state[1] + band.state[2] + band.output, 0.0);
        EXPECT_DOUBLE_EQ(band.sampleRate, 44100.0);
    }
    EXPECT_EQ(Zuz303Probe::own(*engine).bandDistortion.settings[0], 50);
    EXPECT_EQ(Zuz303Probe::own(*engine).bandDistortion.settings[1], 20);
    EXPECT_EQ(Zuz303Probe::own(*engine).bandDistortion.settings[2], 1);
    // A default record holds 0.5 and 0.5. Calling it with two values sets the cutoff, then the
    // resonance.
    SVF2 fresh;
    EXPECT_DOUBLE_EQ(fresh.cutoff, 0.5);
    EXPECT_DOUBLE_EQ(fresh.resonance, 0.5);
    fresh(0.25, 0.75);
    EXPECT_DOUBLE_EQ(fresh.cutoff, 0.25);
    EXPECT_DOUBLE_EQ(fresh.resonance, 0.75);
}

}  // namespace
