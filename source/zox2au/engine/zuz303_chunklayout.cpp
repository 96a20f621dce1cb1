// The 32-bit engine's part of the host chunk: the image without its block of
// parameter values (20,128 bytes); a 64-bit block's programs are read by
// meaning, and a restore ends by applying the stored program.
#include "zuz303.h"

#include "programlayout.h"

#include <cstring>

VstInt32 Zuz303::chunkByteSize()
{
    return kChunkSizeWithoutParameters;
}

void Zuz303::fillChunkParameters(Zuz303Chunk& image)
{
    std::memset(image.parameters, 0, sizeof(image.parameters));
}

void Zuz303::adoptChunkValues(Zuz303Chunk& image, VstInt32 byteSize)
{
    if (chunkProgramLayout(byteSize, ProgramLayout::FixedSlots) != ProgramLayout::ByParameter)
        return;
    for (Zuz303Program& p : image.programs)
        programToFixedSlots(p);
}

void Zuz303::applyChunkValues(const Zuz303Chunk& image)
{
    setProgram(image.state.currentProgram);
}
