// A box with a title to its right; a click toggles it between min and max. The
// mark is a tick, or a cross with kDrawCrossBox. With a bitmap, the bitmap
// holds the unchecked image over the checked one instead.
#pragma once

#include <string>

#include "ccolor.h"
#include "ccontrol.h"
#include "cdrawcontext.h"

class CCheckBox : public CControl {
public:
    enum Style { kAutoSizeToFit = 1 << 0, kDrawCrossBox = 1 << 1 };

    CCheckBox(const CRect& size, CControlListener* listener = nullptr, int32_t tag = -1, const char* title = nullptr,
              CBitmap* bitmap = nullptr, int32_t style = 0);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;

    void setTitle(const char* t) { title = t ? t : ""; setDirty(true); }
    const char* getTitle() const { return title.c_str(); }
    void setFont(const CFontDesc* f) { font.assign(*f); setDirty(true); }
    const CFontDesc* getFont() const { return &font; }
    void setFontColor(const CColor& c) { fontColor = c; setDirty(true); }
    const CColor& getFontColor() const { return fontColor; }
    void setBoxFillColor(const CColor& c) { boxFillColor = c; setDirty(true); }
    const CColor& getBoxFillColor() const { return boxFillColor; }
    void setBoxFrameColor(const CColor& c) { boxFrameColor = c; setDirty(true); }
    const CColor& getBoxFrameColor() const { return boxFrameColor; }
    void setCheckMarkColor(const CColor& c) { checkMarkColor = c; setDirty(true); }
    const CColor& getCheckMarkColor() const { return checkMarkColor; }
    void setStyle(int32_t s) { style = s; setDirty(true); }
    int32_t getStyle() const { return style; }

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CCheckBox(*this); }

protected:
    std::string title;
    int32_t style;
    CFontDesc font;
    CColor fontColor = kWhiteCColor;
    CColor boxFillColor = kWhiteCColor;
    CColor boxFrameColor = kBlackCColor;
    CColor checkMarkColor = kRedCColor;
};
