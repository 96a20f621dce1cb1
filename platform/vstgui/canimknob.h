// A knob drawn from a film strip: one image per step, stacked from top to
// bottom, image 0 for the minimum.
#pragma once

#include "cknob.h"

class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));
    // One image as tall as the view; as many as the bitmap holds.
    CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;

    void setNumSubPixmaps(int32_t n) { subPixmaps = n; }
    int32_t getNumSubPixmaps() const { return subPixmaps; }
    void setHeightOfOneImage(CCoord h) { heightOfOneImage = h; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    void setInverseBitmap(bool state) { inverseBitmap = state; }
    bool getInverseBitmap() const { return inverseBitmap; }

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CAnimKnob(*this); }

protected:
    int32_t subPixmaps;
    CCoord heightOfOneImage;
    bool inverseBitmap = false;
};
