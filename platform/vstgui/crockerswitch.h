// A three-way switch that springs back: pressing its first half (left, or top
// in the vertical style) gives the minimum (-1), its second half the maximum
// (+1), and the release returns it to rest (0). The bitmap holds three
// images: minimum, rest, maximum.
#pragma once

#include "ccontrol.h"

class CRockerSwitch : public CControl {
public:
    enum Style { kHorizontal = 1 << 0, kVertical = 1 << 1 };

    CRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, CCoord heightOfOneImage,
                  CBitmap* background, const CPoint& offset = CPoint(0, 0), int32_t style = kHorizontal);
    // The image is a third of the bitmap's height.
    CRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                  const CPoint& offset = CPoint(0, 0), int32_t style = kHorizontal);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    int32_t getStyle() const { return style; }

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CRockerSwitch(*this); }

protected:
    float valueAt(const CPoint& where) const;

    CPoint offset;
    CCoord heightOfOneImage;
    int32_t style;
};
