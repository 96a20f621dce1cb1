// The light overlays: the shared blink, lights and layers landing where their
// view is with the right channels, the ripple animation's schedule, and the
// utility view that asks for a redraw.
#include "guitest.h"
#include "spareoverlays.h"
#include "testsupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

const CColor kBackdrop(10, 20, 30);

// A frame filled with the backdrop and drawn once; draws of the view under
// test then go straight onto its pixels through ctx.
struct Rig {
    explicit Rig(CCoord w = 120, CCoord h = 80) : frame(w, h) {
        frame->setBackgroundColor(kBackdrop);
        frame->invalid();
        frame.image();
        ctx.reset(new CDrawContext(frame.platform->getSurface()));
    }
    CColor at(int x, int y) { return frame.platform->getBitmap()->getPixel(x, y); }
    TestFrame frame;
    std::unique_ptr<CDrawContext> ctx;
};

// A light map of w x h whose bytes are 200 but 0 in column 1.
std::string writeMap(int w, int h) {
    Image_t img(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) img.getData()[y * w + x] = x == 1 ? 0 : 200u << 16;
    const std::string path = makeTempDir("lmap") + "light.lmap";
    EXPECT_TRUE(img.SaveLMAP(path.c_str()));
    return path;
}

TEST(LightMap, BlinkIsSharedAndEases) {
    CMyLightmap a(CRect(0, 0, 4, 4), nullptr, 1, 0, nullptr, CPoint());
    CMyLightmap b(CRect(0, 0, 4, 4), nullptr, 2, 0, nullptr, CPoint());
    CMyLightmap::resetBlink();
    a.draw(nullptr);  // value 0: no blink
    EXPECT_EQ(CMyLightmap::getBlinkPhase(), 0.f);
    a.setValue(1);
    b.setValue(1);
    float phase = 0, cap = 0;
    for (int i = 0; i < 45; i++) {
        (i % 2 ? b : a).draw(nullptr);  // either light moves the one blink
        phase += 0.05f;
        if (phase > 1.0f) phase -= 1.0f;
        cap += ((phase > 0.5f ? 1.f : 0.f) - cap) * 0.8f;
        ASSERT_NEAR(CMyLightmap::getBlinkPhase(), phase, 1e-5) << i;
        ASSERT_NEAR(CMyLightmap::getBlinkLevel(), cap, 1e-5) << i;
    }
    // Nine draws dark; the tenth passes half a period (0.05 ten times, in
    // float, is just above 0.5) and the level jumps 80 % of the way up.
    CMyLightmap::resetBlink();
    for (int i = 0; i < 9; i++) a.draw(nullptr);
    EXPECT_EQ(CMyLightmap::getBlinkLevel(), 0.f);
    a.draw(nullptr);
    EXPECT_NEAR(CMyLightmap::getBlinkLevel(), 0.8f, 1e-6);
    a.draw(nullptr);
    EXPECT_NEAR(CMyLightmap::getBlinkLevel(), 0.96f, 1e-6);
}

TEST(LightMap, LightLandsOnItsViewInItsColour) {
    Rig rig;
    auto* light = new CMyLightmap(CRect(30, 20, 40, 28), nullptr, 1, 0, nullptr, CPoint(3, 4));
    rig.frame->addView(light);
    EXPECT_FALSE(light->LoadLMAP("/nonexistent/light.lmap"));
    light->setColor(0.f, 1.f, 0.5f);
    light->setValue(1);
    CMyLightmap::resetBlink();
    for (int i = 0; i < 11; i++) light->draw(rig.ctx.get());  // no map: nothing drawn
    EXPECT_EQ(rig.at(30, 20), kBackdrop);

    ASSERT_TRUE(light->LoadLMAP(writeMap(10, 8).c_str()));
    EXPECT_EQ(light->getMapWidth(), 10);
    CMyLightmap::resetBlink();
    for (int i = 0; i < 10; i++) light->draw(rig.ctx.get());  // nine dark draws, then level 0.8
    // Green 255 * 0.8 = 204, blue 102; a map byte of 200 adds 159 and 79.
    const CColor lit(10, 20 + (200 * 204 >> 8), 30 + (200 * 102 >> 8));
    EXPECT_EQ(rig.at(30, 20), lit);      // the map's first pixel at the view's corner
    EXPECT_EQ(rig.at(38, 26), lit);
    EXPECT_EQ(rig.at(31, 20), kBackdrop);  // map byte 0
    EXPECT_EQ(rig.at(39, 20), kBackdrop);  // the map's last column is not applied
    EXPECT_EQ(rig.at(30, 27), kBackdrop);  // nor its last row
    EXPECT_EQ(rig.at(29, 20), kBackdrop);
    EXPECT_EQ(rig.at(30, 19), kBackdrop);

    // A copy owns its map; a failed load keeps the map.
    std::unique_ptr<CMyLightmap> copy(static_cast<CMyLightmap*>(light->newCopy()));
    EXPECT_FALSE(copy->LoadLMAP("/nonexistent/light.lmap"));
    EXPECT_EQ(copy->getMapWidth(), 10);
    EXPECT_TRUE(copy->isTypeOf("CMyLightmap"));
    EXPECT_TRUE(copy->isTypeOf("CControl"));
    EXPECT_FALSE(copy->getMouseEnabled());
}

TEST(PixelLayer, AddsActiveLayersInTheirOwnChannels) {
    Rig rig;
    auto* layer = new CPixelLayer(CRect(20, 10, 60, 40), nullptr, 7);
    rig.frame->addView(layer);
    ASSERT_EQ(layer->getLayerCount(), 32);
    ASSERT_EQ(layer->getLayer(0)->getWidth(), 40);
    EXPECT_EQ(layer->getLayer(32), nullptr);
    EXPECT_EQ(layer->getLayerColor(31), CColor(255, 255, 255, 255));
    layer->getLayer(3)->fill_rect(0, 0, 10, 10, 0x646464);
    layer->getLayer(5)->fill_rect(5, 5, 20, 20, 0x0000C8);
    layer->setLayerColor(3, CColor(255, 0, 0, 255));
    layer->setLayerColor(5, CColor(0, 0, 255, 255));

    layer->setValue(1);
    layer->draw(rig.ctx.get());  // all layers off
    EXPECT_EQ(rig.at(20, 10), kBackdrop);
    EXPECT_TRUE(layer->isDirty());

    layer->setActive(3, 1);
    layer->setActive(5, 1);
    layer->setActive(40, 1);
    layer->draw(rig.ctx.get());
    EXPECT_EQ(rig.at(20, 10), CColor(10 + 99, 20, 30));       // red only, 100 * 255 / 256
    EXPECT_EQ(rig.at(27, 17), CColor(10 + 99, 20, 30 + 199));  // both layers
    EXPECT_EQ(rig.at(35, 20), CColor(10, 20, 30 + 199));
    EXPECT_EQ(rig.at(19, 10), kBackdrop);

    // A white layer colour adds the image scaled by 255/256 in every channel.
    Rig white;
    auto* plain = new CPixelLayer(CRect(0, 0, 8, 8), nullptr, 1);
    white.frame->addView(plain);
    plain->getLayer(0)->fill_rect(0, 0, 8, 8, 0x102030);
    plain->setActive(0, 1);
    plain->setValue(1);
    plain->draw(white.ctx.get());
    EXPECT_EQ(white.at(4, 4), CColor(10 + 15, 20 + 31, 30 + 47));

    // Growing the view grows the layers and keeps what they held.
    layer->setViewSize(CRect(20, 10, 100, 70));
    EXPECT_EQ(layer->getLayer(3)->getWidth(), 80);
    EXPECT_EQ(layer->getLayer(3)->pixel(9, 9), 0x646464u);
    layer->draw(rig.ctx.get());
    layer->setViewSize(CRect(20, 10, 25, 12));
    EXPECT_EQ(layer->getLayer(31)->getHeight(), 2);
    layer->draw(rig.ctx.get());
    std::unique_ptr<CPixelLayer> copy(static_cast<CPixelLayer*>(layer->newCopy()));
    copy->getLayer(3)->fill_rect(0, 0, 5, 2, 0);
    EXPECT_EQ(layer->getLayer(3)->pixel(0, 0), 0x646464u);
}

TEST(RippleFX, FollowsItsFrameSchedule) {
    CMyFX fx(CRect(0, 0, 120, 60));
    EXPECT_FALSE(fx.getMouseEnabled());
    fx.draw(nullptr);  // the window is not open: nothing moves
    EXPECT_EQ(fx.getState().frame, 0);
    EXPECT_FALSE(fx.isAnimationRunning());

    fx.setRipplePhase(1.f);
    fx.openWindow();
    fx.draw(nullptr);
    CMyFX::State s = fx.getState();
    EXPECT_EQ(s.frame, 1);
    EXPECT_EQ(s.zoom, 1);
    EXPECT_EQ(s.logoX, 256);
    EXPECT_EQ(s.logoY, 40);
    EXPECT_EQ(s.brightness, 0);
    EXPECT_NEAR(s.ripplePhase, 0.85f, 1e-6);
    EXPECT_TRUE(fx.isAnimationRunning());
    // At zoom 1 the view's halves sample logo rows 39 and 40 and columns 255 and 256.
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 120; x++) {
            int row, column;
            fx.logoPosition(x, y, 120, 60, row, column);
            ASSERT_EQ(row, y < 30 ? 39 : 40);
            ASSERT_EQ(column, x < 60 ? 255 : 256);
        }

    int brightness = 0;
    for (int i = 0; i < 20; i++) brightness = int(brightness + (512 - brightness) * 0.04);
    for (int i = 0; i < 20; i++) fx.draw(nullptr);
    s = fx.getState();
    EXPECT_EQ(s.frame, 21);
    EXPECT_EQ(s.zoom, 1 + 20 * 2560);
    EXPECT_EQ(s.brightness, brightness);
    EXPECT_EQ(s.amplitude, 0.f);
    for (int i = 0; i < 20; i++) fx.draw(nullptr);
    s = fx.getState();
    EXPECT_EQ(s.zoom, 1 + 20 * 2560 + 20 * 32);
    EXPECT_NEAR(s.amplitude, 8 * (1 - std::pow(0.93, 20)), 1e-3);
    EXPECT_GT(s.brightness, brightness);
    const float peak = s.amplitude;
    for (int i = 0; i < 90; i++) fx.draw(nullptr);
    s = fx.getState();
    EXPECT_EQ(s.frame, 131);
    EXPECT_EQ(s.zoom, 1 + 20 * 2560 + 20 * 32 - 90 * 16);
    EXPECT_NEAR(s.amplitude, peak * std::pow(0.97, 90), 1e-3);
    EXPECT_EQ(s.logoX, 256);
    for (int i = 0; i < 120; i++) fx.draw(nullptr);
    s = fx.getState();
    EXPECT_EQ(s.frame, 251);
    EXPECT_EQ(s.logoX, 256 + 1200);
    EXPECT_TRUE(fx.isAnimationRunning());
    fx.draw(nullptr);
    EXPECT_FALSE(fx.isAnimationRunning());
    fx.draw(nullptr);
    EXPECT_EQ(fx.getState().frame, 253);  // counts on, never restarts
    EXPECT_FALSE(fx.isAnimationRunning());
}

TEST(RippleFX, RipplesTheBackgroundButNotItsEdgeRows) {
    Rig rig(120, 60);
    // Vertical stripes, so any shift shows.
    CBitmap* stripes = new CBitmap(120, 60);
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 120; x++) stripes->setPixel(x, y, (x / 3) % 2 ? CColor(200, 180, 40) : CColor(20, 40, 160));
    rig.frame->setBackground(stripes);
    stripes->forget();
    rig.frame->invalid();
    rig.frame.image();
    auto* fx = new CMyFX(CRect(0, 0, 120, 60));
    rig.frame->addView(fx);
    fx->openWindow();
    for (int i = 0; i < 30; i++) fx->draw(nullptr);  // into the swell of the ripple
    std::vector<CColor> before;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 120; x++) before.push_back(rig.at(x, y));
    fx->draw(rig.ctx.get());
    int changed = 0;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 120; x++) {
            const bool same = rig.at(x, y) == before[size_t(y * 120 + x)];
            if (y < 8 || y > 51) {
                EXPECT_TRUE(same) << x << "," << y;
            }
            changed += !same;
        }
    EXPECT_GT(changed, 500);

    // A view grown after it was made draws without overrunning its arrays.
    CMyFX grown(CRect(0, 0, 20, 20));
    grown.openWindow();
    grown.setViewSize(CRect(0, 0, 120, 60), false);
    grown.draw(rig.ctx.get());
    grown.draw(rig.ctx.get());
}

// The animation worked out by hand, frame by frame: the schedule of zoom,
// brightness, amplitude and logo position, then for every pixel the ripple
// ring it lies on, the logo's push, the shifted pair of background pixels
// blended by the fraction and brightened by the push.
struct RippleModel {
    int n = 0;
    bool running = false;
    float phase = 0.f, amplitude = 0.f;
    int logoX = 0, logoY = 0, zoom = 0, brightness = 0;

    void next() {
        phase -= 0.15f;
        const int frame = n++;
        if (frame == 0) {
            logoX = 256, logoY = 40, zoom = 1, amplitude = 0.f, brightness = 0, running = true;
        } else if (frame <= 20) {
            zoom += 2560;
            brightness = (int)(brightness + (512 - brightness) * 0.04);
        } else if (frame <= 40) {
            zoom += 32;
            brightness = (int)(brightness + (512 - brightness) * 0.04);
            amplitude += (8.f - amplitude) * 0.07f;
        } else if (frame <= 130) {
            zoom -= 16;
            amplitude += (0.f - amplitude) * 0.03f;
        } else if (frame <= 250) {
            amplitude += (0.f - amplitude) * 0.03f;
            logoX += 10;
        } else {
            running = false;
        }
    }

    // background: w * h pixels as 0xRRGGBB; out: the same for the result.
    // Counts the pixels the logo pushed and those the ripple moved.
    void render(const std::vector<uint32_t>& background, int w, int h, std::vector<uint32_t>& out, int& pushed,
                int& rippled) const {
        out = background;
        std::vector<int> ripple((size_t)w);
        for (int j = 0; j < w; j++) {
            const float angle = phase + (float)j * (float)62.831854820251465 / (float)w;  // ten waves across
            ripple[(size_t)j] = (int)(std::sin(angle) * 256.f * amplitude);
        }
        const int halfW = w / 2, halfH = h / 2;
        for (int y = 8; y < h - 8; y++) {
            const int fade = (int)(std::sin(y * 3.141592653589 / h) * 255);
            const int64_t logoRow = ((int64_t)(y - halfH) * zoom + (int64_t)logoY * 65536) >> 16;
            for (int x = 0; x < w; x++) {
                const int64_t ring = ((int64_t)(x - halfW) * (x - halfW) + (int64_t)(y - halfH) * (y - halfH)) / 512;
                int64_t v = ((int64_t)ripple[(size_t)std::min<int64_t>(ring, w - 1)] * fade) >> 8;
                rippled += v != 0;
                const int64_t logoColumn = ((int64_t)(x - halfW) * zoom + (int64_t)logoX * 65536) >> 16;
                if (logoRow >= 0 && logoRow < 69 && logoColumn >= 0 && logoColumn < 512) {
                    const int64_t push = (brightness * (int64_t)logo512x69()[(size_t)(logoRow * 512 + logoColumn)]) / 64;
                    pushed += push != 0;
                    v += push;
                }
                // Whole pixels of shift (rounded down), the rest in 256ths.
                const int64_t shift = (v - (v & 255)) / 256, fraction = v & 255;
                auto at = [&](int64_t px, int64_t py) {
                    px = px < 0 ? 0 : (px >= w ? w - 1 : px);
                    py = py < 0 ? 0 : (py >= h ? h - 1 : py);
                    return background[(size_t)(py * w + px)];
                };
                const uint32_t p0 = at(x + shift, y + shift), p1 = at(x + shift + 1, y + shift + 1);
                // v / 8 rounded down, as a gain of 255 plus that over 256.
                const int64_t gain = (v - (v & 7)) / 8 + 255;
                uint32_t result = 0;
                for (int channel = 16; channel >= 0; channel -= 8) {
                    const int64_t a = (p0 >> channel) & 255, b = (p1 >> channel) & 255;
                    const int64_t blended = (int64_t)std::floor(((255 - fraction) * a + fraction * b) / 256.0);
                    int64_t c = (int64_t)std::floor(blended * gain / 256.0);
                    c = c < 0 ? 0 : (c > 255 ? 255 : c);
                    result |= (uint32_t)c << channel;
                }
                out[(size_t)(y * w + x)] = result;
            }
        }
    }
};

TEST(RippleFX, PixelsFollowTheRippleAndLogoFormula) {
    const int left = 10, top = 6, w = 96, h = 48;
    Rig rig(120, 64);
    // Every pixel differs from its neighbours, so any shift or blend shows.
    CBitmap* pattern = new CBitmap(120, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 120; x++)
            pattern->setPixel(x, y,
                              CColor(uint8_t(x * 37 + y * 11), uint8_t(x * 5 + y * 29 + 60), uint8_t((x ^ y) * 13)));
    rig.frame->setBackground(pattern);
    pattern->forget();
    rig.frame->invalid();
    rig.frame.image();
    std::vector<CColor> outside;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 120; x++) outside.push_back(rig.at(x, y));

    auto view = [&]() {
        std::vector<uint32_t> px((size_t)(w * h));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const CColor c = rig.at(left + x, top + y);
                px[(size_t)(y * w + x)] = uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
            }
        return px;
    };

    CMyFX fx(CRect(left, top, left + w, top + h));  // drawn straight onto the frame's pixels
    fx.setRipplePhase(2.5f);
    fx.openWindow();
    RippleModel model;
    model.phase = 2.5f;
    int pushed = 0, rippled = 0;
    const std::vector<int> checked = {0, 1, 7, 20, 21, 24, 33, 40, 41, 75, 130, 131, 160, 250, 251, 252};
    for (int frame = 0; frame <= checked.back(); frame++) {
        const bool check = std::find(checked.begin(), checked.end(), frame) != checked.end();
        const std::vector<uint32_t> before = check ? view() : std::vector<uint32_t>();
        model.next();
        fx.draw(rig.ctx.get());
        if (!check) continue;
        SCOPED_TRACE(frame);
        std::vector<uint32_t> want = before;
        if (model.running) model.render(before, w, h, want, pushed, rippled);
        const std::vector<uint32_t> got = view();
        int wrong = 0;
        for (size_t i = 0; i < got.size(); i++)
            if (got[i] != want[i] && wrong++ == 0)
                ADD_FAILURE() << "first at " << i % w << "," << i / w << std::hex << ": 0x" << got[i] << " wanted 0x"
                              << want[i];
        EXPECT_EQ(wrong, 0);
    }
    // Around the view the frame keeps its picture.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{left - 1, top + 20}, {left + w, top + 20},
                                                              {left + 40, top - 1}, {left + 40, top + h}})
        EXPECT_EQ(rig.at(x, y), outside[(size_t)(y * 120 + x)]) << x << "," << y;
    // The frames checked show both the logo and the ripple at work.
    EXPECT_GT(pushed, 5000);
    EXPECT_GT(rippled, 5000);
}

TEST(DirtyRect, AsksForOneRedrawThenShrinks) {
    TestFrame frame(100, 100);
    auto* d = new CDirtyRect(CRect(0, 0, 0, 0), nullptr, 3, nullptr);
    frame->addView(d);
    frame.image();
    d->setRect(CRect(10, 10, 50, 50));
    EXPECT_EQ(d->getViewSize(), CRect(10, 10, 50, 50));
    EXPECT_TRUE(frame->hasDirtyRegion());
    frame.image();
    EXPECT_EQ(d->getViewSize(), CRect(0, 0, 0, 0));
    EXPECT_FALSE(d->isDirty());
    EXPECT_TRUE(d->isTypeOf("CDirtyRect"));
    EXPECT_FALSE(d->getMouseEnabled());
}

}  // namespace
