// The 32-bit editor's own forms of its controls: the window is built from
// them and from bitmaps that load from a path; a shown learn label takes
// the wheel and presses over it; the knob counts as clean while its handle
// stays on its pixel; the sprite keeps and puts back the pixels it covers.
#include <gtest/gtest.h>

#include <cairo.h>

#include "cbitmapex.h"
#include "guitest.h"
#include "mycontrols32.h"
#include "skin.h"
#include "variantgui.h"
#include "vstgui.h"

namespace {

CPoint centre(const CRect& r)
{
    return CPoint(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
}

TEST(VariantControls, TheWindowIsBuiltFromThisToolkitsForms)
{
    VariantGui v;
    v.makeOpen();
    Zuz303Gui* gui = v.gui.get();
    for (int tag : {201, 202, 209, 212})
        EXPECT_NE(dynamic_cast<CMyAnimKnob32*>(gui->getControl(tag)), nullptr) << tag;
    EXPECT_TRUE(gui->getControl(202)->isTypeOf("CMyAnimKnob"));
    for (const Zuz303Gui::LearnEntry& e : gui->getLearnTable())
        if (e.overlay) {
            EXPECT_NE(dynamic_cast<CFloatingDisplay32*>(e.overlay), nullptr);
        }
    EXPECT_NE(dynamic_cast<CAnimSprite32*>(gui->getSkinSplash()), nullptr);
    Skin* skin = gui->getSkin();
    for (int id : {0, 100, 202, 1209}) {
        CBitmap* b = skin->getBitmap(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_TRUE(b->isTypeOf("CBitmapEx")) << id;
        EXPECT_GT(b->getWidth(), 0) << id;
    }
}

TEST(VariantControls, AShownLearnLabelTakesTheWheelAndPressesOverItsKnob)
{
    VariantGui v;
    v.makeOpen();
    Zuz303Gui* gui = v.gui.get();
    gui->idle();  // hands "Gui.ini"'s straight knob mode to the toolkit
    CFrame* frame = gui->getFrame();
    CControl* knob = gui->getControl(203);
    CFloatingDisplay* label = nullptr;
    for (const Zuz303Gui::LearnEntry& e : gui->getLearnTable())
        if (e.control == knob)
            label = e.overlay;
    ASSERT_NE(label, nullptr);
    const CPoint over = centre(label->getViewSize());
    ASSERT_TRUE(knob->getViewSize().pointInside(over));

    struct Row {
        int learn;
        bool reachesKnob;
    } rows[] = {{1, false}, {0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.learn);
        v.engine->setMidiLearn(r.learn);
        gui->UpdateMidiCCView();
        EXPECT_EQ(label->isWindowOpened(), r.learn != 0);
        knob->setValue(0.25f);
        const float before = knob->getValue();
        EXPECT_TRUE(frame->platformOnWheel(over, 1.f, CButtonState()));
        EXPECT_EQ(knob->getValue() != before, r.reachesKnob) << "wheel";

        // A press dragged up: the label swallows it too.
        knob->setValue(0.25f);
        CScriptedPointer pointer;
        frame->setPointerSource(&pointer);
        pointer.addLine(over, CPoint(over.x, over.y - 60), 6, kLButton);
        frame->platformOnMouseDown(over, CButtonState(kLButton));
        frame->setPointerSource(nullptr);
        EXPECT_EQ(knob->getValue() != 0.25f, r.reachesKnob) << "press";
    }
}

class KnobProbe : public CMyAnimKnob32 {
public:
    using CMyAnimKnob32::CMyAnimKnob32;
    // A value stored the way the toolkit's own drags store it, without a mark.
    void store(float v) { value = v; }
};

TEST(VariantControls, KnobIsCleanWhileItsHandleStaysOnItsPixel)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 60);
    {
        CDrawContext context(surface);
        KnobProbe knob(CRect(0, 0, 40, 40), nullptr, 1, 10, 40, nullptr, CPoint(0, 0));
        knob.setValue(0.35f);
        EXPECT_TRUE(knob.isDirty()) << "never drawn";
        knob.draw(&context);
        EXPECT_FALSE(knob.isDirty());
        knob.store(0.3501f);  // the handle stays on its pixel
        EXPECT_FALSE(knob.isDirty());
        knob.store(0.8f);
        EXPECT_TRUE(knob.isDirty());
        knob.store(0.3501f);
        knob.setDirty(true);  // the view's own mark wins
        EXPECT_TRUE(knob.isDirty());
    }
    cairo_surface_destroy(surface);
}

TEST(VariantControls, SpriteKeepsAndPutsBackThePixelsItCovers)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
    {
        CDrawContext context(surface);
        auto fill = [&](const CRect& r, const CColor& c) {
            context.setFillColor(c);
            context.fillRect(r);
        };
        auto pixel = [&](int x, int y) {
            uint32_t word = 0;
            context.readPixels(x, y, 1, 1, &word, 1);
            return word;
        };
        const CColor red(255, 0, 0, 255), blue(0, 0, 255, 255);
        fill(CRect(0, 0, 40, 40), blue);
        fill(CRect(10, 10, 20, 30), red);
        CAnimSprite32 sprite(CRect(10, 10, 20, 30), nullptr, 115, 1, 20, nullptr);
        sprite.restoreBackground(&context);  // nothing kept yet: nothing written
        EXPECT_EQ(pixel(15, 15), 0xFF0000FFu);
        sprite.saveBackground(&context);
        EXPECT_TRUE(sprite.hasSavedBackground());
        fill(CRect(0, 0, 40, 40), blue);
        sprite.restoreBackground(&context);
        EXPECT_EQ(pixel(10, 10), 0xFF0000FFu);
        EXPECT_EQ(pixel(19, 29), 0xFF0000FFu);
        EXPECT_EQ(pixel(9, 10), 0x0000FFFFu);
        EXPECT_EQ(pixel(20, 15), 0x0000FFFFu);
        EXPECT_EQ(pixel(15, 30), 0x0000FFFFu);
    }
    cairo_surface_destroy(surface);
}

}  // namespace
