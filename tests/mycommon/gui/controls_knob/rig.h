// A headless window for the common library's controls: an offscreen frame
// fed with scripted mouse events, a listener and an editor that record what
// they hear, and film strips whose images can be told apart by colour.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "coffscreenplatformframe.h"
#include "vstgui.h"

class Heard : public CControlListener {
public:
    void valueChanged(CControl* c) override { values.push_back(c->getValue()); }
    std::vector<float> values;
};

class GestureEditor : public AEffGUIEditor {
public:
    GestureEditor() : AEffGUIEditor(nullptr) {}
    ~GestureEditor() override { setKnobMode(kCircularMode); }
    void beginEdit(VstInt32 index) override { gestures.push_back("begin " + std::to_string(index)); }
    void endEdit(VstInt32 index) override { gestures.push_back("end " + std::to_string(index)); }
    std::vector<std::string> gestures;
};

class Window {
public:
    explicit Window(CCoord w = 200, CCoord h = 200, AEffGUIEditor* editor = nullptr)
        : frame(new CFrame(CRect(0, 0, w, h), nullptr, editor)) {
        platform = dynamic_cast<COffscreenPlatformFrame*>(frame->getPlatformFrame());
    }
    ~Window() { frame->forget(); }
    Window(const Window&) = delete;

    CFrame* operator->() const { return frame; }

    CMouseEventResult down(CCoord x, CCoord y, int32_t buttons = kLButton) {
        return frame->platformOnMouseDown(CPoint(x, y), CButtonState(buttons));
    }
    CMouseEventResult move(CCoord x, CCoord y, int32_t buttons = kLButton) {
        return frame->platformOnMouseMoved(CPoint(x, y), CButtonState(buttons));
    }
    CMouseEventResult up(CCoord x, CCoord y, int32_t buttons = 0) {
        return frame->platformOnMouseUp(CPoint(x, y), CButtonState(buttons));
    }
    bool wheel(CCoord x, CCoord y, float distance, int32_t buttons = 0) {
        return frame->platformOnWheel(CPoint(x, y), distance, CButtonState(buttons));
    }
    // Redraws everything, then reads the frame's image.
    CColor pixel(int x, int y) {
        redraw();
        return platform->getBitmap()->getPixel(x, y);
    }
    void redraw() {
        frame->invalid();
        frame->updateDirtyRegion();
    }
    // The pixels of r after a full redraw, row by row.
    std::vector<uint32_t> area(const CRect& r) {
        redraw();
        std::vector<uint32_t> out;
        for (int y = int(r.top); y < int(r.bottom); y++)
            for (int x = int(r.left); x < int(r.right); x++) {
                CColor c = platform->getBitmap()->getPixel(x, y);
                out.push_back(uint32_t(c.red) << 24 | uint32_t(c.green) << 16 | uint32_t(c.blue) << 8 | c.alpha);
            }
        return out;
    }

    CFrame* frame;
    COffscreenPlatformFrame* platform;
};

// The colour of image k of a numbered strip.
inline CColor imageColour(int k) { return CColor(uint8_t(4 * k), 100, uint8_t(255 - 3 * k)); }

// n solid, opaque images of w x h stacked from the top.
inline CBitmap* makeNumberedStrip(int w, int h, int n) {
    CBitmap* b = new CBitmap(w, h * n);
    for (int k = 0; k < n; k++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) b->setPixel(x, k * h + y, imageColour(k));
    return b;
}

inline bool sameColour(const CColor& a, const CColor& b, int tolerance = 0) {
    auto near = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return near(a.red, b.red) && near(a.green, b.green) && near(a.blue, b.blue) && near(a.alpha, b.alpha);
}

inline std::string describe(const CColor& c) {
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ", " +
           std::to_string(c.alpha) + ")";
}
