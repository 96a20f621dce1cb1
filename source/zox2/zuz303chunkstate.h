// The host chunk's state: the image handed to the host and the restore
// scratch. A private member of Zuz303: zuz303_chunk.cpp works on it; other
// topics go through Zuz303's methods.
#pragma once

#include "zuz303chunklayout.h"

struct Zuz303ChunkState {
    Zuz303State state;
    Zuz303Chunk chunk;         // handed to the host by getChunk
    Zuz303Chunk chunkScratch;  // a restore is decoded here, then applied in one step
};
