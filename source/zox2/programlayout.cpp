/*
 * Picks the program layout of a chunk by its byte size. Also moves a program's first 13 values
 * between parameter order and fixed-slot order through kFixedSlotParameter. That table holds each
 * of 0..12 exactly once, so the two conversions undo each other.
 */
#include "programlayout.h"

#include "zuz303chunklayout.h"

// Cutoff, Resonance, Envmod, Decay, Accent, Volume, Tune, Waveform,
// Distortion, Drive, Tempo, Distortion Type, Highpass Filter.
const int kFixedSlotParameter[kFixedSlotCount] = {1, 2, 3, 4, 5, 8, 0, 10, 7, 6, 9, 11, 12};

ProgramLayout chunkProgramLayout(int32_t byteSize, ProgramLayout own)
{
    if (byteSize >= kChunkSize)
        return ProgramLayout::ByParameter;
    // Only this exact size means fixed slots. Any other smaller size keeps the reader's own
    // layout.
    if (byteSize == kChunkSizeWithoutParameters)
        return ProgramLayout::FixedSlots;
    return own;
}

void programToFixedSlots(Zuz303Program& program)
{
    float byParameter[kFixedSlotCount];
    // Copying first is needed because writing in place would overwrite values not yet moved.
    for (int i = 0; i < kFixedSlotCount; ++i)
        byParameter[i] = program.values[i];
    for (int s = 0; s < kFixedSlotCount; ++s)
        program.values[s] = byParameter[kFixedSlotParameter[s]];
}

void programFromFixedSlots(Zuz303Program& program)
{
    float bySlot[kFixedSlotCount];
    for (int s = 0; s < kFixedSlotCount; ++s)
        bySlot[s] = program.values[s];
    for (int s = 0; s < kFixedSlotCount; ++s)
        program.values[kFixedSlotParameter[s]] = bySlot[s];
}
