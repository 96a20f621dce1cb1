// Drawing helpers of the spare controls.
#pragma once

#include "cdrawcontext.h"

// The draw context is shared by every view of an update: a control that sets
// colours, line width, draw mode or font puts them back when done.
class CDrawState {
public:
    explicit CDrawState(CDrawContext* context)
        : context(context),
          frameColor(context->getFrameColor()),
          fillColor(context->getFillColor()),
          fontColor(context->getFontColor()),
          lineWidth(context->getLineWidth()),
          drawMode(context->getDrawMode()),
          font(*context->getFont()) {}
    ~CDrawState() {
        context->setFrameColor(frameColor);
        context->setFillColor(fillColor);
        context->setFontColor(fontColor);
        context->setLineWidth(lineWidth);
        context->setDrawMode(drawMode);
        context->setFont(&font);
    }
    CDrawState(const CDrawState&) = delete;
    CDrawState& operator=(const CDrawState&) = delete;

private:
    CDrawContext* context;
    CColor frameColor, fillColor, fontColor;
    CCoord lineWidth;
    CDrawMode drawMode;
    CFontDesc font;
};

// A one-pixel frame of the given colour just inside r.
inline void strokeFrame(CDrawContext* context, const CRect& r, const CColor& colour,
                        CDrawMode mode = kAntiAliasing) {
    CDrawState keep(context);
    context->setFrameColor(colour);
    context->setLineWidth(1);
    context->setDrawMode(mode);
    context->drawRect(r, kDrawStroked);
}
