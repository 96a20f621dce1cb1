// Drawing onto a cairo surface: lines, rectangles, ellipses, bitmaps and text,
// with an origin offset and a clip rectangle in the current view's coordinates.
#pragma once

#include "cbaseobject.h"
#include "ccolor.h"
#include "cfontdesc.h"
#include "crect.h"

#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

enum CDrawMode { kAliasing = 0, kAntiAliasing = 1 };
enum CDrawStyle { kDrawStroked = 0, kDrawFilled, kDrawFilledAndStroked };
enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };
enum CLineStyle { kLineSolid = 0, kLineOnOffDash };
// Ends and corners of the polylines drawLines strokes.
enum CLineCap { kLineCapButt = 0, kLineCapRound, kLineCapSquare };
enum CLineJoin { kLineJoinMiter = 0, kLineJoinRound, kLineJoinBevel };

class CDrawContext : public CBaseObject {
public:
    // Draws onto the surface (taking a reference to it); the clip starts as the
    // whole surface.
    explicit CDrawContext(cairo_surface_t* surface);
    ~CDrawContext() override;

    void setFrameColor(const CColor& c) { frameColor = c; }
    const CColor& getFrameColor() const { return frameColor; }
    void setFillColor(const CColor& c) { fillColor = c; }
    const CColor& getFillColor() const { return fillColor; }
    void setFontColor(const CColor& c) { fontColor = c; }
    const CColor& getFontColor() const { return fontColor; }
    void setLineWidth(CCoord w) { lineWidth = w; }
    CCoord getLineWidth() const { return lineWidth; }
    void setLineStyle(CLineStyle s) { lineStyle = s; }
    CLineStyle getLineStyle() const { return lineStyle; }
    // How drawLines ends and joins its polyline: butt and miter at the start.
    void setLineCap(CLineCap c) { lineCap = c; }
    CLineCap getLineCap() const { return lineCap; }
    void setLineJoin(CLineJoin j) { lineJoin = j; }
    CLineJoin getLineJoin() const { return lineJoin; }
    void setDrawMode(CDrawMode m) { drawMode = m; }
    CDrawMode getDrawMode() const { return drawMode; }
    void setGlobalAlpha(float a) { globalAlpha = a < 0 ? 0 : (a > 1 ? 1 : a); }
    float getGlobalAlpha() const { return globalAlpha; }
    void setFont(const CFontDesc* font, CCoord size = 0, int style = -1);
    const CFontDesc* getFont() const { return &font; }

    // Coordinates given to the drawing calls are moved by the offset.
    void setOffset(const CPoint& p);
    const CPoint& getOffset() const { return offset; }
    // Clip rectangle in current (offset) coordinates; cut to the surface.
    void setClipRect(const CRect& r);
    CRect& getClipRect(CRect& r) const;
    void resetClipRect();

    // Bracket a batch of drawing: the state set inside (colours, line width,
    // draw mode, offset, clip) is put back by endDraw, and the pixels are
    // written through to the surface. Pairs nest.
    void beginDraw();
    void endDraw();

    void moveTo(const CPoint& p) { penPos = p; }
    void lineTo(const CPoint& p);
    void drawLine(const CPoint& from, const CPoint& to);
    void drawRect(const CRect& r, CDrawStyle style = kDrawStroked);
    void fillRect(const CRect& r) { drawRect(r, kDrawFilled); }
    void drawEllipse(const CRect& r, CDrawStyle style = kDrawStroked);
    void drawPolygon(const CPoint* points, int count, CDrawStyle style = kDrawStroked);
    // One polyline through count points in the frame colour and line width,
    // with the context's line cap and join.
    virtual void drawLines(const CPoint* points, int count);
    void drawPoint(const CPoint& p, const CColor& c);
    void clearRect(const CRect& r);

    void drawString(const char* text, const CRect& r, CHoriTxtAlign align = kCenterText,
                    bool antialias = true);
    // Baseline-left placement.
    void drawString(const char* text, const CPoint& where, bool antialias = true);
    CCoord getStringWidth(const char* text);

    void drawBitmap(cairo_surface_t* source, const CRect& dest, const CPoint& srcOffset,
                    CCoord srcWidth, CCoord srcHeight, float alpha);

    // The pixel bridge for software renderers: copies the w x h rectangle at
    // (x, y), in current (offset) coordinates, between the surface and a buffer
    // of pixel words (see cpixelword.h) with stride words per row. Only pixels
    // inside the clip rectangle and the surface move; the rest of the buffer,
    // or of the surface, is left as it was. Returns the number of pixels moved
    // (0 for a surface that is not an image in memory).
    int32_t readPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* words, int32_t stride) const;
    int32_t writePixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t* words, int32_t stride);

    cairo_surface_t* getSurface() const { return surface; }
    cairo_t* getCairo() const { return cr; }

private:
    void applyClip();
    // The part of the rectangle at (x, y) that the clip and the surface let
    // through, in surface pixels; false when none.
    struct PixelSpan {
        int32_t sx, sy, bx, by, w, h;
    };
    bool pixelSpan(int32_t x, int32_t y, int32_t w, int32_t h, PixelSpan& span) const;
    void setSourceColor(const CColor& c);
    void applyLine();
    void selectFont();

    cairo_surface_t* surface;
    cairo_t* cr;
    CColor frameColor = kBlackCColor;
    CColor fillColor = kWhiteCColor;
    CColor fontColor = kBlackCColor;
    CCoord lineWidth = 1;
    CLineStyle lineStyle = kLineSolid;
    CLineCap lineCap = kLineCapButt;
    CLineJoin lineJoin = kLineJoinMiter;
    CDrawMode drawMode = kAliasing;
    float globalAlpha = 1.f;
    CFontDesc font;
    CPoint offset;
    CPoint penPos;
    CRect clip;  // in surface coordinates
    struct SavedState {
        CColor frameColor, fillColor, fontColor;
        CCoord lineWidth;
        CLineStyle lineStyle;
        CLineCap lineCap;
        CLineJoin lineJoin;
        CDrawMode drawMode;
        float globalAlpha;
        CPoint offset;
        CRect clip;
    };
    std::vector<SavedState> saved;
};
