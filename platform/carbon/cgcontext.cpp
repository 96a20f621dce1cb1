/*
 * Wraps a cairo context for one custom view's drawing. The constructor saves cairo's state, moves
 * the origin to the view's corner and clips to it, and the destructor restores that state, so
 * nothing set here outlasts the context. Stroke and fill colours are kept in the object and become
 * cairo's single source only when a stroke, fill or text paint happens. The path being built is
 * cairo's own current path.
 */
#include "cgcontext.h"

#include <cairo.h>

namespace carbon {

CGContext::CGContext(cairo_t* c, double x, double y, double w, double h) : cr(c), width(w), height(h)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // Drops any path left in cr, so handlers start with an empty one.
    cairo_new_path(cr);
    cairo_set_line_width(cr, 1.0);
}

CGContext::~CGContext() { cairo_restore(cr); }

void CGContext::source(const double (&c)[4]) { cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]); }

void CGContext::setRGBStrokeColor(double r, double g, double b, double a)
{
    stroke[0] = r, stroke[1] = g, stroke[2] = b, stroke[3] = a;
}

void CGContext::setRGBFillColor(double r, double g, double b, double a)
{
    fill[0] = r, fill[1] = g, fill[2] = b, fill[3] = a;
}

void CGContext::setLineWidth(double w) { cairo_set_line_width(cr, w); }

void CGContext::beginPath() { cairo_new_path(cr); }
void CGContext::moveToPoint(double x, double y) { cairo_move_to(cr, x, y); }

void CGContext::addLineToPoint(double x, double y)
{
    // Without a current point, the first line point starts the path instead of drawing from
    // nowhere.
    if (!cairo_has_current_point(cr)) cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y);
}

void CGContext::strokePath()
{
    source(stroke);
    cairo_stroke(cr);
}

void CGContext::fillPath()
{
    source(fill);
    cairo_fill(cr);
}

void CGContext::fillRect(const CGRect& r)
{
    // Discards any path under construction before drawing the rectangle.
    cairo_new_path(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    fillPath();
}

void CGContext::strokeRect(const CGRect& r)
{
    cairo_new_path(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    strokePath();
}

void CGContext::selectFont(const char* name, double size)
{
    fontName = name && *name ? name : "Helvetica";
    fontSize = size;
}

void CGContext::setTextDrawingMode(CGTextDrawingMode mode) { textMode = mode; }
void CGContext::setTextMatrix(const CGAffineTransform& m) { textMatrix = m; }

void CGContext::showTextAtPoint(double x, double y, const char* text, size_t length)
{
    if (!text || !length || textMode == kCGTextInvisible) return;
    std::string ascii(text, length);
    for (char& ch : ascii)
        if (static_cast<unsigned char>(ch) > 127 || ch == 0) ch = '?';
    // Save and restore keep the translation, text matrix and flip from leaking into later drawing.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_translate(cr, x, y);
    cairo_matrix_t m;
    cairo_matrix_init(&m, textMatrix.a, textMatrix.b, textMatrix.c, textMatrix.d, textMatrix.tx, textMatrix.ty);
    cairo_transform(cr, &m);
    // Glyph space is y-up.
    cairo_scale(cr, 1, -1);
    cairo_select_font_face(cr, fontName.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, fontSize);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, ascii.c_str());
    if (textMode == kCGTextFill || textMode == kCGTextFillStroke) {
        source(fill);
        if (textMode == kCGTextFillStroke)
            cairo_fill_preserve(cr);
        else
            cairo_fill(cr);
    }
    if (textMode == kCGTextStroke || textMode == kCGTextFillStroke) {
        cairo_identity_matrix(cr);  // a line width in device pixels, not in the flipped glyph space
        source(stroke);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace carbon
