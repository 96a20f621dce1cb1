/*
 * Draws onto a cairo surface with VSTGUI-style state. Colours, line settings, font, offset and
 * clip are kept in members and pushed into the cairo context only when a drawing call needs them.
 * The offset is a translation on the cairo matrix, while the clip is stored in surface coordinates
 * and rebuilt by applyClip. beginDraw pushes the state onto a stack, and endDraw pops it, restores
 * offset and clip and flushes the surface. ARGB32 image surfaces also allow raw pixel reads and
 * writes through pixelSpan, which cuts a requested block to the clip and the surface.
 */
#include "cdrawcontext.h"

#include <cairo.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cpixelword.h"

// Takes its own reference on the surface, which the destructor releases together with the cairo
// context.
CDrawContext::CDrawContext(cairo_surface_t* s) : surface(cairo_surface_reference(s)), cr(cairo_create(s)), font(*kNormalFont) {
    CCoord w = 0, h = 0;
    // An image surface starts with its pixel size as the clip; any other kind starts with the
    // extents cairo reports for a fresh context.
    if (cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE) {
        w = cairo_image_surface_get_width(s);
        h = cairo_image_surface_get_height(s);
    } else {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        w = x2;
        h = y2;
    }
    clip = CRect(0, 0, w, h);
    applyClip();
}

CDrawContext::~CDrawContext() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// A null font keeps the current one; a size of 0 or less, or a negative style, leaves that setting
// as it is.
void CDrawContext::setFont(const CFontDesc* f, CCoord size, int style) {
    if (f) font.assign(*f);
    if (size > 0) font.setSize(size);
    if (style >= 0) font.setStyle(style);
}

void CDrawContext::setOffset(const CPoint& p) {
    offset = p;
    // Resets the matrix first so that offsets replace each other instead of adding up.
    cairo_identity_matrix(cr);
    cairo_translate(cr, p.x, p.y);
}

void CDrawContext::setClipRect(const CRect& r) {
    CRect s = r;
    // The given rectangle is in offset coordinates; it is shifted into surface coordinates and, on
    // an image surface, cut to the surface size.
    s.offset(offset);
    double w = 0, h = 0;
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        w = cairo_image_surface_get_width(surface);
        h = cairo_image_surface_get_height(surface);
        s.bound(CRect(0, 0, w, h));
    }
    clip = s;
    applyClip();
}

CRect& CDrawContext::getClipRect(CRect& r) const {
    r = clip;
    // Example: with offset 10,20 and a stored clip of 10,20,110,70, the caller gets 0,0,100,50.
    r.offset(-offset.x, -offset.y);
    return r;
}

void CDrawContext::resetClipRect() {
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
        clip = CRect(0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    applyClip();
}

void CDrawContext::applyClip() {
    // The rectangle is built under the identity matrix, so the clip is in surface coordinates
    // whatever the offset; cairo_restore brings the matrix back but keeps the path for cairo_clip.
    cairo_reset_clip(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, clip.left, clip.top, clip.getWidth(), clip.getHeight());
    cairo_restore(cr);
    cairo_clip(cr);
}

void CDrawContext::setSourceColor(const CColor& c) {
    // globalAlpha scales each colour's own alpha: alpha 128 with globalAlpha 0.5 draws at about
    // 0.25.
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0 * globalAlpha);
}

void CDrawContext::applyLine() {
    cairo_set_line_width(cr, lineWidth);
    cairo_set_antialias(cr, drawMode == kAntiAliasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    if (lineStyle == kLineOnOffDash) {
        double dash[2] = {lineWidth * 2, lineWidth * 2};
        cairo_set_dash(cr, dash, 2, 0);
    } else {
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
}

void CDrawContext::lineTo(const CPoint& p) {
    drawLine(penPos, p);
    penPos = p;
}

void CDrawContext::drawLine(const CPoint& from, const CPoint& to) {
    applyLine();
    // Odd widths sit on pixel centres so a one-pixel line covers one pixel row.
    double half = (static_cast<int>(std::lround(lineWidth)) % 2) ? 0.5 : 0.0;
    // Anti-aliased lines get round ends; aliased ones keep the square cap set by applyLine.
    if (drawMode == kAntiAliasing) cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setSourceColor(frameColor);
    cairo_move_to(cr, from.x + half, from.y + half);
    cairo_line_to(cr, to.x + half, to.y + half);
    cairo_stroke(cr);
}

void CDrawContext::drawRect(const CRect& r, CDrawStyle style) {
    if (style != kDrawStroked) {
        cairo_set_antialias(cr, drawMode == kAntiAliasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        setSourceColor(fillColor);
        cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
        cairo_fill(cr);
    }
    if (style != kDrawFilled) {
        applyLine();
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        // The outline lies inside the rectangle.
        double h = lineWidth / 2;
        setSourceColor(frameColor);
        // Example: a 10 by 10 rectangle with line width 2 strokes a path inset by 1 and 8 wide, so
        // the stroke covers exactly the rectangle.
        cairo_rectangle(cr, r.left + h, r.top + h, r.getWidth() - lineWidth, r.getHeight() - lineWidth);
        cairo_stroke(cr);
    }
}

void CDrawContext::drawEllipse(const CRect& r, CDrawStyle style) {
    if (r.isEmpty()) return;
    // Builds a unit circle scaled to the ellipse. The scale is undone before stroking, so the line
    // width is not distorted, and an inset that leaves no area returns false to skip that part.
    auto path = [&](double inset) {
        double w = r.getWidth() - 2 * inset, h = r.getHeight() - 2 * inset;
        if (w <= 0 || h <= 0) return false;
        cairo_save(cr);
        cairo_translate(cr, r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        return true;
    };
    if (style != kDrawStroked && path(0)) {
        cairo_set_antialias(cr, drawMode == kAntiAliasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        setSourceColor(fillColor);
        cairo_fill(cr);
    }
    // The outline is inset by half the line width so it stays inside the rectangle, as drawRect's
    // does.
    if (style != kDrawFilled && path(lineWidth / 2)) {
        applyLine();
        setSourceColor(frameColor);
        cairo_stroke(cr);
    }
}

void CDrawContext::drawPolygon(const CPoint* points, int count, CDrawStyle style) {
    if (!points || count < 2) return;
    auto path = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, points[0].x, points[0].y);
        for (int i = 1; i < count; i++) cairo_line_to(cr, points[i].x, points[i].y);
        // The path is closed whenever the style includes a fill, and then for the stroke as well;
        // kDrawStroked alone leaves it open.
        if (style != kDrawStroked) cairo_close_path(cr);
    };
    if (style != kDrawStroked) {
        cairo_set_antialias(cr, drawMode == kAntiAliasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        path();
        setSourceColor(fillColor);
        cairo_fill(cr);
    }
    if (style != kDrawFilled) {
        applyLine();
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        path();
        setSourceColor(frameColor);
        cairo_stroke(cr);
    }
}

void CDrawContext::drawLines(const CPoint* points, int count) {
    if (!points || count < 2) return;
    applyLine();
    static const cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    static const cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
    cairo_set_line_cap(cr, caps[lineCap >= kLineCapButt && lineCap <= kLineCapSquare ? lineCap : kLineCapButt]);
    cairo_set_line_join(cr, joins[lineJoin >= kLineJoinMiter && lineJoin <= kLineJoinBevel ? lineJoin : kLineJoinMiter]);
    // Odd widths sit on pixel centres, as drawLine's do.
    double half = (static_cast<int>(std::lround(lineWidth)) % 2) ? 0.5 : 0.0;
    setSourceColor(frameColor);
    cairo_new_path(cr);
    cairo_move_to(cr, points[0].x + half, points[0].y + half);
    for (int i = 1; i < count; i++) cairo_line_to(cr, points[i].x + half, points[i].y + half);
    cairo_stroke(cr);
}

void CDrawContext::drawPoint(const CPoint& p, const CColor& c) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    setSourceColor(c);
    cairo_rectangle(cr, std::floor(p.x), std::floor(p.y), 1, 1);
    cairo_fill(cr);
}

void CDrawContext::clearRect(const CRect& r) {
    cairo_save(cr);
    // CLEAR makes the area fully transparent within the current clip; save and restore bring the
    // normal operator back.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
    cairo_fill(cr);
    cairo_restore(cr);
}

void CDrawContext::selectFont() {
    const std::string& family = font.getPlatformFamily();
    cairo_select_font_face(cr, family.c_str(),
                           (font.getStyle() & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           (font.getStyle() & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.getSize());
}

CCoord CDrawContext::getStringWidth(const char* text) {
    if (!text || !*text) return 0;
    selectFont();
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    return ext.x_advance;
}

void CDrawContext::drawString(const char* text, const CRect& r, CHoriTxtAlign align, bool antialias) {
    if (!text || !*text) return;
    selectFont();
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text, &te);
    double x = r.left;
    if (align == kCenterText) x = r.left + (r.getWidth() - te.x_advance) / 2;
    else if (align == kRightText) x = r.right - te.x_advance;
    // The baseline sits half of ascent minus descent below the middle of r. Example: height 20,
    // ascent 10 and descent 2 put it at top + 14.
    double y = r.top + (r.getHeight() + fe.ascent - fe.descent) / 2;
    cairo_save(cr);
    // The text is clipped to r inside the saved state, so the clip is dropped again after drawing.
    cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
    cairo_clip(cr);
    drawString(text, CPoint(std::round(x), std::round(y)), antialias);
    cairo_restore(cr);
}

void CDrawContext::drawString(const char* text, const CPoint& where, bool antialias) {
    if (!text || !*text) return;
    selectFont();
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_antialias(opt, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
    setSourceColor(fontColor);
    cairo_move_to(cr, where.x, where.y);
    cairo_show_text(cr, text);
    // Clears the current point that show_text leaves behind, so a later path does not start from
    // it.
    cairo_new_path(cr);
}

void CDrawContext::drawBitmap(cairo_surface_t* source, const CRect& dest, const CPoint& srcOffset,
                              CCoord srcWidth, CCoord srcHeight, float alpha) {
    if (!source || dest.isEmpty()) return;
    // The part of dest that shows the source image; nothing outside it.
    CRect shown(dest.left - srcOffset.x, dest.top - srcOffset.y, dest.left - srcOffset.x + srcWidth,
                dest.top - srcOffset.y + srcHeight);
    // Example: dest 0,0,100,100 with source offset 20,0 and source width 50 places the source at x
    // = -20 and shows columns 0..30.
    shown.bound(dest);
    if (shown.isEmpty()) return;
    cairo_save(cr);
    cairo_rectangle(cr, shown.left, shown.top, shown.getWidth(), shown.getHeight());
    cairo_clip(cr);
    cairo_set_source_surface(cr, source, dest.left - srcOffset.x, dest.top - srcOffset.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr, alpha * globalAlpha);
    cairo_restore(cr);
}

bool CDrawContext::pixelSpan(int32_t x, int32_t y, int32_t w, int32_t h, PixelSpan& span) const {
    // Only ARGB32 image surfaces expose pixels directly; any other kind, or an empty block, fails.
    if (w <= 0 || h <= 0 || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return false;
    // A pixel belongs to the clip when its centre does.
    const int64_t cx1 = static_cast<int64_t>(std::ceil(clip.left - 0.5));
    const int64_t cy1 = static_cast<int64_t>(std::ceil(clip.top - 0.5));
    const int64_t cx2 = static_cast<int64_t>(std::ceil(clip.right - 0.5));
    const int64_t cy2 = static_cast<int64_t>(std::ceil(clip.bottom - 0.5));
    // Block coordinates are in offset space; the offset is rounded and added to reach surface
    // pixels.
    const int64_t ox = std::lround(offset.x), oy = std::lround(offset.y);
    // 64-bit sums keep x plus the offset plus w from overflowing.
    int64_t x1 = int64_t(x) + ox, y1 = int64_t(y) + oy;
    int64_t x2 = x1 + w, y2 = y1 + h;
    // The block is cut to the clip, the surface and itself. Example: x = -5, w = 20, offset 0 and
    // a clip starting at 0 give a start of 0, an in-block start of 5 and a width of 15.
    const int64_t left = std::max<int64_t>({x1, cx1, 0}), top = std::max<int64_t>({y1, cy1, 0});
    const int64_t right = std::min<int64_t>({x2, cx2, cairo_image_surface_get_width(surface)});
    const int64_t bottom = std::min<int64_t>({y2, cy2, cairo_image_surface_get_height(surface)});
    if (right <= left || bottom <= top) return false;
    span = {int32_t(left), int32_t(top), int32_t(left - x1), int32_t(top - y1), int32_t(right - left),
            int32_t(bottom - top)};
    return true;
}

int32_t CDrawContext::readPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* words,
                                 int32_t stride) const {
    PixelSpan s;
    // stride counts words, not bytes, and must cover the block width; the result is the number of
    // pixels copied, 0 when nothing overlaps.
    if (!words || stride < w || !pixelSpan(x, y, w, h, s)) return 0;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int rowBytes = cairo_image_surface_get_stride(surface);
    for (int32_t j = 0; j < s.h; j++) {
        // Each surface pixel is 4 bytes; memcpy reads it without alignment assumptions, and
        // pixelWordFromCairo converts it to the caller's word layout.
        const unsigned char* row = data + size_t(s.sy + j) * rowBytes + size_t(s.sx) * 4;
        uint32_t* out = words + size_t(s.by + j) * stride + s.bx;
        for (int32_t i = 0; i < s.w; i++) {
            uint32_t p;
            std::memcpy(&p, row + size_t(i) * 4, 4);
            out[i] = pixelWordFromCairo(p);
        }
    }
    return s.w * s.h;
}

int32_t CDrawContext::writePixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t* words,
                                  int32_t stride) {
    PixelSpan s;
    if (!words || stride < w || !pixelSpan(x, y, w, h, s)) return 0;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int rowBytes = cairo_image_surface_get_stride(surface);
    for (int32_t j = 0; j < s.h; j++) {
        unsigned char* row = data + size_t(s.sy + j) * rowBytes + size_t(s.sx) * 4;
        const uint32_t* in = words + size_t(s.by + j) * stride + s.bx;
        for (int32_t i = 0; i < s.w; i++) {
            const uint32_t p = cairoFromPixelWord(in[i]);
            std::memcpy(row + size_t(i) * 4, &p, 4);
        }
    }
    // mark_dirty tells cairo that its data was changed directly, so later drawing and reads see
    // the change.
    cairo_surface_mark_dirty(surface);
    return s.w * s.h;
}

void CDrawContext::beginDraw() {
    // The font is not saved, so a font set between beginDraw and endDraw stays set afterwards.
    saved.push_back(
        {frameColor, fillColor, fontColor, lineWidth, lineStyle, lineCap, lineJoin, drawMode, globalAlpha, offset, clip});
}

void CDrawContext::endDraw() {
    // An endDraw without a matching beginDraw restores nothing but still flushes.
    if (!saved.empty()) {
        const SavedState s = saved.back();
        saved.pop_back();
        frameColor = s.frameColor;
        fillColor = s.fillColor;
        fontColor = s.fontColor;
        lineWidth = s.lineWidth;
        lineStyle = s.lineStyle;
        lineCap = s.lineCap;
        lineJoin = s.lineJoin;
        drawMode = s.drawMode;
        globalAlpha = s.globalAlpha;
        setOffset(s.offset);
        clip = s.clip;
        applyClip();
    }
    cairo_surface_flush(surface);
}
