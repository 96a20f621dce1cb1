// A mono sample buffer filled from 16-bit PCM WAV or AIFF recordings, a few
// measurements on it, and the transcription of a one-bar bass line into
// sequencer steps.
#pragma once

#include "sharedvalue.h"

#include <cstdint>
#include <cstdio>

class WaveBuffer {
public:
    WaveBuffer() = default;
    WaveBuffer(int32_t frames, float rate);
    ~WaveBuffer();
    WaveBuffer(const WaveBuffer&) = delete;
    WaveBuffer& operator=(const WaveBuffer&) = delete;

    // 1 when samples were read; on failure the buffer keeps what it held.
    int load(const char* path);
    // Frees the old array; the new one is zeroed. n <= 0 leaves no array.
    float* allocate(int32_t n);

    int32_t getLength() const { return sampleFrames; }
    int32_t getSampleRate() const { return sampleRate; }
    int32_t getPosition() const { return position; }
    void setPosition(int32_t p) { position = p; }

    // 0 when there is no data or the index is outside the buffer.
    float Fetch(int32_t index) const;
    float* operator[](int32_t index) { return data + index; }

    // Ranges are [first, first + count); (-1, -1) means the whole buffer.
    // Parts of a range outside the buffer are left out.
    float maxabs(int32_t first = -1, int32_t count = -1) const;  // -1e8 for an empty range
    double sumsquared(int32_t first = -1, int32_t count = -1) const;
    float find_max(int32_t index = -1, int32_t size = -1) const;  // -1e8 for an empty range
    float find_min(int32_t index = -1, int32_t size = -1) const;  // +1e8 for an empty range
    void scale(float factor);
    void normalize();

    // Cuts the buffer into `steps` equal steps and reports per step a MIDI
    // note, gate, accent and slide. 0 (nothing written) when steps <= 0.
    int audioAnalyze(int notes[], int gates[], int accents[], int slides[], int steps);

    // Takes over a finished sample array of n frames (allocated with new[]).
    void adopt(float* samples, int32_t n, int32_t rate);

    float* data = nullptr;
    int32_t sampleFrames = 0;
    int32_t sampleRate = 0;
    bool owned = false;
    // The play position: the audio thread moves it, the analyzer draws it.
    SharedValue<int32_t> position{0};
};

// ---- reading ----

struct ChunkHeader {
    char id[4];
    uint32_t size;  // as stored in the file
};

// 1 when a sample chunk was read into buffer; 0 leaves buffer untouched.
int read_wave_iff(WaveBuffer* buffer, const char* path);
// The same from an open file positioned anywhere (it seeks from the start).
int read_wave_iff(WaveBuffer* buffer, std::FILE* file);
// 1 when the 8 bytes of a chunk header were read.
int readChunk(ChunkHeader* header, std::FILE* file);

// The sample rate in an AIFF 80-bit extended field, from the exponent's low
// byte and the top 32 mantissa bits; 0 when it is not a rate from 1 Hz up to
// below 2^31 Hz.
uint32_t ConvertFloat(const unsigned char* bytes10);
// The 10 bytes ConvertFloat reads back (exponent high byte left 0).
void StoreFloat(unsigned char* bytes10, uint32_t value);

uint16_t flipEndian16(uint16_t v);
uint32_t flipEndian32(uint32_t v);
uint32_t FlipLong(uint32_t v);
uint32_t FetchLong(const void* p);
void StoreLong(void* p, uint32_t v);

// Step count (clamped to 1..64) and triplet hint from a file name such as
// "bass_16step_triplet.wav"; a name without them leaves the values alone.
void readFilenameInfo(const char* text, int* steps, int* triplet);

// ---- a container of float waves kept in a scrambled file ----

class WavePack {
public:
    enum { kMaxWaves = 256 };
    WavePack() = default;
    ~WavePack();
    WavePack(const WavePack&) = delete;
    WavePack& operator=(const WavePack&) = delete;

    // 1 when read (replacing the waves held), 0 otherwise (waves unchanged).
    int Load(const char* path);
    // 1 when written; the waves in memory are not changed.
    int Save(const char* path) const;
    int LoadFromResource(int id) { (void)id; return 0; }
    // Appends a copy of n samples; the new index, or -1 when full.
    int add(const float* samples, int32_t n);
    void clear();

    float* wave[kMaxWaves] = {};
    int32_t length[kMaxWaves] = {};
    int32_t count = 0;
};
