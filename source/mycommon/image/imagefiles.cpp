/*
 * Reads a whole file into a byte vector in 64 KB chunks, failing when more than limit bytes arrive
 * or a read errs; out may then hold the bytes read before.
 */
#include "imagefiles.h"

#include <cstdio>

#include "fileio.h"

bool readImageFile(const char* path, std::vector<uint8_t>& out, size_t limit) {
    out.clear();
    if (!path) return false;
    FILE* f = openFileForReading(path, limit);
    if (!f) return false;
    bool ok = true;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (out.size() + n > limit) {
            ok = false;
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    return ok;
}
