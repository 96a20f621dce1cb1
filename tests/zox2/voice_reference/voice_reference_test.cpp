// The plug-in's sound path against an independent model of it: the same
// settings, notes, slides, accents, knob moves and sequencer patterns go to
// zox2.so through the VST 2.4 interface and to ref::Synth, and the outputs
// must agree.
//
// Bounds, as the largest sample difference relative to the engine's peak:
// - kVoiceBoundDb for the voice, filter, clipper and volume: both sides store
//   floats at the same places; what remains is a few units in the last place
//   of single samples where the order of rounding differs (measured -131 to
//   -156 dB).
// - kChainBoundDb for the whole chain with the distortion or the high-pass on:
//   the saturator's gain near zero (2 (8 drive + 1), up to 17) and the
//   high-pass, which removes most of the peak, magnify those same last-place
//   differences (measured -110 to -126 dB).
// - kOutputStageBoundDb for the output stage alone, given the engine's own
//   voice: the model's distortion, high-pass and volume fed with the engine's
//   undistorted output reproduce the engine's output to the bit, apart from the
//   first block, where dividing out the start-up volume ramp rounds
//   (measured -260 dB and below).
#include "reference_synth.h"

#include "testsupport.h"
#include "vsthost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const double kVoiceBoundDb = -125.0;
const double kChainBoundDb = -105.0;
const double kOutputStageBoundDb = -200.0;

struct Knob {
    int index;
    float value;
};

struct Timed {
    double seconds;
    unsigned char status, data1, data2;
};

struct Move {
    double seconds;
    int index;
    float value;
};

struct Block {
    int frames;
    std::vector<Knob> knobs;  // written between blocks, before this one
    std::vector<ref::MidiEvent> events;
    float newRate = 0;  // the host changes the sample rate before this block
    bool resume = false;  // the host switches the plug-in off and on before this block
};

struct Case {
    std::string name;
    float rate = 44100;
    ref::Settings settings;
    std::vector<Knob> start;     // parameter values before the first block
    std::vector<Move> moves;     // further knob moves between blocks
    std::vector<Timed> midi;     // further MIDI
    double rateChangeAt = -1;    // seconds
    float rateChangeTo = 0;
    double resumeAt = -1;        // seconds
    double seconds = 0.62;       // length of the phrase
    bool patternPhrase = false;  // keys select and run patterns instead of playing notes
    double hostTempo = 120;
    std::vector<std::pair<int, ref::Pattern>> patterns;  // written to the start-up bank
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

bool usesOutputStage(const Case& c)
{
    auto touches = [](int index, float value) { return (index == 7 || index == 12) && value > 0; };
    for (const Knob& k : c.start)
        if (touches(k.index, k.value))
            return true;
    for (const Move& m : c.moves)
        if (touches(m.index, m.value))
            return true;
    return false;
}

bool isOutputStageKnob(int index)
{
    return index == 6 || index == 7 || index == 11 || index == 12;
}

// The same case with the output distortion and high-pass left off.
Case withoutOutputStage(Case c)
{
    auto drop = [](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& k) { return isOutputStageKnob(k.index); }),
                   list.end());
    };
    drop(c.start);
    drop(c.moves);
    return c;
}

std::string configText(const ref::Settings& s)
{
    std::ostringstream out;
    out << "MidiMode = " << s.midiMode << "\n"
        << "SyncMode = " << s.syncMode << "\n"
        << "ResetOscillator = " << s.resetOscillator << "\n"
        << "VcoTuning = " << s.vcoTuning << "\n"
        << "ClockSync = " << s.clockSync << "\n"
        << "TripletScale = " << s.tripletScale << "\n"
        << "FilterMode = " << s.filterMode << "\n"
        << "VCALeveling = " << s.vcaLeveling << "\n"
        << "VCANoise = " << s.vcaNoise << "\n"
        << "VcoGain = " << s.vcoGain << "\n"
        << "TuningMode = " << s.tuningMode << "\n"
        << "EnvmodKnob = " << s.envmodKnob << "\n"
        << "CapNotes = " << s.capNotes << "\n"
        << "OutputClipping = " << s.outputClipping << "\n"
        << "RelativeTuning = " << s.relativeTuning << "\n"
        << "SmoothSpeed = " << s.smoothSpeed << "\n"
        << "VcaDecay = " << s.vcaDecay << "\n"
        << "ActiveClocks = " << s.activeClocks << "\n"
        << "TM3 = " << s.tm3 << "\n"
        << "TM4 = " << s.tm4 << "\n"
        << "TM6 = " << s.tm6 << "\n"
        << "AccentVelocity = " << s.accentVelocity << "\n";
    return out.str();
}

// The start-up bank: one text block per pattern, patterns 0, 1, 2, ... in order.
std::string bankText(const std::vector<std::pair<int, ref::Pattern>>& patterns)
{
    const char* names = "c-c#d-d#e-f-f#g-g#a-a#b-";
    std::ostringstream out;
    for (size_t n = 0; n < patterns.size(); ++n) {
        const ref::Pattern& p = patterns[n].second;
        EXPECT_EQ(patterns[n].first, (int)n) << "the bank fills patterns from 0 on";
        const unsigned flags = (unsigned)p.length | (unsigned)p.shuffle << 8 | (p.triplet ? 1u << 31 : 0u);
        out << "; ZOX2 Meta tag: " << flags << "\n";
        for (int i = 0; i < p.length; ++i) {
            const int f = p.flags[i], pitch = p.pitch[i];
            const int up = (f >> 1) & 1, down = (f >> 2) & 1;
            out << names[2 * (pitch % 12)] << names[2 * (pitch % 12) + 1] << (char)('3' + up - down + pitch / 12)
                << " " << (f & 1) << " " << ((f >> 3) & 1) << " " << ((f >> 4) & 1) << "\n";
        }
    }
    return out.str();
}

// A phrase of about 0.6 s: plain notes, slides (a second key while the first
// is held), accents (velocity above 100), a note that folds down, releases of
// keys that are not the current note, knob moves between blocks and a
// controller inside a block. Block sizes vary so slices fall anywhere.
std::vector<Block> phrase(const Case& c)
{
    const float rate = c.rate;
    auto at = [rate](double seconds) { return (long)std::lround(seconds * rate); };
    // Pattern mode: a key runs pattern 0, a second key switches to pattern 1
    // while the first is held, releases fall back and stop; then patterns 2
    // and 3 the same way.
    const std::vector<Timed> patternKeys = {
        {0.010, 0x90, 0, 100}, {0.300, 0x90, 1, 100}, {0.450, 0x80, 1, 0},  {0.600, 0x80, 0, 0},
        {0.650, 0x90, 2, 100}, {0.850, 0x90, 3, 100}, {0.900, 0x80, 2, 0},  {0.970, 0x80, 3, 0},
    };
    std::vector<Timed> midi = c.patternPhrase ? patternKeys : std::vector<Timed>{
        {0.010, 0x90, 45, 80},  {0.120, 0x90, 52, 127}, {0.160, 0x80, 45, 0},  {0.220, 0x80, 52, 0},
        {0.250, 0x90, 40, 127}, {0.300, 0xB0, 74, 100}, {0.330, 0x80, 40, 64}, {0.350, 0x91, 96, 90},
        {0.400, 0x90, 33, 110}, {0.430, 0x80, 96, 0},   {0.470, 0x90, 33, 0},  {0.500, 0x90, 57, 60},
        {0.515, 0x90, 69, 101}, {0.545, 0x90, 61, 100}, {0.580, 0x80, 61, 0},
    };
    midi.insert(midi.end(), c.midi.begin(), c.midi.end());
    std::stable_sort(midi.begin(), midi.end(), [](const Timed& a, const Timed& b) { return a.seconds < b.seconds; });

    const int sizes[] = {64, 100, 256, 37, 512, 1, 200, 128};
    const long total = at(c.seconds);
    std::vector<Block> blocks;
    long pos = 0;
    size_t next = 0;
    size_t nextMove = 0;
    std::vector<Move> moves = c.moves;
    std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.seconds < b.seconds; });
    for (int b = 0; pos < total; ++b) {
        Block block;
        block.frames = (int)std::min<long>(sizes[b % 8], total - pos);
        const double t = pos / (double)rate;
        // A cutoff sweep every block, the other voice knobs now and then.
        block.knobs.push_back({1, (float)(0.45 + 0.4 * std::sin(t * 9.0))});
        if (b % 7 == 3)
            block.knobs.push_back({2, (float)std::fmod(t * 3.1, 1.0)});
        if (b % 11 == 5)
            block.knobs.push_back({3, (float)std::fmod(0.1 + t * 1.7, 1.0)});
        if (b % 13 == 2)
            block.knobs.push_back({4, (float)std::fmod(0.1 + t * 2.3, 1.0)});
        if (b % 17 == 8)
            block.knobs.push_back({5, (float)std::fmod(0.3 + t * 2.9, 1.0)});
        if (b % 19 == 4)
            block.knobs.push_back({0, (float)(0.5 + 0.1 * std::sin(t * 5.0))});
        if (t > 0.36 && t < 0.37)
            block.knobs.push_back({2, 1.0f});
        while (nextMove < moves.size() && at(moves[nextMove].seconds) <= pos) {
            block.knobs.push_back({moves[nextMove].index, moves[nextMove].value});
            ++nextMove;
        }
        if (c.rateChangeAt >= 0 && at(c.rateChangeAt) >= pos && at(c.rateChangeAt) < pos + block.frames)
            block.newRate = c.rateChangeTo;
        if (c.resumeAt >= 0 && at(c.resumeAt) >= pos && at(c.resumeAt) < pos + block.frames)
            block.resume = true;
        while (next < midi.size() && at(midi[next].seconds) < pos + block.frames) {
            const Timed& m = midi[next++];
            block.events.push_back({(int)(at(m.seconds) - pos), m.status, m.data1, m.data2});
        }
        pos += block.frames;
        blocks.push_back(block);
    }
    return blocks;
}

std::vector<float> renderEngine(const Case& c)
{
    TempDataFolder data;
    std::string config = configText(c.settings);
    if (!c.patterns.empty()) {
        data.write("DefaultPatternBank.pat", bankText(c.patterns));
        config += "LoadDefaultBank = 1\n";
    } else {
        config += "LoadDefaultBank = 0\n";
    }
    data.write("Config.ini", config);
    std::string why;
    auto host = VstPluginHost::load(ZOX2_SO_PATH, &why);
    if (!host)
        throw std::runtime_error(why);
    host->tempo = c.hostTempo;
    host->open();
    host->setSampleRate(c.rate);
    host->setBlockSize(512);
    host->resume();
    for (const Knob& k : c.start)
        host->setParameter(k.index, k.value);

    std::vector<float> out;
    std::vector<float> left(512), right(512);
    for (const Block& b : phrase(c)) {
        if (b.newRate > 0)
            host->setSampleRate(b.newRate);
        if (b.resume) {
            host->suspend();
            host->resume();
        }
        for (const Knob& k : b.knobs)
            host->setParameter(k.index, k.value);
        for (const ref::MidiEvent& e : b.events)
            host->addMidi(e.offset, e.status, e.data1, e.data2);
        float* outs[2] = {left.data(), right.data()};
        host->process(outs, b.frames);
        out.insert(out.end(), left.begin(), left.begin() + b.frames);
    }
    return out;
}

// The model over the same phrase; with voiceSignal, only its output stage.
std::vector<float> renderModel(const Case& c, const std::vector<float>* voiceSignal = nullptr)
{
    ref::Synth model(c.settings);
    model.setSampleRate(c.rate);
    model.setHostTempo(c.hostTempo);
    for (const auto& [index, pattern] : c.patterns)
        model.setPattern(index, pattern);
    model.resume();
    for (const Knob& k : c.start)
        model.setParameter(k.index, k.value);

    std::vector<float> out;
    std::vector<float> block(512);
    for (const Block& b : phrase(c)) {
        if (b.newRate > 0)
            model.setSampleRate(b.newRate);
        if (b.resume)
            model.resume();
        for (const Knob& k : b.knobs)
            model.setParameter(k.index, k.value);
        if (voiceSignal)
            model.processAfterVoice(block.data(), voiceSignal->data() + out.size(), b.frames, b.events);
        else
            model.process(block.data(), b.frames, b.events);
        out.insert(out.end(), block.begin(), block.begin() + b.frames);
    }
    return out;
}

struct Comparison {
    double peak = 0;
    double error = 0;
    long frame = -1;
    float engine = 0, model = 0;
    double db() const { return error > 0 ? 20 * std::log10(error / peak) : -400; }
    std::string describe() const
    {
        std::ostringstream s;
        s.precision(9);
        s << "peak " << peak << ", largest difference " << error << " (" << db() << " dB) at frame " << frame
          << ": engine " << engine << ", model " << model;
        return s.str();
    }
};

Comparison compare(const std::vector<float>& engine, const std::vector<float>& model)
{
    Comparison cmp;
    for (size_t i = 0; i < engine.size() && i < model.size(); ++i) {
        cmp.peak = std::max(cmp.peak, (double)std::fabs(engine[i]));
        const double err = std::fabs((double)engine[i] - (double)model[i]);
        if (!(err <= cmp.error)) {
            cmp.error = std::isnan(err) ? INFINITY : err;
            cmp.frame = (long)i;
            cmp.engine = engine[i];
            cmp.model = model[i];
        }
    }
    return cmp;
}

// With ZOX2_REFERENCE_REPORT set, each comparison prints its figure.
void report(const std::string& what, const Comparison& cmp)
{
    if (std::getenv("ZOX2_REFERENCE_REPORT"))
        std::printf("%-44s %8.1f dB  (peak %.3f)\n", what.c_str(), cmp.db(), cmp.peak);
}

ref::Settings settingsWith(void (*change)(ref::Settings&))
{
    ref::Settings s;
    if (change)
        change(s);
    return s;
}

// Patterns 0 to 3 of the start-up bank: steps with and without gate, with
// slides, accents, octaves up and down; straight with and without shuffle,
// a triplet pattern, and a single sliding step.
std::vector<std::pair<int, ref::Pattern>> testPatterns()
{
    enum { Gate = 1, Up = 2, Down = 4, Slide = 8, Accent = 16 };
    auto make = [](int length, int shuffle, bool triplet, std::vector<std::pair<int, int>> steps) {
        ref::Pattern p;
        p.length = length;
        p.shuffle = shuffle;
        p.triplet = triplet;
        for (int i = 0; i < 64; ++i) {
            p.pitch[i] = i < (int)steps.size() ? (uint8_t)steps[i].first : 0;
            p.flags[i] = i < (int)steps.size() ? (uint8_t)steps[i].second : 0;
        }
        return p;
    };
    return {
        {0, make(16, 0, false,
                 {{0, Gate}, {3, Gate | Accent}, {7, Gate | Slide}, {10, Gate | Up}, {5, 0}, {2, Gate | Down | Accent | Slide},
                  {9, Gate}, {0, Gate | Up | Slide}, {11, Gate | Accent}, {4, Gate}, {6, Slide}, {8, Gate},
                  {1, Gate | Accent | Slide}, {1, Gate | Accent}, {3, Gate | Down}, {0, Gate}})},
        {1, make(7, 64, false,
                 {{5, Gate | Slide}, {5, Gate | Accent | Slide}, {10, Gate | Up}, {0, 0}, {7, Gate | Accent}, {2, Gate | Down},
                  {11, Gate | Slide}})},
        {2, make(12, 30, true,
                 {{0, Gate}, {0, Gate | Up}, {3, Gate | Slide}, {5, Gate | Accent}, {7, 0}, {7, Gate | Down | Slide},
                  {10, Gate | Accent | Slide}, {9, Gate}, {2, Gate | Up | Accent}, {4, Gate}, {6, Gate | Slide},
                  {8, Gate | Down}})},
        {3, make(1, 0, false, {{5, Gate | Accent | Slide}})},
    };
}

// Every filter mode with both waveforms at the three rate classes, then the
// settings that change the voice, then the output stage, each at all rates.
std::vector<Case> cases()
{
    std::vector<Case> out;
    const float rates[] = {44100.0f, 48000.0f, 96000.0f};
    auto rateName = [](float r) { return "_" + std::to_string((int)r); };
    for (float rate : rates) {
        for (int mode : {0, 1, 2, 3}) {
            for (float wave : {0.0f, 1.0f}) {
                Case c;
                c.name = "Mode" + std::to_string(mode) + (wave > 0.5f ? "Square" : "Saw") + rateName(rate);
                c.rate = rate;
                c.settings.filterMode = mode;
                c.start = {{10, wave}};
                out.push_back(c);
            }
        }
    }

    struct Variant {
        const char* name;
        void (*change)(ref::Settings&);
        std::vector<Knob> start;
        std::vector<Move> moves;
        std::vector<Timed> midi;
    };
    // Output-stage knob moves: drive and amount ramps, a type change, and the
    // high-pass switched on and off again.
    const std::vector<Move> stageMoves = {{0.08, 6, 0.9f}, {0.15, 7, 0.3f}, {0.2, 11, 1.0f},
                                          {0.28, 12, 1.0f}, {0.36, 6, 0.2f}, {0.42, 11, 0.7f},
                                          {0.47, 12, 0.0f}, {0.52, 7, 0.0f}, {0.56, 7, 0.8f}};
    const std::vector<Variant> variants = {
        {"VcaNoiseOff", [](ref::Settings& s) { s.vcaNoise = 0; }, {}, {}, {}},
        {"VcaNoiseOffMode0", [](ref::Settings& s) { s.vcaNoise = 0; s.filterMode = 0; }, {}, {}, {}},
        {"VcaNoiseOffMode2", [](ref::Settings& s) { s.vcaNoise = 0; s.filterMode = 2; }, {{10, 1.0f}}, {}, {}},
        {"VcaLeveling", [](ref::Settings& s) { s.vcaLeveling = 1; }, {}, {}, {}},
        {"VcaLevelingMode2", [](ref::Settings& s) { s.vcaLeveling = 1; s.filterMode = 2; }, {}, {}, {}},
        {"EnvmodKnobOff", [](ref::Settings& s) { s.envmodKnob = 0; }, {}, {}, {}},
        {"OutputClipping", [](ref::Settings& s) { s.outputClipping = 1; }, {}, {}, {}},
        {"OutputClippingMode0", [](ref::Settings& s) { s.outputClipping = 1; s.filterMode = 0; }, {}, {}, {}},
        {"StretchedTuning", [](ref::Settings& s) { s.tuningMode = 1; }, {}, {}, {}},
        {"CapNotes", [](ref::Settings& s) { s.capNotes = 1; }, {}, {}, {}},
        {"SteadyPitch", [](ref::Settings& s) { s.relativeTuning = 1.0f; }, {}, {}, {}},
        {"FilterConstants", [](ref::Settings& s) { s.tm3 = 0.8f; s.tm6 = 1.0f; s.tm4 = 3.7f; s.filterMode = 0; },
         {}, {}, {}},
        {"OscillatorSettings", [](ref::Settings& s) { s.vcoGain = 1.3f; s.smoothSpeed = 0.01f; s.vcaDecay = 1.2f; },
         {}, {}, {}},
        {"AccentThreshold", [](ref::Settings& s) { s.accentVelocity = 60; }, {}, {}, {}},
        {"ShortActivity", [](ref::Settings& s) { s.activeClocks = 1000; }, {}, {}, {}},
        {"VolumeFreeze", nullptr, {}, {{0.2, 8, 0.0f}, {0.27, 8, 0.8f}, {0.45, 8, 0.5f}}, {}},
        {"AllNotesOff", nullptr, {}, {}, {{0.06, 0xB0, 123, 0}, {0.45, 0xB0, 126, 0}}},
        {"SquareMix", nullptr, {{10, 0.7f}}, {}, {}},
        {"SawMix", nullptr, {{10, 0.3f}}, {}, {}},
        {"WaveformSwitch", nullptr, {}, {{0.2, 10, 1.0f}, {0.4, 10, 0.5f}, {0.5, 10, 0.51f}}, {}},
        // The ends of the note range and of the tune knob (through its controller).
        {"ExtremeNotes", nullptr, {}, {},
         {{0.352, 0xB0, 71, 127}, {0.36, 0x90, 107, 127}, {0.44, 0xB0, 71, 127}, {0.45, 0x90, 127, 50},
          {0.49, 0x90, 0, 120}, {0.53, 0xB0, 71, 0}, {0.55, 0x90, 12, 101}}},
        {"SaturateLight", nullptr, {{7, 0.05f}, {6, 0.25f}}, {}, {}},
        {"SaturateFull", nullptr, {{7, 1.0f}, {6, 0.8f}}, {}, {}},
        {"SaturateHighpass", nullptr, {{7, 0.6f}, {6, 0.1f}, {12, 1.0f}}, {}, {}},
        {"SaturateTypeBelowOne", nullptr, {{7, 0.5f}, {11, 0.7f}}, {}, {}},
        {"FoldbackLight", nullptr, {{7, 0.03f}, {11, 1.0f}}, {}, {}},
        {"FoldbackFull", nullptr, {{7, 1.0f}, {6, 0.7f}, {11, 1.0f}}, {}, {}},
        {"FoldbackHighpassSquare", nullptr, {{7, 0.4f}, {6, 0.0f}, {11, 1.0f}, {12, 1.0f}, {10, 1.0f}}, {}, {}},
        {"HighpassOnly", nullptr, {{12, 1.0f}}, {}, {}},
        {"OutputStageMoves", nullptr, {{7, 0.1f}}, stageMoves, {}},
    };
    for (float rate : rates) {
        for (const Variant& v : variants) {
            Case c;
            c.name = std::string(v.name) + rateName(rate);
            c.rate = rate;
            c.settings = settingsWith(v.change);
            c.start = v.start;
            c.moves = v.moves;
            c.midi = v.midi;
            out.push_back(c);
        }
    }

    // Pattern mode: the sequencer plays the voice.
    const std::vector<std::pair<int, ref::Pattern>> bank = testPatterns();
    struct SequencerVariant {
        const char* name;
        void (*change)(ref::Settings&);
        double tempo;
    };
    const std::vector<SequencerVariant> sequencerVariants = {
        {"Patterns", nullptr, 120},
        {"PatternsHostTempo", [](ref::Settings& s) { s.syncMode = 1; }, 173.5},
        {"PatternsClockSync", [](ref::Settings& s) { s.clockSync = 1; s.filterMode = 0; }, 120},
        {"PatternsTuned", [](ref::Settings& s) { s.vcoTuning = 0.56f; s.resetOscillator = 1; s.tripletScale = 0.8; },
         120},
    };
    for (float rate : rates) {
        for (const SequencerVariant& v : sequencerVariants) {
            Case c;
            c.name = std::string(v.name) + rateName(rate);
            c.rate = rate;
            c.settings = settingsWith(v.change);
            c.settings.midiMode = 0;
            c.hostTempo = v.tempo;
            c.patternPhrase = true;
            c.seconds = 1.0;
            c.patterns = bank;
            c.start = {{10, rate == 48000 ? 1.0f : 0.0f}};
            out.push_back(c);
        }
    }

    Case resume;
    resume.name = "HostResume_44100";
    resume.resumeAt = 0.14;  // during a held, sliding note
    out.push_back(resume);

    // The host changes the rate while playing; from 96 kHz down, the feedback
    // constant raised for 96 kHz stays raised.
    for (auto [from, to] : {std::pair<float, float>{44100, 48000}, {96000, 44100}, {48000, 96000}}) {
        Case c;
        c.name = "RateChange_" + std::to_string((int)from) + "_to_" + std::to_string((int)to);
        c.rate = from;
        c.rateChangeAt = 0.3;
        c.rateChangeTo = to;
        out.push_back(c);
    }
    return out;
}

std::vector<Case> outputStageCases()
{
    std::vector<Case> out;
    for (const Case& c : cases())
        if (usesOutputStage(c))
            out.push_back(c);
    return out;
}

class VoiceReference : public ::testing::TestWithParam<Case> {};
class OutputStageReference : public ::testing::TestWithParam<Case> {};

TEST_P(VoiceReference, EngineAgreesWithModel)
{
    const Case& c = GetParam();
    const std::vector<float> engine = renderEngine(c);
    const Comparison cmp = compare(engine, renderModel(c));
    ASSERT_GT(cmp.peak, 0.01) << "the phrase should be audible";
    const double bound = usesOutputStage(c) ? kChainBoundDb : kVoiceBoundDb;
    EXPECT_LE(cmp.db(), bound) << cmp.describe();
    report(c.name, cmp);
}

// The output stage alone: the model's distortion, high-pass and volume, fed
// with the engine's own voice (the same phrase rendered with the stage off),
// against the engine's output with the stage on.
TEST_P(OutputStageReference, AgreesOnEngineVoice)
{
    const Case& c = GetParam();
    for (const Move& m : c.moves)
        ASSERT_NE(m.index, 8) << "the voice is recovered assuming the volume stays at 1";

    // With the stage off and the volume at 1, the engine's output is its voice
    // once the start-up volume ramp (0 to 1 over the first block) is divided out.
    std::vector<float> voice = renderEngine(withoutOutputStage(c));
    const int first = phrase(c).front().frames;
    float volume = 0;
    for (int i = 0; i < first; ++i) {
        voice[i] = volume > 0 ? voice[i] / volume : 0.0f;
        volume += 1.0f / first;
    }
    const Comparison cmp = compare(renderEngine(c), renderModel(c, &voice));
    ASSERT_GT(cmp.peak, 0.01) << "the phrase should be audible";
    EXPECT_LE(cmp.db(), kOutputStageBoundDb) << cmp.describe();
    report(c.name + " (output stage)", cmp);
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Phrase, VoiceReference, ::testing::ValuesIn(cases()), caseName);
INSTANTIATE_TEST_SUITE_P(Phrase, OutputStageReference, ::testing::ValuesIn(outputStageCases()), caseName);

}  // namespace
