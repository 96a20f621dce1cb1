// A momentary button: the maximum while pressed with the pointer inside, the
// minimum otherwise; it falls back to the minimum at the release. The bitmap
// holds the released image and, one image lower, the pressed one.
#pragma once

#include "ccontrol.h"

class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, int32_t tag, CCoord heightOfOneImage,
                CBitmap* background, const CPoint& offset = CPoint(0, 0));
    // The image is half the bitmap's height.
    CKickButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    // The older toolkit's press: the same press, drag and release, followed
    // by polling the pointer.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = -1) override;

    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    void setHeightOfOneImage(CCoord h) { heightOfOneImage = h; }
    const CPoint& getOffset() const { return offset; }

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CKickButton(*this); }

protected:
    CPoint offset;
    CCoord heightOfOneImage;
};
