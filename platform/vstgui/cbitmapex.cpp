/*
 * Both loaders accept only a path whose extension is .png, in any letter case, and then call the
 * PNG reload; any other path fails before anything is read.
 */
#include "cbitmapex.h"

#include <strings.h>

#include <cstring>

namespace {
bool namesPng(const char* path) {
    if (!path) return false;
    const char* dot = std::strrchr(path, '.');
    // A dot inside a directory name does not count: "a.png/b" is refused.
    return dot && !std::strchr(dot, '/') && strcasecmp(dot, ".png") == 0;
}
}  // namespace

bool CBitmapEx::loadFromFile(const char* path) {
    return namesPng(path) && reloadPNG(path);
}

bool CBitmapEx::loadFromData(const void* data, size_t size, const char* path) {
    return namesPng(path) && reloadPNGData(data, size, path);
}

bool CBitmapEx::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CBitmapEx") == 0) || CBitmap::isTypeOf(className);
}
