/*
 * Custom toolkit controls: knobs that swap their handle picture on hover or mark selection with a
 * red frame, a kick button whose picture has one pair of frames per state, and pointer areas that
 * turn a drag into 0..1 positions for an X/Y pad or an automation lane. CPointerArea carries the
 * shared path: press starts the edit and takes the first position, follow tracks the drag, and
 * onMouseUp reports the last value and then the reset. Each subclass's onMouseDown ends by calling
 * its own onMouseMoved, so the press position is also handled as a first move. CMyScrollDigits
 * hands its whole drag to its drag member.
 */
#include "sparecontrolsx.h"

#include <algorithm>
#include <cstring>

#include "sparedraw.h"

namespace {

float limit01(float v) { return v < 0 ? 0.f : (v > 1 ? 1.f : v); }

const CColor kPadPen(32, 64, 127, 127);
const CColor kPadText(32, 100, 127, 200);
const CColor kLaneHover(64, 96, 160, 127);
const CColor kSelection(255, 0, 0, 200);

// The frame is inset by 2 pixels so it sits inside the control's own bounds.
void drawSelection(CDrawContext* context, const CRect& size) {
    CRect r = size;
    r.inset(2, 2);
    strokeFrame(context, r, kSelection);
}

}  // namespace

// ---------------------------------------------------------------------------
// CMyKnobX

CMyKnobX::CMyKnobX(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg, CBitmap* handle, CBitmap* hover)
    : CKnob(s, l, t, bg, handle, CPoint(0, 0), 0), normalHandle(handle), hoverHandle(hover) {
    // Each handle picture is remembered here and forgotten in the destructor, so the knob holds
    // one reference to each for as long as it lives; the copy constructor does the same.
    if (normalHandle) normalHandle->remember();
    if (hoverHandle) hoverHandle->remember();
}

CMyKnobX::CMyKnobX(const CMyKnobX& o) : CKnob(o), normalHandle(o.normalHandle), hoverHandle(o.hoverHandle) {
    if (normalHandle) normalHandle->remember();
    if (hoverHandle) hoverHandle->remember();
}

CMyKnobX::~CMyKnobX() {
    if (normalHandle) normalHandle->forget();
    if (hoverHandle) hoverHandle->forget();
}

void CMyKnobX::showHandle(CBitmap* bitmap) {
    setHandleBitmap(bitmap);
    invalid();
}

CMouseEventResult CMyKnobX::onMouseEntered(CPoint& where, const CButtonState& buttons) {
    showHandle(hoverHandle);
    return CKnob::onMouseEntered(where, buttons);
}

CMouseEventResult CMyKnobX::onMouseExited(CPoint& where, const CButtonState& buttons) {
    showHandle(normalHandle);
    return CKnob::onMouseExited(where, buttons);
}

// The hover handle stays during a drag even when the pointer leaves, because onMouseUp only
// restores the normal one if the release lands outside.
CMouseEventResult CMyKnobX::onMouseDown(CPoint& where, const CButtonState& buttons) {
    showHandle(hoverHandle);
    return CKnob::onMouseDown(where, buttons);
}

CMouseEventResult CMyKnobX::onMouseUp(CPoint& where, const CButtonState& buttons) {
    if (!size.pointInside(where)) showHandle(normalHandle);
    return CKnob::onMouseUp(where, buttons);
}

// ---------------------------------------------------------------------------
// CMyAnimKnobX

CMyAnimKnobX::CMyAnimKnobX(const CRect& s, CControlListener* l, int32_t t, int32_t n, CCoord h, CBitmap* bg,
                           const CPoint& off)
    : CAnimKnob(s, l, t, n, h, bg, off) {}

CMyAnimKnobX::CMyAnimKnobX(const CMyAnimKnobX& o) : CAnimKnob(o), selected(o.selected) {}

CMyAnimKnobX::~CMyAnimKnobX() {}

void CMyAnimKnobX::setSelected(bool state) {
    if (state != selected) setDirty(true);
    selected = state;
}

void CMyAnimKnobX::draw(CDrawContext* context) {
    CAnimKnob::draw(context);
    if (selected) drawSelection(context, size);
}

// The qualified call runs CKnob's version directly, passing over any override in between.
CMouseEventResult CMyAnimKnobX::onMouseDown(CPoint& where, const CButtonState& buttons) {
    return CKnob::onMouseDown(where, buttons);
}

// ---------------------------------------------------------------------------
// CMyButton

CMyButton::CMyButton(const CRect& s, CControlListener* l, int32_t t, CCoord h, CBitmap* bitmap, const CPoint& off)
    : CKickButton(s, l, t, h, bitmap, off) {}

CMyButton::CMyButton(const CMyButton& o)
    : CKickButton(o), state(o.state), entryValue(o.entryValue), selected(o.selected) {}

CMyButton::~CMyButton() {}

// Unlike CPointerArea::setState, a change here also calls invalid so the new frame gets redrawn.
void CMyButton::setState(int32_t n) {
    if (n != state) {
        setDirty(true);
        invalid();
    }
    state = n;
}

void CMyButton::setSelected(bool s) {
    if (s != selected) setDirty(true);
    selected = s;
}

// Each state has two stacked frames, released then pressed. For frame height 20, state 2 and
// pressed: source.y = offset.y + 20 + 2*20*2 = 100. A state of zero or less adds nothing.
void CMyButton::draw(CDrawContext* context) {
    bounceValue();
    CPoint source = offset;
    if (value == vmax) source.y += heightOfOneImage;
    if (state > 0) source.y += 2 * heightOfOneImage * state;
    if (background) background->draw(context, size, source, 1.f);
    if (selected) drawSelection(context, size);
    setDirty(false);
}

// The value on entry is saved before the kick button takes the press; buttons other than the left
// are refused.
CMouseEventResult CMyButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    entryValue = value;
    return CKickButton::onMouseDown(where, buttons);
}

CMouseEventResult CMyButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    // A drag that did not start on the button passes over it.
    if (buttons.isLeftButton() && isEditing()) {
        // Edges count as inside. Only the picture follows; the listener heard the press.
        bool inside = where.x >= size.left && where.x <= size.right && where.y >= size.top && where.y <= size.bottom;
        value = inside ? vmax : vmin;
        if (isDirty()) invalid();
    }
    return kMouseEventHandled;
}

// Always resets to vmin and tells the listener, wherever the pointer is released.
CMouseEventResult CMyButton::onMouseUp(CPoint&, const CButtonState&) {
    value = vmin;
    valueChanged();
    if (isDirty()) invalid();
    endEdit();
    return kMouseEventHandled;
}

// ---------------------------------------------------------------------------
// CPointerArea

CPointerArea::CPointerArea(const CRect& s, CControlListener* l, int32_t t, CCoord h, CBitmap* bitmap,
                           const CPoint& off)
    : CKickButton(s, l, t, h, bitmap, off) {
    // Empty labels until a subclass writes its own.
    labelX[0] = labelY[0] = 0;
}

CPointerArea::CPointerArea(const CPointerArea& o) : CKickButton(o), state(o.state), x(o.x), y(o.y) {
    std::memcpy(labelX, o.labelX, sizeof labelX);
    std::memcpy(labelY, o.labelY, sizeof labelY);
}

CPointerArea::~CPointerArea() {}

void CPointerArea::setState(int32_t n) {
    if (n != state) setDirty(true);
    state = n;
}

void CPointerArea::setValueX(float v) {
    x = v;
    invalid();
}

void CPointerArea::setValueY(float v) {
    y = v;
    invalid();
}

// Maps the pointer to fractions of the view, not clamped. For left 100 and width 200, x = 150
// gives 0.25 and x = 350 gives 1.25.
bool CPointerArea::pointToXY(const CPoint& where, float& px, float& py) const {
    // A view of no size would divide by zero and turn the pointer into NaN.
    if (!(size.getWidth() > 0) || !(size.getHeight() > 0)) return false;
    px = float((where.x - size.left) / size.getWidth());
    py = float((where.y - size.top) / size.getHeight());
    return true;
}

bool CPointerArea::follow(const CPoint& where) {
    // x and y are written before they are clamped, so they hold clamped values only after this
    // returns true.
    if (!pointToXY(where, x, y)) return false;
    x = limit01(x);
    y = limit01(y);
    value = x;
    return true;
}

// Starts the edit only for the left button on a view that has a size; the caller sends the first
// valueChanged.
bool CPointerArea::press(const CPoint& where, const CButtonState& buttons) {
    float px, py;
    if (!buttons.isLeftButton() || !pointToXY(where, px, py)) return false;
    beginEdit();
    // The press tells X before the limit.
    value = px;
    x = limit01(px);
    y = limit01(py);
    invalid();
    return true;
}

// A non-zero value is reported before the reset, so the listener hears the final position followed
// by vmin.
CMouseEventResult CPointerArea::onMouseUp(CPoint&, const CButtonState&) {
    if (value != 0) valueChanged();
    value = vmin;
    valueChanged();
    if (isDirty()) invalid();
    endEdit();
    return kMouseEventHandled;
}

// Leaves the line width, colours and font set for the subclass's draw to use; both subclasses keep
// the context's state with CDrawState around this call.
void CPointerArea::drawBase(CDrawContext* context, bool bothLabels) {
    bounceValue();
    if (background) background->draw(context, size, offset, 1.f);
    CCoord left = CCoord(int32_t(size.left)), top = CCoord(int32_t(size.top));
    context->setLineWidth(3);
    context->setFillColor(kPadPen);
    context->setFrameColor(kPadPen);
    context->setFont(kSystemFont, 12);
    context->setFontColor(kPadText);
    context->drawString(labelX, CPoint(left + 6, top + 14), true);
    if (bothLabels) context->drawString(labelY, CPoint(left + 6, top + 34), true);
}

// ---------------------------------------------------------------------------
// CMyXYPad

CMyXYPad::CMyXYPad(const CRect& s, CControlListener* l, int32_t t, CCoord h, CBitmap* bitmap, const CPoint& off)
    : CPointerArea(s, l, t, h, bitmap, off) {
    // Each label buffer must hold at least these 16 bytes including the terminator.
    std::strcpy(labelX, "X: Not Assigned");
    std::strcpy(labelY, "Y: Not Assigned");
}

CMyXYPad::CMyXYPad(const CMyXYPad& o) : CPointerArea(o) {}

CMyXYPad::~CMyXYPad() {}

CMouseEventResult CMyXYPad::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!press(where, buttons)) return kMouseEventNotHandled;
    valueChanged();
    return onMouseMoved(where, buttons);
}

CMouseEventResult CMyXYPad::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    // A drag that did not start on the pad passes over it.
    if (buttons.isLeftButton() && isEditing() && follow(where)) {
        invalid();
        valueChanged();
        if (isDirty()) invalid();
    }
    return kMouseEventHandled;
}

void CMyXYPad::draw(CDrawContext* context) {
    CDrawState keep(context);
    drawBase(context, true);
    CCoord w = CCoord(int32_t(size.getWidth())), h = CCoord(int32_t(size.getHeight()));
    CCoord left = CCoord(int32_t(size.left)), top = CCoord(int32_t(size.top));
    // The crosshair sits at the fraction x of the width and y of the height; for a 200-wide pad at
    // left 0 with x = 0.5, the vertical line is at 100.
    float vx = float(left) + float(w) * x, hy = float(top) + float(h) * y;
    context->drawLine(CPoint(vx, top), CPoint(vx, top + h));
    context->drawLine(CPoint(left, hy), CPoint(left + w, hy));
    setDirty(false);
}

// ---------------------------------------------------------------------------
// CAutomationView

CAutomationView::CAutomationView(const CRect& s, CControlListener* l, int32_t t, CCoord h, CBitmap* bitmap,
                                 const CPoint& off)
    : CPointerArea(s, l, t, h, bitmap, off), rect(s) {
    std::fill(columns, columns + kColumns, 0.f);
}

CAutomationView::CAutomationView(const CAutomationView& o)
    : CPointerArea(o), rect(o.rect), hoverColumn(o.hoverColumn), lastColumn(o.lastColumn), buffer(o.buffer) {
    std::copy(o.columns, o.columns + kColumns, columns);
}

CAutomationView::~CAutomationView() {}

void CAutomationView::setExternalBuffer(uint8_t* bytes) {
    buffer = bytes;
    invalid();
}

// Writes the columns from lastColumn up to but not including target, and leaves lastColumn at
// target. From 3 to 6 it writes 3, 4 and 5. When they are equal, direction is 0 and that one
// column is written.
void CAutomationView::fillToPointer() {
    int32_t target = int32_t(x * kColumns);  // x is within 0..1 here
    // The last column comes from an earlier pointer inside the view; kept
    // next to the lane, the fill never runs longer than the lane.
    lastColumn = std::max(-1, std::min(lastColumn, kColumns));
    int32_t direction = lastColumn < target ? 1 : (lastColumn > target ? -1 : 0);
    do {
        if (lastColumn >= 0 && lastColumn < kColumns) {
            columns[lastColumn] = 1 - y;
            // y runs downward, so the pointer at the top gives 255; y = 0.25 gives int(0.75 * 255)
            // = 191.
            if (buffer) buffer[lastColumn] = uint8_t(int32_t((1 - y) * 255));
        }
        lastColumn += direction;
    } while (lastColumn != target);
}

CMouseEventResult CAutomationView::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    float px, py;
    if (!pointToXY(where, px, py)) return kMouseEventHandled;
    // The hover follows the pointer even past the lane's ends.
    x = px;
    // Limiting px to -1..2 keeps the column within -kColumns..2*kColumns, so the int conversion
    // stays in range. draw highlights a column only when the value falls inside the lane.
    hoverColumn = int32_t(std::max(-1.f, std::min(px, 2.f)) * kColumns);
    // With no button down the fill's start follows the hover, so a drag begins filling from where
    // the pointer was.
    if (buttons.getButtonState() == 0) lastColumn = hoverColumn;
    // A drag that did not start on the lane passes over it.
    if (buttons.isLeftButton() && isEditing()) {
        follow(where);
        fillToPointer();
        invalid();
        valueChanged();
        if (isDirty()) invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CAutomationView::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!press(where, buttons)) return kMouseEventNotHandled;
    // press has already clamped x, so this column lies in 0..kColumns; the onMouseMoved call below
    // writes it, because lastColumn equals target.
    lastColumn = int32_t(x * kColumns);
    valueChanged();
    return onMouseMoved(where, buttons);
}

void CAutomationView::draw(CDrawContext* context) {
    CDrawState keep(context);
    drawBase(context, false);
    if (buffer) {
        float w = float(int32_t(size.getWidth())), h = float(int32_t(size.getHeight()));
        float left = float(int32_t(size.left)), top = float(int32_t(size.top));
        for (int32_t i = 0; i < kColumns; i++) {
            context->setFrameColor(i == hoverColumn ? kLaneHover : kPadPen);
            // Each column is a stroked bar rising from the bottom edge to buffer[i] / 255 of the
            // height; 255 reaches the top.
            context->drawRect(CRect(left + i * w / kColumns, top + h - buffer[i] * h / 255, left + (i + 1) * w / kColumns,
                                    top + h),
                              kDrawStroked);
        }
    }
    setDirty(false);
}

// ---------------------------------------------------------------------------
// CMyScrollDigits

CMyScrollDigits::CMyScrollDigits(const CRect& s, CControlListener* l, int32_t t, int32_t dwPos, int32_t n,
                                 const int32_t* xp, const int32_t* yp, int32_t w, int32_t h, CBitmap* bitmap)
    : CSpecialDigit(s, l, t, dwPos, n, xp, yp, w, h, bitmap) {}

CMyScrollDigits::CMyScrollDigits(const CMyScrollDigits& o) : CSpecialDigit(o), drag(o.drag) {}

CMyScrollDigits::~CMyScrollDigits() {}

CMouseEventResult CMyScrollDigits::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // The edit starts only if the drag helper accepts the press; otherwise the press goes
    // unhandled.
    if (!getMouseEnabled() || !drag.start(*this, where, buttons)) return kMouseEventNotHandled;
    beginEdit();
    return kMouseEventHandled;
}

CMouseEventResult CMyScrollDigits::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    return drag.move(*this, where, buttons, false);
}

CMouseEventResult CMyScrollDigits::onMouseUp(CPoint&, const CButtonState&) {
    endEdit();
    return kMouseEventHandled;
}
