// The half-band decimator and the output distortion on their own.
#include "firfilter.h"
#include "zox2distortion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Gives the tap the reference convolution expects at index k: the centre tap 16 and the odd taps
// below 33 come from the table. Every other even index, and any index of 33 or more, counts as
// zero, which matches the half-band zeros the next test checks.
double tap(int k)
{
    return (k == 16 || (k % 2 == 1 && k < 33)) ? FIRfilter::fir1_33[k] : 0.0;
}

TEST(FIRfilter, HalfBandTableIsSymmetricWithUnitGain)
{
    double sum = 0;
    // The table has 33 taps mirrored about index 16, so tap k equals tap 32-k. Even taps other
    // than the centre must be exactly zero, and the taps must sum to 1 so that a constant passes
    // through at unit gain.
    for (int k = 0; k < 33; ++k) {
        EXPECT_DOUBLE_EQ(FIRfilter::fir1_33[k], FIRfilter::fir1_33[32 - k]) << k;
        if (k % 2 == 0 && k != 16) {
            EXPECT_EQ(FIRfilter::fir1_33[k], 0.0) << k;
        }
        sum += FIRfilter::fir1_33[k];
    }
    EXPECT_NEAR(sum, 1.0, 1e-9);
}

TEST(FIRfilter, Process33IsTheDelayedConvolutionOverManyWraps)
{
    // Output j uses inputs j-1 .. j-33: one sample of lag on top of the taps.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> x(1000);
    for (double& v : x)
        v = u(rng);
    // Makes the first input a known impulse; with the one-sample lag it first reaches the output
    // at j = 1, through tap(0).
    x[0] = 1.0;
    FIRfilter f;
    for (int j = 0; j < (int)x.size(); ++j) {
        // Direct convolution over inputs j-1 down to j-33, skipping indices below 0 as though the
        // line held zeros before the first sample; at j = 0 no term qualifies, so the first output
        // must be 0.
        double expected = 0;
        for (int k = 0; k < 33; ++k)
            if (j - 1 - k >= 0)
                expected += tap(k) * x[j - 1 - k];
        // ASSERT stops at the first mismatching sample and reports its index. 1000 samples run
        // through the 33-sample line many times over.
        ASSERT_NEAR(f.Process33(x[j]), expected, 1e-12) << "sample " << j;
    }
    // Constant input settles at the same constant (unit DC gain).
    double y = 0;
    // 100 samples is well past the 33-tap window plus its lag, so the output is just the tap sum
    // times 0.25.
    for (int j = 0; j < 100; ++j)
        y = f.Process33(0.25);
    EXPECT_NEAR(y, 0.25, 1e-9);
}

TEST(FIRfilter, PushTakesInputLikeProcess33)
{
    // Across the line's wraps, inputs taken by Push leave the same outputs to the bit.
    FIRfilter both, pushed;
    // Each pass feeds x to one filter through Process33, throwing its output away, and to the
    // other through Push. It then feeds the same y to both; bit-equal outputs show that Push
    // stores the sample exactly as Process33 does.
    for (int j = 0; j < 700; ++j) {
        const double x = std::sin(0.37 * j) * (j % 7 - 3);
        both.Process33(x);
        pushed.Push(x);
        const double y = std::cos(0.11 * j);
        ASSERT_EQ(both.Process33(y), pushed.Process33(y)) << "sample " << j;
    }
}

// Gives n samples of amp·sin(0.05·i), a slow sine used both as input and as the clean reference.
std::vector<float> sine(int n, float amp = 0.5f)
{
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = amp * (float)std::sin(0.05 * i);
    return v;
}

TEST(ZOX2Distortion, OffPassesTheSignalUnchanged)
{
    // Both types are checked, since an amount of 0 must bypass whichever shaper the type selects.
    for (int type : {0, 1}) {
        ZOX2Distortion d;
        // The high-pass is off so it cannot alter the sine, and a nonzero drive shows that drive
        // alone changes nothing while distortion is 0.
        d.setHighpassSwitch(0);
        d.setDistortion(0.f);
        d.setDrive(0.8f);
        d.setType(type);
        auto in = sine(512);
        auto out = in;
        d.blockProcess(out.data(), (int)out.size());
        EXPECT_EQ(out, in) << type;
    }
}

TEST(ZOX2Distortion, HighpassRampsInAndRemovesDC)
{
    ZOX2Distortion d;
    d.setDistortion(0.f);
    d.setHighpass(0.4f);
    // The setter only fills the target; highpass itself moves toward it during blockProcess.
    EXPECT_FLOAT_EQ(d.highpassTarget, 0.064f);
    std::vector<float> dc(4096, 0.5f);
    d.blockProcess(dc.data(), (int)dc.size());
    EXPECT_FLOAT_EQ(dc[0], 0.5f) << "the ramp starts from 0: the first sample is untouched";
    // After 4096 samples of constant 0.5, the remaining DC must be under 1e-3.
    EXPECT_LT(std::fabs(dc.back()), 1e-3f);
    EXPECT_FLOAT_EQ(d.highpass, 0.064f);
}

TEST(ZOX2Distortion, ShapesAndMixesByAmount)
{
    // Distortion 0.05: the decimated path is mixed in at one half; full
    // distortion runs entirely through the shaper and the filter.
    auto render = [](float amount, int type, float drive) {
        // Builds a fresh distortion per call, so no filter or ramp state carries over between
        // renders.
        ZOX2Distortion d;
        d.setHighpassSwitch(0);
        d.setType(type);
        d.setDrive(drive);
        d.setDistortion(amount);
        std::vector<float> warm(1, 0.f);
        d.blockProcess(warm.data(), 1);  // ramps settle on the targets
        auto v = sine(2048, 0.8f);
        d.blockProcess(v.data(), (int)v.size());
        return v;
    };
    const auto clean = sine(2048, 0.8f);
    for (int type : {0, 1}) {
        const auto half = render(0.05f, type, 0.5f);
        const auto full = render(1.f, type, 0.5f);
        double dHalf = 0, dFull = 0;
        // The sums start at sample 100, so the opening samples are left out of the comparison.
        for (size_t i = 100; i < clean.size(); ++i) {
            ASSERT_TRUE(std::isfinite(full[i]));
            dHalf += std::fabs(half[i] - clean[i]);
            dFull += std::fabs(full[i] - clean[i]);
        }
        // A nonzero dHalf shows that even an amount of 0.05 alters the signal; dFull above dHalf
        // shows that the full amount moves it further from the clean sine.
        EXPECT_GT(dHalf, 0.0) << type;
        EXPECT_GT(dFull, dHalf) << type;
    }
    EXPECT_NE(render(1.f, 0, 0.5f), render(1.f, 1, 0.5f)) << "foldback is its own shape";
}

TEST(ZOX2Distortion, ChangesRampAcrossTheBlockAndEmptyBlocksDoNothing)
{
    ZOX2Distortion d;
    d.setHighpassSwitch(0);
    d.setDistortion(1.f);
    d.setDrive(1.f);
    std::vector<float> v(64, 0.3f);
    // A zero count and a null buffer are both no-ops: the setters' targets stay pending, so
    // distortion is still 0 afterwards.
    d.blockProcess(v.data(), 0);
    d.blockProcess(nullptr, 64);
    EXPECT_EQ(d.distortion, 0.f);
    d.blockProcess(v.data(), 64);
    // Across this 64-sample block the amount ramps from 0 to 1. Sample 0 is therefore unshaped,
    // sample 63 is shaped, and the ramp ends exactly on its targets.
    EXPECT_FLOAT_EQ(v[0], 0.3f) << "the first sample still uses the old amount (0)";
    EXPECT_NE(v[63], 0.3f);
    EXPECT_FLOAT_EQ(d.distortion, 1.f);
    EXPECT_FLOAT_EQ(d.drive, 1.f);
}

}  // namespace
