/*
 * Gives three controls their behaviour in this toolkit. The knob records where its handle was last
 * drawn, so isDirty can skip a redraw while the handle stays on that pixel. The learn label takes
 * mouse input only while open. The sprite copies the pixels under its rectangle so it can write
 * them back.
 */
#include "mycontrols32.h"

#include <cmath>

#include "cdrawcontext.h"

namespace {

// The handle's point in whole pixels, as this toolkit's points are.
CPoint handlePixel(const CKnob& knob)
{
    // Flooring makes handle positions that fall in one whole pixel compare equal: 10.3 and 10.8
    // both give 10.
    CPoint p;
    knob.valueToPoint(p);
    return CPoint(std::floor(p.x), std::floor(p.y));
}

}  // namespace

void CMyAnimKnob32::draw(CDrawContext* context)
{
    CMyAnimKnob::draw(context);
    drawnHandle = handlePixel(*this);
    drawn = true;
}

bool CMyAnimKnob32::isDirty() const
{
    if (drawn && !CView::isDirty() && handlePixel(*this) == drawnHandle)
        return false;
    return CMyAnimKnob::isDirty();
}

void CFloatingDisplay32::openWindow()
{
    CFloatingDisplay::openWindow();
    setMouseEnabled(true);
    setMouseableArea(getViewSize());
}

void CFloatingDisplay32::closeWindow()
{
    CFloatingDisplay::closeWindow();
    setMouseEnabled(false);
    setMouseableArea(CRect());
}

bool CFloatingDisplay32::onWheel(const CPoint&, float, const CButtonState&)
{
    return true;
}

void CAnimSprite32::saveBackground(CDrawContext* context)
{
    if (!context)
        return;
    const CRect& r = getViewSize();
    const int32_t w = (int32_t)r.getWidth(), h = (int32_t)r.getHeight();
    // A zero or negative size leaves the buffer empty, so a restore does nothing; each save
    // replaces the previous pixels.
    saved.assign(w > 0 && h > 0 ? (size_t)w * (size_t)h : 0, 0u);
    savedRect = r;
    if (!saved.empty())
        context->readPixels((int32_t)r.left, (int32_t)r.top, w, h, saved.data(), w);
}

void CAnimSprite32::restoreBackground(CDrawContext* context)
{
    if (!context || saved.empty())
        return;
    // Width and height come from the rectangle that was saved, so they match the buffer even if
    // the view has since changed size.
    const int32_t w = (int32_t)savedRect.getWidth(), h = (int32_t)savedRect.getHeight();
    context->writePixels((int32_t)getViewSize().left, (int32_t)getViewSize().top, w, h, saved.data(), w);
}
