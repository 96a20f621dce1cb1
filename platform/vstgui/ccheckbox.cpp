/*
 * Draws the check box and toggles it on a left click or the space key. The checked state is read
 * from the value each time: above the midpoint of min..max counts as checked. Each toggle is a
 * one-step edit gesture: beginEdit, the new value, a redraw request, valueChanged, endEdit.
 */
#include "ccheckbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cbitmap.h"

CCheckBox::CCheckBox(const CRect& s, CControlListener* l, int32_t t, const char* ti, CBitmap* bm, int32_t st)
    : CControl(s, l, t, bm), title(ti ? ti : ""), style(st), font(*kSystemFont) {
    setWantsFocus(true);
    setDirty(false);
}

bool CCheckBox::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CCheckBox") == 0) || CControl::isTypeOf(className);
}

void CCheckBox::draw(CDrawContext* context) {
    // Example: with min 0 and max 1 the midpoint is 0.5, so 0.5 draws unchecked and 0.6 checked.
    bool checked = value > vmin + (vmax - vmin) / 2;
    CCoord side;
    if (background) {
        side = background->getWidth();
        // The bitmap holds two frames stacked vertically, each half its height; the checked frame
        // is read from offset h.
        CCoord h = background->getHeight() / 2;
        CRect box(size.left, size.top + (size.getHeight() - h) / 2, size.left + side, 0);
        box.setHeight(h);
        background->draw(context, box, CPoint(0, checked ? h : 0));
    } else {
        side = std::min<CCoord>(14, size.getHeight());
        CRect box(size.left, size.top + std::floor((size.getHeight() - side) / 2), size.left + side, 0);
        box.setHeight(side);
        context->setDrawMode(kAliasing);
        context->setLineWidth(1);
        context->setFillColor(boxFillColor);
        context->setFrameColor(boxFrameColor);
        context->drawRect(box, kDrawFilledAndStroked);
        if (checked) {
            context->setDrawMode(kAntiAliasing);
            context->setLineWidth(2);
            context->setFrameColor(checkMarkColor);
            CRect m = box;
            m.inset(3, 3);
            if (style & kDrawCrossBox) {
                context->drawLine(m.getTopLeft(), CPoint(m.right - 1, m.bottom - 1));
                context->drawLine(CPoint(m.right - 1, m.top), CPoint(m.left, m.bottom - 1));
            } else {
                // The tick runs from the middle of the left edge down to a third of the width at
                // the bottom, then up to the top right corner.
                CPoint pts[3] = {CPoint(m.left, m.top + m.getHeight() / 2), CPoint(m.left + m.getWidth() / 3, m.bottom - 1),
                                 CPoint(m.right - 1, m.top)};
                context->drawPolygon(pts, 3, kDrawStroked);
            }
        }
    }
    if (!title.empty()) {
        context->setFont(&font);
        context->setFontColor(fontColor);
        CRect tr = size;
        tr.left += side + 4;
        context->drawString(title.c_str(), tr, kLeftText);
    }
    setDirty(false);
}

CMouseEventResult CCheckBox::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    // Flips to the opposite end, so a value in between snaps to vmin or vmax according to its
    // checked state.
    value = (value > vmin + (vmax - vmin) / 2) ? vmin : vmax;
    invalid();
    valueChanged();
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

int32_t CCheckBox::onKeyDown(VstKeyCode& key) {
    if (key.virt != VKEY_SPACE && key.character != ' ') return -1;
    CPoint p;
    // Space runs the same toggle as a left click; onMouseDown ignores the dummy position.
    onMouseDown(p, CButtonState(kLButton));
    return 1;
}
