/*
 * Implements a knob control that turns pointer drags, wheel steps and arrow keys into a value
 * between vmin and vmax. onMouseDown records the drag state (first point, entry value, buttons,
 * speed coefficient) and chooses between a linear and an angular drag. onMouseMoved reads that
 * state and returns early unless an edit is in progress. valueFromPoint and valueToPoint convert
 * between values and angles on the arc that starts at startAngle and spans rangeAngle, and
 * drawHandle places the handle through valueToPoint. Wheel and key changes notify inside their own
 * beginEdit/endEdit pair.
 */
#include "cknob.h"

#include <cmath>
#include <cstring>

#include "cbitmap.h"
#include "cdrawcontext.h"
#include "cframe.h"

// The default arc starts at 3π/4 (down-left, since y points down) and spans 3π/2, ending at
// down-right, so the middle of the range points straight up.
CKnob::CKnob(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg, CBitmap* h, const CPoint& off,
             int32_t style)
    : CControl(s, l, t, bg), offset(off), drawStyle(style), startAngle(float(3 * M_PI / 4)),
      rangeAngle(float(3 * M_PI / 2)) {
    setHandleBitmap(h);
    setWantsFocus(true);
    // setHandleBitmap marked the view dirty, and this clears the flag again, so a newly built knob
    // starts clean.
    setDirty(false);
}

CKnob::CKnob(const CKnob& o)
    : CControl(o),
      offset(o.offset),
      handle(o.handle),
      drawStyle(o.drawStyle),
      startAngle(o.startAngle),
      rangeAngle(o.rangeAngle),
      zoomFactor(o.zoomFactor),
      inset(o.inset),
      handleLineWidth(o.handleLineWidth),
      colorHandle(o.colorHandle) {
    // The copy shares the handle bitmap and takes its own reference, which the destructor drops;
    // drag fields are not in the list, so they take their default member values.
    if (handle) handle->remember();
}

CKnob::~CKnob() {
    if (handle) handle->forget();
}

bool CKnob::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CKnob") == 0) || CControl::isTypeOf(className);
}

// Remembers the new bitmap before forgetting the old one. Passing the current bitmap does nothing,
// and nullptr makes drawHandle fall back to vector drawing.
void CKnob::setHandleBitmap(CBitmap* bitmap) {
    if (bitmap == handle) return;
    if (bitmap) bitmap->remember();
    if (handle) handle->forget();
    handle = bitmap;
    setDirty(true);
}

// Example: in a 100x100 view the point (50,0) gives atan2(-50,0) = -π/2, minus 3π/4 gives -5π/4,
// and adding 2π gives 3π/4, which is half of 3π/2, so the value is halfway.
float CKnob::valueFromPoint(CPoint& point) const {
    // Angles run clockwise from the positive x axis (y points down).
    double cx = size.getWidth() / 2, cy = size.getHeight() / 2;
    double dx = point.x - cx, dy = point.y - cy;
    double a = std::atan2(dy, dx) - startAngle;
    // fmod keeps the sign of its first argument, so negative angles need the next line to land in
    // [0, 2π).
    a = std::fmod(a, 2 * M_PI);
    if (a < 0) a += 2 * M_PI;
    double v;
    if (a <= rangeAngle) {
        v = a / rangeAngle;
    } else {
        // In the gap between the ends: the nearer end.
        v = (a - rangeAngle) < (2 * M_PI - a) ? 1.0 : 0.0;
    }
    return float(vmin + v * (vmax - vmin));
}

void CKnob::valueToPoint(CPoint& point) const {
    double a = startAngle + getValueNormalized() * rangeAngle;
    // The radii shrink by inset on each axis, so a non-square view gets an ellipse. Example:
    // 100x100 with inset 3 at the lowest value gives about (16.8, 83.2).
    double rx = size.getWidth() / 2 - inset, ry = size.getHeight() / 2 - inset;
    point.x = size.getWidth() / 2 + std::cos(a) * rx;
    point.y = size.getHeight() / 2 + std::sin(a) * ry;
}

void CKnob::draw(CDrawContext* context) {
    if (background) background->draw(context, size, offset);
    drawHandle(context);
    setDirty(false);
}

void CKnob::drawHandle(CDrawContext* context) {
    CPoint p;
    valueToPoint(p);
    // valueToPoint works relative to the view, so the point is moved into the frame coordinates
    // that size uses.
    p.offset(size.left, size.top);
    if (handle) {
        CCoord w = handle->getWidth(), h = handle->getHeight();
        handle->draw(context, CRect(p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2));
        return;
    }
    // Without a bitmap the handle is a line from the centre, or a filled 4-pixel dot with
    // kHandleCircleDrawing; the previous draw mode is restored afterwards.
    CPoint c = size.getCenter();
    CDrawMode oldMode = context->getDrawMode();
    context->setDrawMode(kAntiAliasing);
    context->setLineWidth(handleLineWidth);
    context->setFrameColor(colorHandle);
    if (drawStyle & kHandleCircleDrawing) {
        context->setFillColor(colorHandle);
        context->drawEllipse(CRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2), kDrawFilled);
    } else {
        context->drawLine(c, p);
    }
    context->setDrawMode(oldMode);
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    // A click that checkDefaultValue handles ends the edit at once and asks for no further move or
    // up events.
    if (checkDefaultValue(buttons)) {
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    firstPoint = where;
    lastPoint = CPoint(-1, -1);
    startValue = oldValue;
    entryValue = value;
    oldButton = buttons;
    int32_t mode = frame ? frame->getKnobMode() : kCircularMode;
    // Alt inverts the frame's mode: kLinearMode with Alt drags angularly, and the circular default
    // with Alt drags linearly. Without a frame the mode counts as circular.
    linearDrag = (mode == kLinearMode) != ((buttons & kAlt) != 0);
    range = kLinearRange;
    if (buttons & kZoomModifier) range *= zoomFactor;
    // coef is value per pixel. With range 0..1 it is 1/200 = 0.005; with the zoom modifier and
    // zoomFactor 1.5 it is 1/300, so dragging is slower.
    coef = (vmax - vmin) / range;
    if (!linearDrag) {
        CPoint p = where - size.getTopLeft();
        // Angular drags start from the value under the pointer, which the relative mode and the
        // gap check below measure against.
        startValue = valueFromPoint(p);
    }
    lastPoint = where;
    return onMouseMoved(where, buttons);
}

CMouseEventResult CKnob::onMouseUp(CPoint&, const CButtonState&) {
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton() || !isEditing()) return kMouseEventHandled;
    if (where == lastPoint) return kMouseEventHandled;
    lastPoint = where;
    if (linearDrag) {
        // Moving up and moving right both increase the value. Example: 10 px up and 5 px right
        // give diff 15, which adds 0.075 at coef 0.005.
        float diff = float((firstPoint.y - where.y) + (where.x - firstPoint.x));
        if (buttons != oldButton) {
            // A modifier change alters the speed, not the value.
            range = kLinearRange;
            if (buttons & kZoomModifier) range *= zoomFactor;
            float newCoef = (vmax - vmin) / range;
            // Rebases entryValue so that entryValue + diff*coef gives the same value with the new
            // coef, and the knob does not jump when a modifier changes mid-drag.
            entryValue += diff * (coef - newCoef);
            coef = newCoef;
            oldButton = buttons;
        }
        value = entryValue + diff * coef;
        bounceValue();
    } else {
        CPoint p = where - size.getTopLeft();
        float v = valueFromPoint(p);
        if (frame && frame->getKnobMode() == kRelativCircularMode) {
            // Relative mode adds the angular change since mouse down instead of jumping to the
            // pointer's angle.
            value = entryValue + (v - startValue);
            bounceValue();
        } else {
            // Crossing the gap keeps the knob at the end it came from.
            float half = (vmax - vmin) * 0.5f;
            // A step of more than half the range means the pointer crossed the gap. Example: range
            // 0..1, startValue 0.95 and v 0.02 give vmax. startValue stays put until the pointer
            // comes back.
            if (startValue - v > half) value = vmax;
            else if (v - startValue > half) value = vmin;
            else {
                value = v;
                startValue = v;
            }
        }
    }
    // Listeners hear only of real changes; the redraw is requested only when the view is marked
    // dirty.
    if (value != oldValue) valueChanged();
    if (isDirty()) invalid();
    return kMouseEventHandled;
}

bool CKnob::onWheel(const CPoint&, float distance, const CButtonState& buttons) {
    float old = value;
    float v = getValueNormalized();
    // The step is in normalized units. Example: with wheelInc 0.01 a distance of 2 adds 0.02, or
    // 0.002 with the zoom modifier.
    v += distance * wheelInc * ((buttons & kZoomModifier) ? 0.1f : 1.f);
    setValueNormalized(v);
    if (value != old) {
        invalid();
        beginEdit();
        valueChanged();
        endEdit();
    }
    return true;
}

// Up and Right raise the value, Down and Left lower it, and Shift takes a tenth of the step.
// Returns -1 for any other key and 1 for these four.
int32_t CKnob::onKeyDown(VstKeyCode& key) {
    float step;
    switch (key.virt) {
    case VKEY_UP:
    case VKEY_RIGHT: step = wheelInc; break;
    case VKEY_DOWN:
    case VKEY_LEFT: step = -wheelInc; break;
    default: return -1;
    }
    if (key.modifier & MODIFIER_SHIFT) step *= 0.1f;
    float old = value;
    setValueNormalized(getValueNormalized() + step);
    if (value != old) {
        invalid();
        beginEdit();
        valueChanged();
        endEdit();
    }
    return 1;
}
