// Reader of Rebirth RB-338 song files (".rbs"): an IFF container whose
// "303 " chunks each hold one bass-line unit.
#pragma once

#include <cstdint>
#include <cstdio>

struct rbs303_pattern_t {
    uint8_t unused;
    uint8_t length;  // steps
    // Per step: pitch, then flags (b0 slide, b1 accent, b2 up, b3 down, b4 rest).
    uint8_t steps[16][2];
};

struct rbs303_t {
    uint8_t unused;
    uint8_t selectedPattern;
    uint8_t knobs[6];  // 0..127: tune, cutoff, resonance, envmod, decay, accent
    uint8_t waveform;  // 0 saw, 1 square
    rbs303_pattern_t patterns[32];
};

static_assert(sizeof(rbs303_pattern_t) == 34, "Rebirth pattern record is 34 bytes");
static_assert(sizeof(rbs303_t) == 1097, "Rebirth unit record is 1097 bytes");

enum {
    kRbsStepSlide = 0x01,
    kRbsStepAccent = 0x02,
    kRbsStepUp = 0x04,
    kRbsStepDown = 0x08,
    kRbsStepRest = 0x10,
    kRbsMaxUnits = 2,
};

// Reads up to two units into units; returns how many were found (0 when the
// file cannot be opened or holds none).
int import_rbs(const char* path, rbs303_t units[kRbsMaxUnits]);

// Walks the chunks from the current position up to end, filling units and
// counting them in found. Nested containers go at most a few levels deep.
int readchunk(FILE* file, long end, rbs303_t* units, int* found, int depth = 0);

// File length in bytes; leaves the position at the start.
long GetFileLengthRBS(FILE* file);
