// A slider whose handle travels along the y axis, whatever its style says.
#pragma once

#include "cslider.h"

class CVerticalSlider : public CSlider {
public:
    CVerticalSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t minPos, int32_t maxPos,
                    CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0), int32_t style = kBottom);
    void setStyle(int32_t s) override { CSlider::setStyle((s & ~kHorizontal) | kVertical); }
    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CVerticalSlider(*this); }
};
