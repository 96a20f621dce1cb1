/*
 * Draws the one image of a vertical film strip that matches the knob's normalized value.
 */
#include "canimknob.h"

#include <cmath>
#include <cstring>

#include "cbitmap.h"

CAnimKnob::CAnimKnob(const CRect& s, CControlListener* l, int32_t t, int32_t n, CCoord h, CBitmap* bg,
                     const CPoint& off)
    : CKnob(s, l, t, bg, nullptr, off), subPixmaps(n), heightOfOneImage(h) {}

CAnimKnob::CAnimKnob(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg, const CPoint& off)
    : CKnob(s, l, t, bg, nullptr, off), subPixmaps(0), heightOfOneImage(std::floor(s.getHeight())) {
    // For example, a 24.7 px tall view over a 744 px bitmap gives images 24 px tall, 31 of them.
    if (bg && heightOfOneImage > 0) subPixmaps = int32_t(bg->getHeight() / heightOfOneImage);
}

bool CAnimKnob::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CAnimKnob") == 0) || CKnob::isTypeOf(className);
}

void CAnimKnob::draw(CDrawContext* context) {
    if (background && subPixmaps > 0) {
        float v = getValueNormalized();
        if (inverseBitmap) v = 1.f - v;
        // Rounds to the nearest image: with 31 images, 0.5 gives 15.5, so image 15, drawn from 15
        // image heights down the strip.
        int32_t frame = int32_t(v * (subPixmaps - 1) + 0.5f);
        if (frame < 0) frame = 0;
        if (frame >= subPixmaps) frame = subPixmaps - 1;
        background->draw(context, size, CPoint(offset.x, offset.y + frame * heightOfOneImage));
    }
    setDirty(false);
}
