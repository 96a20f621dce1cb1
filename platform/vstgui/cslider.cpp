/*
 * Converts between the value and the handle's position along one axis: getHandleRect turns the
 * normalized value into the handle's rectangle, and valueAt turns a pointer position back into a
 * value. At the press, grab records where the pointer sits on the handle, and each move subtracts
 * it so the handle does not jump. The handle bitmap is reference counted through remember and
 * forget. The wheel changes the normalized value by wheelInc per unit of distance.
 */
#include "cslider.h"

#include <cstring>

#include "cbitmap.h"
#include "cdrawcontext.h"

CSlider::CSlider(const CRect& s, CControlListener* l, int32_t t, int32_t mn, int32_t mx, CBitmap* h, CBitmap* bg,
                 const CPoint& off, int32_t st)
    : CControl(s, l, t, bg), offset(off), minPos(mn), maxPos(mx), style(st) {
    setHandle(h);
    setDirty(false);
}

CSlider::CSlider(const CSlider& o)
    : CControl(o),
      handle(o.handle),
      offset(o.offset),
      offsetHandle(o.offsetHandle),
      minPos(o.minPos),
      maxPos(o.maxPos),
      style(o.style),
      backColor(o.backColor),
      frameColor(o.frameColor),
      drawTransparentHandle(o.drawTransparentHandle),
      zoomFactor(o.zoomFactor) {
    // The copy shares the handle bitmap, so it takes its own reference to balance the forget in
    // the destructor.
    if (handle) handle->remember();
}

CSlider::~CSlider() {
    if (handle) handle->forget();
}

bool CSlider::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CSlider") == 0) || CControl::isTypeOf(className);
}

void CSlider::setHandle(CBitmap* bitmap) {
    // Remembering the new bitmap before forgetting the old one keeps it alive when the same bitmap
    // is set again.
    if (bitmap) bitmap->remember();
    if (handle) handle->forget();
    handle = bitmap;
    setDirty(true);
}

bool CSlider::isVertical() const { return (style & kVertical) != 0; }

// A horizontal slider runs from left to right unless kRight is set; a vertical one runs from
// bottom to top unless kTop is set, so with kTop clear the value is flipped.
bool CSlider::isReversed() const { return isVertical() ? (style & kTop) == 0 : (style & kRight) != 0; }

CCoord CSlider::handleLength() const {
    if (!handle) return 0;
    return isVertical() ? handle->getHeight() : handle->getWidth();
}

CRect CSlider::getHandleRect() const {
    // Travel is the span from minPos to maxPos less the handle length, which keeps the handle
    // inside that span. With minPos 10, maxPos 110 and a 20 pixel handle, travel is 80, and value
    // 0.5 puts the handle's start at 50.
    CCoord travel = (maxPos - minPos) - handleLength();
    if (travel < 0) travel = 0;
    float v = getValueNormalized();
    if (isReversed()) v = 1.f - v;
    CCoord start = minPos + v * travel;
    CCoord hw = handle ? handle->getWidth() : 0, hh = handle ? handle->getHeight() : 0;
    if (isVertical())
        return CRect(size.left + offsetHandle.x, start, size.left + offsetHandle.x + hw, start + hh);
    return CRect(start, size.top + offsetHandle.y, start + hw, size.top + offsetHandle.y + hh);
}

float CSlider::valueAt(CCoord pos) const {
    CCoord travel = (maxPos - minPos) - handleLength();
    // This is the inverse of getHandleRect: position 50 in that example gives (50 - 10) / 80 =
    // 0.5. The result is clamped to 0..1, reversed if needed, then scaled into vmin..vmax. With no
    // travel, v is 0 before the reversal.
    float v = travel > 0 ? float((pos - minPos) / travel) : 0.f;
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    if (isReversed()) v = 1.f - v;
    return vmin + v * (vmax - vmin);
}

void CSlider::draw(CDrawContext* context) {
    if (backColor.alpha) {
        context->setFillColor(backColor);
        context->drawRect(size, kDrawFilled);
    }
    if (background) background->draw(context, size, offset);
    if (frameColor.alpha) {
        context->setFrameColor(frameColor);
        context->setLineWidth(1);
        context->drawRect(size, kDrawStroked);
    }
    if (handle) handle->draw(context, getHandleRect());
    setDirty(false);
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    // When checkDefaultValue returns true, the edit ends at once and no moved or up events are
    // requested.
    if (checkDefaultValue(buttons)) {
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    CRect h = getHandleRect();
    CCoord pos = isVertical() ? where.y : where.x;
    CCoord start = isVertical() ? h.top : h.left;
    // A press on the handle keeps the pointer's offset into it; pressing 5 pixels in leaves grab
    // at 5, so the handle stays put under the pointer.
    if (h.pointInside(where)) grab = pos - start;
    else grab = handleLength() / 2;  // a press beside the handle centres it there
    // Reuses the move handler so that the press itself already sets the value.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton() || !isEditing()) return kMouseEventHandled;
    float old = value;
    value = valueAt((isVertical() ? where.y : where.x) - grab);
    bounceValue();
    if (value != old) {
        valueChanged();
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint&, const CButtonState&) {
    endEdit();
    return kMouseEventHandled;
}

bool CSlider::onWheel(const CPoint&, float distance, const CButtonState& buttons) {
    float old = value;
    // Holding kZoomModifier makes each wheel step a tenth as large. Listeners get a full begin,
    // change and end sequence only when the value actually changed.
    setValueNormalized(getValueNormalized() + distance * wheelInc * ((buttons & kZoomModifier) ? 0.1f : 1.f));
    if (value != old) {
        invalid();
        beginEdit();
        valueChanged();
        endEdit();
    }
    return true;
}
