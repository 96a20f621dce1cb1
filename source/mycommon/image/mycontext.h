// A software renderer over a buffer of 32-bit pixel words (red in bits 24-31,
// green 16-23, blue 8-15) that covers one rectangle of a draw context: fetch
// the area (copyFrom), blend into the buffer with integer arithmetic, and show
// it again (copyTo). Blends set bits 0-7 to 0xFF; setPixel and the line
// colours store the caller's word as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "cdrawcontext.h"
#include "crect.h"

class Image_t;

class myContext {
public:
    myContext(CDrawContext* context, CRect rect);

    // Through the draw context's pixel bridge; pixels outside its clip are
    // neither read nor written.
    void copyFrom(CDrawContext* context, const CRect& rect);
    void copyTo(CDrawContext* context, const CRect& rect);

    // Buffer coordinates; 0 outside the buffer, and writes there are dropped.
    int getPixel(int x, int y) const;
    void setPixel(int x, int y, int colour);

    // A picture of w x h pixels of three bytes (red, green, blue) with an
    // optional mask of the same form whose first byte of each triplet is the
    // opacity; placed at rect's top-left in frame coordinates.
    void drawBits(const CRect& rect, const uint8_t* rgb, int w, int h, const uint8_t* mask);
    // Four bytes a pixel (red, green, blue, unused), placed one pixel right
    // of and below rect's top-left in buffer coordinates; replaces the pixels.
    void drawBits32(const CRect& rect, const uint8_t* data, int w, int h);
    // Adds map byte times colour (/256, saturating) for all but the last map
    // row and column, at rect's top-left in buffer coordinates.
    void addBits(const CRect& rect, const uint8_t* map, int w, int h, int r, int g, int b);
    // Adds each non-zero 0x00RRGGBB image word, its channels scaled by r, g, b
    // (0..255, /256), over the rect's width and height from the buffer origin.
    // a is taken for the image words' unused top byte and changes nothing.
    void addScaledImage(const CRect& rect, const Image_t* image, unsigned r, unsigned g, unsigned b, unsigned a);

    // Boxes of w x h at frame positions (xs[k], ys[k]), cut to the rectangle,
    // darkened by the colour (each channel times 255 - colour channel, /256);
    // alphaBlob2 also smooths with a 2 x 2 box filter.
    void alphaBlob(int colour, const int* xs, const int* ys, int count, int w, int h);
    void alphaBlob2(int colour, const int* xs, const int* ys, int count, int w, int h);

    // Frame coordinates; a line with an end outside the rectangle (edges
    // included) is not drawn at all.
    void line(int x1, int y1, int x2, int y2, int colour);
    void antialiasedLine(int x1, int y1, int x2, int y2, int colour);
    void antialiasedLineF(float x1, float y1, float x2, float y2, int colour);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getLeft() const { return left; }
    int getTop() const { return top; }
    int getStride() const { return stride; }
    uint32_t* getPixels() { return pixels; }

    // Entry [j * 256 + i] = (i * j) >> 8, filled by the first constructor.
    static uint8_t multable[256 * 256];
    static bool multable_initialized;

private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(stride) + size_t(x)]; }
    bool accepts(double x1, double y1, double x2, double y2) const;
    template <bool Smooth>
    void blob(int colour, const int* xs, const int* ys, int count, int w, int h);

    std::vector<uint32_t> buffer;
    uint32_t* pixels = nullptr;
    int rowBytes = 0;
    int stride = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    CRect rect;
};

// A 15 x 15 socket picture and its mask in drawBits form (675 bytes each).
extern const uint8_t socket15x15[675];
extern const uint8_t socket15x15alpha[675];

// A draw context that adds a polyline with round caps and joins, as the older
// toolkit's patch cord draws its cable.
class CMyDrawContext : public CDrawContext {
public:
    explicit CMyDrawContext(cairo_surface_t* surface);
    ~CMyDrawContext() override;

    // The toolkit's own polyline.
    void drawLines(const CPoint* points, int count) override;
    // The polyline with round caps and joins; the context's cap and join are
    // butt and miter again afterwards.
    void drawCappedLines(const CPoint* points, int count) { drawCappedLines(*this, points, count); }
    // The same on any draw context, for a control the toolkit hands its own.
    static void drawCappedLines(CDrawContext& context, const CPoint* points, int count);
};
