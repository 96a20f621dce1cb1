// A host thread restoring chunks, selecting programs and setting parameters
// while an audio thread renders, its notes running the sequencer through the
// patterns. ThreadSanitizer (tsan.sh) judges the races; the test itself what
// each side ends up with. Both engines' stress tests run it.
#pragma once

#include "testsupport.h"
#include "zuz303probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

inline std::vector<uint8_t> stressChunkOf(Zuz303& e)
{
    void* data = nullptr;
    const int size = e.getChunk(&data, false);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
}

// The engine's chunk with every pattern, program and setting changed.
inline std::vector<uint8_t> otherChunk(const std::vector<uint8_t>& bytes)
{
    Zuz303Chunk image;
    std::memcpy(static_cast<void*>(&image), bytes.data(), bytes.size());
    for (int p = 0; p < kChunkPatterns; ++p) {
        Zuz303Pattern& pattern = image.patterns[p];
        pattern.setPatternFlags((uint32_t)(1 + (p * 7) % 64) | (uint32_t)((p * 3) % 128) << 8);
        for (int s = 0; s < 64; ++s)
            pattern.StoreNote(s, step_t{(uint8_t)((p + s) % 64), (uint8_t)((p + s) % 64)});
    }
    for (int q = 0; q < kChunkPrograms; ++q) {
        std::snprintf(image.programs[q].name, sizeof(image.programs[q].name), "Stress %d", q);
        for (int k = 0; k < kChunkProgramValues; ++k)
            image.programs[q].values[k] = (float)((q + k) % 10) / 10.f;
    }
    image.state.currentPattern = 5;
    image.state.currentProgram = 7;
    image.state.options = 2 << kChunkOptionFilterModeShift | kChunkOptionHighpass | kChunkOptionClockSync;
    std::vector<uint8_t> out(bytes.size());
    std::memcpy(out.data(), &image, out.size());
    return out;
}

inline void runChunkStress(Zuz303& e, int restores)
{
    e.setSampleRate(44100.f);
    e.setBlockSize(64);
    e.resume();
    const std::vector<uint8_t> first = stressChunkOf(e);
    const std::vector<uint8_t> second = otherChunk(first);
    ASSERT_NE(first, second);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        float left[64], right[64];
        float* outs[2] = {left, right};
        for (int i = 0; !stop.load(); ++i) {
            // Pattern mode: a key selects its pattern and runs the sequencer.
            VstMidiEvent note{};
            note.type = kVstMidiType;
            note.byteSize = sizeof(note);
            note.midiData[0] = (char)(i % 16 == 8 ? 0x80 : 0x90);
            note.midiData[1] = (char)((i / 16) % 24);
            note.midiData[2] = 100;
            struct {
                VstInt32 numEvents;
                VstIntPtr reserved;
                VstEvent* events[2];
            } events{1, 0, {(VstEvent*)&note, nullptr}};
            if (i % 8 == 0)
                e.processEvents((VstEvents*)&events);
            e.processReplacing(nullptr, outs, 64);
            blocks.store(i + 1);
        }
    });
    while (blocks.load() < 8)
        std::this_thread::yield();

    for (int k = 0; k < restores; ++k) {
        std::vector<uint8_t> chunk = k % 2 ? second : first;
        e.setChunk(chunk.data(), (VstInt32)chunk.size(), false);
        e.setProgram(k % 16);
        e.setParameter(k % kNumParams, (float)(k % 10) / 10.f);
        if (k % 4 == 3)
            std::this_thread::yield();
    }
    const int before = blocks.load();
    while (blocks.load() < before + 8)  // the audio thread kept going alongside
        std::this_thread::yield();
    stop.store(true);
    audio.join();

    // What the last restore brought stays: patterns and programs as it had them.
    const std::vector<uint8_t>& last = restores % 2 ? first : second;
    const std::vector<uint8_t> now = stressChunkOf(e);
    ASSERT_EQ(now.size(), last.size());
    EXPECT_EQ(0, std::memcmp(now.data() + offsetof(Zuz303Chunk, patterns), last.data() + offsetof(Zuz303Chunk, patterns),
                             sizeof(Zuz303Pattern) * kChunkPatterns))
        << "patterns";
    for (int q = 0; q < kChunkPrograms; ++q) {
        Zuz303Program expected;
        std::memcpy(&expected, last.data() + offsetof(Zuz303Chunk, programs) + sizeof(Zuz303Program) * (size_t)q,
                    sizeof(expected));
        EXPECT_STREQ(Zuz303Probe::knobs(e).programs[q].name, expected.name);
    }
}
