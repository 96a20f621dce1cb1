/*
 * Keeps a control's value, range and edit state and reports user changes. setValue clamps and only
 * marks dirty, while valueChanged notifies the listener and then the dependents. beginEdit and
 * endEdit nest through a counter, so only the outermost pair reaches the frame, and removed closes
 * any gesture still open. Dirtiness compares the value with oldValue, which setDirty(false)
 * records after each draw.
 */
#include "ccontrol.h"

#include <cstring>

#include "cdrawcontext.h"
#include "cframe.h"

CControl::CControl(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg) : CView(s), listener(l), tag(t) {
    if (bg) setBackground(bg);
    setDirty(false);
}

// The copy keeps the listener and tag, but editing is not copied, so the new control starts with
// no open gesture.
CControl::CControl(const CControl& o)
    : CView(o),
      listener(o.listener),
      tag(o.tag),
      value(o.value),
      oldValue(o.oldValue),
      vmin(o.vmin),
      vmax(o.vmax),
      defaultValue(o.defaultValue),
      wheelInc(o.wheelInc),
      displayBox(o.displayBox) {}

CControl::~CControl() {}

bool CControl::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CControl") == 0) || CView::isTypeOf(className);
}

void CControl::drawBox(CDrawContext* context) {
    if (!displayBox || !context) return;
    context->beginDraw();
    context->setDrawMode(kAliasing);
    context->setLineWidth(1);
    context->setLineStyle(kLineSolid);
    context->setFrameColor(CColor(255, 0, 0, 255));
    context->drawRect(size, kDrawStroked);
    context->endDraw();
}

void CControl::setDisplayBox(bool state) {
    if (state != displayBox) setDirty(true);
    displayBox = state;
}

void CControl::setValue(float val) {
    if (val < vmin) val = vmin;
    if (val > vmax) val = vmax;
    // Example: with range 0..1, setValue(1.4) stores 1, and marks dirty only if the value was not
    // already 1.
    if (val != value) {
        value = val;
        setDirty(true);
    }
}

void CControl::setValueNormalized(float val) {
    if (val < 0) val = 0;
    if (val > 1) val = 1;
    setValue(vmin + val * (vmax - vmin));
}

float CControl::getValueNormalized() const {
    float range = vmax - vmin;
    // An empty range gives 0 rather than a division by zero.
    return range == 0 ? 0.f : (value - vmin) / range;
}

void CControl::valueChanged() {
    // A window its editor let go of tells no one: a control held as the host
    // closed the editor (or what it edits) from its pass unwinds as a cancel.
    if (frame && frame->editorDetached()) return;
    if (listener) listener->valueChanged(this);
    // Checked again because the listener call may have detached the editor.
    if (frame && frame->editorDetached()) return;
    changed(kMessageValueChanged);
}

void CControl::beginEdit() {
    // Only the first of nested calls reaches the frame: after two beginEdit calls and one endEdit
    // the gesture is still open.
    if (editing++ == 0 && frame) frame->beginEdit(tag);
}

void CControl::endEdit() {
    if (editing <= 0) return;
    if (--editing == 0 && frame) frame->endEdit(tag);
}

bool CControl::bounceValue() {
    if (value > vmax) value = vmax;
    else if (value < vmin) value = vmin;
    else return false;
    return true;
}

bool CControl::checkDefaultValue(const CButtonState& buttons) {
    // Needs the left button with exactly the default-value modifier; Control with Shift does not
    // reset.
    if (!buttons.isLeftButton() || buttons.getModifierState() != kDefaultValueModifier) return false;
    if (value != defaultValue) {
        beginEdit();
        value = defaultValue;
        bounceValue();
        valueChanged();
        endEdit();
        invalid();
    }
    return true;
}

bool CControl::isDirty() const { return CView::isDirty() || value != oldValue; }

void CControl::setDirty(bool state) {
    CView::setDirty(state);
    if (!state) oldValue = value;
}

void CControl::removed() {
    if (editing > 0 && frame) frame->endEdit(tag);
    editing = 0;
    CView::removed();
}
