/*
 * Splits the clamped integer value into decimal digits, most significant first, and draws each one
 * from the strip at a row chosen by the digit. The constructor clamps the digit count to
 * 0..kMaxDigits and sets the range to 0..10^numbers - 1.
 */
#include "cspecialdigit.h"

#include <cmath>
#include <cstring>

#include "cbitmap.h"

CSpecialDigit::CSpecialDigit(const CRect& s, CControlListener* l, int32_t t, int32_t dwPos, int32_t n,
                             const int32_t* xp, const int32_t* yp, int32_t w, int32_t h, CBitmap* bg)
    : CControl(s, l, t, bg), numbers(n < 0 ? 0 : (n > kMaxDigits ? kMaxDigits : n)), width(w), height(h) {
    for (int32_t i = 0; i < kMaxDigits; i++) {
        // Positions past the given count, or all positions when no arrays are passed, fall back to
        // a row from the view's top-left corner spaced width apart.
        xpos[i] = (xp && i < numbers) ? xp[i] : int32_t(s.left) + i * w;
        ypos[i] = (yp && i < numbers) ? yp[i] : int32_t(s.top);
    }
    vmin = 0;
    vmax = float(std::pow(10.0, numbers) - 1);
    setValue(float(dwPos));
    setDirty(false);
}

bool CSpecialDigit::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CSpecialDigit") == 0) || CControl::isTypeOf(className);
}

void CSpecialDigit::draw(CDrawContext* context) {
    int64_t n = int64_t(value);
    if (n > int64_t(vmax)) n = int64_t(vmax);
    if (n < int64_t(vmin)) n = int64_t(vmin);
    int64_t d = 1;
    // d starts at 10^(numbers-1). With 3 digits and value 42, the digits are 0, 4, 2, so leading
    // zeros are drawn.
    for (int32_t i = 1; i < numbers; i++) d *= 10;
    for (int32_t i = 0; i < numbers; i++, d /= 10) {
        int64_t digit = n / d;
        n -= digit * d;
        if (digit > 9) digit = 9;
        if (background)
            background->draw(context, CRect(xpos[i], ypos[i], xpos[i] + width, ypos[i] + height),
                             CPoint(0, CCoord(digit) * height));
    }
    setDirty(false);
}
