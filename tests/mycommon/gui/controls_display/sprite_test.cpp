#include "guitest.h"
#include "mycontrols_display.h"

namespace {

const CColor kBackdrop(0, 0, 90);

// A 20 x 20 sprite at (40, 40) of three frames (makeStrip: frame k is red
// 10 * (k + 1)), in a frame whose view idle steps it through a driver view.
struct SpriteRig {
    SpriteRig() : frame(200, 100) {
        frame->setBackgroundColor(kBackdrop);
        strip = makeStrip(20, 20, 3);
        sprite = new CAnimSprite(CRect(40, 40, 60, 60), nullptr, 2016, 3, 20, strip);
        frame->addView(sprite);
    }
    ~SpriteRig() {
        frame->removeAll(true);
        strip->forget();
    }
    // The frame index shown at the sprite's middle, -1 for the backdrop.
    int shownAt(int x, int y) {
        CColor c = frame.pixel(x, y);
        if (c == kBackdrop) return -1;
        return c.red / 10 - 1;
    }
    int shown() { return shownAt(sprite->getxpos() + 10, sprite->getypos() + 10); }
    TestFrame frame;
    CBitmap* strip;
    CAnimSprite* sprite;
};

// Walks the sprite one frame and a few pixels on each idle tick, as the
// editor's idle does with the walking figure.
class Walker : public CView {
public:
    explicit Walker(CAnimSprite* s) : CView(CRect(0, 0, 0, 0)), sprite(s) {}
    void onIdle() override {
        sprite->move(5, 0);
        sprite->nextPixmap();
        ticks++;
    }
    CAnimSprite* sprite;
    int ticks = 0;
};

}  // namespace

TEST(CAnimSpriteTest, StepsWrapAtBothEnds) {
    SpriteRig rig;
    std::vector<float> forward, back;
    for (int i = 0; i < 4; i++) {
        forward.push_back(rig.sprite->getValue());
        rig.sprite->nextPixmap();
    }
    EXPECT_EQ(forward, (std::vector<float>{0, 20, 40, 0}));
    rig.sprite->setValue(0);
    for (int i = 0; i < 4; i++) {
        back.push_back(rig.sprite->getValue());
        rig.sprite->previousPixmap();
    }
    EXPECT_EQ(back, (std::vector<float>{0, 40, 20, 0}));
    // A strip of one frame, or none, stays at 0.
    for (int32_t count : {1, 0}) {
        CAnimSprite one(CRect(0, 0, 20, 20), nullptr, 0, count, 20, nullptr);
        one.nextPixmap();
        EXPECT_FLOAT_EQ(one.getValue(), 0) << count;
        one.previousPixmap();
        EXPECT_FLOAT_EQ(one.getValue(), 0) << count;
    }
}

TEST(CAnimSpriteTest, ClosedDrawsNothingWhateverItsValue) {
    SpriteRig rig;
    for (int i = 0; i < 3; i++) {
        rig.sprite->invalid();
        EXPECT_EQ(rig.shown(), -1) << i;
        rig.sprite->nextPixmap();
    }
    EXPECT_FALSE(rig.sprite->wasDrawn());
    EXPECT_FALSE(rig.sprite->getToggle());
    // Opening leaves the redraw to the caller.
    rig.frame.image();
    rig.sprite->openWindow();
    EXPECT_FALSE(rig.sprite->isDirty());
    rig.sprite->invalid();
    EXPECT_EQ(rig.shown(), 0);
    EXPECT_TRUE(rig.sprite->wasDrawn());
    EXPECT_TRUE(rig.sprite->getToggle());
    rig.sprite->closeWindow();
    rig.sprite->invalid();
    EXPECT_EQ(rig.shown(), -1);
    EXPECT_TRUE(rig.sprite->getToggle());  // a closed draw leaves it
}

TEST(CAnimSpriteTest, WalksFrameByFrameOnTheViewIdle) {
    FakeClock clock;
    SpriteRig rig;
    rig.sprite->openWindow();
    Walker* walker = new Walker(rig.sprite);
    rig.frame->addView(walker);
    walker->setWantsIdle(true);
    struct Step {
        int ticks;
        int frameShown;
        int32_t x;
    };
    // The first idle runs at once; then one tick per 33 ms, none in between.
    std::vector<Step> seen;
    for (uint64_t ms : {0, 33, 10, 23, 33}) {
        clock.advance(ms);
        rig.frame->idle();
        seen.push_back({walker->ticks, rig.shown(), rig.sprite->getxpos()});
        EXPECT_TRUE(rig.sprite->wasDrawn());
    }
    std::vector<std::pair<int, int>> framesByTick;
    for (const Step& s : seen) framesByTick.push_back({s.ticks, s.frameShown});
    EXPECT_EQ(framesByTick, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {2, 2}, {3, 0}, {4, 1}}));
    EXPECT_EQ(seen.back().x, 60);
    // The walk leaves no trail behind.
    EXPECT_EQ(rig.shownAt(45, 50), -1);
    rig.frame->removeView(walker, true);
}

TEST(CAnimSpriteTest, MoveAndMoveToDoNotClamp) {
    SpriteRig rig;
    rig.sprite->openWindow();
    rig.sprite->invalid();
    EXPECT_EQ(rig.shown(), 0);
    rig.sprite->moveTo(-10, -5);
    EXPECT_EQ(rig.sprite->getxpos(), -10);
    EXPECT_EQ(rig.sprite->getypos(), -5);
    EXPECT_EQ(rig.sprite->getWidth(), 20);
    EXPECT_EQ(rig.shownAt(5, 5), 0);
    EXPECT_EQ(rig.shownAt(50, 50), -1);
    rig.sprite->move(300, 0);
    EXPECT_EQ(rig.sprite->getxpos(), 290);
    EXPECT_EQ(rig.shownAt(5, 5), -1);
}

TEST(CAnimSpriteTest, DrawsFromTheOffsetIntoTheStrip) {
    TestFrame frame(100, 100);
    CBitmap* strip = makeStrip(20, 20, 4);
    // The sprite's strip starts at the second image of the bitmap.
    auto* sprite = new CAnimSprite(CRect(0, 0, 20, 20), nullptr, 115, 3, 20, strip, nullptr, CPoint(0, 20));
    frame->addView(sprite);
    sprite->openWindow();
    sprite->invalid();
    EXPECT_EQ(frame.pixel(10, 10).red, 20);
    sprite->previousPixmap();
    EXPECT_EQ(frame.pixel(10, 10).red, 40);
    frame->removeAll(true);
    strip->forget();
}

TEST(CAnimSpriteTest, CopyKeepsEveryField) {
    SpriteRig rig;
    rig.sprite->openWindow();
    rig.sprite->nextPixmap();
    rig.sprite->invalid();
    rig.frame.image();
    CBaseObject* copy = rig.sprite->newCopy();
    auto* s = dynamic_cast<CAnimSprite*>(copy);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isWindowOpened());
    EXPECT_TRUE(s->wasDrawn());
    EXPECT_EQ(s->getToggle(), rig.sprite->getToggle());
    EXPECT_FLOAT_EQ(s->getValue(), 20);
    EXPECT_EQ(s->getStripHeight(), 60);
    EXPECT_EQ(s->getFrameHeight(), 20);
    EXPECT_EQ(s->getTag(), 2016);
    EXPECT_TRUE(s->isTypeOf("CAnimSprite"));
    EXPECT_TRUE(s->isTypeOf("CView"));
    EXPECT_FALSE(s->isTypeOf("CFloatingDisplay"));
    copy->forget();
}

TEST(CTextDisplayTest, ClicksReachTheTextFieldAndMouseIsIgnored) {
    TestFrame frame(200, 100);
    RecordingListener listener;
    auto* text = new CTextDisplay(CRect(10, 10, 110, 30), &listener, 110, "Pattern A1");
    frame->addView(text);
    EXPECT_STREQ(text->getText(), "Pattern A1");
    EXPECT_EQ(text->getTag(), 110);
    EXPECT_TRUE(text->isTypeOf("CTextDisplay"));
    EXPECT_TRUE(text->isTypeOf("CTextEdit"));
    CPoint p(20, 20);
    text->mouse(nullptr, p, kLButton);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_TRUE(listener.heard.empty());
    // This toolkit's press goes to the text field: it takes the focus and edits.
    frame.down(20, 20);
    frame.up(20, 20);
    EXPECT_EQ(frame->getFocusView(), text);
    CBaseObject* copy = text->newCopy();
    ASSERT_NE(dynamic_cast<CTextDisplay*>(copy), nullptr);
    EXPECT_STREQ(dynamic_cast<CTextDisplay*>(copy)->getText(), "Pattern A1");
    copy->forget();
}
