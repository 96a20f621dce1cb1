// A round control turned by dragging (circular or linear, after the frame's
// knob mode; Alt swaps the two), the wheel and the arrow keys. Draws its
// background and a handle: a bitmap on the circle, or a line from the centre.
#pragma once

#include "ccolor.h"
#include "ccontrol.h"

class CKnob : public CControl {
public:
    enum DrawStyle { kLegacyHandleLineDrawing = 0, kHandleCircleDrawing = 1 << 0 };

    CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background, CBitmap* handle,
          const CPoint& offset = CPoint(0, 0), int32_t drawStyle = kLegacyHandleLineDrawing);
    CKnob(const CKnob& other);
    ~CKnob() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;

    // The value at a point given relative to the view's top-left corner.
    virtual float valueFromPoint(CPoint& point) const;
    // Where the handle points for the current value, relative to the top-left.
    virtual void valueToPoint(CPoint& point) const;

    void setStartAngle(float a) { startAngle = a; }
    float getStartAngle() const { return startAngle; }
    void setRangeAngle(float a) { rangeAngle = a; }
    float getRangeAngle() const { return rangeAngle; }
    void setZoomFactor(float f) { zoomFactor = f; }
    float getZoomFactor() const { return zoomFactor; }
    void setInsetValue(CCoord v) { inset = v; }
    CCoord getInsetValue() const { return inset; }
    void setHandleBitmap(CBitmap* bitmap);
    CBitmap* getHandleBitmap() const { return handle; }
    void setDrawStyle(int32_t s) { drawStyle = s; }
    int32_t getDrawStyle() const { return drawStyle; }
    void setColorHandle(const CColor& c) { colorHandle = c; }
    const CColor& getColorHandle() const { return colorHandle; }
    void setHandleLineWidth(CCoord w) { handleLineWidth = w; }
    const CPoint& getOffset() const { return offset; }

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CKnob(*this); }

    // Pixels of travel for a full-scale linear drag.
    static constexpr float kLinearRange = 200.f;

protected:
    void drawHandle(CDrawContext* context);

    CPoint offset;
    CBitmap* handle = nullptr;
    int32_t drawStyle;
    float startAngle;
    float rangeAngle;
    float zoomFactor = 1.5f;
    CCoord inset = 3;
    CCoord handleLineWidth = 1;
    CColor colorHandle = kWhiteCColor;

    // Drag state.
    CPoint firstPoint;
    CPoint lastPoint;
    float entryValue = 0;
    float startValue = 0;
    float coef = 0;
    float range = kLinearRange;
    CButtonState oldButton;
    bool linearDrag = false;
};
