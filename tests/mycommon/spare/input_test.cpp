// The spare input controls driven through the offscreen frame: what the
// listener hears for scripted presses, drags, wheel turns and keys, the edit
// gestures around them, and the pictures they draw.
#include <cmath>
#include <memory>

#include "sparerig.h"
#include "spareinput.h"

namespace {

// Drives each spare input control through SpareRig's offscreen frame with scripted presses, moves,
// releases, wheel turns, keys and drops. After each script, the tests check the values the
// listener heard, the gesture texts the editor recorded and the pixels drawn. kOneGesture holds
// the texts one complete gesture should produce and is compared with editor.texts() throughout.
// Where a press is refused, balanced() or an empty gesture list is checked instead. Controls are
// built from colour strips, so a pixel's colour tells which frame or row was drawn.
const std::vector<std::string> kOneGesture = SpareRig<CControl>::oneGesture();

// A control in a 500 x 200 frame.
template <class Control>
struct Rig : SpareRig<Control> {
    // The template parameter fixes rig.control's type, so tests reach each control's own methods
    // without casting.
    explicit Rig(Control* c) : SpareRig<Control>(c, 500, 200) {}
};

// Rows of the keyboard's bitmap: white up, white down, black up, black down.
const CColor kWhiteUp(250, 250, 250), kWhiteDown(200, 200, 255), kBlackUp(10, 10, 10), kBlackDown(90, 0, 0);
CColor keyboardRow(int k) {
    // makeKeyboard asks for four rows, so k stays 0 to 3.
    const CColor rows[4] = {kWhiteUp, kWhiteDown, kBlackUp, kBlackDown};
    return rows[k];
}

// A three-octave keyboard 100 pixels tall at (10, 10).
CPitchKeyboard* makeKeyboard() {
    // Three octaves of 133 pixels make the 399-pixel width, with one strip frame per row above.
    CBitmap* rows = makeStrip(3 * 133, 100, 4, keyboardRow);
    auto* k = new CPitchKeyboard(CRect(10, 10, 10 + 3 * 133, 110), nullptr, 0, 100, rows, CPoint(0, 0));
    // The local reference to the strip is released once the keyboard is built.
    rows->forget();
    return k;
}

}  // namespace

TEST(CPitchKeyboard, KeysUnderThePointer) {
    struct Case {
        const char* name;
        CPoint at;  // relative to the keyboard
        int32_t key;
    };
    // Keys count semitones from the low C, so each octave adds 12. F sharp at 133 + 70 is 12 + 6 =
    // 18, and column 398, the last, is B of the third octave: 24 + 11 = 35.
    const Case cases[] = {
        {"C, low half", {0, 80}, 0},           {"C sharp", {15, 30}, 1},
        {"F sharp, second octave", {133 + 70, 10}, 18}, {"D under a black key's column", {26, 80}, 2},
        {"E between the black keys", {50, 30}, 4}, {"B, last white of the octave", {130, 90}, 11},
        {"top B of the third octave", {3 * 133 - 1, 90}, 35},
    };
    for (const Case& c : cases) {
        Rig<CPitchKeyboard> rig(makeKeyboard());
        // Adding 10 turns the keyboard-relative point into a frame point.
        EXPECT_EQ(rig.window.down(10 + c.at.x, 10 + c.at.y), kMouseEventHandled) << c.name;
        rig.window.up(10 + c.at.x, 10 + c.at.y);
        // The press sends key + 1, so key 0 is heard as 1, distinct from the 0 sent on release.
        EXPECT_EQ(rig.heard.all(), (std::vector<float>{float(c.key + 1), 0.f})) << c.name;
        EXPECT_EQ(rig.control->getLastKey(), c.key) << c.name;
        EXPECT_EQ(rig.editor.texts(), kOneGesture) << c.name;
    }
}

TEST(CPitchKeyboard, DragPressesOneKeyAtATimeAndTheReleaseKeepsTheLastKey) {
    Rig<CPitchKeyboard> rig(makeKeyboard());
    EXPECT_EQ(rig.control->getLastKey(), -1);
    rig.window.down(10 + 0, 10 + 80);
    EXPECT_TRUE(rig.control->isKeyPressed(0));
    EXPECT_TRUE(sameColour(rig.window.pixel(10 + 5, 10 + 80), kWhiteDown));
    // Moving onto another key releases the first and presses the new one, heard as 3 for key 2.
    rig.window.move(10 + 26, 10 + 80);
    EXPECT_FALSE(rig.control->isKeyPressed(0));
    EXPECT_TRUE(rig.control->isKeyPressed(2));
    // Key 0 is drawn up again, key 2 down.
    EXPECT_TRUE(sameColour(rig.window.pixel(10 + 5, 10 + 80), kWhiteUp));
    EXPECT_TRUE(sameColour(rig.window.pixel(10 + 26, 10 + 80), kWhiteDown));
    // The bottom edge is inside; the right edge and the left of it are not.
    rig.window.move(10 + 50, 110);
    rig.window.move(10 + 399, 10 + 50);
    rig.window.move(9, 10 + 50);
    rig.window.up(9, 10 + 50);
    // Only the moves that reached a key were heard: keys 0, 2 and 4 as key + 1, then 0 on release.
    EXPECT_EQ(rig.heard.all(), (std::vector<float>{1, 3, 5, 0}));
    EXPECT_EQ(rig.control->getLastKey(), 4);
    // The release keeps key 4 as the last key but leaves no key pressed, and E is drawn up again.
    EXPECT_FALSE(rig.control->isKeyPressed(4));
    EXPECT_EQ(rig.editor.texts(), kOneGesture);
    EXPECT_TRUE(sameColour(rig.window.pixel(10 + 50, 10 + 80), kWhiteUp));
}

TEST(CPitchKeyboard, BlackKeysDrawFromTheirRows) {
    Rig<CPitchKeyboard> rig(makeKeyboard());
    // 133 + 36 lies in the second octave's D sharp column: 12 + 3 = 15.
    rig.window.down(10 + 133 + 31 + 5, 10 + 30);  // D sharp of the second octave
    EXPECT_EQ(rig.control->getLastKey(), 15);
    EXPECT_TRUE(sameColour(rig.window.pixel(10 + 133 + 36, 10 + 30), kBlackDown));
    // Only the pressed key's row changes: the C sharp beside it stays black up and the white key
    // stays white up.
    EXPECT_TRUE(sameColour(rig.window.pixel(10 + 133 + 12 + 5, 10 + 30), kBlackUp));
    EXPECT_TRUE(sameColour(rig.window.pixel(10 + 133 + 5, 10 + 30), kWhiteUp));
    rig.window.up(10 + 133 + 36, 10 + 30);
}

TEST(CPitchKeyboard, OnlyTheLeftButtonPlaysAndLeavesNoGestureOpen) {
    Rig<CPitchKeyboard> rig(makeKeyboard());
    // A right press is refused outright, so nothing sounds, no gesture opens and editing stays
    // off.
    EXPECT_EQ(rig.window.down(20, 50, kRButton), kMouseEventNotHandled);
    rig.window.up(20, 50, kRButton);
    EXPECT_TRUE(rig.heard.all().empty());
    EXPECT_TRUE(rig.editor.balanced());
    EXPECT_FALSE(rig.control->isEditing());
    // A left drag that began elsewhere plays nothing on the way over.
    rig.window.move(20, 90);
    EXPECT_TRUE(rig.heard.all().empty());
    EXPECT_EQ(rig.control->getLastKey(), -1);
}

TEST(CPatchSocket, DragCountsEveryMouseEventAndTheReleaseSendsZero) {
    struct Case {
        const char* name;
        int32_t buttons;
        int moves;
        std::vector<float> heard;
    };
    const Case cases[] = {
        {"press, two moves, release", kLButton, 2, {0, 1, 2, 0}},
        {"right button drags too", kRButton, 3, {0, 1, 2, 3, 0}},
        {"a click", kLButton, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        auto* s = new CPatchSocket(CRect(20, 20, 40, 40), nullptr, 0, 20, nullptr, CPoint(0, 0));
        Rig<CPatchSocket> rig(s);
        // The press sends 0, each move sends the count of moves since the press, and the release
        // sends 0 again, so three right-button moves give 0, 1, 2, 3, 0.
        EXPECT_EQ(rig.window.down(30, 30, c.buttons), kMouseEventHandled) << c.name;
        for (int i = 0; i < c.moves; i++) rig.window.move(30 + 10 * (i + 1), 60, c.buttons);
        rig.window.up(90, 60, c.buttons);
        EXPECT_EQ(rig.heard.all(), c.heard) << c.name;
        EXPECT_EQ(rig.editor.texts(), kOneGesture) << c.name;
        // The count starts again at the next press.
        rig.heard.heard.clear();
        rig.window.down(30, 30, c.buttons);
        rig.window.up(30, 30, c.buttons);
        EXPECT_EQ(rig.heard.all(), (std::vector<float>{0, 0})) << c.name;
    }
    auto* s = new CPatchSocket(CRect(20, 20, 40, 40), nullptr, 0, 20, nullptr, CPoint(0, 0));
    Rig<CPatchSocket> rig(s);
    // The middle button is refused without opening a gesture or telling the listener.
    EXPECT_EQ(rig.window.down(30, 30, kMButton), kMouseEventNotHandled);
    EXPECT_TRUE(rig.editor.balanced());
    EXPECT_TRUE(rig.heard.all().empty());
}

TEST(CPatchSocket, LightBoxAndClosedWindow) {
    // Unlit picture on top, lit one a frame lower.
    CBitmap* strip = makeStrip(20, 20, 2, imageColour);
    auto* s = new CPatchSocket(CRect(20, 20, 40, 40), nullptr, 0, 20, strip, CPoint(0, 0));
    strip->forget();
    Rig<CPatchSocket> rig(s);
    EXPECT_TRUE(sameColour(rig.window.pixel(30, 30), imageColour(0)));

    // setLighten dirties the control only on a change: off to on sets dirty, and the repeat leaves
    // it clean.
    rig.control->setDirty(false);
    rig.control->setLighten(true);
    EXPECT_TRUE(rig.control->isDirty());
    rig.control->setDirty(false);
    rig.control->setLighten(true);
    EXPECT_FALSE(rig.control->isDirty());
    rig.window.redraw();
    EXPECT_TRUE(sameColour(rig.window.pixel(30, 30), imageColour(1)));

    // The box is drawn in blue on the edge columns x 20 and 38, while the centre keeps the lit
    // picture.
    rig.control->setDrawBox(true);
    rig.window.redraw();
    EXPECT_TRUE(sameColour(rig.window.pixel(20, 30), CColor(0, 0, 250, 255)));
    EXPECT_TRUE(sameColour(rig.window.pixel(38, 30), CColor(0, 0, 250, 255)));
    EXPECT_TRUE(sameColour(rig.window.pixel(30, 30), imageColour(1)));

    // With the window closed nothing is drawn, so the pixel stays transparent; reopening brings
    // the lit picture back.
    rig.control->closeWindow();
    EXPECT_FALSE(rig.control->isWindowOpened());
    rig.window.redraw();
    EXPECT_EQ(rig.window.pixel(30, 30).alpha, 0);
    rig.control->openWindow();
    rig.window.redraw();
    EXPECT_TRUE(sameColour(rig.window.pixel(30, 30), imageColour(1)));
}

TEST(CMyKnob, ImageOfTheValue) {
    struct Case {
        const char* name;
        float value;
        bool inverse;
        int32_t y;
    };
    // The offset is the frame index times the height 40, with 31 frames indexed 0 to 30. The index
    // is value × 30 truncated, using 1 − value when inverse. For example, 0.51 gives 15.3, which
    // is frame 15 at offset 600. Inverse 0.25 gives 22.5, which is frame 22 at offset 880. Values
    // outside 0 to 1 stop at the end frames.
    const Case cases[] = {
        {"middle", 0.5f, false, 600},   {"inverse quarter", 0.25f, true, 880}, {"top", 1.f, false, 1200},
        {"bottom", 0.f, false, 0},      {"inverse top", 1.f, true, 0},        {"between frames", 0.51f, false, 600},
        {"below the range", -0.5f, false, 0}, {"past the range", 50.f, false, 1200},
    };
    for (const Case& c : cases) {
        CMyKnob knob(CRect(0, 0, 40, 40), nullptr, 0, 31, 40, nullptr, CPoint(0, 0));
        knob.setInverse(c.inverse);
        EXPECT_EQ(knob.imageOffsetFor(c.value), c.y) << c.name;
    }
    // With a frame height of 0, every offset is 0.
    CMyKnob flat(CRect(0, 0, 40, 40), nullptr, 0, 31, 0, nullptr, CPoint(0, 0));
    EXPECT_EQ(flat.imageOffsetFor(0.5f), 0);
}

TEST(CMyKnob, DrawsTheStripAndDragsLikeTheEditorKnob) {
    CBitmap* strip = makeStrip(20, 20, 11, imageColour);
    // The offset stays with the toolkit knob; the strip is read from its top.
    auto* k = new CMyKnob(CRect(50, 50, 70, 70), nullptr, 0, 11, 20, strip, CPoint(0, 100));
    strip->forget();
    Rig<CMyKnob> rig(k);
    rig.editor.setKnobMode(kLinearMode);
    EXPECT_TRUE(sameColour(rig.window.pixel(60, 60), imageColour(0)));
    // Dragging up 60 pixels gives 0.3 and dragging up 100 gives 0.5, so each pixel is worth 0.005;
    // each move sends one value.
    rig.window.down(60, 60);
    rig.window.move(60, 0);
    rig.window.move(60, -40);
    rig.window.up(60, -40);
    EXPECT_FLOAT_EQ(rig.control->getValue(), 0.5f);
    ASSERT_EQ(rig.heard.all().size(), 2u);
    EXPECT_FLOAT_EQ(rig.heard.all()[0], 0.3f);
    EXPECT_EQ(rig.editor.texts(), kOneGesture);
    // A value of 0.5 on the 11-frame strip selects frame 5.
    EXPECT_TRUE(sameColour(rig.window.pixel(60, 60), imageColour(5)));

    // It answers as the toolkit knob but copies as itself.
    EXPECT_TRUE(rig.control->isTypeOf("CKnob"));
    // The deleter releases the copy with forget, and the cast shows it is a CMyKnob rather than a
    // plain CKnob.
    std::unique_ptr<CBaseObject, void (*)(CBaseObject*)> copy(rig.control->newCopy(),
                                                              [](CBaseObject* o) { o->forget(); });
    EXPECT_NE(dynamic_cast<CMyKnob*>(copy.get()), nullptr);
}

TEST(CMyKnob, AnimationEasesHalfWayEachRedraw) {
    // bAnimate is static and shared by every knob, so the test switches it off again at the end.
    CMyKnob::bAnimate = true;
    CBitmap* strip = makeStrip(20, 20, 11, imageColour);
    auto* k = new CMyKnob(CRect(50, 50, 70, 70), nullptr, 0, 11, 20, strip, CPoint(0, 0));
    strip->forget();
    Rig<CMyKnob> rig(k);
    rig.window.redraw();
    rig.control->setValue(0.8f);
    // Each redraw moves the shown value halfway to 0.8, and the frame is the shown value × 10
    // truncated, so 0.75 still shows frame 7.
    EXPECT_TRUE(sameColour(rig.window.pixel(60, 60), imageColour(4)));  // shown 0.4
    rig.window.redraw();
    EXPECT_TRUE(sameColour(rig.window.pixel(60, 60), imageColour(6)));  // shown 0.6
    rig.window.redraw();
    rig.window.redraw();
    EXPECT_TRUE(sameColour(rig.window.pixel(60, 60), imageColour(7)));  // 0.7, 0.75
    rig.window.redraw();
    rig.window.redraw();
    EXPECT_TRUE(sameColour(rig.window.pixel(60, 60), imageColour(8)));  // 0.775, then close enough: 0.8
    CMyKnob::bAnimate = false;
}

namespace {

// A 3-digit display at (100, 100), value 5.
CScrollDigits* makeDigits() {
    CBitmap* digits = makeStrip(10, 10, 10, imageColour);
    auto* d = new CScrollDigits(CRect(100, 100, 130, 110), nullptr, 0, 5, 3, nullptr, nullptr, 10, 10, digits);
    digits->forget();
    return d;
}

}  // namespace

TEST(CScrollDigits, DragHalfAUnitPerPixel) {
    struct Case {
        const char* name;
        float start;
        int32_t mods;
        CCoord dy;
        float expect;
    };
    // The value moves half a unit per pixel, or a twentieth with Shift: 10 pixels up from 5 gives
    // 10, or 5.5 with Shift. The value is held between 0 and 999.
    const Case cases[] = {
        {"10 up", 5, 0, -10, 10},          {"10 up, zoom", 5, kShift, -10, 5.5f},
        {"20 down", 50, 0, 20, 40},        {"kept at the minimum", 5, 0, 30, 0},
        {"kept at the maximum", 990, 0, -100, 999},
    };
    for (const Case& c : cases) {
        Rig<CScrollDigits> rig(makeDigits());
        rig.control->setValue(c.start);
        rig.window.down(110, 105, kLButton | c.mods);
        rig.window.move(110, 105 + c.dy, kLButton | c.mods);
        // The release carries only the modifiers, with no button.
        rig.window.up(110, 105 + c.dy, c.mods);
        EXPECT_FLOAT_EQ(rig.control->getValue(), c.expect) << c.name;
        // The press, the move and the release each tell the listener.
        EXPECT_EQ(rig.heard.all(), (std::vector<float>{c.start, c.expect, c.expect})) << c.name;
        EXPECT_EQ(rig.editor.texts(), kOneGesture) << c.name;
    }
    Rig<CScrollDigits> rig(makeDigits());
    // A right press is refused and starts no gesture.
    EXPECT_EQ(rig.window.down(110, 105, kRButton), kMouseEventNotHandled);
    EXPECT_TRUE(rig.editor.gestures.empty());
}

TEST(CScrollDigits, WheelStepsTenIncrementsOrOneWithZoom) {
    struct Case {
        const char* name;
        float distance;
        int32_t mods;
        float expect;
    };
    const Case cases[] = {
        {"one notch", 1, 0, 5.1f}, {"one notch, zoom", 1, kShift, 5.01f}, {"two back", -2, 0, 4.8f},
    };
    for (const Case& c : cases) {
        Rig<CScrollDigits> rig(makeDigits());
        // With an increment of 0.01, a notch moves ten increments (0.1), or one (0.01) with Shift,
        // so two notches back from 5 give 4.8.
        rig.control->setWheelInc(0.01f);
        EXPECT_TRUE(rig.window.wheel(110, 105, c.distance, c.mods)) << c.name;
        EXPECT_NEAR(rig.control->getValue(), c.expect, 1e-5) << c.name;
        // Each wheel turn sends a single value inside its own gesture.
        EXPECT_EQ(rig.heard.all().size(), 1u) << c.name;
        EXPECT_EQ(rig.editor.texts(), kOneGesture) << c.name;
    }
    Rig<CScrollDigits> rig(makeDigits());
    // A NaN distance is still reported as handled but leaves the value at 5.
    EXPECT_TRUE(rig.window.wheel(110, 105, NAN));
    EXPECT_FLOAT_EQ(rig.control->getValue(), 5);
    // With the mouse disabled, the wheel is refused and the value kept.
    rig.control->setMouseEnabled(false);
    EXPECT_FALSE(rig.control->onWheel(CPoint(110, 105), 1, 0));
    EXPECT_FLOAT_EQ(rig.control->getValue(), 5);
    rig.control->setZoomFactor(3);
    rig.control->setRange(50);
    EXPECT_FLOAT_EQ(rig.control->getZoomFactor(), 3);
    EXPECT_FLOAT_EQ(rig.control->getRange(), 50);
}

TEST(CMyOnOffButton, EachClickFlipsBetweenMinAndMax) {
    struct Case {
        float start;
        float expect;
    };
    // A value between min and max goes to max, 1 goes to 0 and 0 goes to 1, with one value sent
    // per click.
    const Case cases[] = {{0.5f, 1}, {1, 0}, {0, 1}};
    for (const Case& c : cases) {
        Rig<CMyOnOffButton> rig(new CMyOnOffButton(CRect(10, 10, 30, 30), nullptr, 0, nullptr));
        rig.control->setValue(c.start);
        // The press alone flips the button, and it asks for no move or release events.
        EXPECT_EQ(rig.window.down(20, 20), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
        rig.window.up(20, 20);
        EXPECT_EQ(rig.heard.all(), (std::vector<float>{c.expect})) << c.start;
        EXPECT_EQ(rig.editor.texts(), kOneGesture) << c.start;
    }
    CMyOnOffButton b(CRect(0, 0, 10, 10), nullptr, 0, nullptr);
    CPoint p;
    b.mouse(nullptr, p, kRButton | kShift);
    EXPECT_EQ(b.getValue(), 0.f) << "the older toolkit's press does nothing";
    EXPECT_TRUE(b.isTypeOf("CMyOnOffButton"));
    EXPECT_TRUE(b.isTypeOf("COnOffButton"));
}

namespace {

// Records the control, container and point of the last drop, answers with the takes it was built
// with, and counts drag entries.
struct RecordingDrop : CDropListener {
    explicit RecordingDrop(bool takes) : takes(takes) {}
    bool onDrop(CControl* c, CDragContainer* d, const CPoint& where) override {
        control = c;
        drag = d;
        at = where;
        return takes;
    }
    void onDragEnter(CControl*, CDragContainer*, const CPoint&) override { entered++; }
    bool takes;
    CControl* control = nullptr;
    CDragContainer* drag = nullptr;
    CPoint at;
    int entered = 0;
};

}  // namespace

TEST(CKickButtonWithDrop, DropsGoToTheListenerOrAreRefused) {
    CDragContainer files;
    files.add("/tmp/some.pat");
    for (bool takes : {true, false}) {
        RecordingDrop drop(takes);
        auto* b = new CKickButtonWithDrop(CRect(40, 40, 60, 60), nullptr, &drop, 0, 20, nullptr, CPoint(0, 0));
        Rig<CKickButtonWithDrop> rig(b);
        // The drop reaches the listener with the button, the container and the same frame point,
        // and the listener's answer becomes the frame's.
        EXPECT_EQ(rig.window->onDrop(&files, CPoint(45, 50)), takes);
        EXPECT_EQ(drop.control, b);
        EXPECT_EQ(drop.drag, &files);
        EXPECT_EQ(drop.at, CPoint(45, 50));
        // Entering, moving and leaving tell nobody in this toolkit.
        b->onDragEnter(&files, CPoint(45, 50));
        b->onDragMove(&files, CPoint(46, 50));
        b->onDragLeave(&files, CPoint(70, 50));
        EXPECT_EQ(drop.entered, 0);
    }
    Rig<CKickButtonWithDrop> rig(
        new CKickButtonWithDrop(CRect(40, 40, 60, 60), nullptr, nullptr, 0, 20, nullptr, CPoint(0, 0)));
    // Without a drop listener, the button refuses the drop.
    EXPECT_FALSE(rig.window->onDrop(&files, CPoint(45, 50)));
    // Still a kick button.
    rig.window.down(50, 50);
    rig.window.up(50, 50);
    // As a kick button, it sends 1 on press and 0 on release.
    EXPECT_EQ(rig.heard.all(), (std::vector<float>{1, 0}));
    EXPECT_TRUE(rig.control->isTypeOf("CKickButtonWithDrop"));
    EXPECT_TRUE(rig.control->isTypeOf("CKickButton"));
}

TEST(CKickButtonWithDrop, HighlightFramesTheButtonInRed) {
    CBitmap* strip = makeStrip(20, 20, 2, imageColour);
    auto* b = new CKickButtonWithDrop(CRect(40, 40, 60, 60), nullptr, nullptr, 0, 20, strip, CPoint(0, 0));
    strip->forget();
    Rig<CKickButtonWithDrop> rig(b);
    EXPECT_TRUE(sameColour(rig.window.pixel(40, 50), imageColour(0)));
    rig.control->setHighlight(true);
    // With the highlight on, edge column x 40 turns red within a tolerance of 2, while the centre
    // keeps frame 0.
    EXPECT_TRUE(sameColour(rig.window.pixel(40, 50), CColor(255, 0, 0, 255), 2));
    EXPECT_TRUE(sameColour(rig.window.pixel(50, 50), imageColour(0)));
}

TEST(SpareInputControls, KeysReachOnlyTheKnob) {
    struct Case {
        const char* name;
        CControl* control;
        bool takesKeys;
    };
    CBitmap* strip = makeStrip(20, 20, 11, imageColour);
    // Each control gets focus and an up-arrow key. Only the knob handles it, raising its value
    // from 0 and sending one value, and every control leaves the gestures balanced.
    const Case cases[] = {
        {"knob", new CMyKnob(CRect(10, 10, 30, 30), nullptr, 0, 11, 20, strip, CPoint(0, 0)), true},
        {"keyboard", makeKeyboard(), false},
        {"socket", new CPatchSocket(CRect(10, 10, 30, 30), nullptr, 0, 20, nullptr, CPoint(0, 0)), false},
        {"digits", makeDigits(), false},
        {"toggle", new CMyOnOffButton(CRect(10, 10, 30, 30), nullptr, 0, nullptr), false},
        {"drop button",
         new CKickButtonWithDrop(CRect(10, 10, 30, 30), nullptr, nullptr, 0, 20, nullptr, CPoint(0, 0)), false},
    };
    // The local reference to the strip is released once the knob is built.
    strip->forget();
    for (const Case& c : cases) {
        Rig<CControl> rig(c.control);
        rig.control->setValue(0);
        rig.window->setFocusView(rig.control);
        EXPECT_EQ(rig.window.key(0, VKEY_UP), c.takesKeys) << c.name;
        EXPECT_EQ(rig.control->getValue() > 0, c.takesKeys) << c.name;
        EXPECT_EQ(rig.heard.all().size(), c.takesKeys ? 1u : 0u) << c.name;
        EXPECT_TRUE(rig.editor.balanced()) << c.name;
    }
}
