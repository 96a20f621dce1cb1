/*
 * An editable text label. A left-button press asks the frame for focus, or calls takeFocus
 * directly when there is no frame. takeFocus saves the current text in textAtStart and calls
 * beginEdit. Each key then edits the inherited text string in place, as UTF-8. Return, Enter,
 * Escape and looseFocus all end in commit, which calls valueChanged when the text differs from the
 * saved copy, calls endEdit, and gives up the frame's focus if this view still holds it. With
 * immediate text change on, each edit notifies at once and commit stays silent.
 */
#include "ctextedit.h"

#include <cstring>

#include "cframe.h"

CTextEdit::CTextEdit(const CRect& s, CControlListener* l, int32_t t, const char* txt, CBitmap* bg, int32_t st)
    : CTextLabel(s, txt, bg, st) {
    listener = l;
    tag = t;
    setWantsFocus(true);
    horiAlign = kLeftText;
}

bool CTextEdit::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CTextEdit") == 0) || CTextLabel::isTypeOf(className);
}

void CTextEdit::setText(const char* t) { CTextLabel::setText(t); }

CMouseEventResult CTextEdit::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    // With a frame and the focus flag set, focus goes through the frame's setFocusView. takeFocus
    // is called directly only when there is no frame or the view does not want focus.
    if (frame && wantsFocus()) frame->setFocusView(this);
    else takeFocus();
    // All editing happens through key events, so the press asks for no move or release events.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus() {
    // Without this guard, a second takeFocus during an edit would overwrite the saved text with
    // text that has already changed.
    if (editingText) return;
    editingText = true;
    textAtStart = text;
    beginEdit();
    setDirty(true);
}

void CTextEdit::looseFocus() {
    if (!editingText) return;
    commit();
}

void CTextEdit::commit() {
    editingText = false;
    if (text != textAtStart && !immediateTextChange) valueChanged();
    endEdit();
    setDirty(true);
    // Focus is cleared only while this view is still the frame's focus view, so a commit never
    // clears focus that another view holds.
    if (frame && frame->getFocusView() == this) frame->setFocusView(nullptr);
}

int32_t CTextEdit::onKeyDown(VstKeyCode& key) {
    if (!editingText) return -1;
    std::string before = text;
    switch (key.virt) {
    case VKEY_RETURN:
    case VKEY_ENTER:
        commit();
        return 1;
    case VKEY_ESCAPE:
        text = textAtStart;
        // Making the saved copy equal the restored text keeps commit from calling valueChanged. In
        // immediate mode the listener is told on the next line, and only if Escape actually
        // changed the text.
        textAtStart = text;  // nothing to tell
        if (immediateTextChange && before != text) valueChanged();
        commit();
        return 1;
    case VKEY_BACK:
        if (!text.empty()) {
            // Drop a whole UTF-8 sequence.
            size_t n = text.size() - 1;
            while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n--;
            // n steps back over continuation bytes (10xxxxxx) to the lead byte, and everything
            // from there is erased. For example, "aé" is 61 C3 A9: n starts at 2 (A9), stops at 1
            // (C3), and "a" is left.
            text.erase(n);
        }
        break;
    default:
        if (key.virt == 0 && key.character >= 0x20 && key.character != 0x7f) {
            // Characters arrive as code points; store them as UTF-8.
            uint32_t c = static_cast<uint32_t>(key.character);
            // Example: U+00E9 is below 0x800, so it becomes 0xC0|(0xE9>>6) = C3, then
            // 0x80|(0xE9&0x3F) = A9. Code points of 0x110000 and above are refused with -1.
            if (c < 0x80) text += char(c);
            else if (c < 0x800) { text += char(0xC0 | (c >> 6)); text += char(0x80 | (c & 0x3F)); }
            else if (c < 0x10000) { text += char(0xE0 | (c >> 12)); text += char(0x80 | ((c >> 6) & 0x3F)); text += char(0x80 | (c & 0x3F)); }
            else if (c < 0x110000) { text += char(0xF0 | (c >> 18)); text += char(0x80 | ((c >> 12) & 0x3F)); text += char(0x80 | ((c >> 6) & 0x3F)); text += char(0x80 | (c & 0x3F)); }
            else return -1;
        } else if (key.virt == VKEY_SPACE) {
            text += ' ';
        } else {
            return -1;
        }
        break;
    }
    if (text != before) {
        setDirty(true);
        if (immediateTextChange) valueChanged();
    }
    return 1;
}

void CTextEdit::draw(CDrawContext* context) {
    CTextLabel::draw(context);
    if (editingText) {
        // A caret after the text.
        context->setFont(&font);
        CRect r = size;
        r.inset(textInset.x, textInset.y);
        CCoord w = context->getStringWidth(text.c_str());
        // Left alignment puts the caret right after the text, right alignment at the inset's right
        // edge. Centred text ends at left+(W+w)/2; for example, W=100 and w=40 give left+70.
        CCoord x = horiAlign == kLeftText ? r.left + w : horiAlign == kRightText ? r.right : r.left + (r.getWidth() + w) / 2;
        context->setFrameColor(fontColor);
        context->setLineWidth(1);
        context->setDrawMode(kAliasing);
        context->drawLine(CPoint(x + 1, r.top + 2), CPoint(x + 1, r.bottom - 3));
    }
    setDirty(false);
}
