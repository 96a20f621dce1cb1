/*
 * Display controls of the common library. CScrollMultipleDigits shows a number as a row of digit
 * bitmaps and hands its mouse and wheel input to a CDigitDrag. CDigitDrag turns vertical drags and
 * wheel turns into values and makes the begin, change and end edit calls. CFloatingDisplay and
 * CAnimSprite draw one frame of a vertical strip bitmap, with value holding that frame's pixel
 * offset. stepStrip moves that offset one frame at a time and wraps at both ends. CTextDisplay is
 * a CTextEdit whose mouse hook does nothing.
 */
#include "mycontrols_display.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool isClass(const char* className, const char* own) { return className && std::strcmp(className, own) == 0; }

// A strip of frameCount frames, each frameHeight high. If either is non-positive the strip is
// empty, of height 0.
int32_t stripHeightOf(int32_t frameCount, int32_t frameHeight) {
    if (frameCount <= 0 || frameHeight <= 0) return 0;
    return frameCount * frameHeight;
}

}  // namespace

// Example: frames 20 high in a 100-pixel strip. Going forward from 80 gives 100, which is past the
// last frame's top at 80, so the value becomes 0. Going back from 0 gives -20, so the value
// becomes 80. An empty strip stays at 0.
float stepStrip(float value, int32_t frameHeight, int32_t stripHeight, int32_t direction) {
    value += direction * frameHeight;
    if (direction > 0 && value > stripHeight - frameHeight) value = 0;
    if (direction < 0 && value < 0) value = static_cast<float>(std::max(0, stripHeight - frameHeight));
    return value;
}

// ---------------------------------------------------------------------------
// CDigitDrag

bool CDigitDrag::start(const CControl& control, const CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return false;
    // The value and point at the press are what every later move is measured from.
    startValue = control.getValue();
    startPoint = where;
    return true;
}

CMouseEventResult CDigitDrag::press(CControl& control, CPoint& where, const CButtonState& buttons) {
    if (!start(control, where, buttons)) return kMouseEventNotHandled;
    // Opens the edit before anything is reported, then runs a move at the press point. There dy is
    // 0, so the value stays startValue.
    control.beginEdit();
    control.invalid();
    control.valueChanged();
    return control.onMouseMoved(where, buttons);
}

CMouseEventResult CDigitDrag::move(CControl& control, const CPoint& where, const CButtonState& buttons, bool zoom) {
    if (!control.getMouseEnabled()) return kMouseEventNotHandled;
    // The zoom modifier makes the drag ten times finer, but only for callers that pass zoom.
    float scale = (zoom && (buttons & kZoomModifier)) ? 0.1f : 1.f;
    // A drag that did not start on the display passes over it.
    if (buttons.isLeftButton() && control.isEditing()) {
        // Compared with the value before this move, not the one last drawn,
        // so a drag back to the drawn value is still told.
        float before = control.getValue();
        // Screen y grows downward, so dragging up gives a negative dy and raises the value.
        // Example: 10 pixels up adds 10 * step, or 1 * step with the zoom modifier.
        float dy = static_cast<float>(where.y - startPoint.y);
        // Stored and kept within the range, without the display's own redraw rules.
        control.CControl::setValue(startValue - step * dy * scale);
        if (control.getValue() != before) control.valueChanged();
        // Every move of an editing drag sets dirty, changed or not, so release redraws.
        control.setDirty(true);
    }
    // Moves count as handled even when no drag is under way.
    return kMouseEventHandled;
}

CMouseEventResult CDigitDrag::release(CControl& control) {
    // Sends a last change report, then closes the edit. endEdit comes last so the report still
    // falls inside the edit.
    control.valueChanged();
    if (control.isDirty()) control.invalid();
    control.endEdit();
    return kMouseEventHandled;
}

bool CDigitDrag::wheel(CControl& control, float distance, const CButtonState& buttons) {
    if (!control.getMouseEnabled()) return false;
    // A broken distance would leave the value NaN.
    if (!std::isfinite(distance)) return true;
    float inc = control.getWheelInc();
    // One notch moves 10 wheel increments, or one increment with the zoom modifier.
    float step = (buttons & kZoomModifier) ? distance * inc : distance * 10.f * inc;
    control.setValue(control.getValue() + step);
    control.bounceValue();
    // For the digit display, setValue marks dirty only when the value changes. Only then is the
    // change reported as a complete begin, change and end edit.
    if (control.isDirty()) {
        control.invalid();
        control.beginEdit();
        control.valueChanged();
        control.endEdit();
    }
    // The wheel event counts as taken even when the value did not move or the distance was not
    // finite.
    return true;
}

// ---------------------------------------------------------------------------
// CScrollMultipleDigits

CScrollMultipleDigits::CScrollMultipleDigits(const CRect& s, CControlListener* l, int32_t t, float initialValue,
                                             int32_t count, const int32_t* xs, const int32_t* ys,
                                             const int32_t* widths, const int32_t* heights,
                                             CBitmap* const* bitmaps)
    : CControl(s, l, t, nullptr) {
    // digitCount is clamped to 0..kMaxDigits. Missing position, size or bitmap arrays leave zeros
    // and null bitmaps, and draw skips null bitmaps.
    digitCount = std::max(0, std::min(count, kMaxDigits));
    for (int32_t i = 0; i < digitCount; i++) {
        digitX[i] = xs ? xs[i] : 0;
        digitY[i] = ys ? ys[i] : 0;
        digitWidth[i] = widths ? widths[i] : 0;
        digitHeight[i] = heights ? heights[i] : 0;
        digitBitmap[i] = bitmaps ? bitmaps[i] : nullptr;
    }
    int32_t top = 1;
    // The range is 0 to 10^digitCount - 1. Three digits give 0..999, and no digits give 0..0.
    for (int32_t i = 0; i < digitCount; i++) top *= 10;
    setMin(0);
    setMax(static_cast<float>(top - 1));
    // Uses CControl's own setValue, so a NaN start becomes 0 and no dirty flag is raised. The
    // control starts clean.
    CControl::setValue(std::isnan(initialValue) ? 0.f : initialValue);
    setDirty(false);
}

CScrollMultipleDigits::CScrollMultipleDigits(const CScrollMultipleDigits& o)
    : CControl(o),
      digitCount(o.digitCount),
      drag(o.drag) {
    // Copies all kMaxDigits slots, used or not. The bitmap pointers are shared with the original.
    std::copy(o.digitX, o.digitX + kMaxDigits, digitX);
    std::copy(o.digitY, o.digitY + kMaxDigits, digitY);
    std::copy(o.digitWidth, o.digitWidth + kMaxDigits, digitWidth);
    std::copy(o.digitHeight, o.digitHeight + kMaxDigits, digitHeight);
    std::copy(o.digitBitmap, o.digitBitmap + kMaxDigits, digitBitmap);
}

CScrollMultipleDigits::~CScrollMultipleDigits() {}

bool CScrollMultipleDigits::isTypeOf(const char* className) const {
    return isClass(className, "CScrollMultipleDigits") || CControl::isTypeOf(className);
}

int32_t CScrollMultipleDigits::getDigit(int32_t i) const {
    if (i < 0 || i >= digitCount) return 0;
    // Digits come from the value truncated toward zero and held between vmin and vmax.
    int32_t top = static_cast<int32_t>(vmax);
    float whole = std::trunc(value);
    int32_t n = static_cast<int32_t>(vmin);
    if (whole >= vmax) n = top;
    else if (whole >= vmin) n = static_cast<int32_t>(whole);
    // Walks down from the most significant place. Example: with top 999, d starts at 100, and
    // value 472 gives 4 at i = 0, 7 at i = 1 and 2 at i = 2.
    int32_t d = (top + 1) / 10;
    int32_t digit = 0;
    for (int32_t k = 0; k <= i && d > 0; k++) {
        digit = n / d;
        n -= digit * d;
        d /= 10;
    }
    // Capped at 9 so the source offset never passes the tenth frame of a digit strip.
    return std::min(digit, 9);
}

void CScrollMultipleDigits::draw(CDrawContext* context) {
    for (int32_t i = 0; i < digitCount; i++) {
        if (!digitBitmap[i]) continue;
        int32_t digit = getDigit(i);
        CRect r(digitX[i], digitY[i], digitX[i] + digitWidth[i], digitY[i] + digitHeight[i]);
        // Each digit bitmap is a vertical strip of frames digitHeight high, and the digit picks
        // the frame. Digit 7 with height 20 reads from y = 140.
        digitBitmap[i]->draw(context, r, CPoint(0, digitHeight[i] * digit), 1.f);
    }
    setDirty(false);
}

CMouseEventResult CScrollMultipleDigits::onMouseDown(CPoint& where, const CButtonState& buttons) {
    return drag.press(*this, where, buttons);
}

CMouseEventResult CScrollMultipleDigits::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    return drag.move(*this, where, buttons);
}

CMouseEventResult CScrollMultipleDigits::onMouseUp(CPoint&, const CButtonState&) {
    return CDigitDrag::release(*this);
}

bool CScrollMultipleDigits::onWheel(const CPoint&, float distance, const CButtonState& buttons) {
    return CDigitDrag::wheel(*this, distance, buttons);
}

void CScrollMultipleDigits::setValue(float val) {
    // A NaN would pass the range clamp and reach the integer conversions.
    if (std::isnan(val)) return;
    // Marks dirty only on a real change. wheel relies on this to decide whether to report an edit.
    if (val != value) setDirty(true);
    CControl::setValue(val);
}

// ---------------------------------------------------------------------------
// CTextDisplay

CTextDisplay::CTextDisplay(const CRect& s, CControlListener* l, int32_t t, const char* text, CBitmap* bg,
                           int32_t style)
    : CTextEdit(s, l, t, text, bg, style) {}

CTextDisplay::~CTextDisplay() {}

bool CTextDisplay::isTypeOf(const char* className) const {
    return isClass(className, "CTextDisplay") || CTextEdit::isTypeOf(className);
}

// Mouse input through this hook does nothing.
void CTextDisplay::mouse(CDrawContext*, CPoint&, int32_t) {}

// ---------------------------------------------------------------------------
// CFloatingDisplay

CFloatingDisplay::CFloatingDisplay(const CRect& s, CControlListener* l, int32_t t, int32_t count, int32_t height,
                                   CBitmap* bg, CBitmap* over, const CPoint& off, CFrame*)
    : CControl(s, l, t, bg), offset(off), overlay(over), frameCount(count), frameHeight(height) {
    stripHeight = stripHeightOf(frameCount, frameHeight);
    // The overlay is reference counted. The constructor and the copy constructor each take a
    // reference, and the destructor gives one back.
    if (overlay) overlay->remember();
    // The highest value is the top of the last frame, so value stays a frame offset within the
    // strip.
    setMax(static_cast<float>(std::max(0, stripHeight - frameHeight)));
    // Display only: no mouse, no focus and an empty mouseable area.
    setMouseEnabled(false);
    setWantsFocus(false);
    setMouseableArea(CRect());
    setDirty(false);
}

CFloatingDisplay::CFloatingDisplay(const CFloatingDisplay& o)
    : CControl(o),
      offset(o.offset),
      overlay(o.overlay),
      frameCount(o.frameCount),
      frameHeight(o.frameHeight),
      stripHeight(o.stripHeight),
      open(o.open),
      drawn(o.drawn),
      selected(o.selected),
      alpha(o.alpha),
      lineCount(o.lineCount),
      lastTextWidth(o.lastTextWidth) {
    // lines is copied byte for byte as a fixed block of text buffers.
    std::memcpy(lines, o.lines, sizeof(lines));
    if (overlay) overlay->remember();
}

CFloatingDisplay::~CFloatingDisplay() {
    if (overlay) overlay->forget();
}

bool CFloatingDisplay::isTypeOf(const char* className) const {
    return isClass(className, "CFloatingDisplay") || CControl::isTypeOf(className);
}

void CFloatingDisplay::draw(CDrawContext* context) {
    // A closed display draws nothing and only clears its dirty flag.
    if (!open) {
        setDirty(false);
        return;
    }
    // The frame is chosen by offsetting the source point by the whole-pixel part of value.
    CPoint source(offset.x, offset.y + std::trunc(value));
    if (CBitmap* bg = getBackground()) {
        // Background and overlay are drawn at their own bitmap sizes from the display's top left.
        // The background is drawn at alpha/255 opacity.
        CRect r(size.left, size.top, size.left + bg->getWidth(), size.top + bg->getHeight());
        bg->draw(context, r, source, alpha / 255.f);
    }
    if (overlay) {
        CRect r(size.left, size.top, size.left + overlay->getWidth(), size.top + overlay->getHeight());
        overlay->draw(context, r, CPoint(0, 0), 1.f);
    }
    drawn = true;
    context->setFontColor(kWhiteCColor);
    context->setFont(kNormalFontSmaller);
    // The draw mode is switched to aliasing only for the border and is put back before the text.
    CDrawMode oldMode = context->getDrawMode();
    context->setDrawMode(kAliasing);
    // A red border marks the selected display.
    context->setFrameColor(selected ? kRedCColor : kWhiteCColor);
    context->setLineWidth(1);
    context->drawRect(size, kDrawStroked);
    context->setDrawMode(oldMode);
    for (int32_t i = 0; i < lineCount && i < kMaxLines; i++) {
        // Each text line takes a 12-pixel band, counted from the top.
        CRect r(size.left, size.top + 12 * i, size.right, size.top + 12 * i + 12);
        context->drawString(lines[i], r, kCenterText, true);
        // Ends up holding the width of the last line drawn, not the widest.
        lastTextWidth = static_cast<int32_t>(context->getStringWidth(lines[i]));
    }
    setDirty(false);
}

bool CFloatingDisplay::sizeToFit() {
    // Without a context the widest line is measured in characters, taken as 6 pixels each, with a
    // floor of 40. A 10-character line gives 60.
    int32_t width = std::max(40, 6 * getMaxLineWidth(nullptr));
    CRect r(0, 0, width, 13);
    // The new rectangle, 13 pixels high, is centred on the current left edge. A width of 60 puts
    // its left side 30 pixels further left.
    r.offset(size.left - width / 2, size.top);
    setViewSize(r);
    return true;
}

// Moving goes through setViewSize so the place left behind is redrawn too.
void CFloatingDisplay::move(CCoord dx, CCoord dy) {
    CRect r = size;
    r.offset(dx, dy);
    setViewSize(r);
    setDirty(true);
}

void CFloatingDisplay::moveTo(CCoord x, CCoord y) {
    CRect r = size;
    r.moveTo(x, y);
    // Inside a frame the rectangle is shifted back to lie within [0, width - 1] by [0, height -
    // 1]. Right and bottom are checked after left and top. Example: in a frame 400 wide, a right
    // edge at 410 moves 11 pixels left, to 399.
    if (CFrame* f = getFrame()) {
        CCoord fw = f->getWidth(), fh = f->getHeight();
        if (r.left < 0) r.offset(-r.left, 0);
        if (r.top < 0) r.offset(0, -r.top);
        if (r.right >= fw) r.offset(fw - 1 - r.right, 0);
        if (r.bottom >= fh) r.offset(0, fh - 1 - r.bottom);
    }
    setViewSize(r);
    setDirty(true);
}

int32_t CFloatingDisplay::getxpos() const { return static_cast<int32_t>(size.left); }
int32_t CFloatingDisplay::getypos() const { return static_cast<int32_t>(size.top); }

void CFloatingDisplay::openWindow() {
    open = true;
    setDirty(true);
}

void CFloatingDisplay::closeWindow() {
    open = false;
    setDirty(true);
}

// Writes value directly, without setValue and without marking dirty.
void CFloatingDisplay::nextPixmap() { value = stepStrip(value, frameHeight, stripHeight, 1); }
void CFloatingDisplay::previousPixmap() { value = stepStrip(value, frameHeight, stripHeight, -1); }

void CFloatingDisplay::setDisplayName(const char* text) {
    // Only the first line changes; lineCount is not touched. The text is truncated to kLineSize -
    // 1 characters and always terminated, and null text clears the line.
    std::strncpy(lines[0], text ? text : "", kLineSize - 1);
    lines[0][kLineSize - 1] = 0;
    setDirty(true);
}

int32_t CFloatingDisplay::getMaxLineWidth(CDrawContext* context) const {
    int32_t widest = 0;
    for (int32_t i = 0; i < lineCount && i < kMaxLines; i++) {
        // With a context the width is in pixels; without one it is a character count.
        int32_t w = context ? static_cast<int32_t>(context->getStringWidth(lines[i]))
                            : static_cast<int32_t>(std::strlen(lines[i]));
        widest = std::max(widest, w);
    }
    return widest;
}

// ---------------------------------------------------------------------------
// CAnimSprite

CAnimSprite::CAnimSprite(const CRect& s, CControlListener* l, int32_t t, int32_t count, int32_t height,
                         CBitmap* bitmap, CBitmap*, const CPoint& off, CFrame*)
    : CControl(s, l, t, bitmap), offset(off), frameCount(count), frameHeight(height) {
    // Same strip setup as CFloatingDisplay, but the second bitmap is ignored and nothing is
    // reference counted.
    stripHeight = stripHeightOf(frameCount, frameHeight);
    setMax(static_cast<float>(std::max(0, stripHeight - frameHeight)));
    setDirty(false);
}

CAnimSprite::CAnimSprite(const CAnimSprite& o)
    : CControl(o),
      offset(o.offset),
      frameCount(o.frameCount),
      frameHeight(o.frameHeight),
      stripHeight(o.stripHeight),
      open(o.open),
      drawn(o.drawn),
      toggle(o.toggle) {}

CAnimSprite::~CAnimSprite() {}

bool CAnimSprite::isTypeOf(const char* className) const {
    return isClass(className, "CAnimSprite") || CControl::isTypeOf(className);
}

void CAnimSprite::draw(CDrawContext* context) {
    // The dirty flag is cleared before the open check, so a closed sprite also ends clean.
    setDirty(false);
    if (!open) return;
    CPoint source(offset.x, offset.y + std::trunc(value));
    if (CBitmap* bitmap = getBackground()) bitmap->draw(context, size, source, 1.f);
    drawn = true;
    setDirty(false);
    // Flips once for each frame actually drawn.
    toggle = !toggle;
}

void CAnimSprite::move(CCoord dx, CCoord dy) {
    CRect r = size;
    r.offset(dx, dy);
    setViewSize(r);
    setDirty(true);
}

// Unlike CFloatingDisplay::moveTo, there is no clamping to the frame.
void CAnimSprite::moveTo(CCoord x, CCoord y) {
    CRect r = size;
    r.moveTo(x, y);
    setViewSize(r);
    setDirty(true);
}

int32_t CAnimSprite::getxpos() const { return static_cast<int32_t>(size.left); }
int32_t CAnimSprite::getypos() const { return static_cast<int32_t>(size.top); }

// Same wrapping step as the floating display. value changes without marking dirty.
void CAnimSprite::nextPixmap() { value = stepStrip(value, frameHeight, stripHeight, 1); }
void CAnimSprite::previousPixmap() { value = stepStrip(value, frameHeight, stripHeight, -1); }
