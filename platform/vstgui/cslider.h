// A handle that travels between two positions over a background: dragging it
// sets the value, a press beside it moves it there first; the wheel steps it.
// Style bits: orientation, and which end is the minimum (left, or bottom for
// a vertical slider, unless kRight or kTop).
#pragma once

#include "ccolor.h"
#include "ccontrol.h"

class CSlider : public CControl {
public:
    enum Style {
        kHorizontal = 1 << 0,
        kVertical = 1 << 1,
        kRight = 1 << 2,
        kLeft = 1 << 3,
        kTop = 1 << 4,
        kBottom = 1 << 5,
    };

    // minPos and maxPos bound the handle's travel, in the parent's
    // coordinates along the slider's axis.
    CSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t minPos, int32_t maxPos,
            CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0), int32_t style = kLeft | kHorizontal);
    CSlider(const CSlider& other);
    ~CSlider() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;

    virtual void setStyle(int32_t s) { style = s; setDirty(true); }
    int32_t getStyle() const { return style; }
    void setHandle(CBitmap* bitmap);
    CBitmap* getHandle() const { return handle; }
    void setOffsetHandle(const CPoint& p) { offsetHandle = p; setDirty(true); }
    void setBackColor(const CColor& c) { backColor = c; setDirty(true); }
    void setFrameColor(const CColor& c) { frameColor = c; setDirty(true); }
    void setDrawTransparentHandle(bool state) { drawTransparentHandle = state; }
    void setZoomFactor(float f) { zoomFactor = f; }
    // The handle's rectangle for the current value, in the parent's coordinates.
    CRect getHandleRect() const;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CSlider(*this); }

protected:
    bool isVertical() const;
    bool isReversed() const;
    float valueAt(CCoord pos) const;
    CCoord handleLength() const;

    CBitmap* handle = nullptr;
    CPoint offset;
    CPoint offsetHandle;
    int32_t minPos;
    int32_t maxPos;
    int32_t style;
    CColor backColor = kTransparentCColor;
    CColor frameColor = kTransparentCColor;
    bool drawTransparentHandle = true;
    float zoomFactor = 10.f;
    CCoord grab = 0;  // pointer distance from the handle's start during a drag
};
