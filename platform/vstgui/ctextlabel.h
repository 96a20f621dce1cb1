// A control that shows a fixed text.
#pragma once

#include <string>

#include "cparamdisplay.h"

class CTextLabel : public CParamDisplay {
public:
    CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr, int32_t style = 0);

    virtual void setText(const char* text);
    const char* getText() const { return text.c_str(); }
    void draw(CDrawContext* context) override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CTextLabel(*this); }

protected:
    // The label's own copy of the text; the constructor and setText turn a null pointer into an
    // empty string. CTextEdit edits this string directly, one UTF-8 sequence at a time.
    std::string text;
};
