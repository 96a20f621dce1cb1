// Extended toolkit controls that neither editor places: a knob whose handle
// lights up under the mouse, a film-strip knob with a selection frame, a
// momentary button with numbered picture states, a two-axis pad, a 64-step
// automation lane, and a digit display edited by dragging.
#pragma once

#include <cstdint>

#include "mycontrols_display.h"
#include "vstgui.h"

// The toolkit knob, showing the hover handle while the pointer is over it or
// a press holds it.
class CMyKnobX : public CKnob {
public:
    // Both handles are needed; the knob holds a reference on each.
    CMyKnobX(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background, CBitmap* handle,
             CBitmap* hoverHandle);
    CMyKnobX(const CMyKnobX& other);
    ~CMyKnobX() override;

    CBaseObject* newCopy() const override { return new CMyKnobX(*this); }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;

protected:
    void showHandle(CBitmap* bitmap);

    CBitmap* normalHandle;
    CBitmap* hoverHandle;
};

// The toolkit film-strip knob with a red selection frame.
class CMyAnimKnobX : public CAnimKnob {
public:
    CMyAnimKnobX(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                 CCoord heightOfOneImage, CBitmap* background, const CPoint& offset);
    CMyAnimKnobX(const CMyAnimKnobX& other);
    ~CMyAnimKnobX() override;

    CBaseObject* newCopy() const override { return new CMyAnimKnobX(*this); }
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    void setSelected(bool state);
    bool isSelected() const { return selected; }

protected:
    bool selected = false;
};

// A momentary button whose bitmap holds a released and a pressed image per
// state: state n uses images 2n and 2n + 1. The listener hears the press and
// the release; dragging out and back in only changes the picture.
class CMyButton : public CKickButton {
public:
    CMyButton(const CRect& size, CControlListener* listener, int32_t tag, CCoord heightOfOneImage, CBitmap* bitmap,
              const CPoint& offset);
    CMyButton(const CMyButton& other);
    ~CMyButton() override;

    CBaseObject* newCopy() const override { return new CMyButton(*this); }
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    virtual void setState(int32_t n);
    virtual int32_t getState() const { return state; }
    void setSelected(bool state);
    bool isSelected() const { return selected; }

protected:
    int32_t state = 0;
    float entryValue = 0.f;
    bool selected = false;
};

// What the pad and the lane share: the pointer as X and Y from 0 to 1 (left to
// right, top to bottom), a state number and two labels. The listener follows
// X through the value; the release sends the minimum. A view of no width or
// height takes no press.
class CPointerArea : public CKickButton {
public:
    static constexpr int32_t kTextSize = 256;

    CPointerArea(const CRect& size, CControlListener* listener, int32_t tag, CCoord heightOfOneImage,
                 CBitmap* bitmap, const CPoint& offset);
    CPointerArea(const CPointerArea& other);
    ~CPointerArea() override;

    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;

    virtual void setState(int32_t n);
    virtual int32_t getState() const { return state; }
    virtual float getValueX() const { return x; }
    virtual float getValueY() const { return y; }
    // Stored as given, without telling the listener.
    virtual void setValueX(float v);
    virtual void setValueY(float v);

protected:
    // X and Y of a point, not limited; false for a view of no width or height.
    bool pointToXY(const CPoint& where, float& px, float& py) const;
    // X and Y of a point limited to 0..1, and the value X; false as above.
    bool follow(const CPoint& where);
    // The start of a left-button press: opens the gesture, takes X and Y and
    // sets the value to X before the limit; false, and nothing done, for
    // another button or a view of no size.
    bool press(const CPoint& where, const CButtonState& buttons);
    // The background, then the pen, fill and font of the pad's drawing, and
    // the labels (the second one when asked).
    void drawBase(CDrawContext* context, bool bothLabels);

    int32_t state = 0;
    float x = 0.5f;
    float y = 0.5f;
    char labelX[kTextSize];
    char labelY[kTextSize];
};

// A two-axis pad with cross hairs at X and Y.
class CMyXYPad : public CPointerArea {
public:
    CMyXYPad(const CRect& size, CControlListener* listener, int32_t tag, CCoord heightOfOneImage, CBitmap* bitmap,
             const CPoint& offset);
    CMyXYPad(const CMyXYPad& other);
    ~CMyXYPad() override;

    CBaseObject* newCopy() const override { return new CMyXYPad(*this); }
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
};

// A lane of 64 columns drawn by dragging: each column passed over takes the
// pointer's height (1 at the top, 0 at the bottom). The lane draws the bytes
// of an external buffer, which the drag fills as well; without one it keeps
// only its column values.
class CAutomationView : public CPointerArea {
public:
    static constexpr int32_t kColumns = 64;

    CAutomationView(const CRect& size, CControlListener* listener, int32_t tag, CCoord heightOfOneImage,
                    CBitmap* bitmap, const CPoint& offset);
    CAutomationView(const CAutomationView& other);
    ~CAutomationView() override;

    CBaseObject* newCopy() const override { return new CAutomationView(*this); }
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    float getColumn(int32_t i) const { return i >= 0 && i < kColumns ? columns[i] : 0.f; }
    int32_t getHoverColumn() const { return hoverColumn; }
    int32_t getLastColumn() const { return lastColumn; }
    // 64 bytes, not owned; null for none.
    void setExternalBuffer(uint8_t* bytes);

protected:
    // Writes the current height into every column from the last one up to,
    // not including, the pointer's; into the pointer's once it rests there.
    void fillToPointer();

    CRect rect;
    int32_t hoverColumn = -1;
    int32_t lastColumn = -1;
    float columns[kColumns];
    uint8_t* buffer = nullptr;
};

// A digit display edited by a vertical drag, half a unit a pixel.
class CMyScrollDigits : public CSpecialDigit {
public:
    CMyScrollDigits(const CRect& size, CControlListener* listener, int32_t tag, int32_t dwPos, int32_t iNumbers,
                    const int32_t* xpos, const int32_t* ypos, int32_t width, int32_t height, CBitmap* bitmap);
    CMyScrollDigits(const CMyScrollDigits& other);
    ~CMyScrollDigits() override;

    CBaseObject* newCopy() const override { return new CMyScrollDigits(*this); }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

protected:
    CDigitDrag drag{0.5f};
};
