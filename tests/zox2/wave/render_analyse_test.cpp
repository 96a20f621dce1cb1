// The analysis measured on our own voice: bars of known patterns played by
// the sequencer at 44.1 and 48 kHz, written as 16-bit WAV, read back,
// normalised and analysed the way the analyzer does it. A step comes back
// exactly when gate, and for a gated step note, accent and slide, all match.
// Set ZOX2_WAVE_REPORT=1 to print the step table.
#include "testsupport.h"
#include "wavwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Expected {
    int note, gate, accent, slide;
};

struct PatternCase {
    const char* name;
    // One token per step: "." a rest, else the pitch 0..12 followed by any
    // of + (octave up), - (octave down), a (accent), s (slide).
    const char* steps;
    float cutoff, resonance, envmod, decay, accent;
};

const PatternCase kPatterns[] = {
    {"plain line", "0 0 12 0 . 7 0 3 0 0 12 . 5 0 10 0", 0.5f, 0.3f, 0.3f, 0.4f, 0.7f},
    {"accents", "0a 0 0 0a 3 3a 5 . 7a 7 . 7a 10 10 12a 0", 0.5f, 0.5f, 0.5f, 0.5f, 0.8f},
    {"slides", "0 7s 0 . 3s 5s 7 . 0s 12 . 0 10s 3 5 .", 0.45f, 0.6f, 0.4f, 0.5f, 0.6f},
    {"octaves", "0- 0 0+ 0 5- 5 5+ . 7- 7 7+ . 3+ 3 3- 0", 0.55f, 0.4f, 0.4f, 0.4f, 0.6f},
    {"accent and slide", "0as 5 7a 3s 0 . 12+a 0 5as 7 . 10 0a 3s 7 0", 0.4f, 0.7f, 0.6f, 0.6f, 0.9f},
    {"sparse", "0 . . . 7 . . . 0a . . . 5 . 3 .", 0.5f, 0.5f, 0.5f, 0.6f, 0.7f},
    {"busy high", "12 11 9 7 5 4 2 0 12+ 11+ 9+ 7+ 5+ 4+ 2+ 0+", 0.6f, 0.3f, 0.3f, 0.3f, 0.5f},
    {"low and dark", "0- 0- 3- 0- . 5- 0- 7- 0- 0- 10- . 0- 12- 0- 3-", 0.3f, 0.5f, 0.7f, 0.7f, 0.6f},
    {"chromatic slides", "0s 1s 2s 3 4s 5s 6s 7 8s 9s 10s 11 12s 11s 10s 9", 0.5f, 0.5f, 0.5f, 0.5f, 0.6f},
    {"repeated accents", "3a 3a 3 3 3a 3 3a 3 . 3a 3 3 3a . 3 3a", 0.5f, 0.6f, 0.5f, 0.4f, 1.0f},
    {"resonant squelch", "0 0a 12+s 0 7 . 0a 3s 5 . 12 0a 0s 7 10 .", 0.35f, 0.9f, 0.8f, 0.5f, 0.8f},
    {"wide leaps", "0- 12+ 0- 12+a . 7- 7+ . 5-s 5+ 0 . 10-a 10+ . 0", 0.5f, 0.4f, 0.5f, 0.5f, 0.7f},
};

std::vector<std::pair<step_t, Expected>> parseSteps(const char* text)
{
    std::vector<std::pair<step_t, Expected>> out;
    const char* p = text;
    while (*p) {
        while (*p == ' ')
            ++p;
        if (!*p)
            break;
        step_t s;
        Expected e{1, 0, 0, 0};
        if (*p == '.') {
            ++p;
        } else {
            int pitch = 0, octave = 0;
            while (std::isdigit((unsigned char)*p))
                pitch = pitch * 10 + (*p++ - '0');
            s.pitch = (uint8_t)pitch;
            s.flags = 1;
            e.gate = 1;
            for (; *p && *p != ' '; ++p) {
                if (*p == '+') {
                    s.flags |= 2;
                    octave = 1;
                } else if (*p == '-') {
                    s.flags |= 4;
                    octave = -1;
                } else if (*p == 's') {
                    s.flags |= 8;
                    e.slide = 1;
                } else if (*p == 'a') {
                    s.flags |= 16;
                    e.accent = 1;
                }
            }
            e.note = pitch + 36 + 12 * octave;
        }
        out.push_back({s, e});
    }
    return out;
}

struct Tally {
    int steps = 0, exact = 0, note = 0, gate = 0, accent = 0, slide = 0;
    void add(const Tally& t)
    {
        steps += t.steps;
        exact += t.exact;
        note += t.note;
        gate += t.gate;
        accent += t.accent;
        slide += t.slide;
    }
};

// Plays one bar of the pattern and analyses its recording.
Tally measure(const PatternCase& pc, int rate, const std::string& wavPath, bool report)
{
    TestHost host;
    auto engine = makeEngine(host);
    engine->setSampleRate((float)rate);
    engine->setParameter(kParamCutoff, pc.cutoff);
    engine->setParameter(kParamResonance, pc.resonance);
    engine->setParameter(kParamEnvmod, pc.envmod);
    engine->setParameter(kParamDecay, pc.decay);
    engine->setParameter(kParamAccent, pc.accent);
    engine->setTempo(120.0);

    const auto steps = parseSteps(pc.steps);
    Zuz303Pattern& pattern = Zuz303Probe::bank(*engine).patterns[0];
    pattern.storeFlags((uint32_t)steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
        pattern.StoreNote((int)i, steps[i].first);
    engine->setCurrentPattern(0);

    render(*engine, 4096);  // the output volume settles before the bar
    engine->startSequencer();
    const int frames = (int)steps.size() * rate / 8;  // sixteenths at 120 bpm
    std::vector<float> bar = render(*engine, frames);
    float peak = 0.f;
    for (float x : bar)
        peak = std::max(peak, std::fabs(x));
    if (peak > 0.f)
        for (float& x : bar)
            x *= 0.9f / peak;
    std::string error;
    EXPECT_TRUE(writeWav(wavPath, bar, 1, rate, false, &error)) << error;

    WaveBuffer b;
    EXPECT_EQ(b.load(wavPath.c_str()), 1);
    EXPECT_EQ(b.getSampleRate(), rate);
    b.normalize();
    const int n = (int)steps.size();
    std::vector<int> notes(n), gates(n), accents(n), slides(n);
    b.audioAnalyze(notes.data(), gates.data(), accents.data(), slides.data(), n);

    Tally t;
    std::string line;
    for (int i = 0; i < n; ++i) {
        const Expected& e = steps[i].second;
        const bool g = gates[i] == e.gate;
        const bool no = !e.gate || notes[i] == e.note;
        const bool ac = !e.gate || accents[i] == e.accent;
        const bool sl = !e.gate || slides[i] == e.slide;
        t.steps += 1;
        t.gate += g;
        t.note += g && no;
        t.accent += g && ac;
        t.slide += g && sl;
        t.exact += g && no && ac && sl;
        if (report) {
            char cell[64];
            std::snprintf(cell, sizeof(cell), " %s%d%s%s/%d%s%s", gates[i] ? "" : "r", notes[i], accents[i] ? "a" : "",
                          slides[i] ? "s" : "", e.gate ? e.note : 0, e.accent ? "a" : "", e.slide ? "s" : "");
            line += (g && no && ac && sl) ? "" : "*";
            line += cell;
        }
    }
    if (report)
        std::printf("%-18s %5d Hz %2d/%d exact:%s\n", pc.name, rate, t.exact, t.steps, line.c_str());
    return t;
}

}  // namespace

TEST(RenderAnalyse, KnownPatternsComeBack)
{
    TempDataFolder dir;
    const bool report = std::getenv("ZOX2_WAVE_REPORT") != nullptr;
    for (int rate : {44100, 48000}) {
        Tally all;
        for (const PatternCase& pc : kPatterns)
            all.add(measure(pc, rate, dir.file("bar.wav"), report));
        std::printf("%d Hz: %d of %d steps exact (note %d, gate %d, accent %d, slide %d)\n", rate, all.exact,
                    all.steps, all.note, all.gate, all.accent, all.slide);
        // Thresholds at each rate: gates 95 %, notes 75 %, all four fields
        // 25 %. Accents are judged against half the normalised peak, so a bar
        // without accents reads as accented throughout, and with high
        // resonance the zero crossings follow the filter's ring: those keep
        // the whole-step figure low.
        EXPECT_GE(all.gate * 100, all.steps * 95) << rate << " Hz";
        EXPECT_GE(all.note * 100, all.steps * 75) << rate << " Hz";
        EXPECT_GE(all.exact * 100, all.steps * 25) << rate << " Hz";
    }
}
