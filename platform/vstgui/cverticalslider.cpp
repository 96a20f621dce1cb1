/*
 * Forces CSlider into the vertical orientation. The constructor clears kHorizontal and sets
 * kVertical in whatever style it is given, and isTypeOf adds this class's name to the chain.
 */
#include "cverticalslider.h"

#include <cstring>

CVerticalSlider::CVerticalSlider(const CRect& s, CControlListener* l, int32_t t, int32_t mn, int32_t mx, CBitmap* h,
                                 CBitmap* bg, const CPoint& off, int32_t st)
    : CSlider(s, l, t, mn, mx, h, bg, off, (st & ~kHorizontal) | kVertical) {}

bool CVerticalSlider::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CVerticalSlider") == 0) || CSlider::isTypeOf(className);
}
