// An image held in memory: loaded from a PNG file, made from an image built
// into the library, or created empty to draw into. A file that is missing or
// unreadable gives a bitmap of 0 x 0 pixels that draws nothing.
#pragma once

#include <cstddef>
#include <string>

#include "cbaseobject.h"
#include "ccolor.h"
#include "crect.h"

typedef struct _cairo_surface cairo_surface_t;
class CDrawContext;

class CBitmap : public CBaseObject {
public:
    // Loads the PNG file at the path.
    explicit CBitmap(const char* path);
    // An empty, fully transparent image of the given size.
    CBitmap(CCoord width, CCoord height);
    ~CBitmap() override;

    // No PNG of more pixels than this is decoded (64 MB in memory): its size
    // is read from its header first. Larger ones load as unreadable ones do.
    static constexpr long long kMaxPngPixels = 16ll << 20;
    // Nor is a PNG file larger than this read.
    static constexpr size_t kMaxPngFileBytes = 32u << 20;
    // The width and height a PNG's header gives, from its first bytes; false
    // when they are no PNG header.
    static bool pngSize(const void* data, size_t size, long long& width, long long& height);

    // A PNG image held in memory (a file its caller read); a bitmap of
    // 0 x 0 pixels when the bytes are no PNG. Never null.
    static CBitmap* newFromPngData(const void* data, size_t size);
    // A named image: one built into the library, else the file of that name in
    // the resource folder. Never null.
    static CBitmap* newFromResource(const char* name);
    // The image built into the library under that name, or a bitmap of 0 x 0
    // pixels. Reads no file. Never null.
    static CBitmap* newBuiltin(const char* name);
    static void setResourceFolder(const char* folder);
    static const std::string& getResourceFolder();

    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    bool isLoaded() const { return surface != nullptr; }
    const std::string& getPath() const { return path; }

    // Draws the part of the image that starts at offset, as large as dest,
    // into dest; the part outside the image is left out.
    virtual void draw(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint(),
                      float alpha = 1.f);

    // Pixel access for image surfaces; outside the image gives transparent black.
    CColor getPixel(int x, int y) const;
    void setPixel(int x, int y, const CColor& color);
    bool savePNG(const char* path) const;

    cairo_surface_t* getSurface() const { return surface; }
    bool isTypeOf(const char* className) const override;

protected:
    // Replaces the image with the PNG file at the path; false, and the image
    // kept, when the file cannot be read.
    bool reloadPNG(const char* path);
    // The same from PNG bytes its caller read from the file at path.
    bool reloadPNGData(const void* data, size_t size, const char* path);

private:
    explicit CBitmap(cairo_surface_t* adopted);
    cairo_surface_t* surface = nullptr;
    CCoord width = 0;
    CCoord height = 0;
    std::string path;
};
