// The buffer measures and the transcription of a recorded bar into steps,
// on signals built here sample by sample.
#include "wavebuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A falling saw whose period moves linearly from p0 to p1 samples; it rises
// through zero once per period, at the wrap.
// Returns the phase it ends at, to continue a note without a jump.
double addSaw(WaveBuffer& b, int start, int length, double p0, double p1, float amp, double phase = 0.0)
{
    for (int i = 0; i < length && start + i < b.getLength(); ++i) {
        const double period = p0 + (p1 - p0) * i / length;
        b.data[start + i] += amp * (float)(1.0 - 2.0 * phase);
        phase += 1.0 / period;
        if (phase >= 1.0)
            phase -= 1.0;
    }
    return phase;
}

struct Result {
    std::vector<int> notes, gates, accents, slides;
    int ret;
};

Result analyse(WaveBuffer& b, int steps)
{
    Result r{std::vector<int>(steps, -7), std::vector<int>(steps, -7), std::vector<int>(steps, -7),
             std::vector<int>(steps, -7), 0};
    r.ret = b.audioAnalyze(r.notes.data(), r.gates.data(), r.accents.data(), r.slides.data(), steps);
    return r;
}

double noteFrequency(double note, double cents = 0.0)
{
    return 8.17579936981 * std::pow(2.0, (note + cents / 100.0) / 12.0);
}

}  // namespace

TEST(WaveMeasures, RangesAndEmptyRanges)
{
    WaveBuffer b(6, 44100.9f);
    EXPECT_EQ(b.getSampleRate(), 44100);
    const float v[6] = {0.1f, -0.8f, 0.3f, 0.5f, -0.2f, 0.f};
    for (int i = 0; i < 6; ++i)
        b.data[i] = v[i];
    EXPECT_FLOAT_EQ(b.maxabs(-1, -1), 0.8f);
    EXPECT_FLOAT_EQ(b.maxabs(2, 3), 0.5f);
    EXPECT_EQ(b.maxabs(2, 0), -1e8f);
    EXPECT_EQ(b.maxabs(2, -4), -1e8f);
    EXPECT_NEAR(b.sumsquared(-1, -1), 0.01 + 0.64 + 0.09 + 0.25 + 0.04, 1e-6);
    EXPECT_NEAR(b.sumsquared(0, 2), 0.65, 1e-6);
    EXPECT_EQ(b.sumsquared(3, -2), 0.0);
    EXPECT_FLOAT_EQ(b.find_max(-1, -1), 0.5f);
    EXPECT_FLOAT_EQ(b.find_min(-1, -1), -0.8f);
    EXPECT_FLOAT_EQ(b.find_max(3, 3), 0.5f);
    EXPECT_FLOAT_EQ(b.find_min(2, 1), 0.3f);
    EXPECT_EQ(b.find_max(0, 0), -1e8f);
    EXPECT_EQ(b.find_min(0, 0), 1e8f);
    // Ranges running past the end only see the samples that exist.
    EXPECT_FLOAT_EQ(b.maxabs(4, 100), 0.2f);
    EXPECT_NEAR(b.sumsquared(5, 100), 0.0, 1e-9);

    b.normalize();
    EXPECT_FLOAT_EQ(b.data[1], -1.f);
    EXPECT_FLOAT_EQ(b.data[3], 0.625f);

    WaveBuffer quiet(3, 44100);
    quiet.data[0] = 1e-7f;
    quiet.normalize();  // below the floor: left as it is
    EXPECT_EQ(quiet.data[0], 1e-7f);

    WaveBuffer none;
    EXPECT_EQ(none.getLength(), 0);
    EXPECT_EQ(none.Fetch(0), 0.f);
    EXPECT_EQ(none.maxabs(-1, -1), -1e8f);
    none.normalize();
    none.scale(2.f);
    EXPECT_EQ(none.allocate(0), nullptr);
    EXPECT_EQ(none.allocate(-3), nullptr);
    float* p = none.allocate(4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(none.getLength(), 4);
    EXPECT_EQ(p[3], 0.f);
    EXPECT_EQ(*none[2], 0.f);
}

// The note is the nearest one: at 44.1 kHz periods of 400 and 401 samples
// (110.25 and 109.98 Hz) are both A2 (45), and C2 five cents flat or sharp
// is C2. Just below and above the half-way point between B1 and C2 split.
TEST(WaveAnalysis, NoteNumberIsTheNearest)
{
    const double periods[] = {400, 401, 44100.0 / noteFrequency(36, -5), 44100.0 / noteFrequency(36, 5),
                              44100.0 / noteFrequency(35, 48), 44100.0 / noteFrequency(35, 52)};
    WaveBuffer b(6 * 11025, 44100);
    for (int i = 0; i < 6; ++i)
        addSaw(b, i * 11025, 7000, periods[i], periods[i], 0.4f);
    const Result r = analyse(b, 6);
    EXPECT_EQ(r.ret, 1);
    EXPECT_EQ(r.notes, (std::vector<int>{45, 45, 36, 36, 35, 36}));
    EXPECT_EQ(r.gates, (std::vector<int>(6, 1)));
    EXPECT_EQ(r.accents, (std::vector<int>(6, 0)));
    EXPECT_EQ(r.slides, (std::vector<int>(6, 0)));
}

// A low note gives few periods, and a first period never joins a run: the
// mean of the periods there are is its pitch.
TEST(WaveAnalysis, LowNoteWithTwoPeriods)
{
    const double p = 44100.0 / noteFrequency(24);  // 1349 samples
    WaveBuffer b(4 * 5513, 44100);
    addSaw(b, 5513, 2800, p, p, 0.6f);
    const Result r = analyse(b, 4);
    EXPECT_EQ(r.gates, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(r.notes[1], 24);
}

struct Step {
    int note, gate, accent, slide;
};

// A bass line in the manner of the voice: a falling saw with continuous
// phase; each gated step starts the decay again unless the step before slid
// into it, in which case the pitch glides there and the note goes on; the
// gate closes halfway through a step that does not slide, and the note dies
// away quickly after that.
void renderLine(WaveBuffer& b, const std::vector<Step>& steps, int seg, double cents)
{
    const double rate = b.getSampleRate();
    double phase = 0.0, period = 0.0, env = 0.0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& st = steps[i];
        const bool slideIn = i > 0 && steps[i - 1].slide && steps[i - 1].gate;
        const double target = st.gate ? rate / noteFrequency(st.note, cents) : period;
        if (st.gate && !slideIn) {
            period = target;
            env = st.accent ? 0.9 : 0.45;
        }
        for (int k = 0; k < seg; ++k) {
            const bool gateOn = st.gate && (st.slide || k < seg / 2);
            if (st.gate && slideIn)
                period += (target - period) * (1.0 / 300.0);
            env *= gateOn ? 0.99998 : 0.99;
            const int at = (int)i * seg + k;
            if (at < b.getLength() && period > 0)
                b.data[at] = (float)(env * (1.0 - 2.0 * phase));
            if (period > 0) {
                phase += 1.0 / period;
                phase -= std::floor(phase);
            }
        }
    }
}

// A step that still sounds in its last quarter slides; the next step then
// reports the pitch its glide arrives at, the extreme period.
TEST(WaveAnalysis, AfterASlideTheGlideTargetIsReported)
{
    struct Case {
        double from, to;
        bool slideBefore;
        int note;
    } cases[] = {
        {401, 300, true, 50},   // pitch rises: the smallest period, 147 Hz
        {300, 401, true, 45},   // pitch falls: the largest period
        {401, 401, true, 45},   // steady after a slide
        {401, 300, false, 48},  // no slide before: the average of the periods (about 334)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " slide " << c.slideBefore);
        WaveBuffer b(2 * 11025, 44100);
        double phase = addSaw(b, 0, c.slideBefore ? 11025 : 6000, c.from, c.from, 0.4f);
        if (!c.slideBefore)
            phase = 0.0;
        // The period moves over the first 9000 samples and then holds.
        phase = addSaw(b, 11025, 9000, c.from, c.to, 0.4f, phase);
        addSaw(b, 11025 + 9000, 2025, c.to, c.to, 0.4f, phase);
        const Result r = analyse(b, 2);
        EXPECT_EQ(r.slides[0], c.slideBefore ? 1 : 0);
        EXPECT_EQ(r.gates[1], 1);
        EXPECT_EQ(r.notes[1], c.note);
    }
}

// A bar of decaying saw notes with rests, accents and slides comes back
// step for step at both rates, tuned a few cents off.
TEST(WaveAnalysis, SynthesizedBarComesBackExactly)
{
    // The level carries through a slide, so an accent shows on the step
    // that starts the note, and the line puts none next to a slide.
    const std::vector<Step> line = {{36, 1, 1, 0}, {36, 1, 0, 0}, {48, 1, 0, 1}, {43, 1, 0, 0},
                                    {0, 0, 0, 0},  {39, 1, 1, 0}, {41, 1, 0, 1}, {41, 1, 0, 0},
                                    {46, 1, 0, 0}, {0, 0, 0, 0},  {34, 1, 1, 0}, {36, 1, 0, 1},
                                    {50, 1, 0, 0}, {45, 1, 0, 0}, {0, 0, 0, 0},  {38, 1, 1, 0}};
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        const int seg = rate / 4;  // 16ths at 60 bpm
        WaveBuffer b(16 * seg, (float)rate);
        renderLine(b, line, seg, rate == 44100 ? 8.0 : -8.0);
        const Result r = analyse(b, 16);
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(r.gates[i], line[i].gate);
            EXPECT_EQ(r.accents[i], line[i].accent);
            EXPECT_EQ(r.slides[i], line[i].slide);
            EXPECT_EQ(r.notes[i], line[i].gate ? line[i].note : 1);
        }
    }
}

// Inputs with too little energy in them: no out-of-range read, no 0/0, rests.
TEST(WaveAnalysis, TooLittleSignal)
{
    struct Case {
        const char* name;
        int frames, steps;
        void (*fill)(WaveBuffer&);
    } cases[] = {
        {"silence", 44100, 16, [](WaveBuffer&) {}},
        {"empty buffer", 0, 16, [](WaveBuffer&) {}},
        {"fewer samples than steps", 5, 16, [](WaveBuffer& b) { for (int i = 0; i < 5; ++i) b.data[i] = i % 2 ? 0.9f : -0.9f; }},
        {"steps of 1000 samples or fewer", 16000, 16, [](WaveBuffer& b) { addSaw(b, 0, 16000, 50, 50, 0.9f); }},
        {"a lone spike", 44100, 1, [](WaveBuffer& b) { b.data[500] = 1.f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaveBuffer b;
        b.allocate(c.frames);
        b.sampleRate = 44100;
        c.fill(b);
        const Result r = analyse(b, c.steps);
        EXPECT_EQ(r.ret, 1);
        for (int i = 0; i < c.steps; ++i) {
            EXPECT_EQ(r.notes[i], 1);
            EXPECT_EQ(r.gates[i], 0);
            EXPECT_EQ(r.accents[i], 0);
            EXPECT_EQ(r.slides[i], 0);
        }
    }
}

// A step with energy is gated even when no period can be measured in it; it
// holds the pitch last measured, or the base C (36) when none was before it.
TEST(WaveAnalysis, GatedStepWithoutAPeriodKeepsItsGate)
{
    const int kStep = 11025;
    struct Case {
        const char* name;
        int rate;
        void (*fill)(WaveBuffer&);
        std::vector<int> notes, gates, accents, slides;
    } cases[] = {
        {"a click: energy but no crossing", 44100,
         [](WaveBuffer& b) { for (int i = 100; i < 400; ++i) b.data[i] = 0.8f; },
         {36, 1}, {1, 0}, {1, 0}, {0, 0}},
        {"one period only", 44100, [](WaveBuffer& b) { addSaw(b, 0, kStep, 9000, 9000, 0.5f); },
         {36, 1}, {1, 0}, {0, 0}, {1, 0}},
        {"a click after a measured note", 44100,
         [](WaveBuffer& b) {
             addSaw(b, 0, kStep, 44100.0 / noteFrequency(45), 44100.0 / noteFrequency(45), 0.4f);
             for (int i = kStep + 100; i < kStep + 400; ++i) b.data[i] = 0.4f;
         },
         {45, 45}, {1, 1}, {0, 0}, {1, 0}},
        {"after a slide, a single crossing", 44100,
         [](WaveBuffer& b) {
             addSaw(b, 0, kStep, 200, 200, 0.4f);
             for (int i = kStep; i < 2 * kStep; ++i) b.data[i] = i < kStep + 475 ? -0.3f : 0.3f;
         },
         {57, 57}, {1, 1}, {0, 0}, {1, 1}},
        {"a buffer without a rate", 0, [](WaveBuffer& b) { addSaw(b, 0, 2 * kStep, 100, 100, 0.4f); },
         {36, 36}, {1, 1}, {0, 0}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaveBuffer b(2 * kStep, c.rate);
        for (int i = 0; i < b.getLength(); ++i)
            b.data[i] = 0.f;
        c.fill(b);
        const Result r = analyse(b, 2);
        EXPECT_EQ(r.notes, c.notes);
        EXPECT_EQ(r.gates, c.gates);
        EXPECT_EQ(r.accents, c.accents);
        EXPECT_EQ(r.slides, c.slides);
    }
}

TEST(WaveAnalysis, NoStepsWritesNothing)
{
    WaveBuffer b(1000, 44100);
    for (int steps : {0, -3}) {
        int a[1] = {-7}, g[1] = {-7}, ac[1] = {-7}, s[1] = {-7};
        EXPECT_EQ(b.audioAnalyze(a, g, ac, s, steps), 0);
        EXPECT_EQ(a[0], -7);
        EXPECT_EQ(g[0], -7);
        EXPECT_EQ(ac[0], -7);
        EXPECT_EQ(s[0], -7);
    }
}
