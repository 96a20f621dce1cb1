// Note entry points, freezing and resuming, counters and the sample rate.
#include "voice_harness.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

TEST(Notes, FoldingCapAndAccentThreshold)
{
    VoiceRig rig;
    Zuz303& e = rig.v();
    const struct {
        bool slide;
        int capNotes, note, plays;
    } rows[] = {
        {false, 0, 96, 72}, {false, 0, 95, 83}, {false, 0, 84, 72}, {false, 0, 127, 79}, {false, 0, 60, 60},
        {false, 1, 96, 83}, {false, 1, 127, 83}, {false, 1, 83, 83}, {false, 1, 40, 40},
        {true, 1, 96, 72},  // a slide always folds
        {true, 0, 95, 83},  {true, 0, 0, 0},
    };
    for (const auto& r : rows) {
        Zuz303Probe::settings(e).capNotes = r.capNotes;
        if (r.slide)
            e.SlideTo(r.note, 64);
        else
            e.NoteOn(r.note, 64);
        EXPECT_FLOAT_EQ(Zuz303Probe::voice(e).targetFrequency, Zuz303Probe::voice(e).noteTable[r.plays]) << r.note << (r.slide ? " slide" : "");
        EXPECT_EQ(Zuz303Probe::voice(e).lastNote, r.note);
    }

    Zuz303Probe::settings(e).accentVelocity = 100;
    for (int vel : {0, 99, 100, 101, 127}) {
        e.NoteOn(60, vel);
        EXPECT_EQ(Zuz303Probe::voice(e).voiceAccent, vel > 100) << vel;
        EXPECT_EQ(Zuz303Probe::voice(e).noteAccent, vel > 100) << vel;
        EXPECT_EQ(Zuz303Probe::voice(e).lastVelocity, vel);
        e.SlideTo(62, vel);
        EXPECT_EQ(Zuz303Probe::voice(e).voiceAccent, vel > 100) << vel;
    }
}

TEST(Notes, GateTriggerAndSlideFlags)
{
    VoiceRig rig;
    Zuz303& e = rig.v();
    Zuz303Probe::sequencer(e).stepSlide = 1;
    Zuz303Probe::voice(e).slideActive = 1;
    e.NoteOn(48, 64);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceGate, 1);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceTrigger, 1);
    EXPECT_EQ(Zuz303Probe::voice(e).slideActive, 0);
    EXPECT_EQ(Zuz303Probe::sequencer(e).stepSlide, 0);
    EXPECT_TRUE(Zuz303Probe::voice(e).noteHeld);
    rig.render(10);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceTrigger, 0);

    e.SlideTo(50, 64);
    EXPECT_EQ(Zuz303Probe::voice(e).slideActive, 1);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceGate, 1);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceTrigger, 0);

    e.NoteOff(50, 0);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceGate, 0);
    EXPECT_EQ(Zuz303Probe::voice(e).slideActive, 0);
    EXPECT_FALSE(Zuz303Probe::voice(e).noteHeld);

    // resume silences the voice at once.
    e.NoteOn(48, 64);
    rig.render(100);
    e.resume();
    EXPECT_EQ(Zuz303Probe::voice(e).voiceGate, 0);
    EXPECT_LT(std::fabs(Zuz303Probe::voice(e).filterEnv.GetValue()), 1e-9);
    EXPECT_LT(std::fabs(Zuz303Probe::voice(e).ampEnv.GetValue()), 1e-9);
}

TEST(Notes, VolumeZeroFreezesAndResumes)
{
    VoiceRig rig;
    Zuz303& e = rig.v();
    rig.settle();
    e.NoteOn(45, 64);
    rig.render(2000);
    rig.knob(kParamVolume, 0.f);
    const double env = Zuz303Probe::voice(e).filterEnv.GetValue(), amp = Zuz303Probe::voice(e).ampEnv.GetValue(), stage = Zuz303Probe::voice(e).filterA[3].GetValue();
    const float phase = Zuz303Probe::voice(e).oscPhase;
    const auto silent = rig.render(3000);
    EXPECT_EQ(peakAbs(silent), 0.0);
    EXPECT_EQ(Zuz303Probe::voice(e).filterEnv.GetValue(), env);
    EXPECT_EQ(Zuz303Probe::voice(e).ampEnv.GetValue(), amp);
    EXPECT_EQ(Zuz303Probe::voice(e).filterA[3].GetValue(), stage);
    EXPECT_EQ(Zuz303Probe::voice(e).oscPhase, phase);

    // A trigger that arrives while frozen is kept for the first active sample.
    e.NoteOn(57, 64);
    rig.render(500);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceTrigger, 1);
    rig.knob(kParamVolume, 1.f);
    rig.render(1);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceTrigger, 0);
    EXPECT_NEAR(Zuz303Probe::voice(e).filterEnv.GetValue(), 1.0, 1e-9);
    EXPECT_GT(rms(rig.render(2000), 1000, 1000), 0.01);
}

TEST(Notes, ReleaseFreezesAfterActiveClocks)
{
    VoiceRig rig;
    Zuz303& e = rig.v();
    Zuz303Probe::settings(e).activeClocks = 1000;
    e.NoteOn(45, 64);
    rig.render(500);
    e.NoteOff();
    rig.render(999);
    const double env = Zuz303Probe::voice(e).filterEnv.GetValue();
    rig.render(1);  // the 1000th released sample is the first frozen one
    EXPECT_EQ(Zuz303Probe::voice(e).releaseCounter, 1000);
    EXPECT_EQ(Zuz303Probe::voice(e).filterEnv.GetValue(), env);
    EXPECT_EQ(peakAbs(rig.render(100)), 0.0);
    // Frozen for ever: the counter stops at its top instead of wrapping.
    Zuz303Probe::voice(e).releaseCounter = INT32_MAX - 5;
    rig.render(64);
    EXPECT_EQ(Zuz303Probe::voice(e).releaseCounter, INT32_MAX);
    EXPECT_EQ(peakAbs(rig.render(64)), 0.0);
    // So does the count of samples since the trigger during an endless slide.
    e.NoteOn(45, 64);
    rig.render(10);
    e.SlideTo(47, 64);
    Zuz303Probe::voice(e).samplesSinceTrigger = INT32_MAX - 5;
    const double before = Zuz303Probe::voice(e).filterEnv.GetValue();
    rig.render(64);
    EXPECT_EQ(Zuz303Probe::voice(e).samplesSinceTrigger, INT32_MAX);
    EXPECT_LT(Zuz303Probe::voice(e).filterEnv.GetValue(), before);  // still decaying, not retriggered
}

TEST(Notes, NonsenseSampleRatesAreIgnored)
{
    VoiceRig rig(48000.f);
    Zuz303& e = rig.v();
    for (float bad : {0.f, -44100.f, NAN, INFINITY, -INFINITY}) {
        e.setSampleRate(bad);
        EXPECT_EQ(e.getSampleRate(), 48000.f) << bad;
        EXPECT_EQ(Zuz303Probe::voice(e).voiceSampleRate, 48000.f) << bad;
    }
    e.NoteOn(69, 64);
    EXPECT_TRUE(std::isfinite(rms(rig.render(4800), 0, 4800)));
    e.setSampleRate(96000.f);
    EXPECT_EQ(e.getSampleRate(), 96000.f);
    rig.render(64);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceSampleRate, 96000.f);
    EXPECT_DOUBLE_EQ(Zuz303Probe::sequencer(e).samplesPer16th, 96000.0 / (120.0 / 60 * 4));
}

// A host rate too low for the voice's integrators: the host keeps its rate
// and the sequencer its tempo, the voice runs at its lowest stable rate.
TEST(Notes, RatesTooLowForTheVoiceAreHeldAtItsFloor)
{
    VoiceRig rig(44100.f);
    Zuz303& e = rig.v();
    e.setSampleRate(500.f);
    EXPECT_EQ(e.getSampleRate(), 500.f);
    rig.render(64);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceSampleRate, Zuz303::kMinVoiceSampleRate);
    EXPECT_DOUBLE_EQ(Zuz303Probe::sequencer(e).samplesPer16th, 500.0 / (120.0 / 60 * 4));
    e.setSampleRate(Zuz303::kMinVoiceSampleRate + 1);
    rig.render(64);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceSampleRate, Zuz303::kMinVoiceSampleRate + 1);
}

}  // namespace

namespace {

// The sequencer is ticked once per sample unless in synth mode, frozen voice or not.
TEST(Notes, SequencerTicksEvenWhileFrozen)
{
    for (int mode : {kMidiModePattern, kMidiModeSynth}) {
        VoiceRig rig;
        Zuz303& e = rig.v();
        Zuz303Probe::settings(e).midiMode = mode;
        rig.knob(kParamVolume, 0.f);
        e.startSequencer();
        rig.render(3 * 5513 + 10);
        if (mode == kMidiModeSynth) {
            EXPECT_EQ(Zuz303Probe::sequencer(e).sequencerStep, 0);
            EXPECT_EQ(Zuz303Probe::voice(e).voiceGate, 0);
        } else {
            EXPECT_EQ(Zuz303Probe::sequencer(e).sequencerStep, 4);  // steps 0..3 have started
        }
    }
}

TEST(Notes, CutoffIsCappedBeforeTheTable)
{
    // Everything opening the filter at once; with the cutoff smoothers in use (VCANoise off) they
    // follow the capped value, so they never pass 1.4 (plus their dither).
    VoiceRig rig;
    Zuz303& e = rig.v();
    Zuz303Probe::settings(e).vcaNoise = 0;
    Zuz303Probe::settings(e).tm3 = 1.f;
    for (int p : {kParamCutoff, kParamEnvmod, kParamAccent})
        rig.knob(p, 1.f);
    rig.settle();
    double top = 0;
    for (int n = 0; n < 6; ++n) {
        e.NoteOn(40, 127);
        for (int i = 0; i < 200; ++i) {
            rig.render(8, 8);
            top = std::max(top, Zuz303Probe::voice(e).cutoffSmoothC1.GetValue());
        }
    }
    EXPECT_GT(top, 1.39);
    EXPECT_LT(top, 1.4 + 1e-4);
}

}  // namespace
