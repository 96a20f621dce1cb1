/*
 * The label keeps its text as its own std::string, and a null pointer becomes an empty string.
 * setText marks the view dirty only when the text really changes. draw paints the background, the
 * text and the frame, unless the style has kNoDrawStyle; either way it clears the dirty flag.
 */
#include "ctextlabel.h"

#include <cstring>

CTextLabel::CTextLabel(const CRect& s, const char* t, CBitmap* bg, int32_t st) : CParamDisplay(s, bg, st), text(t ? t : "") {}

bool CTextLabel::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CTextLabel") == 0) || CParamDisplay::isTypeOf(className);
}

void CTextLabel::setText(const char* t) {
    std::string n = t ? t : "";
    if (n == text) return;
    text = n;
    setDirty(true);
}

void CTextLabel::draw(CDrawContext* context) {
    if (!(style & kNoDrawStyle)) {
        drawBack(context);
        drawText(context, text.c_str());
        drawFrame(context);
    }
    setDirty(false);
}
