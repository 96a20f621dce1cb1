// Pixel by pixel reading and writing of a bitmap: set a position, then get or
// set the colour there. Positions outside the bitmap are refused.
#pragma once

#include "cbaseobject.h"
#include "ccolor.h"

class CBitmap;

class CBitmapPixelAccess : public CBaseObject {
public:
    // Null for a bitmap without an image.
    static CBitmapPixelAccess* create(CBitmap* bitmap);
    ~CBitmapPixelAccess() override;

    bool setPosition(uint32_t x, uint32_t y);
    uint32_t getX() const { return x; }
    uint32_t getY() const { return y; }
    void getColor(CColor& color) const;
    void setColor(const CColor& color);
    uint32_t getBitmapWidth() const { return width; }
    uint32_t getBitmapHeight() const { return height; }

private:
    explicit CBitmapPixelAccess(CBitmap* bitmap);
    CBitmap* bitmap;
    uint32_t width;
    uint32_t height;
    uint32_t x = 0;
    uint32_t y = 0;
};
