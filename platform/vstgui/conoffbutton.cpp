/*
 * Implements a toggle whose click flips the value between vmin and vmax inside one
 * beginEdit/endEdit pair and asks for no further mouse events.
 */
#include "conoffbutton.h"

#include <cstring>

#include "cbitmap.h"

COnOffButton::COnOffButton(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg) : CControl(s, l, t, bg) {}

bool COnOffButton::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "COnOffButton") == 0) || CControl::isTypeOf(className);
}

void COnOffButton::draw(CDrawContext* context) {
    // Reads the second image, one view-height down the bitmap, only when the value equals vmax
    // exactly; any other value shows the first.
    if (background) background->draw(context, size, CPoint(0, value == vmax ? size.getHeight() : 0));
    drawBox(context);
    setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    // Any value other than vmax, including one between the bounds, flips to vmax.
    value = (value == vmax) ? vmin : vmax;
    invalid();
    valueChanged();
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}
