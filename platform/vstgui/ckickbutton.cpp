/*
 * A momentary button that the frame drives through onMouseDown/Moved/Up events or, in polling
 * mode, through mouse(), which runs the same three handlers in its own loop. value is vmax only
 * while the press lasts with the pointer inside. Each change calls valueChanged and invalidates
 * the view, and beginEdit/endEdit bracket the press.
 */
#include "ckickbutton.h"

#include <cstring>

#include "cbitmap.h"

CKickButton::CKickButton(const CRect& s, CControlListener* l, int32_t t, CCoord h, CBitmap* bg, const CPoint& off)
    : CControl(s, l, t, bg), offset(off), heightOfOneImage(h) {}

CKickButton::CKickButton(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg, const CPoint& off)
    : CControl(s, l, t, bg), offset(off), heightOfOneImage(bg ? bg->getHeight() / 2 : 0) {}

bool CKickButton::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CKickButton") == 0) || CControl::isTypeOf(className);
}

void CKickButton::draw(CDrawContext* context) {
    CPoint where = offset;
    bounceValue();
    // The pressed image sits heightOfOneImage lower; with a 40-pixel bitmap it starts at offset.y
    // + 20.
    if (value == vmax) where.y += heightOfOneImage;
    if (background) background->draw(context, size, where);
    drawBox(context);
    setDirty(false);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    value = vmax;
    invalid();
    valueChanged();
    return onMouseMoved(where, buttons);
}

void CKickButton::mouse(CDrawContext*, CPoint& where, int32_t buttons) {
    // -1 means no buttons were given, so they are read from the pointer. The loop stops at the
    // first poll without the left button, or when the edit ends. doIdleStuff keeps the window
    // drawn and the host's pass running between polls.
    if (buttons == -1) buttons = pollPointer(where);
    if (!getMouseEnabled() || !(buttons & kLButton)) return;
    onMouseDown(where, CButtonState(buttons));
    while (isEditing()) {
        buttons = pollPointer(where);
        if (!(buttons & kLButton)) break;
        onMouseMoved(where, CButtonState(buttons));
        doIdleStuff();
    }
    onMouseUp(where, CButtonState(buttons));
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (buttons.isLeftButton() && isEditing()) {
        float old = value;
        // Edges count as inside.
        bool inside = where.x >= size.left && where.x <= size.right && where.y >= size.top && where.y <= size.bottom;
        value = inside ? vmax : vmin;
        if (value != old) valueChanged();
        if (isDirty()) invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint&, const CButtonState&) {
    // A release without a press in progress changes nothing.
    if (!isEditing()) return kMouseEventHandled;
    float old = value;
    value = vmin;
    if (value != old) valueChanged();
    if (isDirty()) invalid();
    endEdit();
    return kMouseEventHandled;
}
