// A control that shows its value as text over a background colour or bitmap,
// with an optional frame. The base of the labels, text fields and menus.
#pragma once

#include <string>

#include "ccolor.h"
#include "ccontrol.h"
#include "cdrawcontext.h"

// Most setters mark the control dirty so it gets redrawn; setTextInset and setAntialias do not, so
// their change appears only on a later redraw.
class CParamDisplay : public CControl {
public:
    // Style bits are combined with |. kNoFrame and kNoTextStyle each turn off one layer, and
    // kNoDrawStyle turns off all drawing.
    enum Style { kNoFrame = 1 << 0, kNoTextStyle = 1 << 1, kNoDrawStyle = 1 << 2 };

    CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);
    CParamDisplay(const CParamDisplay& other);

    void draw(CDrawContext* context) override;

    // Copies the description into the font this control holds; f is dereferenced, so it must not
    // be null.
    void setFont(const CFontDesc* f) { font.assign(*f); setDirty(true); }
    const CFontDesc* getFont() const { return &font; }
    void setFontColor(const CColor& c) { fontColor = c; setDirty(true); }
    const CColor& getFontColor() const { return fontColor; }
    void setBackColor(const CColor& c) { backColor = c; setDirty(true); }
    const CColor& getBackColor() const { return backColor; }
    void setFrameColor(const CColor& c) { frameColor = c; setDirty(true); }
    const CColor& getFrameColor() const { return frameColor; }
    void setHoriAlign(CHoriTxtAlign a) { horiAlign = a; setDirty(true); }
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    void setTextInset(const CPoint& p) { textInset = p; }
    void setAntialias(bool state) { antialias = state; }
    virtual void setStyle(int32_t s) { style = s; setDirty(true); }
    int32_t getStyle() const { return style; }

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CParamDisplay(*this); }

protected:
    void drawBack(CDrawContext* context);
    void drawText(CDrawContext* context, const char* text);
    void drawFrame(CDrawContext* context);

    // Held by value and initialised from the system font; getFont returns a pointer into this
    // object, which is valid only while the control lives.
    CFontDesc font;
    // The defaults are white text on a black back with a black frame; a colour with zero alpha
    // skips its layer in draw.
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    CPoint textInset;
    bool antialias = true;
    int32_t style;
};
