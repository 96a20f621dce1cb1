// The lit push button: what the listener hears while the pointer goes in and
// out, the image it shows for press and light, and the light's fade.
#include <cmath>

#include "mycontrols_knob.h"
#include "guitest.h"

namespace {

// The editor's gesture log is compared against the strings "begin 715" and "end 715", so this tag
// and those expectations must change together.
const int32_t kTag = 715;

// A 20 x 20 button at (40, 40) over a four-image strip, as the editor makes it.
struct ButtonRig {
    // The window is built with the recording editor so that the button's begin and end gesture
    // calls land in `editor`. Passing false gives the button a null strip, which is the
    // outline-and-cross form.
    explicit ButtonRig(bool withBitmap = true) : window(100, 100, &editor) {
        CBitmap* strip = withBitmap ? makeStrip(20, 20, 4, imageColour) : nullptr;
        button = new CIlluButton(CRect(40, 40, 60, 60), &heard, kTag, 20, strip, CPoint(0, 0));
        // The rig drops its own reference straight after construction. Later tests still draw from
        // the strip, so the button must be holding a reference of its own.
        if (strip) strip->forget();
        window->addView(button);
    }
    RecordingEditor editor;
    TestFrame window;
    RecordingListener heard;
    CIlluButton* button;
};

// Premultiplied "over" of b at alpha ab onto a at alpha aa, as the window shows it.
CColor blend(const CColor& a, float aa, const CColor& b, float ab) {
    // Worked case with aa 0.75 and ab 0.25: alpha = 0.25 + 0.75 × 0.75 = 0.8125, stored as
    // lround(207.19) = 207. A red of 100 under 200 gives (50 + 56.25) / 0.8125 ≈ 130.8, which
    // rounds to 131.
    float alpha = ab + aa * (1 - ab);
    auto ch = [&](uint8_t x, uint8_t y) { return uint8_t(std::lround((y * ab + x * aa * (1 - ab)) / alpha)); };
    return CColor(ch(a.red, b.red), ch(a.green, b.green), ch(a.blue, b.blue), uint8_t(std::lround(alpha * 255)));
}

}  // namespace

// The listener hears 1 on press, 0 when the pointer leaves the rect, 1 again on return and 0 on
// release. Every press brings exactly one begin/end gesture pair, and the value ends at 0 in each
// case.
TEST(CIlluButton, ListenerFollowsThePointerInAndOut) {
    struct Case {
        const char* name;
        std::vector<CPoint> moves;
        CPoint release;
        std::vector<float> heard;
    };
    // The button spans 40..60. The second case's return point (60, 60) sits on the right and
    // bottom edge and is expected to count as inside, while (50, 61) is outside.
    const Case cases[] = {
        {"press and release", {}, CPoint(50, 50), {1, 0}},
        {"out, back in, release inside", {CPoint(70, 50), CPoint(60, 60)}, CPoint(60, 60), {1, 0, 1, 0}},
        // The release outside does not repeat the 0 heard when the pointer left.
        {"out and release outside", {CPoint(50, 61)}, CPoint(50, 61), {1, 0}},
    };
    for (const Case& c : cases) {
        ButtonRig rig;
        EXPECT_EQ(rig.window.down(50, 50), kMouseEventHandled) << c.name;
        for (const CPoint& p : c.moves) rig.window.move(p.x, p.y);
        rig.window.up(c.release.x, c.release.y);
        EXPECT_EQ(rig.heard.all(), c.heard) << c.name;
        EXPECT_EQ(rig.button->getValue(), 0.f) << c.name;
        EXPECT_EQ(rig.editor.texts(), (std::vector<std::string>{"begin 715", "end 715"})) << c.name;
    }
    // A right-button press is refused. It leaves no value and no gesture, even though the release
    // happens inside the button.
    ButtonRig rig;
    EXPECT_EQ(rig.window.down(50, 50, kRButton), kMouseEventNotHandled);
    rig.window.up(50, 50);
    EXPECT_TRUE(rig.heard.all().empty());
    EXPECT_TRUE(rig.editor.gestures.empty());
}

// Strip images 0 to 3 are off, pressed, lit and lit-pressed. Without blend, `lighten` picks the
// lit pair. With blend, `brightness` alone mixes the lit image over the unlit one: "blend, dark"
// has `lighten` on but brightness 0 and still shows off.
TEST(CIlluButton, ImageFollowsPressAndLight) {
    const CColor off = imageColour(0), pressed = imageColour(1), lit = imageColour(2), litPressed = imageColour(3);
    struct Case {
        const char* name;
        bool blend, lighten, pressed;
        float brightness;
        CColor expect;
    };
    const Case cases[] = {
        {"off", false, false, false, 0, off},
        {"pressed", false, false, true, 0, pressed},
        {"lit", false, true, false, 0, lit},
        {"lit and pressed", false, true, true, 0, litPressed},
        {"blend, dark", true, true, false, 0, off},
        {"blend, full", true, false, false, 1, lit},
        {"blend, quarter", true, false, false, 0.25f, blend(off, 0.75f, lit, 0.25f)},
        {"blend, quarter, pressed", true, false, true, 0.25f, blend(pressed, 0.75f, litPressed, 0.25f)},
    };
    for (const Case& c : cases) {
        ButtonRig rig;
        rig.button->setUseBlend(c.blend);
        rig.button->setLighten(c.lighten);
        rig.button->setBrightness(c.brightness);
        rig.button->setValue(c.pressed ? 1.f : 0.f);
        CColor got = rig.window.pixel(50, 50);
        // A tolerance of 2 per channel absorbs rounding in the blended cases.
        EXPECT_TRUE(sameColour(got, c.expect, 2)) << c.name << ": " << describe(got) << " wanted " << describe(c.expect);
        EXPECT_FALSE(rig.button->isDirty()) << c.name;
    }
}

// Columns 40 and 59 are the outline's left and right edges. The diagonals of the cross meet at the
// centre (50, 50), while (45, 50) lies on neither.
TEST(CIlluButton, WithoutBitmapDrawsAnOutlineAndACrossWhenPressed) {
    for (bool pressed : {false, true}) {
        ButtonRig rig(false);
        rig.button->setValue(pressed ? 1.f : 0.f);
        EXPECT_EQ(rig.window.pixel(40, 50).alpha, 255) << "left edge";
        EXPECT_EQ(rig.window.pixel(59, 50).alpha, 255) << "right edge";
        EXPECT_EQ(rig.window.pixel(50, 50).alpha, pressed ? 255 : 0) << "centre, pressed " << pressed;
        EXPECT_EQ(rig.window.pixel(45, 50).alpha, 0) << "off the diagonals";
    }
}

// In blend mode the first `setLighten(true)` leaves brightness at 0 for the fade to raise. Calling
// it while already lit jumps straight to 1.
TEST(CIlluButton, LightFadesInFourSteps) {
    ButtonRig rig;
    rig.button->setUseBlend(true);
    rig.button->setLighten(true);
    EXPECT_EQ(rig.button->getBrightness(), 0.f);  // blend mode fades up, it does not jump
    rig.button->setLighten(true);
    EXPECT_EQ(rig.button->getBrightness(), 1.f);  // already lit: full at once
    rig.window.redraw();
    rig.button->setLighten(false);
    EXPECT_FALSE(rig.button->isDirty()) << "in blend mode the fade does the redrawing";
    EXPECT_EQ(rig.button->getBrightness(), 1.f);
    // Each step keeps a quarter of the remaining brightness: 1 × 0.25^n for n = 1..4.
    const float remaining[] = {0.25f, 0.0625f, 0.015625f, 0.00390625f};
    for (int step = 0; step < 4; step++) {
        rig.button->iterateLight();
        EXPECT_NEAR(rig.button->getBrightness(), remaining[step], 1e-6) << "step " << step + 1;
        // The test expects a redraw request on the first three steps only, not on the fourth.
        EXPECT_EQ(rig.button->isDirty(), step < 3) << "step " << step + 1;
        rig.window.redraw();
    }
    // Below half an 8-bit step the fade lands on its target and stays there.
    rig.button->iterateLight();
    EXPECT_EQ(rig.button->getBrightness(), 0.f);
    EXPECT_FALSE(rig.button->getLighten());
}

// Without blend, only a real change of the light marks the button dirty: off to off does not, off
// to on does (showing image 2), and on to on does not.
TEST(CIlluButton, LightWithoutBlendRedrawsOnlyOnChange) {
    ButtonRig rig;
    rig.window.redraw();
    rig.button->setLighten(false);
    EXPECT_FALSE(rig.button->isDirty());
    rig.button->setLighten(true);
    EXPECT_TRUE(rig.button->isDirty());
    EXPECT_TRUE(sameColour(rig.window.pixel(50, 50), imageColour(2)));
    rig.button->setLighten(true);
    EXPECT_FALSE(rig.button->isDirty());
}

TEST(CIlluButton, CopiesKeepTheLightAndClass) {
    ButtonRig rig;
    rig.button->setUseBlend(true);
    rig.button->setLighten(true);
    rig.button->setBrightness(0.5f);
    // `static_cast` relies on `newCopy` returning a `CIlluButton`. The copy is never added to a
    // view, so `forget` below is its only release.
    auto* copy = static_cast<CIlluButton*>(rig.button->newCopy());
    EXPECT_TRUE(copy->getLighten());
    EXPECT_TRUE(copy->getUseBlend());
    EXPECT_EQ(copy->getBrightness(), 0.5f);
    EXPECT_EQ(copy->getTag(), kTag);
    struct Name {
        const char* name;
        bool is;
    };
    for (const Name& n : {Name{"CIlluButton", true}, Name{"CControl", true}, Name{"CView", true},
                          Name{"CMyAnimKnob", false}})
        EXPECT_EQ(copy->isTypeOf(n.name), n.is) << n.name;
    copy->forget();
}
