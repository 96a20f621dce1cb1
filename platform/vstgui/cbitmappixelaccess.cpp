/*
 * Wraps a loaded bitmap for pixel access. create refuses a null or unloaded bitmap, and the
 * wrapper calls remember on it at construction and forget at destruction. getColor and setColor
 * act at the last accepted position, which starts at 0,0.
 */
#include "cbitmappixelaccess.h"

#include "cbitmap.h"

CBitmapPixelAccess* CBitmapPixelAccess::create(CBitmap* bitmap) {
    if (!bitmap || !bitmap->isLoaded()) return nullptr;
    return new CBitmapPixelAccess(bitmap);
}

CBitmapPixelAccess::CBitmapPixelAccess(CBitmap* b)
    : bitmap(b), width(uint32_t(b->getWidth())), height(uint32_t(b->getHeight())) {
    bitmap->remember();
}

CBitmapPixelAccess::~CBitmapPixelAccess() { bitmap->forget(); }

bool CBitmapPixelAccess::setPosition(uint32_t px, uint32_t py) {
    // The bounds are the size taken at construction; a refused position keeps the old one.
    if (px >= width || py >= height) return false;
    x = px;
    y = py;
    return true;
}

void CBitmapPixelAccess::getColor(CColor& color) const { color = bitmap->getPixel(int(x), int(y)); }

void CBitmapPixelAccess::setColor(const CColor& color) { bitmap->setPixel(int(x), int(y), color); }
