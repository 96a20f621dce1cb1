/*
 * Draws the control's value as text in three layers: back, then text, then frame. Each layer is
 * skipped when its style bit is set or its colour has zero alpha. draw formats the value with two
 * decimals, so 0.5 becomes "0.50". It clears the dirty flag after every call, even when
 * kNoDrawStyle suppresses all drawing.
 */
#include "cparamdisplay.h"

#include <cstdio>
#include <cstring>

#include "cbitmap.h"

CParamDisplay::CParamDisplay(const CRect& s, CBitmap* bg, int32_t st) : CControl(s, nullptr, 0, bg), font(*kSystemFont), style(st) {
    setDirty(false);
}

// Builds a new font description from the other font's name, size and style.
CParamDisplay::CParamDisplay(const CParamDisplay& o)
    : CControl(o),
      font(o.font.getName().c_str(), o.font.getSize(), o.font.getStyle()),
      fontColor(o.fontColor),
      backColor(o.backColor),
      frameColor(o.frameColor),
      horiAlign(o.horiAlign),
      textInset(o.textInset),
      antialias(o.antialias),
      style(o.style) {}

bool CParamDisplay::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CParamDisplay") == 0) || CControl::isTypeOf(className);
}

void CParamDisplay::drawBack(CDrawContext* context) {
    // A background bitmap takes precedence over the back colour; the colour is filled only when
    // transparent is false and its alpha is not zero.
    if (background) {
        background->draw(context, size);
    } else if (!transparent && backColor.alpha) {
        context->setFillColor(backColor);
        context->drawRect(size, kDrawFilled);
    }
}

void CParamDisplay::drawText(CDrawContext* context, const char* text) {
    if (!text || !*text || (style & kNoTextStyle) || !fontColor.alpha) return;
    CRect r = size;
    // The inset is applied on both sides of each axis. For example, an inset of (2, 1) on a 100x20
    // view leaves a 96x18 text area.
    r.inset(textInset.x, textInset.y);
    context->setFont(&font);
    context->setFontColor(fontColor);
    context->drawString(text, r, horiAlign, antialias);
}

void CParamDisplay::drawFrame(CDrawContext* context) {
    if ((style & kNoFrame) || !frameColor.alpha) return;
    context->setFrameColor(frameColor);
    context->setLineWidth(1);
    context->setDrawMode(kAliasing);
    context->drawRect(size, kDrawStroked);
}

void CParamDisplay::draw(CDrawContext* context) {
    if (!(style & kNoDrawStyle)) {
        char text[32];
        std::snprintf(text, sizeof(text), "%2.2f", value);
        drawBack(context);
        drawText(context, text);
        drawFrame(context);
    }
    setDirty(false);
}
