// This build's part of the host chunk: the whole image with its block of 256
// parameter values, and the programs of a 32-bit project read by meaning.
#include "zuz303.h"

#include "programlayout.h"

VstInt32 Zuz303::chunkByteSize()
{
    return kChunkSize;
}

void Zuz303::fillChunkParameters(Zuz303Chunk& image)
{
    static_assert(sizeof(image.parameters) == sizeof(float) * kParameterStoreSize, "one value a parameter");
    copyParameterStore(image.parameters);
}

void Zuz303::adoptChunkValues(Zuz303Chunk& image, VstInt32 byteSize)
{
    if (chunkProgramLayout(byteSize, ProgramLayout::ByParameter) != ProgramLayout::FixedSlots)
        return;
    for (Zuz303Program& p : image.programs)
        programFromFixedSlots(p);
    // The 32-bit build plays the values of its stored program; its block has
    // no parameters of its own, so they come from that program.
    int stored = image.state.currentProgram;
    stored = stored < 0 ? 0 : (stored > kNumPrograms - 1 ? kNumPrograms - 1 : stored);
    for (int i = 0; i < kNumParams; ++i)
        if (i != kParamTempo)
            image.parameters[i] = image.programs[stored].values[i];
}

void Zuz303::applyChunkValues(const Zuz303Chunk& image)
{
    restoreParameterStore(image.parameters);
}
