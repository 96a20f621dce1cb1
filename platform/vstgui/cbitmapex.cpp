#include "cbitmapex.h"

#include <strings.h>

#include <cstring>

bool CBitmapEx::loadFromFile(const char* path) {
    if (!path) return false;
    const char* dot = std::strrchr(path, '.');
    if (!dot || std::strchr(dot, '/') || strcasecmp(dot, ".png") != 0) return false;
    return reloadPNG(path);
}

bool CBitmapEx::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CBitmapEx") == 0) || CBitmap::isTypeOf(className);
}
