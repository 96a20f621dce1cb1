// A button with a title drawn over a gradient in a rounded frame; kick style
// (momentary, like CKickButton) or on/off style (each click toggles). It is
// highlighted while its value is on.
#pragma once

#include <string>

#include "ccontrol.h"
#include "cdrawcontext.h"
#include "cgradient.h"

// Holds a reference to each gradient it keeps, released in the destructor or when replaced; the
// font is held by value.
class CTextButton : public CControl {
public:
    // kKickStyle is 0 and is the constructor's default style.
    enum Style { kKickStyle = 0, kOnOffStyle };

    CTextButton(const CRect& size, CControlListener* listener = nullptr, int32_t tag = -1,
                const char* title = nullptr, Style style = kKickStyle);
    CTextButton(const CTextButton& other);
    ~CTextButton() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    void setTitle(const char* t) { title = t ? t : ""; setDirty(true); }
    const char* getTitle() const { return title.c_str(); }
    // Copies the description into the button's own font; f is dereferenced, so it must not be
    // null.
    void setFont(const CFontDesc* f) { font.assign(*f); setDirty(true); }
    const CFontDesc* getFont() const { return &font; }
    void setTextColor(const CColor& c) { textColor = c; setDirty(true); }
    const CColor& getTextColor() const { return textColor; }
    void setTextColorHighlighted(const CColor& c) { textColorHighlighted = c; setDirty(true); }
    void setGradient(CGradient* g);
    CGradient* getGradient() const { return gradient; }
    void setGradientHighlighted(CGradient* g);
    CGradient* getGradientHighlighted() const { return gradientHighlighted; }
    void setFrameColor(const CColor& c) { frameColor = c; setDirty(true); }
    void setFrameColorHighlighted(const CColor& c) { frameColorHighlighted = c; setDirty(true); }
    void setFrameWidth(CCoord w) { frameWidth = w; setDirty(true); }
    void setRoundRadius(CCoord r) { roundRadius = r; setDirty(true); }
    void setTextAlignment(CHoriTxtAlign a) { textAlignment = a; setDirty(true); }
    // Unlike the other setters, this does not mark the control dirty.
    void setStyle(Style s) { style = s; }
    Style getStyle() const { return style; }

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CTextButton(*this); }

protected:
    std::string title;
    Style style;
    CFontDesc font;
    CColor textColor = kBlackCColor;
    CColor textColorHighlighted = kWhiteCColor;
    // Either gradient may be null, in which case draw fills nothing for that state.
    CGradient* gradient = nullptr;
    CGradient* gradientHighlighted = nullptr;
    CColor frameColor = kBlackCColor;
    CColor frameColorHighlighted = kBlackCColor;
    // A frameWidth of 0, or a frame colour with zero alpha, skips the stroke. draw caps
    // roundRadius at half the shorter side of the inset rectangle.
    CCoord frameWidth = 1;
    CCoord roundRadius = 6;
    CHoriTxtAlign textAlignment = kCenterText;
    // The value at the last press; on/off style uses it to choose the toggled value and to decide
    // whether the release reports a change.
    float valueAtPress = 0;
};
