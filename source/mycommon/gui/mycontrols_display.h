// Display controls placed from the skin: a number made of separately placed
// digit bitmaps, a text display, a floating label for MIDI learn, and a
// film-strip sprite.
#pragma once

#include <cstdint>

#include "vstgui.h"

// Steps a film-strip offset one frame forward (direction 1) or back (-1),
// wrapping at both ends.
float stepStrip(float value, int32_t frameHeight, int32_t stripHeight, int32_t direction);

// Dragging a digit display: the value follows the vertical distance from the
// press, `step` per pixel, dragging up raising it; the zoom modifier makes it
// a tenth as fast where the display allows it. The wheel moves it by ten
// wheel increments a notch, one with the zoom modifier. Each display keeps one.
class CDigitDrag {
public:
    explicit CDigitDrag(float step) : step(step) {}
    // Left button only: remembers where and from what value the drag starts.
    bool start(const CControl& control, const CPoint& where, const CButtonState& buttons);
    // A move of the drag; not handled while the display takes no mouse input.
    CMouseEventResult move(CControl& control, const CPoint& where, const CButtonState& buttons, bool zoom = true);
    // One wheel turn in an edit gesture of its own; false when the display
    // takes no mouse input.
    static bool wheel(CControl& control, float distance, const CButtonState& buttons);

    // The press and the release of the displays that tell the listener at both.
    CMouseEventResult press(CControl& control, CPoint& where, const CButtonState& buttons);
    static CMouseEventResult release(CControl& control);

    float step;
    float startValue = 0.f;
    CPoint startPoint;
};

// A number shown by up to seven digit film strips (images 0..9 stacked top to
// bottom), each at its own place in the container. Dragging up or turning the
// wheel raises it.
class CScrollMultipleDigits : public CControl {
public:
    static constexpr int32_t kMaxDigits = 7;

    // xs, ys, widths, heights and bitmaps hold at least count entries; the
    // bitmaps may be null and are not owned.
    CScrollMultipleDigits(const CRect& size, CControlListener* listener, int32_t tag, float initialValue,
                          int32_t count, const int32_t* xs, const int32_t* ys, const int32_t* widths,
                          const int32_t* heights, CBitmap* const* bitmaps);
    CScrollMultipleDigits(const CScrollMultipleDigits& other);
    ~CScrollMultipleDigits() override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CScrollMultipleDigits(*this); }
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;
    void setValue(float val) override;

    int32_t getDigitCount() const { return digitCount; }
    // The digit shown at position i (0 is the most significant).
    int32_t getDigit(int32_t i) const;

protected:
    int32_t digitCount = 0;
    int32_t digitX[kMaxDigits] = {};
    int32_t digitY[kMaxDigits] = {};
    int32_t digitWidth[kMaxDigits] = {};
    int32_t digitHeight[kMaxDigits] = {};
    CBitmap* digitBitmap[kMaxDigits] = {};
    CDigitDrag drag{0.25f};
};

// The toolkit's text field used as a text display.
class CTextDisplay : public CTextEdit {
public:
    CTextDisplay(const CRect& size, CControlListener* listener, int32_t tag, const char* text = nullptr,
                 CBitmap* background = nullptr, int32_t style = 0);
    CTextDisplay(const CTextDisplay& other) = default;
    ~CTextDisplay() override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CTextDisplay(*this); }
    // The older toolkit's press entry: ignored. This toolkit sends presses to
    // onMouseDown, which stays the text field's.
    virtual void mouse(CDrawContext* context, CPoint& where, int32_t buttons = -1);
};

// A small translucent label with a frame, shown over a control while MIDI
// learn is on. It never takes the mouse or the focus.
class CFloatingDisplay : public CControl {
public:
    static constexpr int32_t kMaxLines = 16;
    static constexpr int32_t kLineSize = 256;

    // The overlay is drawn opaque over the background strip; the label holds
    // a reference on it. The frame argument is not kept.
    CFloatingDisplay(const CRect& size, CControlListener* listener, int32_t tag, int32_t frameCount,
                     int32_t frameHeight, CBitmap* background, CBitmap* overlay = nullptr,
                     const CPoint& offset = CPoint(), CFrame* frame = nullptr);
    CFloatingDisplay(const CFloatingDisplay& other);
    ~CFloatingDisplay() override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CFloatingDisplay(*this); }
    void draw(CDrawContext* context) override;
    bool sizeToFit() override;

    virtual void move(CCoord dx, CCoord dy);
    virtual int32_t getxpos() const;
    virtual int32_t getypos() const;
    virtual void openWindow();
    virtual void closeWindow();
    virtual void nextPixmap();
    virtual void previousPixmap();

    bool isWindowOpened() const { return open; }
    // Moves the top-left to (x, y), kept inside the frame.
    void moveTo(CCoord x, CCoord y);
    void setDisplayName(const char* text);
    void setSelected(bool state) { selected = state; }
    bool isSelected() const { return selected; }
    // Widest of the drawn lines: measured with the context, else in characters.
    int32_t getMaxLineWidth(CDrawContext* context) const;
    // The toolkit redraws what lies below a view, so nothing is kept.
    void saveBackground(CDrawContext*) {}
    void restoreBackground(CDrawContext*) {}

    const char* getLine(int32_t i) const { return i >= 0 && i < kMaxLines ? lines[i] : ""; }
    int32_t getLineCount() const { return lineCount; }
    int32_t getLastTextWidth() const { return lastTextWidth; }
    bool wasDrawn() const { return drawn; }
    int32_t getAlpha() const { return alpha; }
    CBitmap* getOverlay() const { return overlay; }

protected:
    CPoint offset;
    CBitmap* overlay = nullptr;
    int32_t frameCount = 0;
    int32_t frameHeight = 0;
    int32_t stripHeight = 0;
    bool open = false;
    bool drawn = false;
    bool selected = false;
    int32_t alpha = 180;
    int32_t lineCount = 2;
    int32_t lastTextWidth = 0;
    char lines[kMaxLines][kLineSize] = {};
};

// A film-strip picture that can be shown, hidden, moved and stepped through
// its frames. The value is the current frame's pixel offset into the strip.
class CAnimSprite : public CControl {
public:
    // The second bitmap and the frame argument are not used.
    CAnimSprite(const CRect& size, CControlListener* listener, int32_t tag, int32_t frameCount,
                int32_t frameHeight, CBitmap* bitmap, CBitmap* secondBitmap = nullptr,
                const CPoint& offset = CPoint(), CFrame* frame = nullptr);
    CAnimSprite(const CAnimSprite& other);
    ~CAnimSprite() override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CAnimSprite(*this); }
    void draw(CDrawContext* context) override;

    virtual void move(CCoord dx, CCoord dy);
    virtual void moveTo(CCoord x, CCoord y);
    virtual int32_t getxpos() const;
    virtual int32_t getypos() const;
    // Showing and hiding leave the redraw to the caller.
    virtual void openWindow() { open = true; }
    virtual void closeWindow() { open = false; }
    virtual void nextPixmap();
    virtual void previousPixmap();

    bool isWindowOpened() const { return open; }
    void saveBackground(CDrawContext*) {}
    void restoreBackground(CDrawContext*) {}

    bool wasDrawn() const { return drawn; }
    bool getToggle() const { return toggle; }
    int32_t getFrameHeight() const { return frameHeight; }
    int32_t getStripHeight() const { return stripHeight; }

protected:
    CPoint offset;
    int32_t frameCount = 0;
    int32_t frameHeight = 0;
    int32_t stripHeight = 0;
    bool open = false;
    bool drawn = false;
    bool toggle = false;
};
