// The rig of every test that drives the toolkit headless: an offscreen frame
// fed with scripted mouse and key events, a listener that records what it
// hears, an editor that records the edit gestures it passes on, film strips
// whose images can be told apart by colour, and a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "coffscreenplatformframe.h"
#include "vstgui.h"

struct Heard {
    int32_t tag;
    float value;
};

class RecordingListener : public CControlListener {
public:
    void valueChanged(CControl* c) override { heard.push_back({c->getTag(), c->getValue()}); }
    std::vector<float> values(int32_t tag) const {
        std::vector<float> v;
        for (const Heard& h : heard)
            if (h.tag == tag) v.push_back(h.value);
        return v;
    }
    // Every value heard, whatever the tag.
    std::vector<float> all() const {
        std::vector<float> v;
        for (const Heard& h : heard) v.push_back(h.value);
        return v;
    }
    std::vector<Heard> heard;
};

// Notes every notify it receives, in order with the listener's calls when
// both share one log.
class RecordingDependent : public CBaseObject {
public:
    CMessageResult notify(CBaseObject* sender, IdStringPtr message) override {
        if (message == kMessageValueChanged) senders.push_back(sender);
        return kMessageNotified;
    }
    std::vector<CBaseObject*> senders;
};

class RecordingEditor : public AEffGUIEditor {
public:
    RecordingEditor() : AEffGUIEditor(nullptr) {}
    // The knob mode is shared by every editor; the next test starts afresh.
    ~RecordingEditor() override { setKnobMode(kCircularMode); }
    void beginEdit(VstInt32 index) override { gestures.push_back({index, true}); }
    void endEdit(VstInt32 index) override { gestures.push_back({index, false}); }
    // Every begin is closed by an end of the same tag, with nothing nested.
    bool balanced() const {
        int open = -1;
        for (auto& g : gestures) {
            if (g.second) {
                if (open != -1) return false;
                open = g.first;
            } else {
                if (open != g.first) return false;
                open = -1;
            }
        }
        return open == -1;
    }
    // The gestures as "begin 7", "end 7".
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (auto& g : gestures) out.push_back((g.second ? "begin " : "end ") + std::to_string(g.first));
        return out;
    }
    std::vector<std::pair<int32_t, bool>> gestures;
};

// An offscreen frame of the given size owned by the test.
class TestFrame {
public:
    explicit TestFrame(CCoord w = 200, CCoord h = 200, AEffGUIEditor* editor = nullptr)
        : frame(new CFrame(CRect(0, 0, w, h), nullptr, editor)) {
        platform = dynamic_cast<COffscreenPlatformFrame*>(frame->getPlatformFrame());
    }
    ~TestFrame() { frame->forget(); }
    TestFrame(const TestFrame&) = delete;

    CFrame* operator->() const { return frame; }
    CFrame* get() const { return frame; }

    CMouseEventResult down(CCoord x, CCoord y, int32_t buttons = kLButton) {
        return frame->platformOnMouseDown(CPoint(x, y), CButtonState(buttons));
    }
    CMouseEventResult move(CCoord x, CCoord y, int32_t buttons = kLButton) {
        return frame->platformOnMouseMoved(CPoint(x, y), CButtonState(buttons));
    }
    CMouseEventResult up(CCoord x, CCoord y, int32_t buttons = kLButton) {
        return frame->platformOnMouseUp(CPoint(x, y), CButtonState(buttons));
    }
    bool wheel(CCoord x, CCoord y, float distance, int32_t buttons = 0) {
        return frame->platformOnWheel(CPoint(x, y), distance, CButtonState(buttons));
    }
    bool key(int32_t character, unsigned char virt = 0, unsigned char modifier = 0) {
        VstKeyCode k;
        k.character = character;
        k.virt = virt;
        k.modifier = modifier;
        return frame->platformOnKeyDown(k);
    }
    void type(const std::string& text) {
        for (char c : text) key(c);
    }
    // Redraws what is dirty, then reads the frame's image.
    CColor pixel(int x, int y) {
        frame->updateDirtyRegion();
        return platform->getBitmap()->getPixel(x, y);
    }
    CBitmap* image() {
        frame->updateDirtyRegion();
        return platform->getBitmap();
    }
    // Redraws everything, dirty or not.
    void redraw() {
        frame->invalid();
        frame->updateDirtyRegion();
    }
    // The pixels of r after a full redraw, row by row, as 0xRRGGBBAA.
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

// Image k of a strip: (10 * (k + 1), 0, 0), for up to 25 images.
inline CColor redImage(int k) { return CColor(uint8_t(10 * (k + 1)), 0, 0); }
// Image k of a strip of up to 64 images, opaque and unlike its neighbours.
inline CColor imageColour(int k) { return CColor(uint8_t(4 * k), 100, uint8_t(255 - 3 * k)); }

// A strip of n solid images of w x h stacked from the top; image k has colour(k).
inline CBitmap* makeStrip(int w, int h, int n, CColor (*colour)(int) = redImage) {
    CBitmap* b = new CBitmap(w, h * n);
    for (int k = 0; k < n; k++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) b->setPixel(x, k * h + y, colour(k));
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

// A fake millisecond clock for the duration of a test.
class FakeClock {
public:
    FakeClock() { setPlatformTickSource(&FakeClock::read); now() = 1000; }
    ~FakeClock() { setPlatformTickSource(nullptr); }
    static uint64_t& now() {
        static uint64_t t = 0;
        return t;
    }
    void advance(uint64_t ms) { now() += ms; }

private:
    static uint64_t read() { return now(); }
};
