// Views that draw over the editor's background instead of a bitmap of their
// own, through the software renderer: a blinking light shaped by a light map,
// up to 32 coloured image layers, a ripple-and-logo animation, and an
// invisible view that makes the frame redraw an area.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "image.h"
#include "vstgui.h"

class CMyLightmap : public CControl {
public:
    // The spare int and the offset point are kept for callers and unused.
    CMyLightmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t spare, CBitmap* background,
                const CPoint& offset);

    // Keeps the red channel of the light-map file as the map; on failure
    // keeps the map it had.
    bool LoadLMAP(const char* path);
    void setColor(float red, float green, float blue);
    int getMapWidth() const { return mapWidth; }
    int getMapHeight() const { return mapHeight; }

    // While the value is above 0 every draw advances the blink shared by all
    // lights, and a light with a map adds map byte times colour times level.
    void draw(CDrawContext* context) override;

    // The shared blink: its phase (0..1, 0.05 per draw) and level.
    static float getBlinkPhase();
    static float getBlinkLevel();
    static void resetBlink();

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CMyLightmap(*this); }

private:
    CPoint offset;
    float color[3] = {1.f, 0.f, 0.f};
    int mapWidth = 0;
    int mapHeight = 0;
    std::vector<uint8_t> map;
};

class CPixelLayer : public CControl {
public:
    static const int kLayers = 32;

    CPixelLayer(const CRect& size, CControlListener* listener, int32_t tag);

    void setActive(int32_t index, int32_t value);
    int32_t isActive(int32_t index) const;
    // Layer images are the view's size, zero-filled until the owner draws in
    // them; null for an index outside 0..31.
    Image_t* getLayer(int32_t index);
    void setLayerColor(int32_t index, const CColor& color);
    CColor getLayerColor(int32_t index) const;
    int32_t getLayerCount() const { return layerCount; }

    // While the value is above 0, adds every active layer scaled by its colour.
    void draw(CDrawContext* context) override;
    // The layers follow the view's size, keeping what fits.
    void setViewSize(const CRect& rect, bool invalidate = true) override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CPixelLayer(*this); }

private:
    std::array<Image_t, kLayers> layers;
    std::array<int32_t, kLayers> active{};
    int32_t layerCount = kLayers;
    std::array<CColor, kLayers> colors;
};

// A 512 x 69 logo of intensities up to 240, row by row, drawn on the first call.
const std::array<uint8_t, 512 * 69>& logo512x69();

class CMyFX : public CControl {
public:
    explicit CMyFX(const CRect& size);

    // The animation runs only while the window is open; it plays once, 251
    // draws long, from the first draw after opening.
    void openWindow() { windowOpened = 1; }
    void closeWindow() { windowOpened = 0; }
    bool isWindowOpened() const { return windowOpened != 0; }
    bool isAnimationRunning() const { return animationRunning != 0; }

    struct State {
        int frame, logoX, logoY, zoom, brightness;
        float amplitude, ripplePhase;
    };
    State getState() const;
    void setRipplePhase(float phase) { ripplePhase = phase; }
    // The logo row and column that pixel (x, y) of a w x h view samples now.
    void logoPosition(int x, int y, int w, int h, int& row, int& column) const;

    void draw(CDrawContext* context) override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CMyFX(*this); }

private:
    void step();

    float ripplePhase;
    float amplitude = 0.f;
    int windowOpened = 0;
    int animationRunning = 0;
    std::vector<int> backgroundCopy;
    std::vector<int> rippleTable;
    int frame = 0;
    int logoX = 0, logoY = 0, zoom = 0, brightness = 0;
};

class CDirtyRect : public CControl {
public:
    CDirtyRect(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background);

    // The view takes rect and asks for it to be redrawn; its next draw
    // shrinks it back to nothing.
    virtual void setRect(const CRect& rect);
    void draw(CDrawContext* context) override;

    bool isTypeOf(const char* className) const override;
    CBaseObject* newCopy() const override { return new CDirtyRect(*this); }
};
