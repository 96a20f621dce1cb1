// The pattern analysis of a one-bar recording and reading a recording: both
// run on the main thread when the user asks, and should stay well under a
// frame of the editor's idle.
#include "wavebuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// Writes a saw line in steps of 11025 samples, each gated for its first 6000 samples and silent
// after, pitch rising a semitone a step from 55 Hz and wrapping every seven steps; step 3 is 55 *
// 2^(3/12) ≈ 65.4 Hz, a period of about 674 samples.
void fillBar(WaveBuffer& b)
{
    double phase = 0.0;
    for (int i = 0; i < b.getLength(); ++i) {
        const int step = i / 11025;
        const double period = 44100.0 / (55.0 * std::pow(2.0, (step % 7) / 12.0));
        const bool gate = i % 11025 < 6000;
        b.data[i] = gate ? (float)(0.8 * (1.0 - 2.0 * phase)) : 0.f;
        // The phase runs on through the rests and across steps, so each step's wave starts where
        // the last one stopped.
        phase += 1.0 / period;
        phase -= std::floor(phase);
    }
}
}  // namespace

static void BM_AudioAnalyzeOneBar(benchmark::State& state)
{
    // 176400 samples hold the 16 steps of 11025 that fillBar writes and audioAnalyze is asked to
    // read.
    WaveBuffer b(176400, 44100);
    fillBar(b);
    int notes[16], gates[16], accents[16], slides[16];
    for (auto _ : state)
        benchmark::DoNotOptimize(b.audioAnalyze(notes, gates, accents, slides, 16));
}
BENCHMARK(BM_AudioAnalyzeOneBar)->Unit(benchmark::kMillisecond);

static void BM_ReadStereoWav(benchmark::State& state)
{
    const int frames = 176400;
    std::vector<unsigned char> file(44 + (size_t)frames * 4, 0);
    const unsigned char head[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                    16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0,
                                    4, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    std::copy(head, head + 44, file.begin());
    // The RIFF size counts the 36 header bytes after its own field plus the sample data; both size
    // fields are written low byte first.
    const uint32_t data = (uint32_t)frames * 4, riff = data + 36;
    for (int i = 0; i < 4; ++i) {
        file[4 + i] = (unsigned char)(riff >> (8 * i));
        file[40 + i] = (unsigned char)(data >> (8 * i));
    }
    for (auto _ : state) {
        WaveBuffer b;
        std::FILE* f = fmemopen(file.data(), file.size(), "rb");
        benchmark::DoNotOptimize(read_wave_iff(&b, f));
        std::fclose(f);
    }
}
BENCHMARK(BM_ReadStereoWav)->Unit(benchmark::kMillisecond);
