// The voice's building blocks: the integrator, the shaper, table reads, the
// lookup tables and the output clipper.
#include "voice_harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Integrator, StepsCarryAnOffsetThatFlipsSign)
{
    TIntegrator<double> q;
    EXPECT_EQ(q.GetValue(), 0.0);
    // Euler: v += (target + offset - v) * k, then the offset flips.
    EXPECT_DOUBLE_EQ(q.QIntegrate(1.0, 0.5), (1.0 + 1e-5) * 0.5);
    const double v1 = q.GetValue();
    EXPECT_DOUBLE_EQ(q.QIntegrate(1.0, 0.5), v1 + (1.0 - 1e-5 - v1) * 0.5);

    // Runge-Kutta step against its formula.
    TIntegrator<double> r;
    r.Load(0.25);
    const double t = 1.0 + 1e-5, k = 0.3, v = 0.25;
    const double k1 = (t - v) * k, k2 = (t - (v + k1 / 2)) * k, k3 = (t - (v + k2 / 2)) * k, k4 = (t - (v + k3)) * k;
    EXPECT_DOUBLE_EQ(r.Integrate(1.0, k), v + (k1 + 2 * k2 + 2 * k3 + k4) / 6);
    EXPECT_DOUBLE_EQ(r.offset, -1e-5);

    // Settled on zero it dithers by about the offset and never reaches a denormal.
    TIntegrator<double> z;
    z.Load(1.0);
    for (int i = 0; i < 200000; ++i)
        z.Integrate(0.0, 0.01);
    EXPECT_LT(std::fabs(z.GetValue()), 2e-5);
    EXPECT_GT(std::fabs(z.GetValue()), 1e-9);

    TIntegrator<float> f;
    EXPECT_FLOAT_EQ(f.offset, 1e-5f);
}

TEST(Shaper, RtanhMeetsItsBoundsAtThree)
{
    const struct {
        float x, want;
    } rows[] = {{0.f, 0.f}, {3.f, 1.f}, {-3.f, -1.f}, {3.0001f, 1.f}, {-50.f, -1.f}, {1e30f, 1.f},
                {1.f, 28.f / 36.f}, {-0.5f, (float)(-0.5 * 27.25 / 29.25)}};
    for (const auto& r : rows)
        EXPECT_FLOAT_EQ(rtanh(r.x), r.want) << r.x;
    EXPECT_EQ(rtanh(4.f), 1.f);
    EXPECT_EQ(rtanh(-4.f), -1.f);
    for (float x = -3.f; x <= 3.f; x += 0.01f)  // monotone and close to tanh
        EXPECT_NEAR(rtanh(x), std::tanh(x), 0.025) << x;
}

TEST(Shaper, Interp1ReadsLinearlyAndStaysInside)
{
    const float table[5] = {0.f, 10.f, 20.f, 40.f, 80.f};
    const struct {
        float x, want;
    } rows[] = {{0.f, 0.f}, {0.25f, 5.f}, {0.5f, 10.f}, {1.25f, 30.f}, {1.75f, 60.f},
                {-3.f, 0.f}, {-0.25f, -5.f},  // truncation toward zero keeps index 0 down to -1 unit
                {2.f, 80.f}, {9.f, 80.f}, {NAN, 0.f}};
    for (const auto& r : rows)
        EXPECT_FLOAT_EQ(interp1(r.x, table, 2, 5), r.want) << r.x;
}

TEST(Tables, NoteTablesHoldTheirTellingRows)
{
    VoiceRig rig;
    Zuz303& e = rig.v();
    const struct {
        int n;
        double equal, stretched;
    } rows[] = {{0, 8.1758, 0}, {36, 65.406, 70.399}, {57, 220.0, 0}, {69, 440.0, 503.99}, {83, 987.77, 1161.7}};
    for (const auto& r : rows) {
        EXPECT_NEAR(Zuz303Probe::voice(e).noteTable[r.n], r.equal, r.equal * 2e-5) << r.n;
        if (r.stretched > 0) {
            EXPECT_NEAR(Zuz303Probe::voice(e).stretchedNoteTable[r.n], r.stretched, r.stretched * 2e-5) << r.n;
        }
    }
    // TuningMode picks the table NoteOn reads.
    Zuz303Probe::settings(e).tuningMode = 1;
    e.NoteOn(69, 64);
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).targetFrequency, Zuz303Probe::voice(e).stretchedNoteTable[69]);
    Zuz303Probe::settings(e).tuningMode = 0;
    e.NoteOn(69, 64);
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).targetFrequency, Zuz303Probe::voice(e).noteTable[69]);
}

TEST(Tables, CutoffAndResonanceTables)
{
    VoiceRig rig;
    Zuz303& e = rig.v();
    // Exponential cutoff: exp(5x + 5) / 22050 - 0.0015, clamped to 0..1.
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).expCutoffTable[0], (float)(std::exp(5.0) / 22050 - 0.0015));
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).expCutoffTable[512], (float)(std::exp(7.5) / 22050 - 0.0015));
    EXPECT_EQ(Zuz303Probe::voice(e).expCutoffTable[1100], 1.f);
    EXPECT_EQ(Zuz303Probe::voice(e).expCutoffTable[2047], 1.f);
    // Knots land on the grid or between two grid points.
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).septab[0], 0.5186f);
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).amptab[0], 0.1086f);
    EXPECT_NEAR(Zuz303Probe::voice(e).septab[256], 3.2350 + (3.4554 - 3.2350) * (1.0 - 0.99437) / (1.04659 - 0.99437), 1e-4);
    EXPECT_NEAR(Zuz303Probe::voice(e).amptab[64], 1.2431, 1e-4);  // flat stretch 0.20209..0.28155
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).septab[511], 2.2830f);  // the last knot holds
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).amptab[511], 2.8307f);
    EXPECT_EQ(Zuz303Probe::voice(e).septabsize, 256);
    // The unread tables are there all the same.
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).bendTable[64], 1.f);
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).bendTable[128], 2.f);
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).fineTable[8192], 1.f);
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).tanhTable[512], 0.f);
    EXPECT_NEAR(Zuz303Probe::voice(e).sineTable[512], 1.f, 1e-7);
}

TEST(Clipper, BoundedAndFreeOfDc)
{
    VoiceRig rig;
    Zuz303& e = rig.v();
    // A constant input settles to 0 behind the DC remover.
    float y = 0;
    for (int i = 0; i < 20000; ++i)
        y = e.clipOutput(0.8f);
    EXPECT_NEAR(y, 0.f, 1e-4);
    // Whatever comes in, nothing above 2 (plus the remover's own swing) goes out, and a square
    // wave's halves stay balanced around 0.
    double sum = 0;
    float peak = 0;
    for (int i = 0; i < 40000; ++i) {
        const float x = (i / 50) % 2 ? 1e6f : -3e5f;
        const float out = e.clipOutput(x);
        peak = std::max(peak, std::fabs(out));
        if (i >= 20000)
            sum += out;
    }
    EXPECT_LE(peak, 4.f);
    EXPECT_NEAR(sum / 20000, 0.0, 0.05);
    // On its own the shaper never passes 2.
    for (float x : {-1e9f, -10.f, -6.f, 0.3f, 6.f, 1e9f})
        EXPECT_LE(std::fabs(2 * rtanh(x * 0.5f)), 2.f);
}

}  // namespace
