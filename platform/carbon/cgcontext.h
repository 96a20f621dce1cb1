// The part of Core Graphics a custom view's draw handler uses, drawn with
// cairo: colours, one path of lines, strokes and fills, and text in a named
// font. Coordinates are the view's own, from its top left with y down (as
// a view's drawing context has them). Text is laid out in a y-up glyph space
// turned by the text matrix, as Core Graphics does: in this y-down context an
// identity text matrix draws glyphs upside down, and the matrix (1, 0, 0, -1)
// puts them upright.
#pragma once

#include <cstddef>
#include <string>

typedef struct _cairo cairo_t;

namespace carbon {

struct CGRect {
    double x, y, width, height;
};

struct CGAffineTransform {
    double a, b, c, d, tx, ty;
};

enum CGTextDrawingMode { kCGTextFill = 0, kCGTextStroke, kCGTextFillStroke, kCGTextInvisible };

class CGContext {
public:
    // Draws into cr inside the rectangle (x, y, width, height) of cr's space,
    // which becomes this context's (0, 0, width, height); cr's state is put
    // back when the context goes.
    CGContext(cairo_t* cr, double x, double y, double width, double height);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    CGRect getBounds() const { return {0, 0, width, height}; }

    void setRGBStrokeColor(double r, double g, double b, double a);
    void setRGBFillColor(double r, double g, double b, double a);
    void setLineWidth(double w);

    void beginPath();
    void moveToPoint(double x, double y);
    void addLineToPoint(double x, double y);
    // Both consume the path.
    void strokePath();
    void fillPath();
    void fillRect(const CGRect& r);
    void strokeRect(const CGRect& r);

    // Text: the font by family name (fontconfig picks the nearest), its size,
    // how glyphs are painted, and the text matrix.
    void selectFont(const char* name, double size);
    void setTextDrawingMode(CGTextDrawingMode mode);
    void setTextMatrix(const CGAffineTransform& m);
    // Bytes in Mac Roman: bytes above 127 are drawn as '?'.
    void showTextAtPoint(double x, double y, const char* text, size_t length);

private:
    void source(const double (&rgba)[4]);

    cairo_t* cr;
    double width, height;
    double stroke[4] = {0, 0, 0, 1};
    double fill[4] = {0, 0, 0, 1};
    std::string fontName = "Helvetica";
    double fontSize = 12;
    CGTextDrawingMode textMode = kCGTextFill;
    CGAffineTransform textMatrix{1, 0, 0, 1, 0, 0};
};

}  // namespace carbon
