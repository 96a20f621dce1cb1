#include "bitmapfiles.h"

#include "cbitmap.h"
#include "fileio.h"

#include <cstring>
#include <string>

namespace {
// The largest skin strip or window picture is a few megabytes of PNG.
constexpr size_t kMaxPngFileBytes = 32u << 20;

CBitmap* decode(const std::string& bytes)
{
    return CBitmap::newFromPngData(bytes.data(), bytes.size());
}
}  // namespace

CBitmap* loadPngFile(const char* path)
{
    std::string bytes;
    readWholeFile(path, kMaxPngFileBytes, bytes);
    return decode(bytes);
}

CBitmap* loadNamedPicture(const char* name)
{
    std::string folder = CBitmap::getResourceFolder();
    if (name && *name && !folder.empty() && !std::strchr(name, '/')) {
        if (folder.back() != '/')
            folder += '/';
        std::string bytes;
        if (readWholeFile((folder + name).c_str(), kMaxPngFileBytes, bytes)) {
            CBitmap* b = decode(bytes);
            if (b->isLoaded())
                return b;
            b->forget();
        }
    }
    return CBitmap::newBuiltin(name);
}
