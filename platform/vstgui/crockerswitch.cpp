/*
 * Maps a press to vmin or vmax according to which half of the view it lands in, follows the
 * pointer while the left button is held, and springs back to 0 on release. draw picks one of three
 * stacked images by the sign of the value. Listeners get beginEdit, then valueChanged at the press
 * and at each later change, then endEdit on release.
 */
#include "crockerswitch.h"

#include <cstring>

#include "cbitmap.h"

CRockerSwitch::CRockerSwitch(const CRect& s, CControlListener* l, int32_t t, CCoord h, CBitmap* bg,
                             const CPoint& off, int32_t st)
    : CControl(s, l, t, bg), offset(off), heightOfOneImage(h), style(st) {
    vmin = -1.f;
    vmax = 1.f;
    value = oldValue = 0.f;
    defaultValue = 0.f;
}

CRockerSwitch::CRockerSwitch(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg, const CPoint& off,
                             int32_t st)
    : CRockerSwitch(s, l, t, bg ? bg->getHeight() / 3 : 0, bg, off, st) {}

bool CRockerSwitch::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CRockerSwitch") == 0) || CControl::isTypeOf(className);
}

void CRockerSwitch::draw(CDrawContext* context) {
    // A negative value picks the first image, a positive value the third and zero the middle one.
    // With heightOfOneImage 20, a value of +1 reads from offset.y + 40.
    int32_t image = value < 0 ? 0 : (value > 0 ? 2 : 1);
    if (background) background->draw(context, size, CPoint(offset.x, offset.y + image * heightOfOneImage));
    setDirty(false);
}

float CRockerSwitch::valueAt(const CPoint& where) const {
    // Outside the view the switch reads as rest, so dragging off it returns the value to 0 while
    // the button is still held.
    bool inside = where.x >= size.left && where.x < size.right && where.y >= size.top && where.y < size.bottom;
    if (!inside) return 0.f;
    if (style & kVertical) return where.y < size.top + size.getHeight() / 2 ? vmin : vmax;
    return where.x < size.left + size.getWidth() / 2 ? vmin : vmax;
}

CMouseEventResult CRockerSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    value = valueAt(where);
    if (isDirty()) invalid();
    valueChanged();
    return kMouseEventHandled;
}

CMouseEventResult CRockerSwitch::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (buttons.isLeftButton() && isEditing()) {
        float old = value;
        value = valueAt(where);
        if (value != old) {
            valueChanged();
            invalid();
        }
    }
    return kMouseEventHandled;
}

CMouseEventResult CRockerSwitch::onMouseUp(CPoint&, const CButtonState&) {
    if (!isEditing()) return kMouseEventHandled;
    float old = value;
    value = 0.f;
    if (value != old) {
        valueChanged();
        invalid();
    }
    endEdit();
    return kMouseEventHandled;
}
