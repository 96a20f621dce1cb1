// Gallery cells of the light overlays, the patch cord and the socket picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gallery.h"
#include "image.h"
#include "mycontext.h"
#include "sparecord.h"
#include "spareoverlays.h"

namespace {

// Clamps v to 0..255, rounds it and puts the same byte in the three low bytes, leaving the top
// byte zero: grey(300) gives 0xFFFFFF, grey(-5) gives 0 and grey(127.6) gives 0x808080.
uint32_t grey(double v) {
    const uint32_t c = uint32_t(std::lround(std::min(255.0, std::max(0.0, v))));
    return (c << 16) | (c << 8) | c;
}

void lightCell(GalleryStage& stage) {
    // A soft glow of 100 x 60, brightest in the middle.
    Image_t glow(100, 60);
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 100; x++) {
            // r is the distance from the centre scaled so that the edge of the 100 x 60 ellipse is
            // 1. The centre (50, 30) gets 255, and (75, 30), at r = 0.5, gets 255 * 0.354, about
            // 90. Everything outside the ellipse gets 0.
            const double r = std::hypot((x - 50) / 50.0, (y - 30) / 30.0);
            glow.getData()[y * 100 + x] = grey(255 * std::pow(std::max(0.0, 1 - r), 1.5));
        }
    // The glow goes through a scratch file because the lightmap is loaded from a path. The file is
    // removed only after LoadLMAP has read it.
    const std::string path = stage.scratch() + "gallery-glow.lmap";
    glow.SaveLMAP(path.c_str());
    // The 100 x 60 rectangle matches the glow image.
    auto* light = new CMyLightmap(CRect(30, 20, 130, 80), nullptr, 0, 0, nullptr, CPoint());
    light->LoadLMAP(path.c_str());
    std::remove(path.c_str());
    light->setColor(1.0f, 0.6f, 0.1f);
    light->setValue(1);
    stage.frame()->addView(light);
    // Through the dark half of the blink until the light has eased on.
    CMyLightmap::resetBlink();
    // The 40-redraw bound ends the loop even if the blink level never reaches 0.9.
    for (int i = 0; i < 40 && CMyLightmap::getBlinkLevel() < 0.9f; i++) stage.redraw();
}

void layerCell(GalleryStage& stage) {
    auto* layers = new CPixelLayer(CRect(20, 15, 140, 85), nullptr, 0);
    Image_t* disc = layers->getLayer(0);
    for (int y = 0; y < disc->getHeight(); y++)
        for (int x = 0; x < disc->getWidth(); x++)
            disc->getData()[y * disc->getWidth() + x] = grey(230 * std::max(0.0, 1 - std::hypot(x - 42, y - 35) / 32));
    Image_t* bars = layers->getLayer(1);
    // Layer 1 is a bar 5 px tall at the top of every 12 px.
    for (int y = 0; y < bars->getHeight(); y += 12) bars->fill_rect(0, y, bars->getWidth(), y + 5, grey(200));
    layers->getLayer(2)->fill_rect(0, 0, 120, 70, grey(255));  // built but left off
    layers->setLayerColor(0, CColor(255, 90, 60, 255));
    layers->setLayerColor(1, CColor(90, 170, 255, 255));
    // Only layers 0 and 1 are switched on, so the tint colours above apply to those two.
    layers->setActive(0, 1);
    layers->setActive(1, 1);
    layers->setValue(1);
    stage.frame()->addView(layers);
    stage.redraw();
}

void fxCell(GalleryStage& stage) {
    auto* fx = new CMyFX(CRect(0, 0, 220, 100));
    // The ripple phase is set before openWindow.
    fx->setRipplePhase(0);
    fx->openWindow();
    stage.frame()->addView(fx);
    // Into the swell: the logo zoomed in, the ripple near its height.
    for (int i = 0; i < 200 && fx->getState().frame < 34; i++) stage.redraw();
}

// A cord from (30, 40) to (190, 55) with sockets at its ends.
CPatchCord* makeCord(GalleryStage& stage) {
    // The view covers the whole 220 x 160 cell, which leaves room for the cord to sag between its
    // ends.
    auto* cord = new CPatchCord(CRect(0, 0, 220, 160), nullptr, 0, nullptr, stage.frame());
    cord->setEnds(CPoint(30, 40), CPoint(190, 55));
    cord->setSag(0.45f);
    stage.frame()->addView(cord);
    return cord;
}

void drawSockets(GalleryStage& stage, const CPoint* at, int count) {
    const CRect all(0, 0, stage.frame()->getWidth(), stage.frame()->getHeight());
    // A pixel context over the whole frame is filled from the stage, drawn on, and copied back.
    // The sockets therefore land on top of whatever the redraw left there.
    myContext pixels(&stage.context(), all);
    pixels.copyFrom(&stage.context(), all);
    for (int i = 0; i < count; i++)
        pixels.drawBits(CRect(at[i].x - 7, at[i].y - 7, at[i].x + 8, at[i].y + 8), socket15x15, 15, 15,
                        socket15x15alpha);
    pixels.copyTo(&stage.context(), all);
}

void cordCell(GalleryStage& stage) {
    CPatchCord* cord = makeCord(stage);
    // The C random seed is fixed before Initialize, so any use of rand() in it repeats from run to
    // run.
    std::srand(3);
    cord->Initialize(true);
    cord->openWindow();
    for (int i = 0; i < 40; i++) cord->UpdateCord(true);  // mid-swing
    stage.redraw();
    const CPoint ends[] = {cord->getStart(), cord->getEnd()};
    // The sockets are drawn after the redraw so that they cover the cord's ends.
    drawSockets(stage, ends, 2);
}

void softwareCordCell(GalleryStage& stage) {
    CPatchCord* cord = makeCord(stage);
    cord->setColor(0.3f, 0.7f, 1.0f, 1.0f);
    cord->UpdateCord(false);  // at rest; closed, so the frame's pass leaves it out
    stage.redraw();
    // The cord is drawn by hand over the finished redraw.
    cord->drawAntiAliased(&stage.context());
    const CPoint ends[] = {cord->getStart(), cord->getEnd()};
    drawSockets(stage, ends, 2);
}

void socketCell(GalleryStage& stage) {
    stage.redraw();
    const CPoint at[] = {CPoint(15, 15), CPoint(40, 25), CPoint(65, 35)};
    // The three sockets sit on an otherwise empty stage, 25 px apart across and 10 px apart down.
    drawSockets(stage, at, 3);
}

}  // namespace

std::vector<GalleryCell> overlayCells() {
    return {
        {"CMyLightmap", 160, 100, lightCell},
        {"CPixelLayer", 160, 100, layerCell},
        {"CMyFX", 220, 100, fxCell},
        {"CPatchCord", 220, 160, cordCell},
        {"CPatchCord-software", 220, 160, softwareCordCell},
        {"socket15x15", 80, 50, socketCell},
    };
}
