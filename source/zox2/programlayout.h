// Where a program keeps its values. The 64-bit build stores them by parameter
// number; the 32-bit build stores the 13 at fixed places of its own order.
// Host chunks travel between the two, so each build converts the other's
// programs by what the values mean.
#pragma once

#include "zuz303program.h"

#include <cstdint>

enum {
    kFixedSlotCount = 13,
};

// The parameter number held at each fixed place of the 32-bit layout.
extern const int kFixedSlotParameter[kFixedSlotCount];

enum class ProgramLayout { ByParameter, FixedSlots };

// The layout of the programs in a chunk of byteSize bytes: the 64-bit build
// writes 21,152 bytes, the 32-bit build 20,128; other sizes are the reader's own.
ProgramLayout chunkProgramLayout(int32_t byteSize, ProgramLayout own);

// In place; values past the 13 stay where they are.
void programToFixedSlots(Zuz303Program& program);
void programFromFixedSlots(Zuz303Program& program);
