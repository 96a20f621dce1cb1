// Line reading shared by the pattern text format and the knob files.
#pragma once

#include <cstdio>

inline bool isLineSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads the rest of a line (up to a line feed, carriage return, NUL or end of
// input; the line end is consumed) keeping at most keep characters.
inline void readRestOfLine(FILE* f, char* out, int keep)
{
    int n = 0;
    for (;;) {
        const int c = std::fgetc(f);
        if (c == EOF || c == '\n' || c == '\r' || c == 0)
            break;
        if (n < keep)
            out[n++] = (char)c;
    }
    out[n] = 0;
}
