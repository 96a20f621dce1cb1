// A display of one film-strip image chosen by the value; it takes no input.
#pragma once

#include "ccontrol.h"

class CMovieBitmap : public CControl {
public:
    CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                 CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;

    int32_t getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CMovieBitmap(*this); }

protected:
    CPoint offset;
    int32_t subPixmaps;
    CCoord heightOfOneImage;
};
