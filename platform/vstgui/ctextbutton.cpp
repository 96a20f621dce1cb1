/*
 * Draws a rounded, gradient-filled button with cairo and then its title. It uses the highlighted
 * gradient, frame and text colours when the value lies above the middle of its range. A press
 * saves the value in valueAtPress. In kick style the value follows whether the pointer is inside
 * and returns to vmin on release. In on/off style, moves only preview the toggle and the release
 * commits it if the pointer is still inside. Copies share the gradients, which are reference
 * counted through remember and forget.
 */
#include "ctextbutton.h"

#include <cairo.h>
#include <cmath>
#include <cstring>

CTextButton::CTextButton(const CRect& s, CControlListener* l, int32_t t, const char* ti, Style st)
    : CControl(s, l, t), title(ti ? ti : ""), style(st), font(*kSystemFont) {
    // Each default gradient is passed to the setter, which remembers it, and the constructor then
    // forgets the reference it got from creating it.
    CGradient* g = new CGradient(CColor(220, 220, 220), CColor(180, 180, 180));
    setGradient(g);
    g->forget();
    g = new CGradient(CColor(180, 180, 180), CColor(100, 100, 100));
    setGradientHighlighted(g);
    g->forget();
    setDirty(false);
}

CTextButton::CTextButton(const CTextButton& o)
    : CControl(o),
      title(o.title),
      style(o.style),
      font(o.font.getName().c_str(), o.font.getSize(), o.font.getStyle()),
      textColor(o.textColor),
      textColorHighlighted(o.textColorHighlighted),
      gradient(o.gradient),
      gradientHighlighted(o.gradientHighlighted),
      frameColor(o.frameColor),
      frameColorHighlighted(o.frameColorHighlighted),
      frameWidth(o.frameWidth),
      roundRadius(o.roundRadius),
      textAlignment(o.textAlignment) {
    // The copy shares both gradients, so it takes its own references to balance the forgets in the
    // destructor.
    if (gradient) gradient->remember();
    if (gradientHighlighted) gradientHighlighted->remember();
}

CTextButton::~CTextButton() {
    if (gradient) gradient->forget();
    if (gradientHighlighted) gradientHighlighted->forget();
}

bool CTextButton::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CTextButton") == 0) || CControl::isTypeOf(className);
}

void CTextButton::setGradient(CGradient* g) {
    if (g) g->remember();
    if (gradient) gradient->forget();
    gradient = g;
    setDirty(true);
}

void CTextButton::setGradientHighlighted(CGradient* g) {
    if (g) g->remember();
    if (gradientHighlighted) gradientHighlighted->forget();
    gradientHighlighted = g;
    setDirty(true);
}

void CTextButton::draw(CDrawContext* context) {
    // Highlighted when the value is above the midpoint and not at vmin; for a 0..1 range, that is
    // any value above 0.5.
    bool highlight = value > 0.5f * (vmin + vmax) && value != vmin;
    CGradient* g = highlight ? gradientHighlighted : gradient;
    cairo_t* cr = context->getCairo();
    float alpha = context->getGlobalAlpha();
    CRect r = size;
    // Insets by half the frame width so the stroke, which is centred on the path, stays inside the
    // view.
    r.inset(frameWidth / 2, frameWidth / 2);
    // The corner radius is capped at half the shorter side; radius 6 on an inner rectangle 10
    // pixels tall becomes 5, so opposite arcs meet without crossing.
    double rad = std::min<double>(roundRadius, std::min(r.getWidth(), r.getHeight()) / 2);
    // Traces the rounded rectangle clockwise from the top-right corner. It is called again before
    // the stroke because cairo_fill clears the current path.
    auto path = [&]() {
        cairo_new_path(cr);
        cairo_arc(cr, r.right - rad, r.top + rad, rad, -M_PI / 2, 0);
        cairo_arc(cr, r.right - rad, r.bottom - rad, rad, 0, M_PI / 2);
        cairo_arc(cr, r.left + rad, r.bottom - rad, rad, M_PI / 2, M_PI);
        cairo_arc(cr, r.left + rad, r.top + rad, rad, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    };
    // The save and restore keep the antialias and source settings from carrying over into later
    // drawing through the same context.
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    if (g) {
        // The gradient runs vertically from the view's top to its bottom, and the alpha of both
        // stops is scaled by the context's global alpha.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, size.top, 0, size.bottom);
        const CColor& a = g->getStartColor();
        const CColor& b = g->getEndColor();
        cairo_pattern_add_color_stop_rgba(p, 0, a.red / 255.0, a.green / 255.0, a.blue / 255.0, a.alpha / 255.0 * alpha);
        cairo_pattern_add_color_stop_rgba(p, 1, b.red / 255.0, b.green / 255.0, b.blue / 255.0, b.alpha / 255.0 * alpha);
        path();
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    const CColor& fc = highlight ? frameColorHighlighted : frameColor;
    if (frameWidth > 0 && fc.alpha) {
        path();
        cairo_set_source_rgba(cr, fc.red / 255.0, fc.green / 255.0, fc.blue / 255.0, fc.alpha / 255.0 * alpha);
        cairo_set_line_width(cr, frameWidth);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    if (!title.empty()) {
        context->setFont(&font);
        context->setFontColor(highlight ? textColorHighlighted : textColor);
        CRect tr = size;
        // The title area leaves room for the rounded corners and the frame on both sides.
        tr.inset(roundRadius / 2 + frameWidth, 0);
        context->drawString(title.c_str(), tr, textAlignment);
    }
    setDirty(false);
}

CMouseEventResult CTextButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    valueAtPress = value;
    beginEdit();
    // Kick style turns on at the press itself; the following move call then repeats the inside
    // check.
    if (style == kKickStyle) {
        value = vmax;
        invalid();
        valueChanged();
    }
    return onMouseMoved(where, buttons);
}

CMouseEventResult CTextButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    // In on/off style, moves never call valueChanged; only the release reports the change.
    if (!buttons.isLeftButton() || !isEditing()) return kMouseEventHandled;
    bool inside = size.pointInside(where);
    float old = value;
    if (style == kKickStyle) {
        value = inside ? vmax : vmin;
        if (value != old) valueChanged();
    } else {
        // Shows the toggled state while the pointer stays inside.
        value = inside ? (valueAtPress == vmax ? vmin : vmax) : valueAtPress;
    }
    if (isDirty()) invalid();
    return kMouseEventHandled;
}

CMouseEventResult CTextButton::onMouseUp(CPoint& where, const CButtonState&) {
    if (!isEditing()) return kMouseEventHandled;
    if (style == kKickStyle) {
        float old = value;
        value = vmin;
        if (value != old) valueChanged();
    } else {
        // The toggle is committed only on release inside the view: a press at vmax released inside
        // gives vmin. Releasing outside restores valueAtPress and reports nothing.
        value = size.pointInside(where) ? (valueAtPress == vmax ? vmin : vmax) : valueAtPress;
        if (value != valueAtPress) valueChanged();
    }
    if (isDirty()) invalid();
    endEdit();
    return kMouseEventHandled;
}
