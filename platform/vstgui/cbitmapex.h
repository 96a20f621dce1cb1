// A bitmap that can be (re)loaded from a file path after it was made: the
// skin reader of the 32-bit editor makes its bitmaps this way.
#pragma once

#include "cbitmap.h"

class CBitmapEx : public CBitmap {
public:
    // As CBitmap: the PNG file at the path, or an empty bitmap.
    explicit CBitmapEx(const char* path = nullptr) : CBitmap(path) {}

    // Reads the image at the path; its kind goes by the file's extension and
    // only PNG is read. False, and the image kept, when it cannot be read.
    bool loadFromFile(const char* path);
    // The same from the bytes of that file, read by the caller: what was
    // checked is what is decoded.
    bool loadFromData(const void* data, size_t size, const char* path);

    bool isTypeOf(const char* className) const override;
};
