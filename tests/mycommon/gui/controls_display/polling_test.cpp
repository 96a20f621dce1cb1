// The older toolkit's forms of the digit display and the sprite: a press in a
// frame that polls runs the whole gesture on a scripted pointer track.
#include "guitest.h"
#include "mycontrols_display.h"

namespace {

// A two-digit display at (20, 20, 44, 40), range 0..200.
struct DigitPoll {
    // With polling on and the scripted pointer as its source, a single down() runs the whole
    // gesture, reading each later pointer state from track.
    explicit DigitPoll(float initial) : window(200, 100, &editor) {
        window->setPollingMouse(true);
        window->setPointerSource(&track);
        // All bitmaps are null, so nothing is drawn and only the value is checked.
        int32_t xs[2] = {20, 32}, ys[2] = {22, 22}, ws[2] = {10, 10}, hs[2] = {16, 16};
        CBitmap* bm[2] = {};
        display = new CScrollMultipleDigits(CRect(20, 20, 44, 40), &heard, 42, initial, 2, xs, ys, ws, hs, bm);
        // The range is widened to 0..200, and the value is set again afterwards, so the start is
        // applied within the new range.
        display->setMin(0);
        display->setMax(200);
        display->setValue(initial);
        // A Control-click sets this default.
        display->setDefaultValue(120);
        window->addView(display);
        window.redraw();
    }
    RecordingEditor editor;
    TestFrame window;
    CScriptedPointer track;
    RecordingListener heard;
    CScrollMultipleDigits* display;
};

}  // namespace

// A drag moves 1/1000 of the range per pixel, 0.2 here, with right and up both adding: 500 right
// or 250 right plus 250 up each give +100, and down and left stop at 1 rather than 0.
TEST(CScrollMultipleDigitsPolling, DragRatesDefaultClickAndTheFloorOfOne) {
    struct Case {
        const char* name;
        float start;
        std::vector<std::pair<CPoint, int32_t>> track;  // after a press at (30, 30)
        float expect;
    };
    const Case cases[] = {
        {"500 right: half the range", 50, {{CPoint(530, 30), kLButton}}, 150},
        {"250 up and 250 right", 50, {{CPoint(280, -220), kLButton}}, 150},
        {"down and left stop at 1", 50, {{CPoint(-300, 330), kLButton}}, 1},
        // The first move at 1/1000 of the range a pixel; Shift then turns it
        // to 1/8000 from where the pointer is, without a jump.
        {"Shift mid-drag",
         50,
         {{CPoint(130, 30), kLButton}, {CPoint(131, 30), kLButton | kShift}, {CPoint(931, 30), kLButton | kShift}},
         50 + 101 * 0.2f + 800 * 0.025f},
        // A change of the held buttons without Shift: 1/800 from there on.
        {"a button change without Shift",
         50,
         {{CPoint(130, 30), kLButton}, {CPoint(131, 30), kLButton | kAlt}, {CPoint(211, 30), kLButton | kAlt}},
         50 + 101 * 0.2f + 80 * 0.25f},
    };
    for (const Case& c : cases) {
        DigitPoll rig(c.start);
        for (auto& s : c.track) rig.track.add(s.first, s.second);
        // The press alone plays the whole scripted track.
        rig.window.down(30, 30);
        EXPECT_NEAR(rig.display->getValue(), c.expect, 1e-3) << c.name;
        // The whole drag is one begin and one end.
        EXPECT_EQ(rig.editor.texts(), (std::vector<std::string>{"begin 42", "end 42"})) << c.name;
        ASSERT_FALSE(rig.heard.values(42).empty()) << c.name;
        EXPECT_NEAR(rig.heard.values(42).back(), c.expect, 1e-3) << c.name;
    }

    DigitPoll reset(50);
    // A Control-click sets 120 and reports it once without a gesture or any pointer read.
    reset.window.down(30, 30, kLButton | kControl);
    EXPECT_FLOAT_EQ(reset.display->getValue(), 120);
    EXPECT_EQ(reset.heard.values(42), std::vector<float>{120});
    EXPECT_TRUE(reset.editor.gestures.empty());
    EXPECT_TRUE(reset.track.finished()) << "a default click reads no pointer";

    DigitPoll off(50);
    off.display->setMouseEnabled(false);
    // With the mouse off, a track 270 pixels to the right still leaves 50.
    off.track.add(CPoint(300, 30), kLButton);
    off.window.down(30, 30);
    EXPECT_FLOAT_EQ(off.display->getValue(), 50);
}

TEST(CAnimSpritePolling, ClicksShowAndHideTheSprite) {
    RecordingEditor editor;
    TestFrame window(100, 100, &editor);
    window->setPollingMouse(true);
    CBitmap* strip = makeStrip(20, 20, 3);
    RecordingListener heard;
    auto* sprite = new CAnimSprite(CRect(40, 40, 60, 60), &heard, 2016, 3, 20, strip);
    strip->forget();
    window->addView(sprite);
    // The value starts at 20; the opening click sets it to 0 and draws image 0.
    sprite->setValue(20);

    window.down(50, 50);
    EXPECT_TRUE(sprite->isWindowOpened());
    EXPECT_FLOAT_EQ(sprite->getValue(), 0);
    EXPECT_EQ(heard.values(2016), std::vector<float>{0});
    EXPECT_TRUE(sameColour(window.pixel(50, 50), redImage(0)));

    // A second left click hides the sprite and tells nothing, and a right click leaves it hidden.
    window.down(50, 50);
    EXPECT_FALSE(sprite->isWindowOpened());
    EXPECT_EQ(heard.heard.size(), 1u) << "hiding tells nobody";
    window.down(50, 50, kRButton);
    EXPECT_FALSE(sprite->isWindowOpened()) << "only the left button";
}
