// A toggle: each click flips the value between min and max. The bitmap holds
// the off image over the on image, each as tall as the view.
#pragma once

#include "ccontrol.h"

class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new COnOffButton(*this); }
};
