/*
 * Implements several input controls: a patch socket that counts drag steps, a keyboard of 21 white
 * keys, a film-strip knob, a drag-edited digit display, a toggle button, a kick button that takes
 * drops, a movie bitmap that only waits out presses, and a direct drawing test on the platform
 * frame. The socket and the keyboard each take input two ways. One is the toolkit's press, move
 * and release events; the other is a polling mouse() loop that reads the pointer until the button
 * is up. Both paths open the gesture with beginEdit, send values through valueChanged, and on
 * release send 0 and close with endEdit.
 */
#include "spareinput.h"

#include <cmath>
#include <cstring>

#include "iplatformframe.h"
#include "sparedraw.h"

namespace {

// A null name never matches, so callers fall through to their base class check.
bool isClass(const char* className, const char* own) { return className && std::strcmp(className, own) == 0; }

// Offsets of the white keys within an octave.
const int32_t kWhiteKeys[7] = {0, 2, 4, 5, 7, 9, 11};

}  // namespace

// ---------------------------------------------------------------------------
// CPatchSocket

CPatchSocket::CPatchSocket(const CRect& s, CControlListener* l, int32_t t, int32_t height, CBitmap* bg,
                           const CPoint& off)
    : CControl(s, l, t, bg), offset(off), frameHeight(height) {
    std::strcpy(label, "N/A");
}

CPatchSocket::CPatchSocket(const CPatchSocket& o)
    : CControl(o),
      offset(o.offset),
      frameHeight(o.frameHeight),
      lighten(o.lighten),
      drawBox(o.drawBox),
      windowOpened(o.windowOpened),
      dragCounter(o.dragCounter) {
    // The whole buffer is copied, including the bytes past the terminator.
    std::memcpy(label, o.label, sizeof label);
}

CPatchSocket::~CPatchSocket() {}

bool CPatchSocket::isTypeOf(const char* className) const {
    return isClass(className, "CPatchSocket") || CControl::isTypeOf(className);
}

void CPatchSocket::setLighten(bool state) {
    // Only a real change marks the view for redraw.
    if (state != lighten) setDirty(true);
    lighten = state;
}

void CPatchSocket::setDrawBox(bool state) {
    if (state != drawBox) setDirty(true);
    drawBox = state;
}

void CPatchSocket::draw(CDrawContext* context) {
    // A closed socket draws nothing and stays marked dirty.
    if (!windowOpened) return;
    // bounceValue keeps the value within the control's range before drawing.
    bounceValue();
    CPoint source = offset;
    // The lit picture is the next image down in the bitmap, frameHeight below the plain one.
    if (lighten) source.y += frameHeight;
    if (background) background->draw(context, size, source, 1.f);
    // The blue frame sits one pixel in from the right and bottom edges and is drawn without
    // anti-aliasing.
    if (drawBox)
        strokeFrame(context, CRect(size.left, size.top, size.right - 1, size.bottom - 1), CColor(0, 0, 250, 255),
                    kAliasing);
    setDirty(false);
}

CMouseEventResult CPatchSocket::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // Each press starts counting from 0 again.
    value = 0;
    dragCounter = 0;
    beginEdit();
    // The press is handled as the first move, so it sends 0.
    CMouseEventResult result = onMouseMoved(where, buttons);
    // Without a release to come, the gesture must not stay open.
    if (result != kMouseEventHandled) endEdit();
    return result;
}

CMouseEventResult CPatchSocket::onMouseMoved(CPoint&, const CButtonState& buttons) {
    if (!buttons.isLeftButton() && !buttons.isRightButton()) return kMouseEventNotHandled;
    // A drag that did not start here passes over without counting.
    if (!isEditing()) return kMouseEventHandled;
    // The count runs past the range: the owner reads the drag's length from it.
    value = float(dragCounter);
    // The counter is sent and then stepped, so a press followed by three moves sends 0, 1, 2 and
    // 3.
    dragCounter++;
    valueChanged();
    // Lets the frame redraw during the drag.
    if (getFrame()) getFrame()->idle();
    return kMouseEventHandled;
}

void CPatchSocket::mouse(CDrawContext*, CPoint& where, int32_t buttons) {
    if (buttons == -1) buttons = pollPointer(where);
    // The socket must be open, have mouse input on, and see the left or right button; otherwise
    // nothing is sent.
    if (!windowOpened || !getMouseEnabled() || !(buttons & (kLButton | kRButton))) return;
    value = 0;
    dragCounter = 0;
    // A right press sends only the 0 below and opens no gesture.
    if (buttons & kLButton) {
        beginEdit();
        while (buttons & kLButton) {
            value = float(dragCounter);
            dragCounter++;
            valueChanged();
            doIdleStuff();
            buttons = pollPointer(where);
        }
        endEdit();
    }
    value = 0;
    valueChanged();
}

CMouseEventResult CPatchSocket::onMouseUp(CPoint&, const CButtonState&) {
    // The release always sends 0 and closes the gesture.
    value = 0;
    valueChanged();
    endEdit();
    return kMouseEventHandled;
}

// ---------------------------------------------------------------------------
// CPitchKeyboard

CPitchKeyboard::CPitchKeyboard(const CRect& s, CControlListener* l, int32_t t, int32_t height, CBitmap* bitmap,
                               const CPoint& off)
    : CControl(s, l, t, bitmap), offset(off), frameHeight(height), initialValue(value) {
    std::memset(pressed, 0, sizeof pressed);
    // Every key starts marked for drawing, so the first draw paints the whole keyboard.
    std::memset(redraw, 1, sizeof redraw);
}

CPitchKeyboard::CPitchKeyboard(const CPitchKeyboard& o)
    : CControl(o), offset(o.offset), frameHeight(o.frameHeight), initialValue(o.initialValue), lastKey(o.lastKey) {
    std::memcpy(pressed, o.pressed, sizeof pressed);
    std::memcpy(redraw, o.redraw, sizeof redraw);
}

CPitchKeyboard::~CPitchKeyboard() {}

bool CPitchKeyboard::isTypeOf(const char* className) const {
    return isClass(className, "CPitchKeyboard") || CControl::isTypeOf(className);
}

void CPitchKeyboard::draw(CDrawContext* context) {
    bounceValue();
    if (background) {
        // The 21 white keys make three octaves of seven. White key i is key 12 × (i / 7) +
        // kWhiteKeys[i % 7], so i = 9 gives 12 + 4 = 16.
        for (int32_t i = 0; i <= 20; i++) {
            int32_t x = kWhiteWidth * i;
            int32_t key = 12 * (i / 7) + kWhiteKeys[i % 7];
            // Keys not marked for redraw keep their last picture.
            if (!redraw[key]) continue;
            CRect r(size.left + x, size.top, size.left + x + kWhiteWidth, size.bottom);
            // The bitmap holds four rows of frameHeight each: white released, white pressed, black
            // released, then black pressed.
            CPoint source(offset.x + x, offset.y + (pressed[key] ? frameHeight : 0));
            background->draw(context, r, source, 1.f);
        }
        const int32_t blackSteps[5] = {2, 3, 2, 2, 3};
        int32_t x = 12, key = 1;
        // The 15 black keys are drawn after the white ones, so they cover them. The keys step by
        // 2, 3, 2, 2, 3 semitones: 1, 3, 6, 8, 10, then 13 in the next octave.
        for (int32_t i = 0; i <= 14; i++) {
            if (redraw[key]) {
                CRect r(size.left + x, size.top, size.left + x + kBlackWidth, size.bottom);
                CPoint source(offset.x + x, offset.y + 2 * frameHeight + (pressed[key] ? frameHeight : 0));
                background->draw(context, r, source, 1.f);
            }
            x += kWhiteWidth;
            // After the second and fifth black key of an octave (i % 5 of 1 or 4), x skips one
            // more white width, crossing the gap at E-F or B-C.
            if (i % 5 == 1 || i % 5 == 4) x += kWhiteWidth;
            key += blackSteps[i % 5];
        }
    }
    setDirty(false);
}

int32_t CPitchKeyboard::keyAt(int32_t px, int32_t py) {
    // The octave is px / kOctaveWidth, with 12 keys each, and r is the position within that
    // octave.
    int32_t key = (px / kOctaveWidth) * 12;
    int32_t r = px % kOctaveWidth;
    // Black keys lie only in the top rows, py 0..68. A point in a black key's span there gives
    // that key; r = 35, for example, gives the octave's key + 3.
    if (py <= 68) {
        if (r >= 12 && r <= 24) return key + 1;
        if (r >= 31 && r <= 43) return key + 3;
        if (r >= 68 && r <= 81) return key + 6;
        if (r >= 88 && r <= 100) return key + 8;
        if (r >= 107 && r <= 119) return key + 10;
    }
    // Any other point gives the white key under r.
    return key + kWhiteKeys[r / kWhiteWidth];
}

void CPitchKeyboard::releaseLastKey() {
    // A lastKey of -1, meaning no key yet, releases nothing.
    if (lastKey >= 0 && lastKey < kKeys) {
        pressed[lastKey] = 0;
        redraw[lastKey] = 1;
    }
}

CMouseEventResult CPitchKeyboard::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    // The bottom edge counts as inside, the right edge does not; a drag that
    // did not start here passes over without playing.
    if (!isEditing() || where.x < size.left || where.y < size.top || where.x >= size.right || where.y > size.bottom)
        return kMouseEventHandled;
    int32_t key = keyAt(int32_t(where.x - size.left), int32_t(where.y - size.top));
    // The previous key goes up before the new one goes down, so a move within the same key presses
    // it again. A key number past kKeys lights nothing, but its number is still sent.
    releaseLastKey();
    if (key >= 0 && key < kKeys) {
        pressed[key] = 1;
        redraw[key] = 1;
        lastKey = key;
    }
    setDirty(true);
    // Key + 1, past the range on purpose: 0 is kept for "no key".
    value = float(key + 1);
    valueChanged();
    return kMouseEventHandled;
}

CMouseEventResult CPitchKeyboard::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // No key is held at the start of a press, so the first move releases nothing.
    lastKey = -1;
    beginEdit();
    CMouseEventResult result = onMouseMoved(where, buttons);
    // Without a release to come, the gesture must not stay open.
    if (result != kMouseEventHandled) endEdit();
    return result;
}

CMouseEventResult CPitchKeyboard::onMouseUp(CPoint&, const CButtonState&) {
    // The held key goes up and the whole view is redrawn.
    releaseLastKey();
    setDirty(true);
    invalid();
    value = 0;
    if (isDirty() && listener) valueChanged();
    endEdit();
    return kMouseEventHandled;
}

void CPitchKeyboard::mouse(CDrawContext*, CPoint& where, int32_t buttons) {
    if (buttons == -1) buttons = pollPointer(where);
    if (buttons & kLButton) {
        lastKey = -1;
        beginEdit();
        // Each place the held pointer comes to plays like a move event, the
        // press point first; a pointer at rest plays nothing again.
        bool first = true;
        CPoint last = where;
        while (buttons & kLButton) {
            if (first || where != last) onMouseMoved(where, CButtonState(kLButton));
            first = false;
            last = where;
            doIdleStuff();
            buttons = pollPointer(where);
        }
        endEdit();
    }
    // The release step runs even when the call began without the left button: it sends 0 and
    // closes the gesture.
    onMouseUp(where, CButtonState(buttons));
}

// ---------------------------------------------------------------------------
// CMyKnob

bool CMyKnob::bAnimate = false;

// The strip is passed as the knob's background, and the knob has no handle bitmap.
CMyKnob::CMyKnob(const CRect& s, CControlListener* l, int32_t t, int32_t count, int32_t height, CBitmap* strip,
                 const CPoint& off)
    : CKnob(s, l, t, strip, nullptr, off, 0), frameCount(count), frameHeight(height) {}

CMyKnob::CMyKnob(const CMyKnob& o)
    : CKnob(o),
      CControlModifier(o),
      drag(o.drag),
      frameCount(o.frameCount),
      frameHeight(o.frameHeight),
      inverse(o.inverse),
      shown(o.shown) {}

CMyKnob::~CMyKnob() {}

void CMyKnob::mouse(CDrawContext* context, CPoint& where, int32_t buttons) {
    pollKnobDrag(*this, context, where, buttons, 150.f, true);
}

CMouseEventResult CMyKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
    return drag.press(*this, where, buttons);
}

CMouseEventResult CMyKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    return drag.move(*this, where, buttons);
}

CMouseEventResult CMyKnob::onMouseUp(CPoint&, const CButtonState&) { return drag.release(*this); }

int32_t CMyKnob::imageOffsetFor(float v) const {
    // A negative value, or a strip of one image or none, shows the first image.
    if (!(v >= 0) || frameHeight <= 0 || frameCount <= 1) return 0;
    // A value past the top (a range wider than 0..1) shows the last image
    // rather than a point past the strip.
    if (v > 1) v = 1;
    // total is the offset of the last image. It is computed in 64 bits, so the product of height
    // and count stays exact.
    int64_t total = int64_t(frameHeight) * (frameCount - 1);
    // inverse runs the strip backwards.
    int64_t y = int64_t(double(inverse ? 1 - v : v) * double(total));
    // The offset is rounded down to the start of an image. With frameHeight 50 and 5 images, total
    // is 200; v = 0.37 gives 74 and so 50 (image 1), while v = 1 gives 200, the last image.
    return int32_t(y == total ? y : (y / frameHeight) * frameHeight);
}

void CMyKnob::draw(CDrawContext* context) {
    // bAnimate is shared by every knob. When it is set, the shown value moves halfway to the value
    // on each draw and snaps once it is within 0.05. Going from 0 to 1, it shows 0.5, 0.75, 0.875,
    // 0.9375, 0.96875, then 1.
    if (!bAnimate || std::fabs(value - shown) < 0.05f) shown = value;
    else shown += (value - shown) * 0.5f;
    if (background) background->draw(context, size, CPoint(0, imageOffsetFor(shown)), 1.f);
    setDirty(false);
}

// ---------------------------------------------------------------------------
// CScrollDigits

CScrollDigits::CScrollDigits(const CRect& s, CControlListener* l, int32_t t, int32_t dwPos, int32_t n,
                             const int32_t* xp, const int32_t* yp, int32_t w, int32_t h, CBitmap* bitmap)
    : CSpecialDigit(s, l, t, dwPos, n, xp, yp, w, h, bitmap) {}

CScrollDigits::CScrollDigits(const CScrollDigits& o)
    : CSpecialDigit(o), zoomFactor(o.zoomFactor), range(o.range), drag(o.drag) {}

CScrollDigits::~CScrollDigits() {}

void CScrollDigits::mouse(CDrawContext* context, CPoint& where, int32_t buttons) {
    pollDigitDrag(*this, context, where, buttons, range, range, range * zoomFactor);
}

CMouseEventResult CScrollDigits::onMouseDown(CPoint& where, const CButtonState& buttons) {
    return drag.press(*this, where, buttons);
}

CMouseEventResult CScrollDigits::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    return drag.move(*this, where, buttons);
}

CMouseEventResult CScrollDigits::onMouseUp(CPoint&, const CButtonState&) { return CDigitDrag::release(*this); }

bool CScrollDigits::onWheel(const CPoint&, float distance, const CButtonState& buttons) {
    return CDigitDrag::wheel(*this, distance, buttons);
}

// ---------------------------------------------------------------------------
// CMyOnOffButton

CMyOnOffButton::CMyOnOffButton(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg)
    : COnOffButton(s, l, t, bg) {}

CMyOnOffButton::CMyOnOffButton(const CMyOnOffButton& o) : COnOffButton(o) {}

CMyOnOffButton::~CMyOnOffButton() {}

bool CMyOnOffButton::isTypeOf(const char* className) const {
    return isClass(className, "CMyOnOffButton") || COnOffButton::isTypeOf(className);
}

CMouseEventResult CMyOnOffButton::onMouseDown(CPoint&, const CButtonState&) {
    // Any value other than vmax becomes vmax, and vmax becomes vmin.
    value = (value == vmax) ? vmin : vmax;
    invalid();
    // The whole gesture happens on the press: begin, send, end.
    beginEdit();
    valueChanged();
    endEdit();
    // The toolkit sends no move or release events for this press.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}


// ---------------------------------------------------------------------------
// CKickButtonWithDrop

CKickButtonWithDrop::CKickButtonWithDrop(const CRect& s, CControlListener* l, CDropListener* drop, int32_t t,
                                         CCoord height, CBitmap* bitmap, const CPoint& off)
    : CKickButton(s, l, t, height, bitmap, off), dropListener(drop) {}

CKickButtonWithDrop::CKickButtonWithDrop(const CKickButtonWithDrop& o)
    : CKickButton(o),
      dropEnabled(o.dropEnabled),
      displayBox(o.displayBox),
      dropListener(o.dropListener),
      highlight(o.highlight) {}

CKickButtonWithDrop::~CKickButtonWithDrop() {}

bool CKickButtonWithDrop::isTypeOf(const char* className) const {
    return isClass(className, "CKickButtonWithDrop") || CKickButton::isTypeOf(className);
}

void CKickButtonWithDrop::draw(CDrawContext* context) {
    CKickButton::draw(context);
    // The red highlight frame is drawn over the button picture.
    if (highlight) strokeFrame(context, size, CColor(255, 0, 0, 255));
}

bool CKickButtonWithDrop::onDrop(CDragContainer* drag, const CPoint& where) {
    // Without a drop listener the drop is refused.
    return dropListener ? dropListener->onDrop(this, drag, where) : false;
}

// In the older toolkit's frame (polling presses) a drag entering tells the
// drop listener and lights the display box until it leaves.
void CKickButtonWithDrop::onDragEnter(CDragContainer* drag, const CPoint& where) {
    if (!getFrame() || !getFrame()->getPollingMouse()) return;
    // The listener hears the entry only while drops are enabled, but the box lights either way.
    // Its old setting is saved for onDragLeave.
    if (dropEnabled && dropListener) dropListener->onDragEnter(this, drag, where);
    displayBox = getDisplayBox();
    setDisplayBox(true);
}

void CKickButtonWithDrop::onDragLeave(CDragContainer*, const CPoint&) {
    if (!getFrame() || !getFrame()->getPollingMouse()) return;
    // Puts back the display box setting saved on entry.
    setDisplayBox(displayBox);
}

void CKickButtonWithDrop::mouse(CDrawContext* context, CPoint& where, int32_t buttons) {
    CKickButton::mouse(context, where, buttons);
}
void CKickButtonWithDrop::onDragMove(CDragContainer*, const CPoint&) {}

void CKickButtonWithDrop::setHighlight(bool state) {
    if (state != highlight) setDirty(true);
    highlight = state;
}

// ---------------------------------------------------------------------------
// CMyMovieBitmap

void CMyMovieBitmap::mouse(CDrawContext* context, CPoint& where, int32_t buttons) {
    if (buttons == -1) buttons = pollPointer(where);
    // A press with Shift, Control, Alt or Apple goes first to the listener, and a nonzero answer
    // ends the handling there.
    if ((buttons & (kShift | kControl | kAlt | kApple)) && listener &&
        listener->controlModifierClicked(context, this, buttons) != 0)
        return;
    // Otherwise the press is only waited out: the loop polls until every button is up and changes
    // no value.
    while (buttons & (kLButton | kMButton | kRButton)) {
        doIdleStuff();
        buttons = pollPointer(where);
    }
}

bool CMyMovieBitmap::isTypeOf(const char* className) const {
    return isClass(className, "CMyMovieBitmap") || CMovieBitmap::isTypeOf(className);
}

// Draws straight onto the platform frame's surface, outside the view system, and presents the
// result at once.
void MyDrawInWindow(CFrame* frame) {
    IPlatformFrame* platform = frame ? frame->getPlatformFrame() : nullptr;
    // Without a frame, a platform frame or a surface, nothing is drawn.
    if (!platform || !platform->getSurface()) return;
    CDrawContext context(platform->getSurface());
    context.beginDraw();
    context.setFillColor(CColor(255, 0, 0, 255));
    // A red 400 × 300 rectangle is drawn first, then a half-transparent blue 300 × 500 one over
    // its left part. The presented 400 × 500 area holds both.
    context.drawRect(CRect(0, 0, 400, 300), kDrawFilled);
    context.setFillColor(CColor(0, 0, 255, 127));
    context.drawRect(CRect(0, 0, 300, 500), kDrawFilled);
    context.endDraw();
    platform->present(CRect(0, 0, 400, 500));
}
