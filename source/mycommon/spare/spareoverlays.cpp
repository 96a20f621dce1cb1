/*
 * Overlay views that change what is drawn beneath them: each one copies the view's pixels into a
 * myContext buffer, alters them and writes them back. CMyLightmap adds a tinted map scaled by a
 * blink level that all light maps share, and each lit draw advances that blink. CPixelLayer adds a
 * tinted image for each active layer. CMyFX runs a timed zoom-and-ripple animation of the logo
 * that warps the background. CDirtyRect only marks a rectangle for redraw and shrinks back to
 * nothing when drawn.
 */
#include "spareoverlays.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "mycontext.h"

namespace {

// The blink shared by every light map.
float gPhase = 0.f;
// The blink level: it eases toward 1 while the phase is past 0.5 and toward 0 otherwise, so it
// stays within 0..1.
float gCap = 0.f;

// Any value outside ±1e9, NaN included since both comparisons fail, becomes 0.
int viewInt(double v) { return (v > -1e9 && v < 1e9) ? int(v) : 0; }

}  // namespace

// ---- CMyLightmap

CMyLightmap::CMyLightmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t, CBitmap* background,
                         const CPoint&)
    : CControl(size, listener, tag, background) {
    setMouseEnabled(false);
}

bool CMyLightmap::LoadLMAP(const char* path) {
    Image_t img;
    // On a failed load the previous map and its size are kept.
    if (!img.LoadLMAP(path)) return false;
    mapWidth = img.getWidth();
    mapHeight = img.getHeight();
    map.resize(size_t(mapWidth) * size_t(mapHeight));
    // Only bits 16 to 23 of each pixel word are kept, so one channel of the image serves as the
    // map.
    for (size_t i = 0; i < map.size(); i++) map[i] = uint8_t(img.getData()[i] >> 16);
    return true;
}

void CMyLightmap::setColor(float red, float green, float blue) {
    const float c[3] = {red, green, blue};
    // Each channel is clamped to 0..1, and a non-finite one becomes 0: for example (1.5, -0.2,
    // NaN) gives (1, 0, 0).
    for (int i = 0; i < 3; i++) color[i] = std::isfinite(c[i]) ? std::min(1.f, std::max(0.f, c[i])) : 0.f;
}

void CMyLightmap::draw(CDrawContext* context) {
    if (value > 0) {
        // Every lit light map that draws advances the shared phase, so the blink runs faster when
        // more of them are drawn per frame. One cycle is 20 steps of 0.05, and each step moves the
        // level 80% of the way to its target: from 0 it goes 0.8, then 0.96, then 0.992.
        gPhase += 0.05f;
        if (gPhase > 1.0f) gPhase -= 1.0f;
        const float target = gPhase > 0.5f ? 1.f : 0.f;
        gCap += (target - gCap) * 0.8f;
        const int r = int(color[0] * 255 * gCap), g = int(color[1] * 255 * gCap), b = int(color[2] * 255 * gCap);
        if (!map.empty() && context) {
            myContext pixels(context, size);
            pixels.copyFrom(context, size);
            // The map starts at the buffer's own origin.
            pixels.addBits(CRect(0, 0, pixels.getWidth(), pixels.getHeight()), map.data(), mapWidth, mapHeight, r,
                           g, b);
            pixels.copyTo(context, size);
            setDirty(true);
        }
    }
    setDirty(false);
}

float CMyLightmap::getBlinkPhase() { return gPhase; }
float CMyLightmap::getBlinkLevel() { return gCap; }
// Both values restart at 0, so the next blink starts dark.
void CMyLightmap::resetBlink() { gPhase = gCap = 0.f; }

bool CMyLightmap::isTypeOf(const char* className) const {
    // A null name is passed on to the base check.
    return (className && std::strcmp(className, "CMyLightmap") == 0) || CControl::isTypeOf(className);
}

// ---- CPixelLayer

CPixelLayer::CPixelLayer(const CRect& size, CControlListener* listener, int32_t tag)
    : CControl(size, listener, tag) {
    // Each layer gets the view's size, truncated to whole pixels.
    for (Image_t& layer : layers) layer = Image_t(viewInt(size.getWidth()), viewInt(size.getHeight()));
    // Layers start with an opaque white tint.
    colors.fill(CColor(255, 255, 255, 255));
}

void CPixelLayer::setActive(int32_t index, int32_t v) {
    // Out-of-range indices are ignored here, read as inactive, give null from getLayer and give a
    // default colour from getLayerColor.
    if (index >= 0 && index < kLayers) active[size_t(index)] = v;
}

int32_t CPixelLayer::isActive(int32_t index) const {
    return (index >= 0 && index < kLayers) ? active[size_t(index)] : 0;
}

Image_t* CPixelLayer::getLayer(int32_t index) {
    return (index >= 0 && index < kLayers) ? &layers[size_t(index)] : nullptr;
}

void CPixelLayer::setLayerColor(int32_t index, const CColor& c) {
    if (index >= 0 && index < kLayers) colors[size_t(index)] = c;
}

CColor CPixelLayer::getLayerColor(int32_t index) const {
    return (index >= 0 && index < kLayers) ? colors[size_t(index)] : CColor();
}

void CPixelLayer::draw(CDrawContext* context) {
    if (value > 0 && context) {
        myContext pixels(context, size);
        pixels.copyFrom(context, size);
        // Only the first layerCount layers are drawn, in index order.
        for (int32_t i = 0; i < layerCount; i++) {
            if (!active[size_t(i)]) continue;
            const CColor& c = colors[size_t(i)];
            pixels.addScaledImage(size, &layers[size_t(i)], c.red, c.green, c.blue, c.alpha);
        }
        pixels.copyTo(context, size);
    }
    // The view is left dirty after every draw, so it keeps being redrawn.
    setDirty(true);
}

void CPixelLayer::setViewSize(const CRect& rect, bool invalidate) {
    const int w = viewInt(rect.getWidth()), h = viewInt(rect.getHeight());
    for (Image_t& layer : layers) {
        // A layer that already has the new size is left as is. Any other layer is replaced by a
        // new image of that size, with its old content copied to the top-left corner.
        if (layer.getWidth() == w && layer.getHeight() == h) continue;
        Image_t resized(w, h);
        resized.copy(&layer, 0, 0);
        layer = std::move(resized);
    }
    CControl::setViewSize(rect, invalidate);
}

bool CPixelLayer::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CPixelLayer") == 0) || CControl::isTypeOf(className);
}

// ---- CMyFX

CMyFX::CMyFX(const CRect& size) : CControl(size, nullptr, 0, nullptr), ripplePhase(float(std::rand() % 1000)) {
    setMouseEnabled(false);
    // Negative sizes count as 0.
    const int w = std::max(0, viewInt(size.getWidth())), h = std::max(0, viewInt(size.getHeight()));
    backgroundCopy.assign(size_t(w) * size_t(h), 0);
    rippleTable.assign(size_t(w), 0);
}

CMyFX::State CMyFX::getState() const {
    return {frame, logoX, logoY, zoom, brightness, amplitude, ripplePhase};
}

// The animation timeline, one step per draw. Frames 1–20 zoom the logo in quickly while the
// brightness eases 4% toward 512 (0, 20, 39, ...). Frames 21–40 raise the ripple toward 8. Frames
// 41–130 grow the logo slightly and calm the ripple. Frames 131–250 slide the logo by 10 columns a
// frame. After that the animation stops.
void CMyFX::step() {
    const int n = frame;
    if (frame < INT_MAX) frame++;  // counts on without wrapping
    auto ease = [this]() { brightness = int(brightness + (512 - brightness) * 0.04); };
    if (n == 0) {
        logoX = 256;
        logoY = 40;
        zoom = 1;
        amplitude = 0.f;
        brightness = 0;
        animationRunning = 1;
    } else if (n <= 20) {
        zoom += 2560;
        ease();
    } else if (n <= 40) {
        zoom += 32;
        ease();
        amplitude += (8 - amplitude) * 0.07f;
    } else if (n <= 130) {
        zoom -= 16;
        amplitude += (0 - amplitude) * 0.03f;
    } else if (n <= 250) {
        amplitude += (0 - amplitude) * 0.03f;
        logoX += 10;
    } else {
        animationRunning = 0;
    }
}

void CMyFX::logoPosition(int x, int y, int w, int h, int& row, int& column) const {
    // zoom is 16.16 fixed point, in logo pixels per view pixel, centred on (logoX, logoY). For
    // example, with w=400, x=300, zoom=51201 and logoX=256, column = (100*51201 + 256*65536) >> 16
    // = 334.
    row = int((int64_t(y - (h >> 1)) * zoom + int64_t(logoY) * 65536) >> 16);
    column = int((int64_t(x - (w >> 1)) * zoom + int64_t(logoX) * 65536) >> 16);
}

void CMyFX::draw(CDrawContext* context) {
    if (!windowOpened) return;
    ripplePhase -= 0.15f;
    step();
    // Once the run ends, step still counts frames but nothing is drawn.
    if (!animationRunning || !context) return;
    const int w = std::max(0, viewInt(size.getWidth())), h = std::max(0, viewInt(size.getHeight()));
    if (w == 0 || h == 0) return;
    // The view may have changed size since the arrays were made.
    backgroundCopy.resize(size_t(w) * size_t(h));
    rippleTable.resize(size_t(w));

    const std::array<uint8_t, 512 * 69>& logo = logo512x69();
    myContext pixels(context, size);
    pixels.copyFrom(context, size);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) backgroundCopy[size_t(y) * w + x] = pixels.getPixel(x, y);
    // 62.83 radians is ten sine periods across the table. With amplitude 8 the entries reach
    // ±2048, which is an offset of up to 8 pixels.
    for (int j = 0; j < w; j++)
        rippleTable[size_t(j)] =
            int(std::sin(ripplePhase + float(j) * 62.831854820251465f / float(w)) * 256 * amplitude);

    const int cx = w >> 1, cy = h >> 1;
    auto bg = [&](int64_t x, int64_t y) {
        x = std::min<int64_t>(std::max<int64_t>(x, 0), w - 1);
        y = std::min<int64_t>(std::max<int64_t>(y, 0), h - 1);
        return uint32_t(backgroundCopy[size_t(y) * w + size_t(x)]);
    };
    // The top and bottom 8 rows keep the copied background unchanged.
    for (int y = 8; y <= h - 9; y++) {
        // The ripple fades to 0 at the top and bottom edges and peaks at 255 in the middle row.
        const int rowFade = int(std::sin(y * 3.141592653589 / h) * 255);
        int logoRow, column;
        logoPosition(0, y, w, h, logoRow, column);
        const bool crossesLogo = logoRow >= 0 && logoRow <= 68;
        for (int x = 0; x < w; x++) {
            const int64_t d = int64_t(x - cx) * (x - cx) + int64_t(y - cy) * (y - cy);
            // The ripple is radial: a point 64 pixels from the centre has d=4096, which gives
            // index 8.
            const int64_t index = std::min<int64_t>(d >> 9, w - 1);
            int64_t v = (int64_t(rippleTable[size_t(index)]) * rowFade) >> 8;
            if (crossesLogo) {
                logoPosition(x, y, w, h, logoRow, column);
                if (column >= 0 && column <= 511)
                    v += (int64_t(brightness) * logo[size_t(logoRow) * 512 + size_t(column)]) >> 6;
            }
            // v splits into a whole-pixel offset and a 1/256 fraction, flooring for negative
            // values: v=-300 gives offset -2 and f=212.
            const int64_t offset = v >> 8, f = v & 255;
            // Two diagonal neighbours are sampled, clamped to the view's edges.
            const uint32_t p0 = bg(x + offset, y + offset), p1 = bg(x + offset + 1, y + offset + 1);
            int c[3];
            for (int k = 0; k < 3; k++) {
                // The top three bytes of each pixel word are mixed; the lowest byte is written as
                // 0xFF.
                const int shift = 24 - 8 * k;
                const int64_t a = (p0 >> shift) & 0xFF, b = (p1 >> shift) & 0xFF;
                int64_t mixed = ((255 - f) * a + b * f) >> 8;
                // The result is scaled by (v/8 + 255)/256: v=0 leaves the pixel nearly unchanged,
                // v=2048 about doubles it, and negative v darkens it.
                mixed = (mixed * ((v >> 3) + 255)) >> 8;
                c[k] = int(std::min<int64_t>(255, std::max<int64_t>(0, mixed)));
            }
            pixels.setPixel(x, y, int((uint32_t(c[0]) << 24) | (uint32_t(c[1]) << 16) | (uint32_t(c[2]) << 8) | 0xFF));
        }
    }
    pixels.copyTo(context, size);
}

bool CMyFX::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CMyFX") == 0) || CControl::isTypeOf(className);
}

// ---- CDirtyRect

CDirtyRect::CDirtyRect(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background)
    : CControl(size, listener, tag, background) {
    setMouseEnabled(false);
}

void CDirtyRect::setRect(const CRect& rect) {
    // Invalidating the new rectangle gets that area redrawn.
    setViewSize(rect, true);
    setDirty(true);
}

void CDirtyRect::draw(CDrawContext*) {
    // After its draw the view collapses to an empty rectangle, so each setRect causes only one
    // redraw.
    setViewSize(CRect(0, 0, 0, 0), true);
    setDirty(false);
}

bool CDirtyRect::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CDirtyRect") == 0) || CControl::isTypeOf(className);
}
