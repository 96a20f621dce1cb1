// Dialogs built from constant tables: each row becomes a toolkit control in a
// container, and the controls a handler needs are found again by tag. Also the
// three small controls the tables use.
#pragma once

#include <cstdint>

#include "ctextbutton.h"
#include "cknob.h"

class CViewContainer;
class CControlListener;
class CControl;

struct dialog_option_t {
    int32_t type;      // row kind 0..15; other kinds are skipped
    int32_t tag;       // control tag and index into the control array; -1 for none
    const char* text;
    int32_t x, y, width, height;
};

// Builds the rows in table order into the container (which then owns the
// controls) and stores the controls of storing rows at controls[tag].
void buildDialog(CViewContainer* container, CControlListener* listener, CControl** controls,
                 const dialog_option_t* rows, int count);

// A text button whose listener always hears the press and then the release,
// wherever the mouse went in between.
class CMyTextButton : public CTextButton {
public:
    CMyTextButton(const CRect& size, CControlListener* listener, int32_t tag, const char* title);
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

protected:
    float lastPressValue = 0.f;
};

// A text button that lightens while the mouse is over it.
class MyTextButton : public CTextButton {
public:
    MyTextButton(const CRect& size, CControlListener* listener, int32_t tag, const char* title);
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;

private:
    void shade(const CColor& top, const CColor& bottom);  // the gradient, redrawn
};

// A knob drawn as a box with a text: its value in percent, or a fixed text
// once setText was called.
class CMySpinBox : public CKnob {
public:
    CMySpinBox(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background);
    void setText(const char* text);
    const char* getText() const { return text; }
    bool isAutoText() const { return autoText; }
    void draw(CDrawContext* context) override;

protected:
    char text[256];
    bool autoText = true;
};
