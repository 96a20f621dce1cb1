// MIDI input end to end: a Standard MIDI File played through the command-line
// host into the plug-in, checked on the rendered audio.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

struct Ev {
    double seconds;
    unsigned char status, data1, data2;
};

// Format 0, 480 ticks a quarter, 120 BPM: 960 ticks a second.
std::string writeSmf(const TempDataFolder& data, const std::string& name, std::vector<Ev> events)
{
    std::vector<unsigned char> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    std::stable_sort(events.begin(), events.end(), [](const Ev& a, const Ev& b) { return a.seconds < b.seconds; });
    long last = 0;
    for (const Ev& e : events) {
        const long tick = std::lround(e.seconds * 960.0);
        unsigned long delta = (unsigned long)(tick - last);
        last = tick;
        unsigned char vlq[5];
        int n = 0;
        vlq[n++] = delta & 0x7F;
        while (delta >>= 7)
            vlq[n++] = (unsigned char)(0x80 | (delta & 0x7F));
        while (n)
            track.push_back(vlq[--n]);
        track.insert(track.end(), {e.status, e.data1, e.data2});
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::string file = "MThd";
    file += std::string("\0\0\0\6\0\0\0\1\x01\xE0", 10);
    file += "MTrk";
    const size_t size = track.size();
    file += (char)(size >> 24);
    file += (char)(size >> 16);
    file += (char)(size >> 8);
    file += (char)size;
    file.append(track.begin(), track.end());
    data.write(name, file);
    return data.file(name);
}

std::vector<float> renderWithHost(const TempDataFolder& data, const std::string& smf, double seconds,
                                  const std::string& extra = "")
{
    const std::string wav = data.file("out.wav");
    const CommandRun run = runHost(std::string(ZOX2_SO_PATH) + " --midi " + smf + " --seconds " +
                                   std::to_string(seconds) + " --quiet " + extra + " --out " + wav);
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(wav, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> left;
    for (size_t i = 44; i + 3 < b.size(); i += 4)
        left.push_back((int16_t)(b[i] | b[i + 1] << 8) / 32768.f);
    return left;
}

double rms(const std::vector<float>& x, double from, double to)
{
    const size_t a = (size_t)(from * kRate), b = std::min(x.size(), (size_t)(to * kRate));
    double s = 0;
    for (size_t i = a; i < b; ++i)
        s += (double)x[i] * x[i];
    return b > a ? std::sqrt(s / (double)(b - a)) : 0.0;
}

// Fundamental by normalised autocorrelation over 40..600 Hz: the shortest lag
// whose correlation comes within 10 % of the best, refined by a parabola.
double pitch(const std::vector<float>& x, double from, double to)
{
    const size_t a = (size_t)(from * kRate), b = std::min(x.size(), (size_t)(to * kRate));
    const int minLag = kRate / 600, maxLag = kRate / 40;
    if (b <= a + (size_t)maxLag)
        return 0;
    const size_t n = b - a - (size_t)maxLag;
    std::vector<double> r((size_t)maxLag + 2, 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1 && lag < (int)r.size(); ++lag) {
        double s = 0, e0 = 0, e1 = 0;
        for (size_t i = a; i < a + n; ++i) {
            s += (double)x[i] * x[i + (size_t)lag];
            e0 += (double)x[i] * x[i];
            e1 += (double)x[i + (size_t)lag] * x[i + (size_t)lag];
        }
        r[(size_t)lag] = (e0 > 0 && e1 > 0) ? s / std::sqrt(e0 * e1) : 0;
    }
    // Skip the slope of the zero lag, then take the first peak near the best one.
    int start = minLag;
    while (start < maxLag && r[(size_t)start + 1] < r[(size_t)start])
        ++start;
    double best = 0;
    for (int lag = start; lag <= maxLag; ++lag)
        best = std::max(best, r[(size_t)lag]);
    for (int lag = start; lag <= maxLag; ++lag) {
        const double v = r[(size_t)lag];
        if (v >= 0.9 * best && v >= r[(size_t)lag - 1] && v >= r[(size_t)lag + 1]) {
            const double y0 = r[(size_t)lag - 1], y2 = r[(size_t)lag + 1];
            const double d = (y0 - 2 * v + y2) != 0 ? 0.5 * (y0 - y2) / (y0 - 2 * v + y2) : 0;
            return kRate / (lag + d);
        }
    }
    return 0;
}

double noteHz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

TEST(MidiEndToEnd, SynthModePlaysPitchesAccentsAndSlides)
{
    TempDataFolder data;
    data.write("Config.ini", "MidiMode = 1\nLoadDefaultBank = 0\n");
    const std::string smf = writeSmf(data, "synth.mid",
                                     {
                                         {0.0, 0x90, 45, 80},  {0.4, 0x80, 45, 0},   // A, plain
                                         {0.6, 0x90, 45, 127}, {1.0, 0x80, 45, 0},   // A, accented
                                         {1.2, 0x90, 57, 80},  {1.6, 0x80, 57, 0},   // A an octave up
                                         {1.8, 0x90, 52, 80},                        // E ...
                                         {2.2, 0x91, 64, 80},                        // ... slides up an octave
                                         {2.5, 0x80, 52, 0},                         // older key: nothing
                                         {2.9, 0x80, 64, 0},                         // current key: off
                                     });
    const auto out = renderWithHost(data, smf, 3.6, "--set 8=0.3 --set 5=1");
    ASSERT_EQ(out.size(), (size_t)(3.6 * kRate));

    struct Window {
        double from, to;
        int key;
    } windows[] = {{0.1, 0.35, 45}, {0.7, 0.95, 45}, {1.3, 1.55, 57}, {1.9, 2.15, 52}, {2.4, 2.85, 64}};
    for (const Window& w : windows)
        EXPECT_NEAR(pitch(out, w.from, w.to), noteHz(w.key), noteHz(w.key) * 0.02) << w.from;

    EXPECT_GT(rms(out, 0.6, 0.8), 1.2 * rms(out, 0.0, 0.2)) << "the accented note is louder";
    EXPECT_GT(rms(out, 2.55, 2.85), 0.1 * rms(out, 1.9, 2.15)) << "releasing the older key keeps the note";
    EXPECT_LT(rms(out, 3.3, 3.6), 0.05 * rms(out, 2.4, 2.8)) << "releasing the current key ends it";

    // No retrigger on the slide: the level just after it carries on from the
    // decay before it. The same two keys with a gap between them show what a
    // new attack looks like.
    const double beforeSlide = rms(out, 2.16, 2.19), afterSlide = rms(out, 2.2, 2.23);
    const std::string smf2 = writeSmf(data, "retrigger.mid",
                                      {{1.8, 0x90, 52, 80}, {2.19, 0x80, 52, 0}, {2.2, 0x90, 64, 80}, {2.9, 0x80, 64, 0}});
    const auto out2 = renderWithHost(data, smf2, 3.0, "--set 8=0.3 --set 5=1");
    const double beforeNew = rms(out2, 2.16, 2.19), afterNew = rms(out2, 2.2, 2.23);
    EXPECT_LT(afterSlide / beforeSlide, 1.05) << beforeSlide << " -> " << afterSlide;
    EXPECT_GT(afterNew / beforeNew, 1.15) << beforeNew << " -> " << afterNew;
    EXPECT_NEAR(pitch(out2, 2.4, 2.85), noteHz(64), noteHz(64) * 0.02);
}

TEST(MidiEndToEnd, PatternModeKeysProgramSelectAndRunPatterns)
{
    TempDataFolder data;
    data.write("Config.ini", "MidiMode = 0\nMidiKeyProgramming = 1\nLoadDefaultBank = 0\n");
    // Pitch mode on, then G on all 16 steps of pattern 0 (the current one);
    // the latch key then hands keys back to pattern select: it plays pattern
    // 37 (start-up C on every step) while held, key 0 plays the G pattern.
    std::vector<Ev> ev = {{0.00, 0x90, 38, 100}, {0.02, 0x80, 38, 0}};
    for (int i = 0; i < 16; ++i) {
        ev.push_back({0.05 + i * 0.03, 0x90, 55, 100});
        ev.push_back({0.06 + i * 0.03, 0x80, 55, 0});
    }
    ev.push_back({0.6, 0x90, 37, 100});
    ev.push_back({1.6, 0x80, 37, 0});
    ev.push_back({2.2, 0x90, 0, 100});
    ev.push_back({3.2, 0x80, 0, 0});
    const auto out = renderWithHost(data, writeSmf(data, "pattern.mid", ev), 3.8);
    ASSERT_EQ(out.size(), (size_t)(3.8 * kRate));

    EXPECT_LT(rms(out, 0.0, 0.55), 1e-3) << "programming keys make no sound";
    EXPECT_NEAR(pitch(out, 0.7, 1.5), noteHz(36), noteHz(36) * 0.03);
    EXPECT_LT(rms(out, 1.9, 2.15), 0.05 * rms(out, 0.7, 1.5)) << "releasing the last key stops the pattern";
    EXPECT_NEAR(pitch(out, 2.3, 3.1), noteHz(43), noteHz(43) * 0.03);
    EXPECT_LT(rms(out, 3.5, 3.8), 0.05 * rms(out, 2.3, 3.1));
}

}  // namespace
