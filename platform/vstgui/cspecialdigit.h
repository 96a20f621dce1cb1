// A number shown by separately placed digit images. The value runs from 0 to
// 10^digits - 1; each digit is drawn from a film strip of the ten images 0..9.
#pragma once

#include "ccontrol.h"

class CSpecialDigit : public CControl {
public:
    static const int32_t kMaxDigits = 7;

    // xpos/ypos place each digit (the most significant first) in the parent's
    // coordinates; without them the digits run left to right from the view's
    // top-left corner.
    CSpecialDigit(const CRect& size, CControlListener* listener, int32_t tag, int32_t dwPos, int32_t iNumbers,
                  const int32_t* xpos, const int32_t* ypos, int32_t width, int32_t height, CBitmap* background);

    void draw(CDrawContext* context) override;
    int32_t getNumbers() const { return numbers; }

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CSpecialDigit(*this); }

protected:
    int32_t numbers;
    int32_t xpos[kMaxDigits];
    int32_t ypos[kMaxDigits];
    int32_t width;
    int32_t height;
};
