/*
 * Looks a picture up first as a PNG file in the bitmap resource folder. The file is read whole,
 * bounded by CBitmap::kMaxPngFileBytes. Otherwise it falls back to the built-in image of the same
 * name.
 */
#include "bitmapfiles.h"

#include "cbitmap.h"
#include "fileio.h"

#include <cstring>
#include <string>

namespace {
CBitmap* decode(const std::string& bytes)
{
    return CBitmap::newFromPngData(bytes.data(), bytes.size());
}
}  // namespace

CBitmap* loadNamedPicture(const char* name)
{
    std::string folder = CBitmap::getResourceFolder();
    // Empty names, names containing a slash and an unknown folder skip the file lookup.
    if (name && *name && !folder.empty() && !std::strchr(name, '/')) {
        if (folder.back() != '/')
            folder += '/';
        std::string bytes;
        if (readWholeFile((folder + name).c_str(), CBitmap::kMaxPngFileBytes, bytes)) {
            CBitmap* b = decode(bytes);
            if (b->isLoaded())
                return b;
            // A file that does not decode is released before the fallback.
            b->forget();
        }
    }
    return CBitmap::newBuiltin(name);
}
