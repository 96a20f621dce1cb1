// The extended controls driven through the offscreen frame: the pad and the
// lane's X, Y and columns, the state button's pictures, the drag-only digit
// display and the hover knob's handles.
#include <cmath>

#include "sparerig.h"
#include "sparecontrolsx.h"
#include "sparescope.h"

namespace {

// Taken from the rig itself, so gesture checks compare against whatever SpareRig records for one
// begin and end pair.
const std::vector<std::string> kOneGesture = SpareRig<CControl>::oneGesture();

// A control in a 400 x 300 frame.
template <class Control>
struct Rig : SpareRig<Control> {
    // Every control is placed in a 400 x 300 frame, so the coordinates below fall inside it unless
    // a test means them to fall outside.
    explicit Rig(Control* c) : SpareRig<Control>(c, 400, 300) {}
};

}  // namespace

TEST(CMyXYPad, PointerGivesXAndYAndTheListenerFollowsX) {
    // The pad spans x 10 to 210 and y 10 to 110, so 200 by 100 pixels. Before any press, X reads
    // 0.5.
    Rig<CMyXYPad> rig(new CMyXYPad(CRect(10, 10, 210, 110), nullptr, 0, 100, nullptr, CPoint(0, 0)));
    EXPECT_FLOAT_EQ(rig.control->getValueX(), 0.5f);
    // At (110, 35), X = (110 - 10) / 200 = 0.5 and Y = (35 - 10) / 100 = 0.25.
    rig.window.down(110, 35);
    EXPECT_FLOAT_EQ(rig.control->getValueX(), 0.5f);
    EXPECT_FLOAT_EQ(rig.control->getValueY(), 0.25f);
    // At x = 250, X would be 1.2 and is held at 1; at (0, 200) both values are held at their ends,
    // X at 0 and Y at 1.
    rig.window.move(250, 35);
    EXPECT_FLOAT_EQ(rig.control->getValueX(), 1.f);
    rig.window.move(0, 200);
    EXPECT_FLOAT_EQ(rig.control->getValueX(), 0.f);
    EXPECT_FLOAT_EQ(rig.control->getValueY(), 1.f);
    rig.window.move(60, 60);
    rig.window.up(60, 60);
    // Press, its own move, three drags; the release repeats the value, then the minimum.
    EXPECT_EQ(rig.heard.all(), (std::vector<float>{0.5f, 0.5f, 1, 0, 0.25f, 0.25f, 0}));
    EXPECT_EQ(rig.editor.texts(), kOneGesture);
    // A release at X = 0 sends the minimum only.
    rig.heard.heard.clear();
    // At x = 10, X is 0, so the press and its own move both send 0, and the release adds a single
    // 0.
    rig.window.down(10, 50);
    rig.window.up(10, 50);
    EXPECT_EQ(rig.heard.all(), (std::vector<float>{0, 0, 0}));
}

TEST(CMyXYPad, PressOutsideTheRangeSendsXBeforeTheLimit) {
    // The view's edge is 210, the last pixel column 209; a mouseable area
    // past the view lets the press land beyond it.
    Rig<CMyXYPad> rig(new CMyXYPad(CRect(10, 10, 210, 110), nullptr, 0, 100, nullptr, CPoint(0, 0)));
    rig.control->setMouseableArea(CRect(10, 10, 260, 110));
    rig.window.down(250, 35);
    // (250 - 10) / 200 = 1.2 reaches the listener before the clamped 1 is stored.
    EXPECT_EQ(rig.heard.all(), (std::vector<float>{1.2f, 1.f}));
    EXPECT_FLOAT_EQ(rig.control->getValueX(), 1.f);
    rig.window.up(250, 35);
    rig.control->setValueX(3.f);
    rig.control->setValueY(-1.f);
    EXPECT_FLOAT_EQ(rig.control->getValueX(), 3.f);
    EXPECT_FLOAT_EQ(rig.control->getValueY(), -1.f);
    // The release adds two more values, its repeat and the minimum, making four; so setValueX and
    // setValueY tell no listener and keep 3 and -1 unclamped.
    EXPECT_EQ(rig.heard.all().size(), 4u);
}

// Checks that the crosshairs land at X = 0.25 and Y = 0.75 and that pixels six away are still the
// plain background.
TEST(CMyXYPad, DrawsCrossHairsAtXAndY) {
    CBitmap* back = makeStrip(200, 100, 1, imageColour);
    Rig<CMyXYPad> rig(new CMyXYPad(CRect(10, 10, 210, 110), nullptr, 0, 100, back, CPoint(0, 0)));
    back->forget();
    // X = 0.25 of 200 puts the vertical line at x = 60, and Y = 0.75 of 100 puts the horizontal
    // line at y = 85.
    rig.control->setValueX(0.25f);
    rig.control->setValueY(0.75f);
    rig.window.redraw();
    CColor plain = rig.window.pixel(150, 40);
    EXPECT_TRUE(sameColour(plain, imageColour(0)));
    // Lines three pixels wide at x = 10 + 50 and y = 10 + 75, drawn half see-through.
    EXPECT_FALSE(sameColour(rig.window.pixel(60, 40), plain, 3));
    EXPECT_FALSE(sameColour(rig.window.pixel(150, 85), plain, 3));
    // Pixels six away from each line keep the background colour, so each line stays narrower than
    // that.
    EXPECT_TRUE(sameColour(rig.window.pixel(66, 70), plain));
    EXPECT_TRUE(sameColour(rig.window.pixel(150, 91), plain));
}

// Each zero-size rect is tried with both a pad and a lane; a press, a drag and a hover must not be
// handled, must send nothing, and must leave every value a number.
TEST(PointerAreas, ZeroSizeTakesNoPressAndNeverTurnsNaN) {
    struct Case {
        const char* name;
        CRect rect;
    };
    const Case cases[] = {{"no width", CRect(50, 50, 50, 90)}, {"no height", CRect(50, 50, 90, 50)}};
    for (const Case& c : cases) {
        std::vector<CPointerArea*> areas = {new CMyXYPad(c.rect, nullptr, 0, 0, nullptr, CPoint(0, 0)),
                                            new CAutomationView(c.rect, nullptr, 0, 0, nullptr, CPoint(0, 0))};
        for (CPointerArea* area : areas) {
            Rig<CPointerArea> rig(area);
            // The frame would not hit an empty view; call it as a frame would.
            CPoint p(50, 50);
            EXPECT_EQ(area->onMouseDown(p, kLButton), kMouseEventNotHandled) << c.name;
            area->onMouseMoved(p, kLButton);
            area->onMouseMoved(p, 0);
            EXPECT_FALSE(std::isnan(area->getValueX())) << c.name;
            EXPECT_FALSE(std::isnan(area->getValueY())) << c.name;
            EXPECT_FALSE(std::isnan(area->getValue())) << c.name;
            EXPECT_TRUE(rig.heard.all().empty()) << c.name;
            EXPECT_TRUE(rig.editor.gestures.empty()) << c.name;
            rig.window.redraw();
        }
    }
}

namespace {

// A lane 128 pixels wide (two a column) and 100 tall at (0, 0).
struct LaneRig : Rig<CAutomationView> {
    // The lane has kColumns columns across 128 pixels, so column = x / 2. Every buffer byte starts
    // at 7, and written() lists the indexes that no longer hold it.
    LaneRig() : Rig<CAutomationView>(new CAutomationView(CRect(0, 0, 128, 100), nullptr, 0, 100, nullptr, CPoint())) {
        bytes.assign(CAutomationView::kColumns, 7);
        control->setExternalBuffer(bytes.data());
    }
    std::vector<int32_t> written() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < CAutomationView::kColumns; i++)
            if (bytes[size_t(i)] != 7) out.push_back(i);
        return out;
    }
    std::vector<uint8_t> bytes;
};

// Both ends are included, so range(5, 5) is {5}.
std::vector<int32_t> range(int32_t from, int32_t to) {
    std::vector<int32_t> v;
    for (int32_t i = from; i <= to; i++) v.push_back(i);
    return v;
}

}  // namespace

TEST(CAutomationView, DragFillsEveryColumnPassedWithTheCurrentHeight) {
    LaneRig rig;
    // The press at x = 10 falls in column 5, and y = 40 gives height 1 - 40/100 = 0.6.
    rig.window.down(10, 40);
    EXPECT_EQ(rig.written(), range(5, 5));
    // x = 40 is column 20 and y = 25 gives height 0.75, which is stored as int(0.75 * 255) = 191.
    rig.window.move(40, 25);
    // Columns 5 to 19 take the new height; 20 waits for the next event in it.
    EXPECT_EQ(rig.written(), range(5, 19));
    for (int32_t i = 5; i <= 19; i++) EXPECT_FLOAT_EQ(rig.control->getColumn(i), 0.75f) << i;
    EXPECT_EQ(rig.bytes[19], uint8_t(int32_t(0.75f * 255)));
    rig.window.move(41, 25);
    EXPECT_EQ(rig.written(), range(5, 20));
    // Back to the left, then off both ends: the lane stops at its columns.
    rig.window.move(-50, 0);
    EXPECT_EQ(rig.written(), range(1, 20));
    rig.window.move(-40, 0);
    EXPECT_EQ(rig.written(), range(0, 20));
    EXPECT_EQ(rig.bytes[0], 255);
    // x = 500 is held at the last column, 63, and y = 100 gives height 0.
    rig.window.move(500, 100);
    EXPECT_EQ(rig.written(), range(0, 63));
    EXPECT_FLOAT_EQ(rig.control->getColumn(63), 0.f);
    EXPECT_EQ(rig.bytes[63], 0);
    rig.window.up(500, 100);
    EXPECT_EQ(rig.editor.texts(), kOneGesture);
    EXPECT_EQ(rig.heard.all().back(), 0.f);
}

TEST(CAutomationView, HoverMovesTheStartOfTheNextDrag) {
    LaneRig rig;
    // A move with no button down only updates the hover column, 100 / 2 = 50, which also becomes
    // the start of the next drag; X reads 100 / 128 and the listener hears nothing.
    rig.window.move(100, 50, 0);
    EXPECT_EQ(rig.control->getHoverColumn(), 50);
    EXPECT_EQ(rig.control->getLastColumn(), 50);
    EXPECT_FLOAT_EQ(rig.control->getValueX(), 100.f / 128);
    EXPECT_TRUE(rig.heard.all().empty());
    // The press sets the start to its own column.
    rig.window.down(20, 0);
    // The press lands in column 10 and x = 30 in column 15, so columns 10 to 14 are written; the
    // release leaves 15 as the last column.
    rig.window.move(30, 0);
    EXPECT_EQ(rig.written(), range(10, 14));
    rig.window.up(30, 0);
    EXPECT_EQ(rig.control->getLastColumn(), 15);
    EXPECT_TRUE(rig.editor.balanced());
}

TEST(CAutomationView, DrawsTheBufferAsBars) {
    LaneRig rig;
    // Only column 10 is set to full height before the redraw.
    std::fill(rig.bytes.begin(), rig.bytes.end(), 0);
    rig.bytes[10] = 255;
    rig.window.redraw();
    // Column 10 spans x 20..22 and the full height; its neighbours are empty.
    EXPECT_NE(rig.window.pixel(20, 50).alpha, 0);
    EXPECT_EQ(rig.window.pixel(30, 50).alpha, 0);
}

namespace {

// A 20 x 20 button over a strip of six images: released and pressed per state.
CMyButton* makeButton() {
    // After the button takes the six-frame strip, the local reference is dropped with forget.
    CBitmap* strip = makeStrip(20, 20, 6, imageColour);
    auto* b = new CMyButton(CRect(50, 50, 70, 70), nullptr, 0, 20, strip, CPoint(0, 0));
    strip->forget();
    return b;
}

}  // namespace

TEST(CMyButton, PicturesFollowStateAndPress) {
    struct Case {
        int32_t state;
        bool pressed;
        int image;
    };
    // The frame shown is state * 2, plus 1 while pressed; state 2 pressed, for example, shows
    // frame 5.
    const Case cases[] = {{0, false, 0}, {0, true, 1}, {1, false, 2}, {2, false, 4}, {2, true, 5}};
    for (const Case& c : cases) {
        Rig<CMyButton> rig(makeButton());
        rig.control->setState(c.state);
        EXPECT_EQ(rig.control->getState(), c.state);
        if (c.pressed) rig.window.down(60, 60);
        EXPECT_TRUE(sameColour(rig.window.pixel(60, 60), imageColour(c.image))) << c.state << c.pressed;
        if (c.pressed) rig.window.up(60, 60);
    }
}

TEST(CMyButton, DraggingOutShowsTheReleasedPictureWithoutTellingTheListener) {
    // The button starts in state 2, so the pressed picture is frame 5 and the released one is
    // frame 4.
    Rig<CMyButton> rig(makeButton());
    rig.control->setState(2);
    rig.window.down(60, 60);
    rig.window.move(90, 60);
    // Dragging outside the button shows frame 4 while the press continues.
    EXPECT_TRUE(sameColour(rig.window.pixel(60, 60), imageColour(4)));
    rig.window.move(70, 70);  // the edges count as inside
    EXPECT_TRUE(sameColour(rig.window.pixel(60, 60), imageColour(5)));
    rig.window.up(90, 90);
    // Only the press (1) and the release (0) reach the listener, even though the release happens
    // outside.
    EXPECT_EQ(rig.heard.all(), (std::vector<float>{1, 0}));
    EXPECT_EQ(rig.editor.texts(), kOneGesture);
    EXPECT_EQ(rig.window.down(60, 60, kRButton), kMouseEventNotHandled);
    // Setting the state it has asks for no redraw.
    rig.window.redraw();
    rig.control->setState(2);
    EXPECT_FALSE(rig.control->isDirty());
}

TEST(CMyScrollDigits, PressKeepsTheValueAndDragsHalfAUnitPerPixel) {
    struct Case {
        const char* name;
        int32_t mods;
        CCoord dy;
        std::vector<float> heard;
    };
    // The display starts at 500 and a drag changes it by half a unit per pixel: 4 pixels down
    // gives 498, and 20 up gives 510. A click with no movement sends nothing but still records one
    // gesture.
    const Case cases[] = {
        {"4 down", 0, 4, {498}},
        {"4 down with Shift: no fine mode here", kShift, 4, {498}},
        {"a click", 0, 0, {}},
        {"20 up", 0, -20, {510}},
    };
    for (const Case& c : cases) {
        CBitmap* digits = makeStrip(10, 10, 10, imageColour);
        Rig<CMyScrollDigits> rig(
            new CMyScrollDigits(CRect(100, 100, 130, 110), nullptr, 0, 500, 3, nullptr, nullptr, 10, 10, digits));
        digits->forget();
        rig.window.down(110, 105, kLButton | c.mods);
        EXPECT_FLOAT_EQ(rig.control->getValue(), 500) << c.name;
        rig.window.move(110, 105 + c.dy, kLButton | c.mods);
        rig.window.up(110, 105 + c.dy, c.mods);
        EXPECT_EQ(rig.heard.all(), c.heard) << c.name;
        EXPECT_EQ(rig.editor.texts(), kOneGesture) << c.name;
    }
    Rig<CMyScrollDigits> rig(
        new CMyScrollDigits(CRect(100, 100, 130, 110), nullptr, 0, 500, 3, nullptr, nullptr, 10, 10, nullptr));
    // With mouse input disabled, both press and drag go unhandled and no gesture starts.
    rig.control->setMouseEnabled(false);
    CPoint p(110, 105);
    EXPECT_EQ(rig.control->onMouseDown(p, kLButton), kMouseEventNotHandled);
    EXPECT_EQ(rig.control->onMouseMoved(p, kLButton), kMouseEventNotHandled);
    EXPECT_TRUE(rig.editor.gestures.empty());
    // The wheel stays the toolkit's: not taken.
    rig.control->setMouseEnabled(true);
    EXPECT_FALSE(rig.window.wheel(110, 105, 1));
}

namespace {

// normal and hover are static so a test can compare getHandleBitmap against them by pointer. Each
// new rig replaces both, so they are compared only while that rig is alive.
struct KnobXRig : Rig<CMyKnobX> {
    KnobXRig() : Rig<CMyKnobX>(make()) {}
    static CMyKnobX* make() {
        normal = new CBitmap(8, 8);
        hover = new CBitmap(8, 8);
        auto* k = new CMyKnobX(CRect(100, 100, 140, 140), nullptr, 0, nullptr, normal, hover);
        normal->forget();
        hover->forget();
        return k;
    }
    static CBitmap* normal;
    static CBitmap* hover;
};
CBitmap* KnobXRig::normal = nullptr;
CBitmap* KnobXRig::hover = nullptr;

}  // namespace

TEST(CMyKnobX, HandleLightsUnderTheMouse) {
    struct Case {
        const char* name;
        CPoint release;
        bool leaveAfter;
        bool hoverAtEnd;
    };
    // hoverAtEnd is the handle expected after the release, and after the extra move to (300, 10)
    // when leaveAfter is set.
    const Case cases[] = {
        {"press inside, release outside", CPoint(200, 200), false, false},
        {"press and release inside", CPoint(120, 120), false, true},
        {"press and release inside, then leave", CPoint(120, 120), true, false},
    };
    for (const Case& c : cases) {
        KnobXRig rig;
        EXPECT_EQ(rig.control->getHandleBitmap(), KnobXRig::normal) << c.name;
        // A press on the knob lights the handle even with no hover move beforehand.
        rig.window.down(120, 120);
        EXPECT_EQ(rig.control->getHandleBitmap(), KnobXRig::hover) << c.name;
        rig.window.move(c.release.x, c.release.y);
        rig.window.up(c.release.x, c.release.y, 0);
        if (c.leaveAfter) rig.window.move(300, 10, 0);
        EXPECT_EQ(rig.control->getHandleBitmap(), c.hoverAtEnd ? KnobXRig::hover : KnobXRig::normal) << c.name;
        EXPECT_EQ(rig.editor.texts(), kOneGesture) << c.name;
    }
    KnobXRig rig;
    rig.window.move(120, 120, 0);
    EXPECT_EQ(rig.control->getHandleBitmap(), KnobXRig::hover);
    // Arrow keys stay the toolkit knob's.
    rig.window->setFocusView(rig.control);
    EXPECT_TRUE(rig.window.key(0, VKEY_UP));
    EXPECT_FLOAT_EQ(rig.control->getValue(), 0.1f);
}

TEST(CMyAnimKnobX, SelectionFrameOverTheFilmStrip) {
    CBitmap* strip = makeStrip(20, 20, 5, imageColour);
    Rig<CMyAnimKnobX> rig(new CMyAnimKnobX(CRect(50, 50, 70, 70), nullptr, 0, 5, 20, strip, CPoint(0, 0)));
    strip->forget();
    // A value of 1 shows the strip's last frame, image 4 of five.
    rig.control->setValue(1);
    EXPECT_TRUE(sameColour(rig.window.pixel(52, 60), imageColour(4)));
    // Selection draws a reddish frame at x = 52, while x = 51 and the centre keep the picture.
    rig.control->setSelected(true);
    CColor framed = rig.window.pixel(52, 60);
    EXPECT_GT(framed.red, 180);
    EXPECT_TRUE(sameColour(rig.window.pixel(60, 60), imageColour(4)));
    EXPECT_TRUE(sameColour(rig.window.pixel(51, 60), imageColour(4)));
}

TEST(ExtendedControls, KeysAndWheelReachOnlyTheControlsThatTakeThem) {
    struct Case {
        const char* name;
        CControl* control;
        bool takesKeys, takesWheel;
    };
    CBitmap* strip = makeStrip(20, 20, 5, imageColour);
    // Only the two knobs take keys. Each of them hears one value from the key and one from the
    // wheel and records two gesture pairs, four texts; the other controls hear nothing.
    const Case cases[] = {
        {"hover knob", new CMyKnobX(CRect(10, 10, 50, 50), nullptr, 0, nullptr, strip, strip), true, true},
        {"film-strip knob", new CMyAnimKnobX(CRect(10, 10, 30, 30), nullptr, 0, 5, 20, strip, CPoint()), true, true},
        {"state button", new CMyButton(CRect(10, 10, 30, 30), nullptr, 0, 20, strip, CPoint()), false, false},
        {"pad", new CMyXYPad(CRect(10, 10, 60, 60), nullptr, 0, 20, nullptr, CPoint()), false, false},
        {"lane", new CAutomationView(CRect(10, 10, 74, 60), nullptr, 0, 20, nullptr, CPoint()), false, false},
        {"digits", new CMyScrollDigits(CRect(10, 10, 40, 20), nullptr, 0, 5, 3, nullptr, nullptr, 10, 10, nullptr),
         false, false},
        // The scope's wheel scales its trace; it tells no listener.
        {"scope", new CMyScope(CRect(10, 10, 300, 250), nullptr, 0, nullptr), false, true},
    };
    // The strip reference is dropped only after every control has been built with it.
    strip->forget();
    for (const Case& c : cases) {
        // Each case gets its own rig, with the control given focus before a single up-arrow key
        // and one wheel step at (20, 15).
        Rig<CControl> rig(c.control);
        rig.window->setFocusView(rig.control);
        EXPECT_EQ(rig.window.key(0, VKEY_UP), c.takesKeys) << c.name;
        EXPECT_EQ(rig.window.wheel(20, 15, 1), c.takesWheel) << c.name;
        bool knob = c.takesKeys;
        EXPECT_EQ(rig.heard.all().size(), knob ? 2u : 0u) << c.name;
        EXPECT_EQ(rig.editor.gestures.size(), knob ? 4u : 0u) << c.name;
        EXPECT_TRUE(rig.editor.balanced()) << c.name;
    }
}
