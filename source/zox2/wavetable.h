// A set of single-cycle waveforms, one chosen per note period through a map.
#pragma once

#include <cstdint>
#include <vector>

class Wavetable {
public:
    // Over tables that live elsewhere (the compiled-in ones); loaded from the start.
    Wavetable(const uint8_t* map, int32_t mapSize, const int32_t* starts, const int32_t* lengths,
              const float* data, int32_t tableCount);
    // Empty and unloaded, to be filled from a file by LoadMapped.
    Wavetable();
    Wavetable(const Wavetable&) = delete;
    Wavetable& operator=(const Wavetable&) = delete;

    // Reads a wavetable file ("apro", map size, cycle count, map, starts,
    // lengths, samples, in this machine's byte order). A file that cannot be
    // read or whose numbers do not hold together leaves the table as it was.
    bool LoadMapped(const char* path);
    bool IsLoaded() const { return loaded; }

    // Limits on what a file may ask for.
    static constexpr int32_t kMaxMapSize = 1 << 20;
    static constexpr int32_t kMaxTableCount = 256;  // map entries are bytes
    static constexpr int64_t kMaxSamples = 1 << 24;
    static constexpr float kMaxSampleMagnitude = 4.f;  // LoadMapped refuses samples beyond it

    // One cycle's samples, looked up once while the period index holds.
    struct Cycle {
        const float* samples;
        int length;
    };
    Cycle cycleAt(int index) const
    {
        const int c = cycleFor(index);
        return {data + starts[c], lengths[c]};
    }

    // Reads a cycle at a phase of 0..1, interpolating linearly and wrapping to
    // the cycle's first sample.
    static float Fetch(const Cycle& cycle, float phase)
    {
        const int n = cycle.length;
        float t = (float)n * phase;
        if (!(t >= 0.f && t < 1e6f))  // outside any phase the oscillator makes
            t = 0.f;
        const int whole = (int)t;
        int i = whole, j = whole + 1;
        if (j >= n) {  // the cycle's last sample, or a phase of 1 or more: wrap
            i = whole % n;
            j = (i + 1) % n;
        }
        const float f = t - (float)whole;
        return (float)((1.0 - f) * cycle.samples[i] + (double)f * cycle.samples[j]);
    }

    // Reads the cycle the map gives for a period index at a phase of 0..1.
    float FetchMapped(int index, float phase) const { return Fetch(cycleAt(index), phase); }

    int cycleFor(int index) const  // the cycle the map gives an index (clamped)
    {
        if (index < 0)
            index = 0;
        if (index > mapSize - 1)
            index = mapSize - 1;
        return map[index];
    }
    void remember() { referenceCount += 1; }
    int forget() { return --referenceCount; }  // returns the references left

    const uint8_t* map;
    const int32_t* lengths;
    int32_t mapSize;
    const int32_t* starts;
    const float* data;
    int32_t referenceCount = 1;
    int32_t tableCount;
    bool loaded;

private:
    // What LoadMapped read; the pointers above point into these.
    std::vector<uint8_t> ownMap;
    std::vector<int32_t> ownStarts, ownLengths;
    std::vector<float> ownData;
};

// The built-in tables, generated at build time by tools/wavetablegen.
extern const uint8_t wtsawMap[];
extern const int32_t wtsawMapSize;
extern const int32_t wtsawIndex[];
extern const int32_t wtsawLength[];
extern const float wtsawData[];
extern const int32_t wtsawCount;
extern const uint8_t wtsquareMap[];
extern const int32_t wtsquareMapSize;
extern const int32_t wtsquareIndex[];
extern const int32_t wtsquareLength[];
extern const float wtsquareData[];
extern const int32_t wtsquareCount;
