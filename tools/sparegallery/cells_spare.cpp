// Gallery cells of the spare input controls, the extended controls and the
// oscilloscope, each over pictures generated here.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "gallery.h"
#include "sparecontrolsx.h"
#include "spareinput.h"
#include "sparescope.h"

namespace {

// A transparent bitmap of w x h painted by the function.
CBitmap* paint(int w, int h, const std::function<void(CDrawContext&)>& painter) {
    // The caller gets the bitmap's reference. The context lives only while the painter runs, so
    // all drawing is done before the bitmap is returned.
    auto* b = new CBitmap(w, h);
    CDrawContext context(b->getSurface());
    painter(context);
    return b;
}

// Hands the bitmap to the control's constructor and lets go of the cell's reference.
template <class Control>
Control* place(GalleryStage& stage, Control* control, CBitmap* bitmap = nullptr) {
    // The bitmap must already have been handed to the control's constructor. forget releases only
    // the reference that paint returned. The control comes back with its own type for further
    // setup.
    if (bitmap) bitmap->forget();
    stage.frame()->addView(control);
    return control;
}

void roundKnob(CDrawContext& c, const CRect& r, float value, const CColor& body, const CColor& mark) {
    c.setDrawMode(kAntiAliasing);
    c.setFillColor(body);
    c.setFrameColor(CColor(20, 20, 20, 255));
    c.setLineWidth(2);
    c.drawEllipse(r, kDrawFilledAndStroked);
    // The angle runs from 225 degrees at value 0, through 90 (straight up) at 0.5, to -45 at 1.
    // The sine is subtracted because y grows downwards on screen.
    double a = (225 - 270 * value) * M_PI / 180;
    CPoint m = r.getCenter();
    // The mark stops 4 px short of the rim.
    double radius = r.getWidth() / 2 - 4;
    c.setFrameColor(mark);
    c.setLineWidth(3);
    c.drawLine(m, CPoint(m.x + radius * std::cos(a), m.y - radius * std::sin(a)));
}

// A film strip of n round knobs of size x size, image k for value k / (n - 1).
CBitmap* knobStrip(int size, int n, const CColor& body, const CColor& mark) {
    // Image k fills the rows k * size to (k + 1) * size, inset 2 px. n must be at least 2, or the
    // value divides by zero. With 31 images, image k shows k / 30.
    return paint(size, size * n, [&](CDrawContext& c) {
        for (int k = 0; k < n; k++)
            roundKnob(c, CRect(2, k * size + 2, size - 2, (k + 1) * size - 2), float(k) / float(n - 1), body, mark);
    });
}

// Ten digit images 0..9 of w x h, light on dark.
CBitmap* digitStrip(int w, int h) {
    return paint(w, h * 10, [&](CDrawContext& c) {
        // The font is 4 px smaller than a row so that each glyph fits in its own image.
        c.setFont(kSystemFont, h - 4, kBoldFace);
        for (int k = 0; k < 10; k++) {
            // Digit k occupies rows k * h to (k + 1) * h. With h = 28, the 7 sits at rows 196 to
            // 224.
            CRect r(0, k * h, w, (k + 1) * h);
            c.setFillColor(CColor(10, 30, 20, 255));
            c.fillRect(r);
            c.setFontColor(CColor(90, 255, 140, 255));
            char text[2] = {char('0' + k), 0};
            c.drawString(text, r, kCenterText);
        }
    });
}

// Images stacked from the top, each w x h, filled and labelled.
CBitmap* buttonStrip(int w, int h, const std::vector<CColor>& fills, const char* label) {
    // The strip has one image per fill colour, each with a 1 px inset border and the same label.
    return paint(w, h * int(fills.size()), [&](CDrawContext& c) {
        c.setFont(kSystemFont, 11, kBoldFace);
        for (size_t k = 0; k < fills.size(); k++) {
            CRect r(1, int(k) * h + 1, w - 1, int(k + 1) * h - 1);
            c.setFillColor(fills[k]);
            c.setFrameColor(CColor(230, 230, 230, 255));
            c.setLineWidth(1);
            c.drawRect(r, kDrawFilledAndStroked);
            c.setFontColor(kWhiteCColor);
            c.drawString(label, r, kCenterText);
        }
    });
}

// A 22 x 22 socket: unlit ring, and a frame lower the lit one.
CBitmap* socketPicture() {
    return paint(22, 44, [](CDrawContext& c) {
        for (int k = 0; k < 2; k++) {
            CRect r(1, k * 22 + 1, 21, k * 22 + 21);
            c.setDrawMode(kAntiAliasing);
            c.setFillColor(CColor(60, 60, 64, 255));
            c.setFrameColor(CColor(200, 200, 210, 255));
            c.setLineWidth(2);
            c.drawEllipse(r, kDrawFilledAndStroked);
            // The 20 px ring inset by 6 on each side leaves an 8 px centre. It is dark in the top
            // image and amber in the lower one.
            r.inset(6, 6);
            c.setFillColor(k ? CColor(255, 170, 40, 255) : CColor(10, 10, 10, 255));
            c.drawEllipse(r, kDrawFilled);
        }
    });
}

void socketCell(GalleryStage& stage) {
    CBitmap* picture = socketPicture();
    // Both sockets share one picture with 22 px frames. The picture is released only after both
    // have been constructed.
    auto* unlit = new CPatchSocket(CRect(16, 19, 38, 41), nullptr, 0, 22, picture, CPoint(0, 0));
    auto* lit = new CPatchSocket(CRect(52, 19, 74, 41), nullptr, 0, 22, picture, CPoint(0, 0));
    picture->forget();
    unlit->setDrawBox(true);
    lit->setLighten(true);
    place(stage, unlit);
    place(stage, lit);
    stage.redraw();
}

void keyboardCell(GalleryStage& stage) {
    const int width = 3 * 133, height = 90;
    // Black keys are drawn as tall as the view: their rows hold the key at
    // the top and leave the rest transparent, so the white keys below show.
    const int blackLength = 58;
    CBitmap* rows = paint(width, 4 * height, [&](CDrawContext& c) {
        const CColor fills[4] = {CColor(240, 240, 232, 255), CColor(170, 200, 255, 255), CColor(25, 25, 30, 255),
                                 CColor(220, 60, 40, 255)};
        for (int row = 0; row < 4; row++) {
            const bool black = row >= 2;
            c.setFillColor(fills[row]);
            c.fillRect(CRect(0, row * height, width, row * height + (black ? blackLength : height)));
            if (black) continue;
            c.setFrameColor(CColor(60, 60, 60, 255));
            c.setLineWidth(1);
            // Lines every 19 px split the 399 px into 21 white keys, which is 7 to each 133 px
            // octave.
            for (int x = 0; x < width; x += 19)
                c.drawLine(CPoint(x, row * height), CPoint(x, (row + 1) * height - 1));
        }
    });
    // The frame height of 90 selects one of the four rows in the 360 px bitmap.
    place(stage, new CPitchKeyboard(CRect(10, 10, 10 + width, 10 + height), nullptr, 0, height, rows, CPoint(0, 0)),
          rows);
    // Hold E of the first octave and, with it, nothing else.
    stage.frame()->platformOnMouseDown(CPoint(10 + 48, 10 + 80), CButtonState(kLButton));
    // The press lands at (48, 80) inside the view. 80 is below the 58 px black keys, and 48 / 19
    // falls in the third 19 px white key, so only that key is down for the redraw.
    stage.redraw();
}

void knobCell(GalleryStage& stage) {
    CBitmap* strip = knobStrip(50, 31, CColor(70, 80, 95, 255), CColor(255, 200, 60, 255));
    // The 31 and 50 given to the knob match the strip's 31 images of 50 px.
    auto* knob = place(stage, new CMyKnob(CRect(15, 15, 65, 65), nullptr, 0, 31, 50, strip, CPoint(0, 0)), strip);
    knob->setValue(0.7f);
    stage.redraw();
}

void scrollDigitsCell(GalleryStage& stage) {
    CBitmap* digits = digitStrip(18, 28);
    // The 54 x 28 rectangle holds three 18 x 28 digits showing 128. The view is marked dirty
    // before the redraw.
    auto* d = place(stage, new CScrollDigits(CRect(13, 6, 67, 34), nullptr, 0, 128, 3, nullptr, nullptr, 18, 28, digits),
                    digits);
    d->setDirty(true);
    stage.redraw();
}

void myScrollDigitsCell(GalleryStage& stage) {
    CBitmap* digits = digitStrip(18, 28);
    // The same three-digit strip shows 907.
    place(stage, new CMyScrollDigits(CRect(13, 6, 67, 34), nullptr, 0, 907, 3, nullptr, nullptr, 18, 28, digits),
          digits);
    stage.redraw();
}

void onOffCell(GalleryStage& stage) {
    // The two images of 30 px are the off look and the on look, and setValue(1) asks for the
    // second.
    CBitmap* strip = buttonStrip(60, 30, {CColor(60, 60, 70, 255), CColor(40, 150, 80, 255)}, "ON/OFF");
    auto* b = place(stage, new CMyOnOffButton(CRect(10, 10, 70, 40), nullptr, 0, strip), strip);
    b->setValue(1);
    stage.redraw();
}

void dropButtonCell(GalleryStage& stage) {
    CBitmap* strip = buttonStrip(60, 30, {CColor(50, 70, 110, 255), CColor(80, 120, 200, 255)}, "DROP");
    auto* b = place(stage, new CKickButtonWithDrop(CRect(10, 10, 70, 40), nullptr, nullptr, 0, 30, strip, CPoint(0, 0)),
                    strip);
    b->setHighlight(true);
    stage.redraw();
}

void knobXCell(GalleryStage& stage) {
    // The 60 x 60 body matches the view. The handle and hover dots are 10 x 10.
    CBitmap* body = paint(60, 60, [](CDrawContext& c) {
        c.setDrawMode(kAntiAliasing);
        c.setFillColor(CColor(45, 50, 60, 255));
        c.setFrameColor(CColor(150, 150, 160, 255));
        c.setLineWidth(2);
        c.drawEllipse(CRect(2, 2, 58, 58), kDrawFilledAndStroked);
    });
    auto dot = [](const CColor& colour) {
        return paint(10, 10, [&](CDrawContext& c) {
            c.setDrawMode(kAntiAliasing);
            c.setFillColor(colour);
            c.drawEllipse(CRect(0, 0, 10, 10), kDrawFilled);
        });
    };
    CBitmap* handle = dot(CColor(160, 160, 160, 255));
    CBitmap* hover = dot(CColor(255, 230, 90, 255));
    auto* knob = new CMyKnobX(CRect(10, 10, 70, 70), nullptr, 0, body, handle, hover);
    // The three bitmaps are released only once the knob has been constructed with them.
    body->forget();
    handle->forget();
    hover->forget();
    place(stage, knob);
    knob->setValue(0.35f);
    // The pointer rests over it: the lit handle.
    stage.frame()->platformOnMouseMoved(CPoint(40, 40), CButtonState());
    stage.redraw();
}

void animKnobXCell(GalleryStage& stage) {
    // The strip has 21 images of 50 px, matching the 21 and 50 given to the control.
    CBitmap* strip = knobStrip(50, 21, CColor(95, 60, 70, 255), CColor(120, 230, 255, 255));
    auto* knob = place(stage, new CMyAnimKnobX(CRect(15, 15, 65, 65), nullptr, 0, 21, 50, strip, CPoint(0, 0)), strip);
    knob->setValue(0.4f);
    knob->setSelected(true);
    stage.redraw();
}

void buttonCell(GalleryStage& stage) {
    // Six images of 30 px make a 180 px strip.
    CBitmap* strip = buttonStrip(70, 30,
                                 {CColor(60, 60, 70, 255), CColor(90, 90, 110, 255), CColor(150, 60, 40, 255),
                                  CColor(220, 90, 50, 255), CColor(40, 110, 60, 255), CColor(60, 180, 90, 255)},
                                 "STATE");
    auto* b = place(stage, new CMyButton(CRect(15, 10, 85, 40), nullptr, 0, 30, strip, CPoint(0, 0)), strip);
    b->setState(1);
    b->setSelected(true);
    stage.redraw();
}

// A pad-sized panel with a faint grid.
CBitmap* padPanel(int w, int h) {
    return paint(w, h, [&](CDrawContext& c) {
        c.setFillColor(CColor(210, 220, 230, 255));
        c.fillRect(CRect(0, 0, w, h));
        c.setFrameColor(CColor(180, 190, 205, 255));
        c.setLineWidth(1);
        // Grid lines fall every 20 px in both directions.
        for (int x = 0; x < w; x += 20) c.drawLine(CPoint(x, 0), CPoint(x, h));
        for (int y = 0; y < h; y += 20) c.drawLine(CPoint(0, y), CPoint(w, y));
    });
}

void xyPadCell(GalleryStage& stage) {
    CBitmap* panel = padPanel(200, 100);
    // The panel is one 200 x 100 image, and 100 is passed to the pad as its height.
    auto* pad = place(stage, new CMyXYPad(CRect(10, 10, 210, 110), nullptr, 0, 100, panel, CPoint(0, 0)), panel);
    pad->setValueX(0.3f);
    pad->setValueY(0.6f);
    stage.redraw();
}

void automationCell(GalleryStage& stage) {
    // The lane is static, so it lives as long as the view that is given its address.
    static uint8_t lane[CAutomationView::kColumns];
    for (int i = 0; i < CAutomationView::kColumns; i++)
        lane[i] = uint8_t(std::lround(127.5 + 110 * std::sin(i * 2 * M_PI / 32)));
    CBitmap* panel = padPanel(256, 96);
    auto* view = place(stage, new CAutomationView(CRect(7, 7, 263, 103), nullptr, 0, 96, panel, CPoint(0, 0)), panel);
    view->setExternalBuffer(lane);
    // The pointer over column 20 marks it.
    stage.frame()->platformOnMouseMoved(CPoint(7 + 20 * 4 + 2, 50), CButtonState());
    stage.redraw();
}

void scopeCell(GalleryStage& stage) {
    // 16 channels: each a tone of its own with a little overtone.
    static std::vector<float> samples;
    samples.assign(size_t(CMyScope::kChannels) * CMyScope::kSourceLength, 0.f);
    for (int ch = 0; ch < CMyScope::kChannels; ch++)
        for (int i = 0; i < CMyScope::kSourceLength; i++) {
            double t = double(i) / CMyScope::kSourceLength;
            // Channel ch has 3 + ch cycles over the buffer, plus 17 + 2 * ch cycles at a quarter
            // of that size. No sample goes past 0.75. Channel 0 has 3 and 17 cycles.
            samples[size_t(ch) * CMyScope::kSourceLength + size_t(i)] =
                float(0.6 * std::sin(2 * M_PI * (3 + ch) * t) + 0.15 * std::sin(2 * M_PI * (17 + 2 * ch) * t));
        }
    static char names[CMyScope::kChannels][CMyScope::kTextSize];
    // snprintf stops at each name's kTextSize bytes.
    for (int ch = 0; ch < CMyScope::kChannels; ch++) std::snprintf(names[ch], sizeof names[ch], "Channel %d", ch + 1);

    // A reference capture: a slow triangle.
    std::vector<uint8_t> capture(CMyScope::kReferenceHeader, 0);
    for (int i = 0; i < CMyScope::kValues; i++) {
        int phase = i % 4096;
        // One period is 4096 values: a rises from 0 to 255 over the first 2048 and falls back over
        // the rest. At phase 1024, a is 128 and the pair written is (128, 127).
        uint8_t a = uint8_t(phase < 2048 ? phase / 8 : (4095 - phase) / 8);
        capture.push_back(a);
        capture.push_back(uint8_t(255 - a));
    }
    const std::string path = stage.scratch() + "gallery-reference.sav";
    // If the file cannot be opened, nothing is written and the scope is pointed at a file that
    // does not exist.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(capture.data(), 1, capture.size(), f);
        std::fclose(f);
    }
    // No bitmap is passed, so place releases nothing.
    auto* scope = place(stage, new CMyScope(CRect(0, 0, 780, 250), nullptr, 0, nullptr));
    scope->loadReference(path.c_str());
    // The file is removed only after loadReference has read it.
    std::remove(path.c_str());
    scope->setSource(samples.data());
    scope->setChannelNames(names);
    scope->setItemValue(CMyScope::kRefVPos, 0.6f);
    scope->setItemValue(CMyScope::kRefHScale, 0.0125f);
    scope->setItemValue(CMyScope::kHScale, 0.7f);
    // The "Load Ref" item is set last, after the reference, source and names are in place.
    scope->setItemValue(scope->findItem("Load Ref"), 1);
    stage.redraw();
}

}  // namespace

std::vector<GalleryCell> spareControlCells() {
    // Each entry gives a name, the cell's width and height, and the function that fills it. The
    // keyboard's 419 x 110 is its 399 x 90 view plus 10 px on each side.
    return {
        {"CPatchSocket", 90, 60, socketCell},
        {"CPitchKeyboard", 419, 110, keyboardCell},
        {"CMyKnob", 80, 80, knobCell},
        {"CScrollDigits", 80, 40, scrollDigitsCell},
        {"CMyOnOffButton", 80, 50, onOffCell},
        {"CKickButtonWithDrop", 80, 50, dropButtonCell},
        {"CMyKnobX", 80, 80, knobXCell},
        {"CMyAnimKnobX", 80, 80, animKnobXCell},
        {"CMyButton", 100, 50, buttonCell},
        {"CMyXYPad", 220, 120, xyPadCell},
        {"CAutomationView", 270, 110, automationCell},
        {"CMyScrollDigits", 80, 40, myScrollDigitsCell},
        {"CMyScope", 780, 250, scopeCell},
    };
}
