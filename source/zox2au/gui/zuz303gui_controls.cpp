// This editor's controls in its toolkit's forms, and the skin's pictures
// made as bitmaps that load from a file path.
#include <string>

#include "cbitmapex.h"
#include "fileio.h"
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

CBitmap* Zuz303Gui::loadSkinImage(const char* path)
{
    auto* bitmap = new CBitmapEx();
    // Only a regular file of a picture's size is read, and what was read is
    // decoded: a pipe or device in its place is passed over, never waited on.
    std::string bytes;
    if (readWholeFile(path, 32u << 20, bytes))
        bitmap->loadFromData(bytes.data(), bytes.size(), path);
    return bitmap;
}
