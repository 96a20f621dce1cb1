// The 32-bit engine's voice and MIDI: mode 2 plays notes while 0 and 1 select
// patterns, the slide fold, the resonance swell, the output gain, the amplifier
// decay's start value, and the gate point of a sequencer step.
#include "variantengine.h"
#include "zuz303probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

double rms(const std::vector<float>& x, size_t from = 0)
{
    double sum = 0;
    for (size_t i = from; i < x.size(); ++i)
        sum += (double)x[i] * x[i];
    return std::sqrt(sum / (double)(x.size() - from));
}

struct VariantVoice : VariantEngine {
    void midi(int status, int data1, int data2) { engine->HandleMidi(status & 0x0F, status & 0xF0, data1, data2); }
};

TEST_F(VariantVoice, MidiModesOneAndTwo)
{
    const struct {
        const char* config;
        bool playsNote;
    } modes[] = {{"MidiMode = 0\n", false}, {"MidiMode = 1\n", false}, {"MidiMode = 2\n", true}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.config);
        make(m.config);
        midi(0x90, 5, 100);
        if (m.playsNote) {
            EXPECT_EQ(Zuz303Probe::voice(*engine).voiceGate, 1);
            EXPECT_FALSE(engine->getRunStop());
            EXPECT_FLOAT_EQ(Zuz303Probe::voice(*engine).targetFrequency, engine->noteFrequency(5));
            midi(0x90, 5, 0);  // velocity 0 ends it
            EXPECT_EQ(Zuz303Probe::voice(*engine).voiceGate, 0);
        } else {
            EXPECT_EQ(engine->getCurrentPattern(), 5);
            EXPECT_TRUE(engine->getRunStop());
            midi(0x80, 5, 0);
            EXPECT_FALSE(engine->getRunStop());
        }
    }
}

TEST_F(VariantVoice, NotesFoldDown)
{
    make("MidiMode = 2\n");
    const struct {
        int first, second, sounding;
    } cases[] = {{40, 80, 68}, {40, 71, 71}, {40, 95, 71}, {40, 127, 67}};
    for (const auto& c : cases) {
        midi(0x90, c.first, 100);
        midi(0x90, c.second, 100);  // while the first sounds: a slide
        EXPECT_EQ(Zuz303Probe::voice(*engine).slideActive, 1);
        EXPECT_FLOAT_EQ(Zuz303Probe::voice(*engine).targetFrequency, engine->noteFrequency(c.sounding)) << c.second;
        midi(0x80, c.second, 0);
        engine->NoteOff();
    }
    midi(0x90, 90, 100);  // a new note folds above 83
    EXPECT_FLOAT_EQ(Zuz303Probe::voice(*engine).targetFrequency, engine->noteFrequency(78));
    midi(0xB0, 123, 0);
    EXPECT_EQ(Zuz303Probe::voice(*engine).voiceGate, 0);
}

TEST_F(VariantVoice, ResonanceSwellsAfterEachTriggeredNote)
{
    make("MidiMode = 2\n");
    engine->setParameter(kParamResonance, 0.9f);
    render(*engine, 2000);
    midi(0x90, 45, 100);
    render(*engine, 1);
    EXPECT_NEAR(Zuz303Probe::own(*engine).swell.GetValue(), 0.014, 0.001);  // one step from 0 toward 1
    render(*engine, 99);
    EXPECT_NEAR(Zuz303Probe::own(*engine).swell.GetValue(), 1 - std::exp(-0.014 * 100), 0.002);
    midi(0x90, 50, 100);  // a slide goes on rising
    render(*engine, 100);
    EXPECT_NEAR(Zuz303Probe::own(*engine).swell.GetValue(), 1 - std::exp(-0.014 * 200), 0.002);
    midi(0x80, 50, 0);
    midi(0x90, 52, 100);  // a new note starts it again
    render(*engine, 1);
    EXPECT_NEAR(Zuz303Probe::own(*engine).swell.GetValue(), 0.014, 0.001);
}

TEST_F(VariantVoice, OutputGainIsVolumeToTheFourth)
{
    // Two engines playing the same note, one at volume 1 and one at 0.5:
    // 0.6 x 0.5^4 = 0.0375 against 0.6, a sixteenth.
    const float volumes[2] = {1.f, 0.5f};
    double level[2];
    for (int k = 0; k < 2; ++k) {
        make("MidiMode = 2\n");
        engine->setParameter(kParamVolume, volumes[k]);
        render(*engine, 20000);  // the smoothed volume settles
        midi(0x90, 45, 100);
        level[k] = rms(render(*engine, 4410));
    }
    ASSERT_GT(level[0], 0.01);
    EXPECT_NEAR(level[1] / level[0], 0.0375 / 0.6, 0.0005);
}

TEST_F(VariantVoice, AmplifierDecayStartsAtFiveSeconds)
{
    make();
    EXPECT_FLOAT_EQ(engine->getSettings().vcaDecay, 5.f);
    make("VcaDecay = 2.5\n");
    EXPECT_FLOAT_EQ(engine->getSettings().vcaDecay, 2.5f);
}

TEST_F(VariantVoice, StepPitchAndGatePoint)
{
    // One gated step of pattern 0 at 120 BPM: the gate closes 0.51 of a step in.
    make("TuningMode = 1\n");
    Zuz303Pattern* p = engine->getPatternsPtr();
    p->Clear(1);
    p->setLength(16);
    for (int s = 0; s < 16; ++s) {
        step_t step = p->FetchNote(s);
        step.pitch = 9;
        step.flags = s == 0 ? kStepGate | kStepUp : 0;
        p->StoreNote(s, step);
    }
    engine->setCurrentPattern(0);
    engine->startSequencer();
    const double stepSamples = 44100.0 / 8;
    int closedAt = -1;
    for (int i = 0; i < (int)stepSamples && closedAt < 0; ++i) {
        render(*engine, 1);
        if (i == 10) {
            EXPECT_FLOAT_EQ(Zuz303Probe::voice(*engine).targetFrequency, Zuz303Probe::voice(*engine).stretchedNoteTable[9 + 36 + 12]);
        }
        if (i > 10 && !Zuz303Probe::voice(*engine).voiceGate)
            closedAt = i;
    }
    EXPECT_NEAR(closedAt, 0.51 * stepSamples, 2);
}

// A voice whose state has become non-finite is silent again when the block
// ends, and the next note plays as usual.
TEST_F(VariantVoice, NonFiniteStateIsClearedAtTheBlockEnd)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* where;
        std::function<void(Zuz303&)> spoil;
    } cases[] = {
        {"filter stage", [&](Zuz303& e) { Zuz303Probe::voice(e).filterB[1].value = nan; }},
        {"envelope", [&](Zuz303& e) { Zuz303Probe::voice(e).filterEnv.value = nan; }},
        {"resonance swell", [&](Zuz303& e) { Zuz303Probe::own(e).swell.value = nan; }},
        {"inline high-pass", [&](Zuz303& e) { Zuz303Probe::own(e).highpassState = nan; }},
        {"inline distortion", [&](Zuz303& e) { Zuz303Probe::own(e).inlineDistortion.hp2 = (float)nan; }},
    };
    auto finite = [](const std::vector<float>& x) {
        for (float v : x)
            if (!std::isfinite(v))
                return false;
        return true;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        make("MidiMode = 2\n");
        engine->setSampleRate(44100.f);
        engine->resume();
        engine->setParameter(kParamHighpassFilter, 1.f);
        midi(0x90, 45, 127);
        ASSERT_GT(rms(render(*engine, 4096)), 0.01);

        c.spoil(*engine);
        render(*engine, 512);
        EXPECT_TRUE(engine->voiceStateFinite());
        EXPECT_EQ(Zuz303Probe::voice(*engine).voiceGate, 0);
        EXPECT_TRUE(finite(render(*engine, 512)));

        midi(0x90, 45, 127);
        const std::vector<float> out = render(*engine, 22050);
        EXPECT_TRUE(finite(out));
        EXPECT_GT(rms(out, 1000), 0.01);
    }
}

}  // namespace
