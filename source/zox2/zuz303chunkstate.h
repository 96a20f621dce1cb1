// The host chunk's state: the image handed to the host and the restore
// scratch. A private member of Zuz303: zuz303_chunk.cpp works on it; other
// topics go through Zuz303's methods.
#pragma once

#include "aeffectx.h"
#include "statelock.h"
#include "zuz303chunklayout.h"

#include <atomic>

struct Zuz303ChunkState {
    Zuz303State state;
    Zuz303Chunk chunk;         // handed to the host by getChunk
    Zuz303Chunk chunkScratch;  // a restore is decoded and checked here, then applied in one step
    // A restore is applied between two blocks: the restoring thread raises
    // `restoring`, waits until no block runs, applies, lowers it. A block
    // that starts meanwhile is silent and keeps its MIDI for the next one, so
    // the audio thread never waits and never sees half a restore.
    std::atomic<bool> restoring{false};
    std::atomic<bool> inBlock{false};
    // The host's state calls and the editor's work on the same state, one at
    // a time (never taken by the audio thread).
    StateLock stateLock;
    // Restores applied so far (under the lock): a dialog that keeps older
    // state writes none of it back once this has moved on.
    unsigned restores = 0;
    // A host's state change under way (a restore, a program change) and the
    // messages it sends the host meanwhile, which go out once it is whole,
    // without the lock. Only the lock's owner touches these.
    static constexpr int kHeldMessages = 128;  // a controller each, at most
    int changing = 0;
    int heldCount = 0;
    VstMidiEvent held[kHeldMessages];
};
