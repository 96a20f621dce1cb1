/*
 * Implements the drag behaviour of the film-strip knobs, how a knob picks its strip image and
 * draws its indicator, and how the lit push button draws and fades. CMyAnimKnob passes press, move
 * and release straight to its CKnobDrag. The press opens an edit gesture and picks linear or
 * circular handling. Each move turns the pointer position into a value and notifies the listener,
 * and the release closes the gesture. CIlluButton chooses among four stacked images, or in blend
 * mode cross-fades two of them by a brightness that iterateLight moves a step per call.
 */
#include "mycontrols_knob.h"

#include <cmath>
#include <cstring>

#include "cbitmap.h"
#include "cdrawcontext.h"
#include "cframe.h"

// ---------------------------------------------------------------------------
// CKnobDrag

float CKnobDrag::workingRangeFor(const CKnob& knob, const CButtonState& buttons) const {
    // The zoom modifier multiplies the pixel range by the knob's zoom factor, so dragging gets
    // slower. If the range were 200 and the zoom factor 10, a full-scale drag would need 2000
    // pixels.
    float r = (buttons & kZoomModifier) ? range * knob.getZoomFactor() : range;
    // A range of nothing would turn the first pixel into an infinite value.
    return r > 0 ? r : 1.f;
}

CMouseEventResult CKnobDrag::press(CKnob& knob, CPoint& where, const CButtonState& buttons) {
    // A non-left press is not handled and opens no edit gesture, so moves with other buttons
    // change nothing.
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    knob.beginEdit();
    // A default-value click opens and closes the gesture at once and asks for no further move or
    // up events.
    if (knob.checkDefaultValue(buttons)) {
        knob.endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    float span = knob.getMax() - knob.getMin();
    pressPoint = where;
    dragStartValue = knob.getOldValue();
    linear = false;
    dragEntryValue = knob.getValue();
    lastButtons = buttons;

    bool alt = (buttons & kAlt) != 0;
    int32_t mode = knob.getFrame() ? knob.getFrame()->getKnobMode() : kCircularMode;
    // Alt inverts the frame's knob mode: linear without Alt, or circular with Alt, gives linear.
    // With no frame the knob counts as circular.
    bool wantLinear = (mode == kLinearMode) ? !alt : alt;
    if (wantLinear) {
        workingRange = workingRangeFor(knob, buttons);
        linear = true;
    } else {
        workingRange = workingRangeFor(knob, CButtonState());
        CPoint local = where - knob.getViewSize().getTopLeft();
        // In circular mode the start value is the angle under the press, so the first move
        // compares against where the pointer actually is and the value does not jump.
        dragStartValue = knob.valueFromPoint(local);
    }
    // The coefficient is the value change per pixel: a span of 1 over 200 pixels gives 0.005.
    coefficient = span / workingRange;
    lastDragPoint = where;
    // lastDragPoint was just set to this point, so this call returns handled without changing the
    // value.
    return knob.onMouseMoved(where, buttons);
}

CMouseEventResult CKnobDrag::move(CKnob& knob, CPoint& where, const CButtonState& buttons) {
    // Moves that pass over the knob without a press of its own change nothing.
    if (!buttons.isLeftButton() || !knob.isEditing() || where == lastDragPoint) return kMouseEventHandled;
    lastDragPoint = where;
    float vmin = knob.getMin(), vmax = knob.getMax();
    float v;
    if (linear) {
        // Up and right both count as positive. A press at (10,100) and a pointer at (15,90) give
        // 10 + 5 = 15 pixels.
        float diff = float((pressPoint.y - where.y) + (where.x - pressPoint.x));
        if (buttons != lastButtons) {
            // A modifier change alters the speed from here on, not the value.
            workingRange = workingRangeFor(knob, buttons);
            float newCoefficient = (vmax - vmin) / workingRange;
            // Rebasing the entry value keeps the value at the current point unchanged. For
            // example, with entry 0.2, diff 40 and coefficient 0.005 the value is 0.4. If the new
            // coefficient is 0.0005, the entry becomes 0.2 + 40 × 0.0045 = 0.38, and 0.38 + 40 ×
            // 0.0005 is still 0.4.
            dragEntryValue += diff * (coefficient - newCoefficient);
            coefficient = newCoefficient;
            lastButtons = buttons;
        }
        v = dragEntryValue + diff * coefficient;
        // Truncation snaps toward zero onto the step grid. With 24 steps, 0.51 × 24 = 12.24 gives
        // 12/24 = 0.5.
        if (quantize && (buttons & kZoomModifier) && quantizeSteps > 0) v = std::trunc(v * quantizeSteps) / quantizeSteps;
    } else {
        CPoint local = where - knob.getViewSize().getTopLeft();
        v = knob.valueFromPoint(local);
        // Crossing the gap between the ends pins the knob to the end it came from.
        float half = (vmax - vmin) * 0.5f;
        // Over a 0..1 range, a start of 0.95 followed by an angle value of 0.05 differs by more
        // than 0.5, so the value pins to 1. Because dragStartValue is not updated, the knob stays
        // pinned until the pointer comes back within half the range.
        if (dragStartValue - v > half) v = vmax;
        else if (v - dragStartValue > half) v = vmin;
        else dragStartValue = v;
    }
    // Stored and kept within the range, without the knob's own redraw rules.
    knob.CControl::setValue(v);
    // The listener is told only when the stored value differs from what getOldValue reports.
    if (knob.getValue() != knob.getOldValue()) knob.valueChanged();
    if (knob.isDirty()) knob.invalid();
    return kMouseEventHandled;
}

CMouseEventResult CKnobDrag::release(CKnob& knob) {
    knob.endEdit();
    return kMouseEventHandled;
}

// ---------------------------------------------------------------------------
// CMyAnimKnob

CMyAnimKnob::CMyAnimKnob(const CRect& s, CControlListener* l, int32_t t, int32_t count, int32_t height,
                         CBitmap* bitmap, const CPoint& off)
    : CKnob(s, l, t, bitmap, nullptr, off), frameCount(count), frameHeight(height) {}

// The image count is the bitmap height divided by the view height: a 3100-pixel strip in a
// 31-pixel view gives 100 images.
CMyAnimKnob::CMyAnimKnob(const CRect& s, CControlListener* l, int32_t t, CBitmap* bitmap, const CPoint& off)
    : CKnob(s, l, t, bitmap, nullptr, off), frameCount(0), frameHeight(int32_t(s.getHeight())) {
    // A view of no height would make every image zero pixels high.
    if (bitmap && frameHeight > 0) frameCount = int32_t(bitmap->getHeight() / frameHeight);
}

CMyAnimKnob::CMyAnimKnob(const CMyAnimKnob& o)
    : CKnob(o),
      drag(o.drag),
      frameCount(o.frameCount),
      frameHeight(o.frameHeight),
      inverse(o.inverse),
      drawLine(o.drawLine),
      lineColor(o.lineColor),
      lineStartAngle(o.lineStartAngle),
      lineEndAngle(o.lineEndAngle),
      lineWidth(o.lineWidth),
      innerRadius(o.innerRadius),
      outerRadius(o.outerRadius) {}

CMyAnimKnob::~CMyAnimKnob() {}

bool CMyAnimKnob::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CMyAnimKnob") == 0) || CKnob::isTypeOf(className);
}

void CMyAnimKnob::setValue(float val) {
    CKnob::setValue(val);
    if (val != value) setDirty(true);
}

CMouseEventResult CMyAnimKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
    return drag.press(*this, where, buttons);
}

CMouseEventResult CMyAnimKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    return drag.move(*this, where, buttons);
}

CMouseEventResult CMyAnimKnob::onMouseUp(CPoint&, const CButtonState&) { return drag.release(*this); }

CCoord CMyAnimKnob::getImageOffset() const {
    // A negative value, a missing bitmap or a strip of at most one image shows the top of the
    // strip.
    if (!background || value < 0 || frameHeight <= 0 || frameCount <= 1) return 0;
    float v = inverse ? 1.f - value : value;
    // A range past 0..1 shows the first or the last image, never past the strip.
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    // The pixel position is truncated and then rounded down to a whole image. With frameHeight 50,
    // 101 images and v 0.333: 0.333 × 50 × 100 = 1665, 1665/50 = 33, so the offset is 1650. A v of
    // 1 gives 5000, the last image.
    int64_t p = int64_t(v * float(frameHeight) * float(frameCount - 1));
    return CCoord((p / frameHeight) * frameHeight);
}

void CMyAnimKnob::draw(CDrawContext* context) {
    if (background) background->draw(context, size, CPoint(offset.x, offset.y + getImageOffset()), 1.f);
    if (drawLine) drawIndicator(context);
    setDirty(false);
}

void CMyAnimKnob::drawIndicator(CDrawContext* context) {
    // The angle runs from lineStartAngle at value 0 to lineEndAngle at value 1: value 0.5 gives 0
    // degrees. Sine sets x and minus cosine sets y because screen y grows downward, so 0 degrees
    // points straight up.
    double a = (lineStartAngle + (lineEndAngle - lineStartAngle) * value) * M_PI / 180.0;
    CPoint c((size.left + size.right) / 2, (size.top + size.bottom) / 2);
    CPoint inner(c.x + std::sin(a) * innerRadius, c.y - std::cos(a) * innerRadius);
    CPoint outer(c.x + std::sin(a) * outerRadius, c.y - std::cos(a) * outerRadius);

    // The context is shared by every view of the update: leave it as found.
    CDrawMode oldMode = context->getDrawMode();
    CCoord oldWidth = context->getLineWidth();
    CColor oldColor = context->getFrameColor();

    // A semi-transparent black line twice as wide is drawn first, as a shadow behind the coloured
    // line drawn over it.
    context->setLineWidth(2 * lineWidth);
    context->setFrameColor(CColor(0, 0, 0, 127));
    context->drawLine(inner, outer);
    context->setLineWidth(lineWidth);
    context->setFrameColor(lineColor);
    context->setDrawMode(kAntiAliasing);
    context->drawLine(inner, outer);

    context->setDrawMode(oldMode);
    context->setLineWidth(oldWidth);
    context->setFrameColor(oldColor);
}

// ---------------------------------------------------------------------------
// CIlluButton

CIlluButton::CIlluButton(const CRect& s, CControlListener* l, int32_t t, int32_t height, CBitmap* bitmap,
                         const CPoint& off)
    : CKickButton(s, l, t, height, bitmap, CPoint(0, 0)), imageOffset(off), frameHeight(height) {}

CIlluButton::CIlluButton(const CIlluButton& o)
    : CKickButton(o),
      CControlModifier(o),
      imageOffset(o.imageOffset),
      frameHeight(o.frameHeight),
      lighten(o.lighten),
      brightness(o.brightness),
      useBlend(o.useBlend),
      fadeFactor(o.fadeFactor) {}

CIlluButton::~CIlluButton() {}

bool CIlluButton::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CIlluButton") == 0) || CControl::isTypeOf(className);
}

void CIlluButton::draw(CDrawContext* context) {
    bounceValue();
    CPoint where = imageOffset;
    // The image is chosen from the offset, plus one frame height when pressed and two more when
    // lit. With frameHeight 20, pressed and lit gives offset y + 60.
    if (value != 0) where.y += frameHeight;
    if (background) {
        if (useBlend) {
            // Blend mode draws the unlit image at 1 − brightness and the lit image over it at
            // brightness: brightness 0.3 gives 0.7 unlit and 0.3 lit.
            background->draw(context, size, where, 1.f - brightness);
            where.y += 2 * frameHeight;
            background->draw(context, size, where, brightness);
        } else {
            if (lighten) where.y += 2 * frameHeight;
            background->draw(context, size, where, 1.f);
        }
    } else {
        context->drawRect(size, kDrawStroked);
        if (value != 0) {
            context->drawLine(CPoint(size.left, size.top), CPoint(size.right, size.bottom));
            context->drawLine(CPoint(size.left, size.bottom), CPoint(size.right, size.top));
        }
    }
    setDirty(false);
}

void CIlluButton::setLighten(bool on) {
    // In blend mode the picture follows brightness rather than the light's state, so only the
    // non-blend picture needs a redraw here.
    if (on != lighten && !useBlend) setDirty(true);
    // Lighting a key that is already lit jumps its brightness to full.
    if (on && lighten) brightness = 1.f;
    lighten = on;
}

void CIlluButton::setBrightness(float b) {
    brightness = b;
    setDirty(true);
}

void CIlluButton::iterateLight() {
    float target = lighten ? 1.f : 0.f;
    // Each call covers fadeFactor of the remaining distance. From 0 toward 1 with 0.75 this gives
    // 0.75, 0.9375, 0.984, 0.996, and then a snap to 1.
    brightness += (target - brightness) * fadeFactor;
    // Closer than half an 8-bit step the fade is over: landing exactly on the
    // target makes a settled key draw the same however many idles it had.
    if (std::fabs(brightness - target) < 0.5f / 255.f) brightness = target;
    // In the sequence above, the third step is still more than 0.01 away and redraws. The fourth
    // step does not redraw, and the fifth snaps exactly onto the target.
    if (std::fabs(brightness - target) > 0.01f) setDirty(true);
}
