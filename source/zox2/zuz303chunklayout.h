// The block a host saves and restores: all patterns, programs, a settings
// block and the parameter values, in the byte order of the machine that
// wrote it. The offsets are a stored format: saved projects depend on them.
#pragma once

#include "zuz303pattern.h"
#include "zuz303program.h"

#include <cstddef>
#include <cstdint>

enum {
    kChunkVersion = 200,
    kChunkVersionSwapped = (int32_t)0xC8000000,
    kChunkBlocksSize = 20120,  // patterns, programs and settings
    kChunkHeaderSize = 8,
    kChunkPatterns = 128,
    kChunkPrograms = 16,
    kChunkParameters = 256,
    kChunkProgramValues = 43,
};

// Option bits of the settings block.
enum {
    kChunkOptionFilterSlope = 1 << 0,
    kChunkOptionTuningMode = 1 << 1,
    kChunkOptionHighpass = 1 << 2,
    kChunkOptionFilterModeShift = 3,  // two bits
    kChunkOptionMidiOutput = 1 << 5,
    kChunkOptionPatternSwitch = 1 << 6,
    kChunkOptionClockSync = 1 << 7,
    kChunkOptionTransmitKnobs = 1 << 8,
};

struct Zuz303State {
    int32_t midiMode = 0;
    int32_t syncMode = 0;
    int32_t editNote = 0;
    int32_t currentPattern = 0;
    int32_t pitchMode = 0;
    int32_t currentProgram = 0;
    int32_t options = 0;
    int32_t reserved[15] = {};
};

struct Zuz303Chunk {
    int32_t version = 0;
    int32_t byteCount = 0;
    Zuz303Pattern patterns[kChunkPatterns];
    Zuz303Program programs[kChunkPrograms];
    Zuz303State state;
    float parameters[kChunkParameters] = {};
};

enum {
    kChunkSize = 21152,
    kChunkSizeWithoutParameters = 20128,  // what the 32-bit build writes
};

static_assert(sizeof(Zuz303State) == 88, "settings block is stored raw");
static_assert(offsetof(Zuz303Chunk, patterns) == 8, "chunk layout");
static_assert(offsetof(Zuz303Chunk, programs) == 16904, "chunk layout");
static_assert(offsetof(Zuz303Chunk, state) == 20040, "chunk layout");
static_assert(offsetof(Zuz303Chunk, parameters) == 20128, "chunk layout");
static_assert(sizeof(Zuz303Chunk) == kChunkSize, "chunk layout");
