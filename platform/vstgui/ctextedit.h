// A text field: a click gives it the keyboard focus; typed characters edit the
// text, Return keeps it (telling the listener), Escape restores the text it had
// when the editing began. Losing the focus keeps the text too. With immediate
// text change every edit is told at once.
#pragma once

#include "ctextlabel.h"

class CTextEdit : public CTextLabel {
public:
    CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text = nullptr,
              CBitmap* background = nullptr, int32_t style = 0);

    void setText(const char* text) override;
    void setImmediateTextChange(bool state) { immediateTextChange = state; }
    bool getImmediateTextChange() const { return immediateTextChange; }
    bool isEditing() const { return editingText; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;
    void takeFocus() override;
    void looseFocus() override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CTextEdit(*this); }

protected:
    void commit();

    std::string textAtStart;
    bool immediateTextChange = false;
    bool editingText = false;
};
