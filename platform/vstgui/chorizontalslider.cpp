/*
 * Makes a CSlider that is always horizontal: whatever style is passed, the vertical bit is cleared
 * and the horizontal bit set.
 */
#include "chorizontalslider.h"

#include <cstring>

CHorizontalSlider::CHorizontalSlider(const CRect& s, CControlListener* l, int32_t t, int32_t mn, int32_t mx,
                                     CBitmap* h, CBitmap* bg, const CPoint& off, int32_t st)
    : CSlider(s, l, t, mn, mx, h, bg, off, (st & ~kVertical) | kHorizontal) {}

bool CHorizontalSlider::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CHorizontalSlider") == 0) || CSlider::isTypeOf(className);
}
