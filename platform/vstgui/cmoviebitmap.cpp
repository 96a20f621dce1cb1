/*
 * Implements a film-strip display that picks one frame of a vertically stacked bitmap from the
 * control's value; the constructor turns mouse input off.
 */
#include "cmoviebitmap.h"

#include <cstring>

#include "cbitmap.h"

CMovieBitmap::CMovieBitmap(const CRect& s, CControlListener* l, int32_t t, int32_t n, CCoord h, CBitmap* bg,
                           const CPoint& off)
    : CControl(s, l, t, bg), offset(off), subPixmaps(n), heightOfOneImage(h) {
    setMouseEnabled(false);
}

bool CMovieBitmap::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CMovieBitmap") == 0) || CControl::isTypeOf(className);
}

void CMovieBitmap::draw(CDrawContext* context) {
    if (background && subPixmaps > 0) {
        // Rounds to the nearest frame and clamps it. Example: 5 frames at normalized 0.6 give
        // int(2.4 + 0.5) = 2, read 2*heightOfOneImage below offset.
        int32_t frame = int32_t(getValueNormalized() * (subPixmaps - 1) + 0.5f);
        if (frame < 0) frame = 0;
        if (frame >= subPixmaps) frame = subPixmaps - 1;
        background->draw(context, size, CPoint(offset.x, offset.y + frame * heightOfOneImage));
    }
    drawBox(context);
    setDirty(false);
}
