// This editor's controls in its toolkit's forms, and the skin's pictures
// made as bitmaps that load from a file path.
#include "cbitmapex.h"
#include "mycontrols32.h"
#include "vstgui.h"
#include "zuz303gui.h"

CMyAnimKnob* Zuz303Gui::newKnob(const CRect& size, int32_t tag, int32_t frameCount, int32_t frameHeight,
                                CBitmap* bitmap)
{
    return new CMyAnimKnob32(size, this, tag, frameCount, frameHeight, bitmap, CPoint(0, 0));
}

CFloatingDisplay* Zuz303Gui::newLearnLabel(const CRect& size, CBitmap* box)
{
    return new CFloatingDisplay32(size, this, 0, 1, 24, box, nullptr, CPoint(0, 0), nullptr);
}

CAnimSprite* Zuz303Gui::newSprite(const CRect& size, int32_t tag, int32_t frameCount, int32_t frameHeight,
                                  CBitmap* bitmap)
{
    return new CAnimSprite32(size, this, tag, frameCount, frameHeight, bitmap, nullptr, CPoint(0, 0), frame);
}

CBitmap* Zuz303Gui::loadSkinImage(const void* data, size_t size, const char* path)
{
    // The skin read the file (a regular file of a picture's size, never a
    // pipe waited on) and checked its size: what it read is decoded.
    auto* bitmap = new CBitmapEx();
    if (size)
        bitmap->loadFromData(data, size, path);
    return bitmap;
}
