// The effects library, checked by what each unit computes: spectra through
// our own FFT (itself checked against a direct DFT), delays, stability.
#include "aawaveshaper.h"
#include "distunit.h"
#include "resampler2x4.h"
#include "zdffilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

std::vector<float> sine(double cyclesPerSample, int n, float amp = 0.5f, double phase = 0)
{
    std::vector<float> v((size_t)n);
    for (int i = 0; i < n; ++i)
        v[i] = amp * (float)std::sin(2 * M_PI * cyclesPerSample * i + phase);
    return v;
}

// Magnitude spectrum (bins 0..n/2) of a Hann-windowed stretch.
std::vector<double> spectrum(const float* x, unsigned n)
{
    // The Hann taper pulls both ends to zero, so a tone that doesn't fit a whole number of periods
    // spreads into only a few bins. Its mean is 0.5, so a sine of amplitude A peaks near A·n/4.
    std::vector<float> w(n);
    for (unsigned i = 0; i < n; ++i)
        w[i] = x[i] * (float)(0.5 - 0.5 * std::cos(2 * M_PI * i / n));
    CFFT fft;
    // The count and the size are both n, so nothing is padded. result() holds interleaved real and
    // imaginary parts, read below at 2k and 2k+1.
    fft.ComplexFFT(w.data(), n, n, -1);
    std::vector<double> mag(n / 2 + 1);
    // Only bins 0..n/2 are kept, because the spectrum of a real input mirrors itself above n/2.
    for (unsigned k = 0; k <= n / 2; ++k)
        mag[k] = std::hypot(fft.result()[2 * k], fft.result()[2 * k + 1]);
    return mag;
}

double db(double ratio)
{
    // The 1e-30 keeps log10 finite when the ratio is zero; db(0.5) ≈ −6.02 and db(0.01) = −40.
    return 20 * std::log10(ratio + 1e-30);
}

TEST(CFFT, MatchesADirectDftAndFindsThePeak)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    // Both transform directions are checked; sign is the sign of the exponent in the reference sum
    // below.
    for (int sign : {-1, 1}) {
        const unsigned n = 64;
        std::vector<float> x(n);
        for (auto& v : x)
            v = u(rng);
        CFFT fft;
        fft.ComplexFFT(x.data(), n, n, sign);
        for (unsigned k = 0; k < n; ++k) {
            std::complex<double> sum = 0;
            for (unsigned j = 0; j < n; ++j)
                sum += (double)x[j] * std::polar(1.0, sign * 2 * M_PI * j * k / n);
            EXPECT_NEAR(fft.result()[2 * k], sum.real(), 1e-4) << k;
            EXPECT_NEAR(fft.result()[2 * k + 1], sum.imag(), 1e-4) << k;
        }
    }
    CFFT fft;
    // 37/1024 cycles per sample falls exactly on bin 37 of a 1024-point transform, so the returned
    // peak bin must be 37.
    auto s = sine(37.0 / 1024, 1000);  // fewer samples than the size: zero padded
    EXPECT_EQ(fft.ComplexFFT(s.data(), s.size(), 1024, -1), 37u);
    // A size that isn't a power of two is refused with 0.
    EXPECT_EQ(fft.ComplexFFT(s.data(), s.size(), 1000, -1), 0u) << "not a power of two";
}

TEST(Resampler, FourTimesUpKeepsThePassbandAndRejectsImages)
{
    // Up direction (second argument 1); the next test builds the down direction with −1.
    Resampler2X4 upsampler(2, 1, true);
    const int n = 2048;
    auto in = sine(0.05, n);  // 0.2 of the output Nyquist... well inside the pass band
    std::vector<float> out((size_t)n * 4);
    // For n inputs it returns n and fills 4n outputs.
    EXPECT_EQ(upsampler.resample(out.data(), in.data(), n), n);
    const unsigned fftN = 4096;
    // Analysis starts at output 4096, past the filter's start-up transient, and covers the last
    // 4096 of the 8192 outputs.
    auto mag = spectrum(out.data() + 4096, fftN);
    // 0.05 cycles per input sample becomes 0.0125 per output sample, bin 0.0125·4096 = 51.2,
    // rounded to 51. The ±3 bins around it take in the Hann main lobe.
    const unsigned wanted = (unsigned)std::lround(0.05 / 4 * fftN);
    double peak = 0, image = 0;
    // Bins above fftN/8 = 512 (0.125 cycles per output sample, the input's Nyquist divided by 4)
    // can hold only images of the tone.
    for (unsigned k = 0; k <= fftN / 2; ++k) {
        if (k >= wanted - 3 && k <= wanted + 3)
            peak = std::max(peak, mag[k]);
        else if (k > fftN / 8)  // above the input's band
            image = std::max(image, mag[k]);
    }
    // Amplitude 0.5 kept within a fraction of a dB (Hann window sum n/2 → peak ≈ 0.5 * n / 4).
    EXPECT_NEAR(db(peak / (0.5 * fftN / 4)), 0.0, 0.5);
    // The strongest image must stay at least 40 dB below the tone.
    EXPECT_LT(db(image / peak), -40.0);
}

TEST(Resampler, FourTimesDownPassesLowAndRejectsHigh)
{
    const int outN = 2048;
    // A fresh downsampler for each frequency keeps state from one measurement out of the next;
    // 4·outN inputs give outN outputs.
    auto measure = [&](double cyclesPerInputSample) {
        Resampler2X4 downsampler(2, -1, true);
        auto in = sine(cyclesPerInputSample, outN * 4);
        std::vector<float> out((size_t)outN);
        downsampler.resample(out.data(), in.data(), outN);
        double rms = 0;
        // The first 512 outputs are skipped as transient. RMS·√2 turns the rest back into a sine
        // amplitude, so a 0.5 tone passed whole gives 0 dB.
        for (int i = 512; i < outN; ++i)
            rms += (double)out[i] * out[i];
        return std::sqrt(rms / (outN - 512)) * std::sqrt(2.0);
    };
    // The output's Nyquist is 0.125 cycles per input sample: 0.02 lies well below it, while 0.2
    // and 0.4 lie above it and must be rejected.
    EXPECT_NEAR(db(measure(0.02) / 0.5), 0.0, 0.5) << "pass band";
    EXPECT_LT(db(measure(0.2) / 0.5), -30.0) << "above the output's Nyquist";
    EXPECT_LT(db(measure(0.4) / 0.5), -40.0);
}

TEST(Resampler, VectorFlagOnDoesNothing)
{
    // The flag is static, so it is switched back off before the checks, and later tests run
    // without it.
    Resampler2X4::setSSE(true);
    Resampler2X4 r(2, 1, true);
    // The output is prefilled with 7 to show that upsample wrote nothing while the flag was on.
    std::vector<float> in(16, 1.f), out(64, 7.f);
    r.upsample(out.data(), in.data(), 16);
    Resampler2X4::setSSE(false);
    for (float v : out)
        EXPECT_EQ(v, 7.f);
}

TEST(AAWaveShaper, MatchesThePlainShaperAtLowFrequency)
{
    // At one period per 2000 samples the antialiased output should track the plain shaper for
    // every type listed.
    for (int type : {AAWaveShaper::kTanh, AAWaveShaper::kDiode, AAWaveShaper::kClip, AAWaveShaper::kHalfRect,
                     AAWaveShaper::kSineFold}) {
        AAWaveShaper s;
        s.type = type;
        s.a = type == AAWaveShaper::kSineFold ? 4.f : 3.f;
        const int n = 4000;
        auto in = sine(1.0 / 2000, n, 1.f);
        std::vector<float> out((size_t)n);
        s.process(out.data(), in.data(), n);
        // For the sine fold the effective input gain is a·0.25 = 1; the other types use the drive
        // a = 3 directly.
        const float gain = type == AAWaveShaper::kSineFold ? s.a * 0.25f : s.a;
        double worst = 0;
        for (int i = 1; i < n; ++i) {
            // The difference quotient sits half a sample back.
            const double mid = 0.5 * (in[i] + in[i - 1]) * gain;
            worst = std::max(worst, std::fabs(out[i] - AAWaveShaper::shaper(type, mid)));
        }
        EXPECT_LT(worst, 0.01) << "type " << type;
    }
}

TEST(AAWaveShaper, AliasesLessThanThePlainShaper)
{
    const int n = 8192;
    // At f = 0.0893 the 7th harmonic, 0.6251, lies past Nyquist and folds back to 1 − 0.6251 =
    // 0.3749.
    const double f = 0.0893;  // high enough that the harmonics fold back
    auto in = sine(f, n, 1.f);
    for (int type : {AAWaveShaper::kTanh, AAWaveShaper::kClip}) {
        AAWaveShaper s;
        s.type = type;
        s.a = 4.f;
        std::vector<float> aa((size_t)n), plain((size_t)n);
        s.process(aa.data(), in.data(), n);
        // The reference applies the same shaper with the same drive of 4 to each sample, with no
        // antialiasing.
        for (int i = 0; i < n; ++i)
            plain[i] = (float)AAWaveShaper::shaper(type, in[i] * 4.0);
        auto aliasEnergy = [&](const std::vector<float>& y) {
            // Uses the last 4096 samples, past the start.
            auto mag = spectrum(y.data() + 4096, 4096);
            double alias = 0;
            // Starting at bin 2 leaves out DC and its neighbour.
            for (unsigned k = 2; k < mag.size(); ++k) {
                // 4096·f ≈ 365.8, so bin 366 gives cycles ≈ 1.0, the fundamental.
                const double cycles = (double)k / 4096 / f;  // harmonic number if it were one
                bool harmonic = false;
                for (int h = 1; h * f < 0.5; ++h)
                    harmonic |= std::fabs(cycles - h) * f * 4096 < 4;
                if (!harmonic)
                    alias += mag[k] * mag[k];
            }
            return alias;
        };
        // The antialiased shaper must leave less than half the plain shaper's alias energy.
        EXPECT_LT(aliasEnergy(aa), aliasEnergy(plain) * 0.5) << "type " << type;
    }
}

TEST(AAWaveShaper, GainTypePassesScaled)
{
    AAWaveShaper s;
    // With the default type and a = 0.5, each sample is only scaled: 1 → 0.5, −2 → −1, 0.25 →
    // 0.125.
    s.a = 0.5f;
    float in[3] = {1.f, -2.f, 0.25f}, out[3];
    s.process(out, in, 3);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -1.f);
    EXPECT_FLOAT_EQ(out[2], 0.125f);
}

TEST(DelayUnit, DelaysByExactlyItsSize)
{
    for (int size : {1, 100, 4410}) {
        // A capacity of 8192 is larger than every size tried; feedback 0 leaves a single echo.
        DelayUnit d(8192);
        d.setSize(size);
        d.setFeedback(0.f);
        std::vector<float> buf(6000, 0.f);
        buf[10] = 1.f;
        d.blockProcess(buf.data(), (int)buf.size());
        // The search starts at 11, so the impulse at 10 can't be taken as the echo, which must
        // land at 10 + size.
        int peak = 11;
        for (int i = 11; i < (int)buf.size(); ++i)
            if (std::fabs(buf[i]) > std::fabs(buf[peak]))
                peak = i;
        EXPECT_EQ(peak, 10 + size);
        EXPECT_NEAR(buf[peak], 0.5f * 0.95f, 1e-3);
    }
    DelayUnit tiny(4);
    tiny.setSize(1000);  // longer than the line: kept inside it
    std::vector<float> buf(64, 1.f);
    tiny.blockProcess(buf.data(), 64);
    // With the size past the line, only finiteness is required of the output.
    for (float v : buf)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(DelayUnit, MakesItsLineOnlyWhenSetUp)
{
    // Construction records the capacity and a default delay of 20480 but allocates no line.
    DelayUnit d(176400);
    EXPECT_EQ(d.line, nullptr);
    EXPECT_EQ(d.delay, 20480);
    std::vector<float> buf(256, 0.5f);
    d.blockProcess(buf.data(), 256);  // never set up: the signal goes through as it is
    for (float v : buf)
        EXPECT_EQ(v, 0.5f);
    EXPECT_EQ(d.line, nullptr);
    // clear() allocates the line and zeroes it; its last index, capacity − 1 = 176399, is checked.
    d.clear();
    ASSERT_NE(d.line, nullptr);
    EXPECT_EQ(d.line[176399], 0.f);
    DelayUnit sized(64);
    // setSize also allocates the line and takes the delay as given.
    sized.setSize(10);
    EXPECT_NE(sized.line, nullptr);
    EXPECT_EQ(sized.delay, 10);
}

TEST(PhaserUnit, AllpassStagesKeepLevelAndThePhaserCutsNotches)
{
    Allpass ap;
    ap.setCoeff(0.6f);
    std::mt19937 rng(3);
    std::normal_distribution<float> g(0.f, 0.3f);
    double inE = 0, outE = 0;
    // An allpass keeps unit gain at every frequency, so over 200000 Gaussian samples the output
    // energy must match the input energy within 2%.
    for (int i = 0; i < 200000; ++i) {
        const float x = g(rng);
        const float y = ap.Process(x);
        inE += x * x;
        outE += y * y;
    }
    EXPECT_NEAR(outE / inE, 1.0, 0.02);

    // A still LFO: the phaser is a fixed filter with notches between flat regions.
    auto gainAt = [](double f) {
        PhaserUnit p;
        p.setSampleRate(44100.f);
        p.setRange(440.f, 1600.f);
        p.setRate(0.f);
        p.setDepth(0.f);
        // Setting the current values as well as the targets leaves depth and amount fixed from the
        // first sample.
        p.currentDepth = 0.f;
        p.setAmount(0.5f);
        p.currentAmount = 0.5f;
        auto s = sine(f / 44100.0, 44100);
        p.blockProcess(s.data(), (int)s.size());
        double e = 0;
        for (int i = 22050; i < 44100; ++i)
            e += (double)s[i] * s[i];
        // RMS·√2 over the second half, divided by the input amplitude 0.5, gives a linear gain
        // ratio despite the name gdb.
        return std::sqrt(e / 22050 * 2) / 0.5;
    };
    double lo = 1e9, hi = 0;
    // The frequency steps by ×1.05 from 50 Hz to just under 8 kHz, about 104 points.
    for (double f = 50; f < 8000; f *= 1.05) {
        const double gdb = gainAt(f);
        lo = std::min(lo, gdb);
        hi = std::max(hi, gdb);
    }
    // The deepest point must fall below 0.2 of the loudest, about −14 dB.
    EXPECT_LT(lo / hi, 0.2) << "a notch";
}

TEST(DecimationUnit, HoldsSamplesAndReducesBits)
{
    DecimationUnit d;
    d.setSampleRate(44100.f);
    d.setRate(0.5f);  // rate target 0.25: a new sample every fourth input
    d.currentRate = 0.25f;
    d.setBits(0.f);  // 15-bit shift: coarse steps
    d.setMix(1.f);
    auto s = sine(0.01, 4000);
    d.blockProcess(s.data(), (int)s.size());
    int changes = 0;
    std::vector<float> levels;
    for (int i = 1000; i < 4000; ++i) {
        // With a new sample every fourth input, the last 3000 samples can change at most 750
        // times, plus 2 for slack.
        changes += s[i] != s[i - 1];
        // Collects each distinct output value.
        if (std::find(levels.begin(), levels.end(), s[i]) == levels.end())
            levels.push_back(s[i]);
        ASSERT_TRUE(std::isfinite(s[i]));
    }
    EXPECT_LE(changes, 3000 / 4 + 2);
    EXPECT_LE(levels.size(), 6u) << "only a few quantisation levels";
}

TEST(ZdfFilters, StableAndFiniteEverywhere)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    // All 28 cutoff and resonance pairs, including cutoff values past 1, get a fresh filter pair
    // and fresh noise.
    for (double cutoff : {0.0, 0.001, 0.05, 0.3, 0.9, 1.0, 2.0})
        for (double res : {0.0, 0.5, 0.9, 1.0}) {
            Zdf303 z;
            TransistorLadder ladder;
            std::vector<float> buf(4096);
            for (auto& v : buf)
                v = u(rng);
            double peak = 0;
            for (float v : buf) {
                const double y = z.zdf303(v, cutoff, res, 0.1);
                ASSERT_TRUE(std::isfinite(y));
                peak = std::max(peak, std::fabs(y));
            }
            // For input in [−1, 1] the 303 filter's output must never exceed 1 in magnitude.
            EXPECT_LE(peak, 1.0);
            // The ladder's cutoff is capped at 0.49 and halved, so at most 0.245; it filters the
            // buffer in place.
            ladder.transistorLadder(std::min(cutoff, 0.49) / 2, res, buf.data(), buf.data(), 4096);
            for (float v : buf)
                ASSERT_TRUE(std::isfinite(v)) << cutoff << " " << res;
        }
}

TEST(ZdfFilters, LadderSelfOscillatesAtFullResonance)
{
    // A unit impulse followed by silence; the energy of the last 4100 of 44100 samples shows
    // whether ringing persists.
    auto tail = [](double res) {
        TransistorLadder ladder;
        std::vector<float> buf(44100, 0.f);
        buf[0] = 1.f;
        ladder.transistorLadder(0.02, res, buf.data(), buf.data(), (unsigned)buf.size());
        double e = 0;
        for (size_t i = 40000; i < buf.size(); ++i)
            e += (double)buf[i] * buf[i];
        return e;
    };
    EXPECT_GT(tail(1.0), 1.0) << "sustains a tone";
    EXPECT_LT(tail(0.5), 1e-9) << "dies away";
}

TEST(ZdfFilters, InstancesDoNotShareState)
{
    Zdf303 a, b;
    TransistorLadder la, lb;
    auto s = sine(0.01, 512);
    std::vector<float> oa(512), ob(512);
    // a runs interleaved with b, which has other input and settings, while c runs alone; equal
    // outputs show that no state passes between instances.
    for (int i = 0; i < 512; ++i) {
        oa[i] = (float)a.zdf303(s[i], 0.2, 0.7, 0.05);
        b.zdf303(-s[i] * 3, 0.6, 0.2, 0.0);  // another instance busy with something else
    }
    Zdf303 c;
    for (int i = 0; i < 512; ++i)
        ob[i] = (float)c.zdf303(s[i], 0.2, 0.7, 0.05);
    EXPECT_EQ(oa, ob);
    EXPECT_NEAR(lookup_sep(septable, 18, 0.0, 1.0), 1.001, 1e-12);
    // The expected value interpolates linearly between two neighbouring table entries and scales
    // by the last argument, 2.
    EXPECT_NEAR(lookup_sep(septable, 18, 0.25, 2.0), 2 * (0.433 + (0.388 - 0.433) * (0.005 / 0.055)), 1e-12);
    // Arguments 0.5 and −0.1 both give exactly 0.
    EXPECT_EQ(lookup_sep(septable, 18, 0.5, 1.0), 0.0);
    EXPECT_EQ(lookup_sep(septable, 18, -0.1, 1.0), 0.0);
}

TEST(BitTricks, ApproximatePowersAndChebyshev)
{
    for (float x : {0.5f, 1.f, 1.7f, 3.f, 9.f}) {
        // fastpower and fastroot are approximations, held to within 13% and 7% here.
        EXPECT_NEAR(fastpower(x, 2) / (x * x), 1.0, 0.13) << x;
        EXPECT_NEAR(fastroot(x, 2) / std::sqrt(x), 1.0, 0.07) << x;
        EXPECT_NEAR(fastpower(x, 3) / (x * x * x * x), 1.0, 0.3) << x;
    }
    EXPECT_EQ(fastpower(1.f, 4), 1.f);
    // The expectation shows coefficient i weighting Chebyshev T(i+1). At x = 0.8: T2 = 0.28, T3 =
    // −0.352, so the result is 0.28 − 0.176 = 0.104.
    const float c[3] = {0.f, 1.f, 0.5f};
    for (float x : {-1.f, -0.3f, 0.f, 0.8f}) {
        const float t2 = 2 * x * x - 1, t3 = 4 * x * x * x - 3 * x;
        EXPECT_NEAR(shapeChebyshev(x, c, 3), t2 + 0.5f * t3, 1e-6);
    }
}

}  // namespace

#include "alloccount.h"

namespace {

TEST(EffectUnits, ProcessWithoutAllocating)
{
    DecimationUnit dec;
    PhaserUnit ph;
    DelayUnit del(4096);
    del.setSize(1000);
    AAWaveShaper sh;
    sh.type = AAWaveShaper::kTanh;
    Resampler2X4 up(2, 1, true), down(2, -1, true);
    Zdf303 z;
    TransistorLadder ladder;
    std::vector<float> buf(1024, 0.25f), wide(4096, 0.f), back(1024, 0.f);
    // Every unit is built, and the delay sized, before the counter exists, so only the processing
    // calls below are measured.
    AllocationCounter counter;
    dec.blockProcess(buf.data(), 1024);
    ph.blockProcess(buf.data(), 1024);
    del.blockProcess(buf.data(), 1024);
    sh.process(buf.data(), buf.data(), 1024);
    up.resample(wide.data(), buf.data(), 1024);
    // Takes the 4096 upsampled samples back down to 1024.
    down.resample(back.data(), wide.data(), 1024);
    for (float& v : buf)
        v = (float)z.zdf303(v, 0.3, 0.5, 0.0);
    ladder.transistorLadder(0.1, 0.5, buf.data(), buf.data(), 1024);
    EXPECT_EQ(counter.count(), 0);
}

}  // namespace

#include "firfilter.h"

namespace {

TEST(FIRfilter, GeneralFormsComputeTheirSums)
{
    // General form: taps on x and on the line from its second entry.
    const double c[4] = {1.0, 10.0, 100.0, 1000.0};
    FIRfilter f(c, 4);
    std::vector<double> out;
    // Trace at the fifth input, 5: 5 + 10·3 + 100·2 + 1000·1 = 1235.
    for (double x : {1.0, 2.0, 3.0, 4.0, 5.0})
        out.push_back(f.Process(x));
    // y[n] = x[n] + 10 x[n-2] + 100 x[n-3] + 1000 x[n-4]
    EXPECT_EQ(out, (std::vector<double>{1, 2, 13, 124, 1235}));

    // With the half-band coefficients the caller-given form equals Process33.
    FIRfilter a, b;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 300; ++i) {
        const double x = u(rng);
        // ASSERT stops at the first of the 300 samples that differs.
        ASSERT_DOUBLE_EQ(a.Process33(x), b.Process(x, FIRfilter::fir1_33, 33));
    }
}

TEST(FIRfilter, HalfBandResponse)
{
    // Only samples 2000..3999 are measured, once the 33-tap line has filled; RMS·√2 is the output
    // amplitude for a unit sine.
    auto gain = [](double cyclesPerSample) {
        FIRfilter f;
        double e = 0;
        for (int i = 0; i < 4000; ++i) {
            const double y = f.Process33(std::sin(2 * M_PI * cyclesPerSample * i));
            if (i >= 2000)
                e += y * y;
        }
        return std::sqrt(e / 2000 * 2);
    };
    EXPECT_NEAR(gain(0.05), 1.0, 0.01);
    EXPECT_NEAR(gain(0.25), 0.5, 0.02) << "half power point of a half-band filter";
    EXPECT_LT(gain(0.4), 0.01);
}

}  // namespace
