// One pattern of the step sequencer and one of its steps. Both records are
// stored byte for byte in the host chunk and in pattern files: the layout is
// a fixed format.
#pragma once

#include <cstdint>

struct step_t {
    uint8_t pitch = 0;  // semitone within the octave; sequencer uses pitch & 0x1F
    uint8_t flags = 0;  // gate, up, down, slide, accent, tie, rest mark, note mark
};

class Zuz303Pattern {
public:
    Zuz303Pattern() = default;

    int getLength() const { return (int)(flags & 0x7F); }
    void Clear(int gateOn);

    uint32_t flags = 16;  // length 16, no shuffle, no triplet
    step_t steps[64] = {};
};

static_assert(sizeof(step_t) == 2, "step_t is stored raw");
static_assert(sizeof(Zuz303Pattern) == 132, "Zuz303Pattern is stored raw");
