// What a musician hears: pitch, envelope and glide times, accent, the
// waveform mix, the filter variants, and robustness over long runs.
#include "voice_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Samples until the value falls below a level (or -1).
template <typename Read>
int samplesUntilBelow(VoiceRig& rig, Read read, double level, int limit)
{
    // Renders one sample per step and re-reads the value after each one, so the count includes the
    // sample on which it first fell below the level; a value that starts below still counts as 1.
    for (int i = 0; i < limit; ++i) {
        rig.render(1, 1);
        if (read() < level)
            return i + 1;
    }
    // The -1 sentinel makes callers that divide by the sample rate get a negative time, which
    // fails their tolerance checks instead of passing silently.
    return -1;
}

// Each row gives a host rate, note, waveform knob, filter mode and expected pitch, so pitch is
// checked across rates, both waveform extremes and the filter modes, including mode 3, which
// passes the oscillator unfiltered.
TEST(Sound, PitchOfNotes)
{
    const struct {
        float rate;
        int note;
        float wave;
        int mode;
        double hz;
    } rows[] = {
        {44100.f, 69, 0.f, 1, 440.0},    {48000.f, 69, 0.f, 1, 440.0},  {96000.f, 69, 1.f, 2, 440.0},
        {44100.f, 57, 1.f, 0, 220.0},    {88200.f, 45, 0.f, 3, 110.0},  {44100.f, 83, 0.f, 1, 987.77},
        {192000.f, 36, 0.f, 1, 65.406},
    };
    for (const auto& r : rows) {
        VoiceRig rig(r.rate);
        Zuz303& e = rig.v();
        // At 1.0 every cycle has the same length; TuneKnobAndRelativeTuning shows other values
        // make consecutive cycles alternate.
        Zuz303Probe::settings(e).relativeTuning = 1.0f;
        Zuz303Probe::settings(e).filterMode = r.mode;
        rig.knob(kParamCutoff, 0.8f);
        rig.knob(kParamWaveform, r.wave);
        rig.settle();
        e.NoteOn(r.note, 64);
        const auto out = rig.render((int)(r.rate * 0.5));
        // The tolerance is 0.1 % of the target, for example ±0.44 Hz at 440 Hz or ±0.065 Hz for
        // note 36 at 192 kHz.
        EXPECT_NEAR(measurePitch(out, r.rate, r.hz), r.hz, r.hz * 0.001) << r.note << " @" << r.rate;
    }
}

// Note 57 is 220 Hz, so Tune at 0 must give 110 Hz and at 1 must give 440 Hz, with 0.2 % slack;
// the longer settle gives the tune smoother time to arrive.
TEST(Sound, TuneKnobAndRelativeTuning)
{
    // Tune spans an octave each way.
    for (float tune : {0.f, 1.f}) {
        VoiceRig rig;
        Zuz303Probe::settings(rig.v()).relativeTuning = 1.0f;
        rig.knob(kParamTune, tune);
        rig.settle(60000);
        rig.v().NoteOn(57, 64);
        const double want = tune > 0.5f ? 440.0 : 110.0;
        EXPECT_NEAR(measurePitch(rig.render(22050), 44100, want), want, want * 0.002) << tune;
    }

    // Cycle lengths from the oscillator's wraps: steady at 1.0, alternating by 0.15 % each way at 1.0015.
    for (float rel : {1.0f, 1.0015f}) {
        VoiceRig rig;
        Zuz303& e = rig.v();
        Zuz303Probe::settings(e).relativeTuning = rel;
        rig.settle();
        e.NoteOn(69, 64);
        std::vector<double> wraps;
        float last = Zuz303Probe::voice(e).oscPhase;
        for (int i = 0; i < 4000; ++i) {
            const float before = Zuz303Probe::voice(e).oscPhase;
            rig.render(1, 1);
            // A drop in phase means the oscillator wrapped past 1 during this sample.
            if (Zuz303Probe::voice(e).oscPhase < before) {
                const double step = Zuz303Probe::voice(e).oscPhase + 1.0 - before;  // the phase advance of this sample
                // The wrap instant is interpolated inside the sample, for example before 0.99 and
                // after 0.01 give step 0.02 and a wrap at i + 0.5, so cycle lengths are measured
                // to a fraction of a sample.
                wraps.push_back(i + (1.0 - before) / step);
            }
            last = Zuz303Probe::voice(e).oscPhase;
        }
        (void)last;
        // At about 100.2 samples per cycle, 4000 samples hold roughly 39 wraps.
        ASSERT_GT(wraps.size(), 20u);
        const double nominal = 44100.0 / 440.0;
        // Checking starts at wrap 12, so the first cycles after the note-on are left out; 0.25 %
        // of the nominal 100.227 samples is about 0.25 samples.
        for (size_t k = 12; k + 1 < wraps.size(); ++k) {
            const double len = wraps[k + 1] - wraps[k];
            EXPECT_NEAR(len, nominal, nominal * 0.0025) << k;
            if (rel != 1.0f && k + 2 < wraps.size()) {
                const double next = wraps[k + 2] - wraps[k + 1];
                // Alternating 0.15 % long and 0.15 % short gives a long-to-short ratio near 1.003,
                // compared here with 1.0015 squared.
                EXPECT_NEAR(std::max(len, next) / std::min(len, next), 1.0015 * 1.0015, 2e-4) << k;
            }
        }
    }
}

// Measures how long the filter envelope takes to fall below 0.1, one decade, for the decay knob's
// ends, its midpoint, a 96 kHz host and an accented note.
TEST(Sound, EnvelopeDecayTimes)
{
    // From a start near 1, falling below 0.1 takes ln 10 divided by the decay rate.
    const double ln10 = 2.30258509299405;
    const struct {
        float rate, decay;
        int velocity;
        double seconds;
    } rows[] = {
        {44100.f, 0.f, 64, 0.19}, {44100.f, 1.f, 64, 2.6}, {48000.f, 0.5f, 64, 0},  // 0: mixed rates
        {96000.f, 0.f, 64, 0.19}, {44100.f, 1.f, 127, 0.2},                       // accent: its own time
    };
    for (const auto& r : rows) {
        VoiceRig rig(r.rate);
        Zuz303& e = rig.v();
        rig.knob(kParamDecay, r.decay);
        e.NoteOn(45, r.velocity);
        double want = r.seconds;
        if (want == 0)
            want = ln10 / (0.5 * ln10 / 0.19 + 0.5 * ln10 / 2.6);
        // The limit is four seconds of samples, so a decay that never crosses returns -1 and
        // fails.
        const int n = samplesUntilBelow(rig, [&] { return Zuz303Probe::voice(e).filterEnv.GetValue(); }, 0.1, (int)(r.rate * 4));
        EXPECT_NEAR(n / (double)r.rate, want, want * 0.01) << r.decay << " @" << r.rate;
    }

    // The amplifier fades to 10 % of its loudness in VcaDecay seconds, heard unfiltered.
    VoiceRig rig;
    Zuz303& e = rig.v();
    Zuz303Probe::settings(e).filterMode = 3;
    Zuz303Probe::settings(e).vcaDecay = 1.0f;
    rig.settle();
    e.NoteOn(45, 64);
    const auto out = rig.render(70000);
    const int win = 2205;
    // The reference level is the RMS of a 50 ms window starting 50 ms in.
    const double start = rms(out, (size_t)win, (size_t)win);
    size_t t = (size_t)win;
    // Slides a 50 ms window forward in 10 ms steps until its RMS falls to 10 % of the reference.
    while (t + win < out.size() && rms(out, t, (size_t)win) > 0.1 * start)
        t += 441;
    // Subtracting win measures from where the reference window began; 0.04 s equals four scan
    // steps.
    EXPECT_NEAR((double)(t - win) / 44100.0, 1.0, 0.04);
}

TEST(Sound, SlideGlidesWithoutRetrigger)
{
    VoiceRig rig;
    Zuz303& e = rig.v();
    Zuz303Probe::settings(e).relativeTuning = 1.0f;
    rig.settle();
    e.NoteOn(45, 64);
    rig.render(4410);
    const double envBefore = Zuz303Probe::voice(e).filterEnv.GetValue();
    e.SlideTo(57, 64);
    // The pitch covers 90 % of the way in the glide time (0.0653 s).
    const float from = Zuz303Probe::voice(e).currentFrequency, to = Zuz303Probe::voice(e).targetFrequency;
    const int n = samplesUntilBelow(rig, [&] { return (to - Zuz303Probe::voice(e).currentFrequency) / (to - from); }, 0.1, 44100);
    // A 2 % tolerance here is about 1.3 ms, or 58 samples.
    EXPECT_NEAR(n / 44100.0, 0.0653, 0.0653 * 0.02);
    EXPECT_LT(Zuz303Probe::voice(e).filterEnv.GetValue(), envBefore);  // no new attack
    // The count keeps growing from the first NoteOn, which shows SlideTo did not reset it.
    EXPECT_GT(Zuz303Probe::voice(e).samplesSinceTrigger, 4410);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceGate, 1);
    const auto out = rig.render(22050);
    // Note 57 is 220 Hz; 0.22 Hz is 0.1 %.
    EXPECT_NEAR(measurePitch(out, 44100, 220.0), 220.0, 0.22);
}

TEST(Sound, AccentIsLouderAndSweepsUp)
{
    // Returns the loudest 10 ms RMS window in the first 200 ms after a note-on.
    auto peakRms = [](float accentKnob, int velocity, float resonance) {
        VoiceRig rig;
        rig.knob(kParamAccent, accentKnob);
        rig.knob(kParamResonance, resonance);
        rig.settle();
        rig.v().NoteOn(45, velocity);
        const auto out = rig.render(8820);
        double best = 0;
        for (size_t t = 0; t + 441 < out.size(); t += 441)
            best = std::max(best, rms(out, t, 441));
        return best;
    };
    // The velocities differ by one, so the large jump in level comes from the accent switching on
    // rather than from velocity itself.
    const double plain = peakRms(1.f, 100, 0.f), accented = peakRms(1.f, 101, 0.f);
    EXPECT_GT(accented, plain * 1.5);
    // With the knob at 0 an accent only shortens the filter envelope: hardly louder.
    EXPECT_NEAR(peakRms(0.f, 127, 0.f), peakRms(0.f, 64, 0.f), 1e-2 * plain);

    // Accented notes in a row with high resonance build up the sweep.
    VoiceRig rig;
    Zuz303& e = rig.v();
    rig.knob(kParamAccent, 1.f);
    rig.knob(kParamResonance, 1.f);
    rig.settle();
    double previous = 0;
    // Each note is released and given 2000 samples before the next, and each sweep peak must still
    // exceed the previous one, so the sweep carries from note to note.
    for (int note = 0; note < 4; ++note) {
        e.NoteOn(45, 127);
        double top = 0;
        for (int i = 0; i < 40; ++i) {
            rig.render(64);
            top = std::max(top, Zuz303Probe::voice(e).sweepSmooth.GetValue());
        }
        e.NoteOff();
        rig.render(2000);
        EXPECT_GT(top, previous) << note;
        previous = top;
    }
}

TEST(Sound, WaveformMix)
{
    // Two voices alike but for the waveform knob: the outputs keep the mix's ratio sample for sample.
    const struct {
        float wave, reference;
        double ratio;
    } rows[] = {{0.3f, 0.f, 0.7}, {0.5f, 0.f, 0.5}, {0.7f, 1.f, 0.7}};
    // Each row expects the voice with the given knob to equal a fixed multiple of the voice with
    // the reference knob, for example 0.5 at knob 0.5 against knob 0.
    for (const auto& r : rows) {
        VoiceRig a, b;
        for (VoiceRig* rig : {&a, &b}) {
            // Mode 3 leaves the output unfiltered, so only the waveform mix sets the ratio.
            Zuz303Probe::settings(rig->v()).filterMode = 3;
            rig->knob(kParamWaveform, rig == &a ? r.wave : r.reference);
            rig->settle();
            rig->v().NoteOn(45, 64);
        }
        const auto x = a.render(4000), y = b.render(4000);
        for (size_t i = 1000; i < x.size(); ++i)
            ASSERT_NEAR(x[i], r.ratio * y[i], 1e-5 + 1e-5 * std::fabs(y[i])) << r.wave << " at " << i;
    }
}

TEST(Sound, FilterVariants)
{
    // Envmod at 0 keeps the cutoff at the knob's value; each call renders 200 ms of note 45.
    auto play = [](int mode, float resonance, float cutoff) {
        VoiceRig rig;
        Zuz303& e = rig.v();
        Zuz303Probe::settings(e).filterMode = mode;
        Zuz303Probe::settings(e).relativeTuning = 1.0f;
        rig.knob(kParamResonance, resonance);
        rig.knob(kParamCutoff, cutoff);
        rig.knob(kParamEnvmod, 0.f);
        rig.settle(60000);
        e.NoteOn(45, 64);
        return rig.render(8820);
    };
    // Resonance 0: filter mode 1 is its linear filter B alone, the same as mode 2 without feedback.
    {
        const auto m1 = play(1, 0.f, 0.5f), m2 = play(2, 0.f, 0.5f);
        double diff = 0;
        for (size_t i = 0; i < m1.size(); ++i)
            diff = std::max(diff, (double)std::fabs(m1[i] - m2[i]));
        // At zero resonance the two modes must agree within 0.1 % of mode 2's peak.
        EXPECT_LT(diff, 1e-3 * peakAbs(m2));
    }
    // Resonance 1: only filter A is heard, which resonates and so differs.
    {
        const auto m1 = play(1, 1.f, 0.5f), m2 = play(2, 0.f, 0.5f);
        double diff = 0;
        for (size_t i = 0; i < m1.size(); ++i)
            diff = std::max(diff, (double)std::fabs(m1[i] - m2[i]));
        EXPECT_GT(diff, 0.1 * peakAbs(m2));
    }
    // A closed filter dulls the saw; an unknown mode passes it unfiltered; opening it brightens.
    for (int mode : {0, 1, 2}) {
        // Note 45 plays at 110 Hz, which is passed with 8 as the harmonic above which energy is
        // measured.
        const double closed = energyAboveHarmonic(play(mode, 0.f, 0.f), 44100, 110, 8);
        const double open = energyAboveHarmonic(play(mode, 0.f, 1.f), 44100, 110, 8);
        EXPECT_LT(closed, 0.01) << mode;
        EXPECT_GT(open, closed * 5) << mode;
    }
    // Modes 3 and 7 both stay bright with the cutoff fully closed, so neither one filters.
    EXPECT_GT(energyAboveHarmonic(play(3, 0.f, 0.f), 44100, 110, 8), 0.02);
    EXPECT_GT(energyAboveHarmonic(play(7, 0.f, 0.f), 44100, 110, 8), 0.02);
}

TEST(Sound, CoefficientAt96kIsScaledDown)
{
    // With the oscillator silenced, the first filter stage just decays at the coefficient's rate;
    // read the coefficient back from one step (the Runge-Kutta factor 1 - c + c^2/2 - c^3/6 + c^4/24).
    auto coefficient = [](float rate) {
        VoiceRig rig(rate);
        Zuz303& e = rig.v();
        Zuz303Probe::settings(e).filterMode = 2;
        Zuz303Probe::settings(e).vcoGain = 0.f;
        rig.knob(kParamCutoff, 0.3f);
        rig.settle();
        // All stages and the feedback are zeroed so that, after loading stage 0 with 1, one
        // rendered sample leaves that stage holding exactly the decay factor.
        for (auto& s : Zuz303Probe::voice(e).filterA)
            s.Load(0);
        Zuz303Probe::voice(e).feedbackA = 0;
        Zuz303Probe::voice(e).filterA[0].Load(1.0);
        rig.render(1, 1);
        const double f = Zuz303Probe::voice(e).filterA[0].GetValue();
        // The factor falls as c rises over 0..1.5, so a larger factor means c is too small; 60
        // halvings shrink the interval far below double precision.
        double lo = 0, hi = 1.5;
        for (int i = 0; i < 60; ++i) {
            const double c = (lo + hi) / 2;
            const double g = 1 - c + c * c / 2 - c * c * c / 6 + c * c * c * c / 24;
            (g > f ? lo : hi) = c;
        }
        return lo;
    };
    const double c48 = coefficient(48000.f), c96 = coefficient(96000.f), c44 = coefficient(44100.f);
    EXPECT_GT(c48, 0.01);
    // The 96 kHz coefficient is 0.6 of the 48 kHz one, while 44.1 kHz gets the same coefficient as
    // 48 kHz.
    EXPECT_NEAR(c96 / c48, 0.6, 1e-3);
    EXPECT_NEAR(c44 / c48, 1.0, 1e-3);
}

TEST(Sound, RandomAutomationStaysFinite)
{
    // The fixed seed makes every run replay the same automation.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    for (int mode : {0, 1, 2, 3}) {
        VoiceRig rig(mode == 2 ? 96000.f : 44100.f);
        Zuz303& e = rig.v();
        Zuz303Probe::settings(e).filterMode = mode;
        Zuz303Probe::settings(e).vcaNoise = mode % 2;
        Zuz303Probe::settings(e).outputClipping = mode >= 2;
        Zuz303Probe::settings(e).vcaLeveling = mode == 1;
        double peak = 0;
        for (int block = 0; block < 600; ++block) {
            for (int p : {kParamTune, kParamCutoff, kParamResonance, kParamEnvmod, kParamDecay, kParamAccent,
                          kParamVolume, kParamWaveform})
                rig.knob(p, u(rng) < 0.2f ? (u(rng) < 0.5f ? 0.f : 1.f) : u(rng));
            // r runs 0..9: 30 % NoteOn, 20 % SlideTo, 10 % NoteOff, and 40 % no event; notes and
            // velocities stay in 0..127 because u never reaches 1.
            const int r = (int)(u(rng) * 10);
            if (r < 3)
                e.NoteOn((int)(u(rng) * 128), (int)(u(rng) * 128));
            else if (r < 5)
                e.SlideTo((int)(u(rng) * 128), (int)(u(rng) * 128));
            else if (r < 6)
                e.NoteOff();
            const auto out = rig.render(128, 128);
            for (float y : out) {
                ASSERT_TRUE(std::isfinite(y)) << "mode " << mode << " block " << block;
                peak = std::max(peak, (double)std::fabs(y));
            }
        }
        // The 4.0 bound for clipped modes matches the clipper's limit in the Clipper test.
        EXPECT_LT(peak, 100.0) << mode;
        if (e.getSettings().outputClipping) {
            EXPECT_LT(peak, 4.0) << mode;
        }
    }
}

}  // namespace

namespace {

// Separate overloads classify each value at its own precision, because a subnormal float widened
// to double is a normal double and would pass unnoticed.
bool subnormal(double x)
{
    return std::fpclassify(x) == FP_SUBNORMAL;
}
bool subnormal(float x)
{
    return std::fpclassify(x) == FP_SUBNORMAL;
}

// Long holds and long silences leave no state on a denormal number, so the
// loop never slows down on them.
TEST(Sound, NoDenormalsAfterLongHoldsAndSilences)
{
    for (int mode : {0, 1, 2}) {
        VoiceRig rig;
        Zuz303& e = rig.v();
        Zuz303Probe::settings(e).filterMode = mode;
        Zuz303Probe::settings(e).vcaNoise = mode != 1;
        Zuz303Probe::settings(e).outputClipping = mode == 0;
        rig.knob(kParamAccent, 1.f);
        rig.knob(kParamResonance, 0.7f);
        e.NoteOn(40, 127);
        rig.render(4000);
        e.NoteOn(40, 127);  // a second accent carries the sweep over
        rig.render(44100 * 6, 512);
        // Read before NoteOff, after six seconds of hold on the second accent.
        const float carryAfterHold = Zuz303Probe::voice(e).accentCarry;
        e.NoteOff();
        const auto tail = rig.render(44100 * 3, 512);  // runs out its active clocks, then freezes
        EXPECT_FALSE(subnormal(carryAfterHold)) << mode;
        for (float y : tail)
            ASSERT_FALSE(subnormal(y)) << mode;
        const TIntegrator<double>* states[] = {&Zuz303Probe::voice(e).tuneSmooth,  &Zuz303Probe::voice(e).cutoffSmooth,   &Zuz303Probe::voice(e).resonanceSmooth, &Zuz303Probe::voice(e).envmodSmooth,
                                               &Zuz303Probe::voice(e).gateFollower, &Zuz303Probe::voice(e).ampGate1,      &Zuz303Probe::voice(e).ampGate2,        &Zuz303Probe::voice(e).filterEnv,
                                               &Zuz303Probe::voice(e).ampEnv,       &Zuz303Probe::voice(e).accentSweep,   &Zuz303Probe::voice(e).sweepSmooth,     &Zuz303Probe::voice(e).accentAmp,
                                               &Zuz303Probe::voice(e).accentFollower, &Zuz303Probe::voice(e).accentOut,   &Zuz303Probe::voice(e).glide,           &Zuz303Probe::voice(e).cutoffSmoothC1,
                                               &Zuz303Probe::voice(e).cutoffSmoothC2, &Zuz303Probe::voice(e).levelSmooth, &Zuz303Probe::voice(e).vcaSmooth,       &Zuz303Probe::voice(e).dcRemover,
                                               &Zuz303Probe::voice(e).filterA[0],  &Zuz303Probe::voice(e).filterA[1],     &Zuz303Probe::voice(e).filterA[2],      &Zuz303Probe::voice(e).filterA[3],
                                               &Zuz303Probe::voice(e).filterB[0],  &Zuz303Probe::voice(e).filterB[1],     &Zuz303Probe::voice(e).filterB[2],      &Zuz303Probe::voice(e).filterB[3]};
        for (const auto* s : states)
            EXPECT_FALSE(subnormal(s->GetValue())) << mode << " state " << (s - states[0]);
        // Plain float fields are checked as floats, since they hold voice state outside the
        // integrators.
        for (float x : {Zuz303Probe::voice(e).accentCarry, Zuz303Probe::voice(e).feedbackA, Zuz303Probe::voice(e).feedbackB, Zuz303Probe::voice(e).oscPhase, Zuz303Probe::voice(e).currentFrequency})
            EXPECT_FALSE(subnormal(x)) << mode;
    }
}

}  // namespace
