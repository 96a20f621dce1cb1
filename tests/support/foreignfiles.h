// The two foreign files "Import Rebirth Patterns" reads, as small as they
// come: a Phoscyon bank of one pattern and a Rebirth song of one unit.
#pragma once

#include <string>

// One 16-step pattern, every step gated, of the given note.
inline std::string phoscyonBank(int note)
{
    std::string text = "16 0 0\n";
    for (int j = 0; j < 16; ++j)
        text += std::to_string(note) + " 0 0 1 0 0 0 0 0\n";
    return text;
}

// A song whose one bass-line unit selects pattern 0 and holds 16-step
// patterns of the given pitch on every step.
inline std::string rebirthSong(int pitch)
{
    auto be32 = [](std::string& s, size_t n) {
        for (int shift = 24; shift >= 0; shift -= 8)
            s += (char)((n >> shift) & 0xFF);
    };
    std::string unit(1097, '\0');
    for (int p = 0; p < 32; ++p) {
        unit[9 + 34 * p + 1] = 16;
        for (int j = 0; j < 16; ++j)
            unit[9 + 34 * p + 2 + 2 * j] = (char)pitch;
    }
    std::string unitChunk = "303 ";
    be32(unitChunk, unit.size());
    unitChunk += unit + std::string(1, '\0');  // the odd size's pad byte
    std::string song = "CAT ";
    be32(song, 4 + unitChunk.size());
    return song + "RB40" + unitChunk;
}
