/*
 * Finds the data folder from the environment, formats it with a final '/', and joins names onto it
 * without overflowing the caller's buffers.
 */
#include "datafolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kMax = 1024;

bool join(char* out, size_t size, const char* a, const char* b)
{
    const int n = std::snprintf(out, size, "%s%s", a, b);
    // Counts as success only if the whole text fit; a truncated result is failure.
    return n >= 0 && (size_t)n < size;
}
}  // namespace

const char* getPlugDir(char* buffer, size_t size)
{
    // Resolved on every call so that tests can point an engine elsewhere.
    static thread_local char folder[kMax];
    folder[0] = 0;
    const char* over = std::getenv("ZOX2_DATA_FOLDER");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    bool ok;
    if (over && *over)
        ok = join(folder, kMax, over, "");
    else if (xdg && *xdg)
        ok = join(folder, kMax, xdg, "/Kelvarin/ZOX2/");
    else
        ok = join(folder, kMax, (home && *home) ? home : "", "/.local/share/Kelvarin/ZOX2/");
    size_t len = ok ? std::strlen(folder) : 0;
    // An override without a final slash gets one, unless that would overflow, which empties the
    // result.
    if (ok && len > 0 && folder[len - 1] != '/') {
        if (len + 1 < kMax) {
            folder[len++] = '/';
            folder[len] = 0;
        } else {
            ok = false;
        }
    }
    if (!ok)
        folder[0] = 0;
    check_path(folder);
    if (buffer && size) {
        // A copy that would not fit empties the caller's buffer instead of truncating it.
        if (std::strlen(folder) < size)
            std::strcpy(buffer, folder);
        else
            buffer[0] = 0;
    }
    return folder;
}

char* makeLocalPath(char* buffer, size_t size, const char* name)
{
    if (!buffer || !size)
        return nullptr;
    const char* dir = getPlugDir();
    // An empty data folder or a result too long both leave the buffer empty and return null.
    if (!*dir || !join(buffer, size, dir, name ? name : "")) {
        buffer[0] = 0;
        return nullptr;
    }
    return check_path(buffer);
}

char* check_path(char* path)
{
    for (char* p = path; p && *p; ++p)
        if (*p == '\\')
            *p = '/';
    return path;
}
