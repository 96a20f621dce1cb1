// The whole processReplacing path (sequencer running) against the voice
// alone, in nanoseconds per output sample; and what each further instance
// costs to construct.
#include "zuz303.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// An engine that reads no user files, playing a pattern with accents,
// slides and rests so every branch of the voice is exercised.
void useEmptyDataFolder()
{
    static std::string folder = [] {
        char templ[] = "/tmp/zox2bench-XXXXXX";
        const char* dir = mkdtemp(templ);
        return std::string(dir ? dir : "/tmp") + "/";
    }();
    setenv("ZOX2_DATA_FOLDER", folder.c_str(), 1);
}

std::unique_ptr<Zuz303> benchEngine(bool distortion)
{
    useEmptyDataFolder();
    std::unique_ptr<Zuz303> e(new Zuz303(benchHost));
    e->setSampleRate(44100.f);
    e->setBlockSize(4096);
    e->resume();
    Zuz303Pattern* p = e->getCurrentPatternPtr();
    for (int i = 0; i < 16; ++i) {
        p->StoreNote(i, step_t{(uint8_t)((i * 5) % 12),
                               (uint8_t)(kStepGate | (i % 4 == 0 ? kStepAccent : 0) | (i % 5 == 2 ? kStepSlide : 0))});
    }
    p->StoreNote(7, step_t{p->FetchNote(7).pitch, 0});
    e->setParameter(kParamResonance, 0.8f);
    e->setParameter(kParamEnvmod, 0.6f);
    e->setParameter(kParamDistortion, distortion ? 0.7f : 0.f);
    e->setParameter(kParamDrive, 0.5f);
    e->startSequencer();
    return e;
}

void setNsPerSample(benchmark::State& state, double samples)
{
    // Seconds per sample: the report prints it with its own prefix (ns).
    state.counters["per_sample"] = benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BlockPath(benchmark::State& state, bool distortion)
{
    const int frames = (int)state.range(0);
    auto e = benchEngine(distortion);
    std::vector<float> left((size_t)frames), right((size_t)frames);
    float* outs[2] = {left.data(), right.data()};
    double samples = 0;
    for (auto _ : state) {
        e->processReplacing(nullptr, outs, frames);
        benchmark::DoNotOptimize(left.data());
        samples += frames;
    }
    setNsPerSample(state, samples);
}

// The voice with the sequencer ticking inside it, nothing around it.
void BM_VoiceAlone(benchmark::State& state)
{
    const int frames = (int)state.range(0);
    auto e = benchEngine(false);
    std::vector<float> buffer((size_t)frames);
    double samples = 0;
    for (auto _ : state) {
        e->blockProcess303(buffer.data(), frames, true);
        benchmark::DoNotOptimize(buffer.data());
        samples += frames;
    }
    setNsPerSample(state, samples);
}

void BM_Distortion(benchmark::State& state)
{
    const int frames = (int)state.range(0);
    ZOX2Distortion d;
    d.setDistortion(0.7f);
    d.setDrive(0.5f);
    std::vector<float> buffer((size_t)frames, 0.25f);
    double samples = 0;
    for (auto _ : state) {
        d.blockProcess(buffer.data(), frames);
        benchmark::DoNotOptimize(buffer.data());
        samples += frames;
    }
    setNsPerSample(state, samples);
}

// Each further instance as a host loading a project makes them: constructed,
// given a rate and a block size, kept while the next ones are made.
void BM_ConstructInstance(benchmark::State& state)
{
    useEmptyDataFolder();
    std::unique_ptr<Zuz303> first(new Zuz303(benchHost));  // shared tables are made once
    const int batch = 16;
    std::vector<std::unique_ptr<Zuz303>> live;
    double instances = 0, heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        live.clear();
        const struct mallinfo2 before = mallinfo2();
        state.ResumeTiming();
        for (int i = 0; i < batch; ++i) {
            live.emplace_back(new Zuz303(benchHost));
            live.back()->setSampleRate(44100.f);
            live.back()->setBlockSize(512);
        }
        state.PauseTiming();
        const struct mallinfo2 after = mallinfo2();
        heap += (double)(after.uordblks + after.hblkhd) - (double)(before.uordblks + before.hblkhd);
        instances += batch;
        state.ResumeTiming();
    }
    live.clear();
    state.counters["per_instance"] =
        benchmark::Counter(instances, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_per_instance"] = benchmark::Counter(heap / instances, {}, benchmark::Counter::kIs1024);
}

}  // namespace

BENCHMARK(BM_ConstructInstance)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BlockPath, distortion_on, true)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK_CAPTURE(BM_BlockPath, distortion_off, false)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(BM_VoiceAlone)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(BM_Distortion)->Arg(256);
