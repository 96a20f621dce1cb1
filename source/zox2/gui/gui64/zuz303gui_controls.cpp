// This editor's controls as the toolkit gives them, and the skin's pictures
// read as the toolkit's bitmaps.
#include "cbitmap.h"
#include "mycontrols.h"
#include "vstgui.h"
#include "zuz303gui.h"

// Each knob reports its changes to this editor as listener and draws frames from the bitmap's
// top-left corner.
CMyAnimKnob* Zuz303Gui::newKnob(const CRect& size, int32_t tag, int32_t frameCount, int32_t frameHeight,
                                CBitmap* bitmap)
{
    return new CMyAnimKnob(size, this, tag, frameCount, frameHeight, bitmap, CPoint(0, 0));
}

CFloatingDisplay* Zuz303Gui::newLearnLabel(const CRect& size, CBitmap* box)
{
    return new CFloatingDisplay(size, this, 0, 1, 24, box, nullptr, CPoint(0, 0), nullptr);
}

// Passes the window's current frame, so it belongs in the window build that open runs after it
// creates the frame.
CAnimSprite* Zuz303Gui::newSprite(const CRect& size, int32_t tag, int32_t frameCount, int32_t frameHeight,
                                  CBitmap* bitmap)
{
    return new CAnimSprite(size, this, tag, frameCount, frameHeight, bitmap, nullptr, CPoint(0, 0), frame);
}

// The path is ignored; the picture is decoded from the PNG bytes already in memory.
CBitmap* Zuz303Gui::loadSkinImage(const void* data, size_t size, const char*)
{
    return CBitmap::newFromPngData(data, size);
}
