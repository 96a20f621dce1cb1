// The forms this editor's toolkit gives three of the common controls: a knob
// that counts as clean while its handle would land where it was drawn, a
// learn label that swallows clicks and wheel turns while it is shown, and a
// sprite that keeps the pixels it covers so it can put them back.
#pragma once

#include <cstdint>
#include <vector>

#include "mycontrols.h"

class CMyAnimKnob32 : public CMyAnimKnob {
public:
    using CMyAnimKnob::CMyAnimKnob;
    CBaseObject* newCopy() const override { return new CMyAnimKnob32(*this); }

    void draw(CDrawContext* context) override;
    // While the view's own mark is clear, clean when the value puts the
    // handle on the pixel it was on at the last drawing; else the toolkit's
    // answer.
    bool isDirty() const override;

private:
    CPoint drawnHandle;
    bool drawn = false;
};

class CFloatingDisplay32 : public CFloatingDisplay {
public:
    using CFloatingDisplay::CFloatingDisplay;
    CBaseObject* newCopy() const override { return new CFloatingDisplay32(*this); }

    // Shown, the label takes the presses and wheel turns over it and does
    // nothing with them; hidden, it takes none.
    void openWindow() override;
    void closeWindow() override;
    bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;
};

class CAnimSprite32 : public CAnimSprite {
public:
    using CAnimSprite::CAnimSprite;
    CBaseObject* newCopy() const override { return new CAnimSprite32(*this); }

    // Copies the pixels under the sprite's rectangle into its own buffer,
    // and back over the rectangle.
    void saveBackground(CDrawContext* context);
    void restoreBackground(CDrawContext* context);
    bool hasSavedBackground() const { return !saved.empty(); }

private:
    std::vector<uint32_t> saved;
    CRect savedRect;
};
