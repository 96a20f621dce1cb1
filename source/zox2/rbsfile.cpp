#include "rbsfile.h"

#include "fileio.h"

#include <cstring>

namespace {
// Real songs nest one container in another; anything deeper is not a song.
constexpr int kMaxDepth = 8;
// A song with its sample kits stays far below this; a larger file is not one
// and is not walked.
constexpr size_t kMaxSongBytes = 16 * 1024 * 1024;

bool read32be(FILE* f, uint32_t& v)
{
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4)
        return false;
    v = ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | b[3];
    return true;
}
}  // namespace

long GetFileLengthRBS(FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    return length < 0 ? 0 : length;
}

int readchunk(FILE* file, long end, rbs303_t* units, int* found, int depth)
{
    long long position = std::ftell(file);
    // Where the stream stands: a seek only where a chunk was skipped, since a
    // seek drops what the stream had buffered.
    long long at = position;
    // Sizes are unsigned 32-bit and added in 64 bits: a chunk always moves the
    // walk forward by at least its 8-byte header, so it cannot loop.
    while (position >= 0 && position + 8 <= end) {
        if (position != at && std::fseek(file, (long)position, SEEK_SET) != 0)
            break;
        char id[4];
        uint32_t size = 0;
        if (std::fread(id, 1, 4, file) != 4 || !read32be(file, size))
            break;
        at = position + 8;
        const long long dataEnd = position + 8 + (long long)size;

        if (!std::memcmp(id, "CAT ", 4)) {
            char type[4];
            if (depth < kMaxDepth && size >= 4 && std::fread(type, 1, 4, file) == 4)
                readchunk(file, (long)(dataEnd < end ? dataEnd : end), units, found, depth + 1);
            at = -1;
        } else if (!std::memcmp(id, "303 ", 4)) {
            if (size == sizeof(rbs303_t) && dataEnd <= end && *found < kRbsMaxUnits) {
                rbs303_t unit;
                if (std::fread(&unit, 1, sizeof(unit), file) == sizeof(unit))
                    units[(*found)++] = unit;
                at = -1;
            }
        }
        position = dataEnd + (size & 1);
    }
    return 1;
}

int import_rbs(const char* path, rbs303_t units[kRbsMaxUnits])
{
    if (!path || !units)
        return 0;
    FILE* f = openFileForReading(path, kMaxSongBytes);
    if (!f)
        return 0;
    int found = 0;
    const long length = GetFileLengthRBS(f);
    readchunk(f, length, units, &found, 0);
    std::fclose(f);
    return found;
}
