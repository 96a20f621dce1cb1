// The voice's sample loop in three states: a held note with the filter
// moving, a running pattern with accents and slides, and a frozen voice
// (which still smooths its knobs and ticks the sequencer). The counter
// "per_sample" is the time per output sample.
#include "zuz303.h"
#include "zuz303probe.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The engine reads and writes its settings in the data folder: keep it away from the user's.
std::unique_ptr<Zuz303> makeBenchEngine()
{
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/zox2benchXXXXXX";
        if (const char* dir = mkdtemp(pattern))
            folder = std::string(dir) + "/";
        setenv("ZOX2_DATA_FOLDER", folder.c_str(), 1);
    }
    auto e = std::make_unique<Zuz303>(nullptr);
    e->setSampleRate(44100.f);
    return e;
}

// The knobs go into the voice once per slice, as the block path does.
void loadKnobs(Zuz303& e)
{
    e.loadVoiceInputs();
}

const int kSlice = 64;

void finish(benchmark::State& state)
{
    const double samples = (double)state.iterations() * kSlice;
    state.counters["per_sample"] = benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

static void BM_VoiceHeldNoteFilterMoving(benchmark::State& state)
{
    auto e = makeBenchEngine();
    Zuz303Probe::settings(*e).midiMode = kMidiModeSynth;
    Zuz303Probe::settings(*e).filterMode = (int)state.range(0);
    e->setParameter(kParamResonance, 0.8f);
    e->setParameter(kParamEnvmod, 0.6f);
    e->NoteOn(36, 90);
    float buffer[kSlice];
    double lfo = 0;
    for (auto _ : state) {
        e->setParameter(kParamCutoff, (float)(0.5 + 0.45 * std::sin(lfo)));
        lfo += 0.01;
        if (!Zuz303Probe::voice(*e).voiceGate)
            e->NoteOn(36, 90);
        loadKnobs(*e);
        e->blockProcess303(buffer, kSlice, true);
        benchmark::DoNotOptimize(buffer[kSlice - 1]);
    }
    finish(state);
}
BENCHMARK(BM_VoiceHeldNoteFilterMoving)->Arg(0)->Arg(1)->Arg(2);

static void BM_VoiceRunningPattern(benchmark::State& state)
{
    auto e = makeBenchEngine();
    Zuz303Probe::settings(*e).midiMode = kMidiModePattern;
    Zuz303Pattern* p = e->getCurrentPatternPtr();
    static const uint8_t pitches[16] = {0, 12, 3, 0, 7, 5, 0, 10, 0, 3, 15, 0, 7, 0, 12, 5};
    for (int s = 0; s < 16; ++s) {
        p->StoreNote(s, step_t{pitches[s], (uint8_t)(kStepGate | (s % 3 == 0 ? kStepAccent : 0) |
                                                     (s % 4 == 1 ? kStepSlide : 0) | (s % 5 == 4 ? kStepUp : 0))});
    }
    e->setParameter(kParamAccent, 0.8f);
    e->setParameter(kParamResonance, 0.9f);
    e->setTempo(135.0);
    e->startSequencer();
    float buffer[kSlice];
    for (auto _ : state) {
        loadKnobs(*e);
        e->blockProcess303(buffer, kSlice, true);
        benchmark::DoNotOptimize(buffer[kSlice - 1]);
    }
    finish(state);
}
BENCHMARK(BM_VoiceRunningPattern);

static void BM_VoiceFrozen(benchmark::State& state)
{
    auto e = makeBenchEngine();
    Zuz303Probe::settings(*e).midiMode = kMidiModePattern;  // the stopped sequencer still ticks
    float buffer[kSlice];
    Zuz303Probe::settings(*e).activeClocks = 1000;
    for (int i = 0; i < 100; ++i) {
        loadKnobs(*e);
        e->blockProcess303(buffer, kSlice, true);
    }
    for (auto _ : state) {
        loadKnobs(*e);
        e->blockProcess303(buffer, kSlice, true);
        benchmark::DoNotOptimize(buffer[kSlice - 1]);
    }
    finish(state);
}
BENCHMARK(BM_VoiceFrozen);

// A note held for a minute, then released into a long silence: time per sample must not grow
// as the envelopes and the accent carry die away.
static void BM_VoiceAfterLongSilence(benchmark::State& state)
{
    auto e = makeBenchEngine();
    Zuz303Probe::settings(*e).midiMode = kMidiModeSynth;
    e->setParameter(kParamAccent, 1.f);
    e->NoteOn(36, 127);
    float buffer[kSlice];
    for (int i = 0; i < 44100 * 60 / kSlice; ++i) {
        loadKnobs(*e);
        e->blockProcess303(buffer, kSlice, true);
    }
    e->NoteOff();
    Zuz303Probe::settings(*e).activeClocks = 1 << 30;  // stays active through the silence
    for (int i = 0; i < 44100 * 60 / kSlice; ++i) {
        loadKnobs(*e);
        e->blockProcess303(buffer, kSlice, true);
    }
    for (auto _ : state) {
        loadKnobs(*e);
        e->blockProcess303(buffer, kSlice, true);
        benchmark::DoNotOptimize(buffer[kSlice - 1]);
    }
    finish(state);
}
BENCHMARK(BM_VoiceAfterLongSilence);
