/*
 * Drives controls through TestFrame's mouse, key and wheel input and checks three things: each
 * control's value, the values RecordingListener heard for the control's tag (listener.values(tag),
 * in order), and RecordingEditor's gesture record. balanced() checks that record, and gestures
 * counts two entries per press or click. Every control is created with new and added to the frame
 * with addView; the tests do not delete them.
 */
#include "guitest.h"

TEST(CKickButtonTest, BouncesBackAndFollowsThePointer) {
    RecordingEditor editor;
    TestFrame frame(100, 100, &editor);
    RecordingListener listener;
    auto* b = new CKickButton(CRect(10, 10, 30, 30), &listener, 5, 20, nullptr);
    frame->addView(b);
    frame.down(20, 20);
    EXPECT_EQ(b->getValue(), 1.f);
    frame.move(50, 50);  // out: 0
    frame.move(30, 30);  // the edge counts as inside: 1
    frame.move(25, 25);
    frame.up(25, 25);
    EXPECT_EQ(b->getValue(), 0.f);
    // Press inside gives 1, moving out gives 0, and coming back to the edge gives 1. The move to
    // (25, 25) changes nothing and the release gives 0, so the listener hears one value per
    // change.
    EXPECT_EQ(listener.values(5), (std::vector<float>{1, 0, 1, 0}));
    EXPECT_TRUE(editor.balanced());
    // The one press gives two gesture entries; the moves made during it add none.
    EXPECT_EQ(editor.gestures.size(), 2u);
    // The right button does nothing.
    frame.down(20, 20, kRButton);
    frame.up(20, 20, kRButton);
    // The right-button click leaves the listener's four entries as they were.
    EXPECT_EQ(listener.heard.size(), 4u);
}

TEST(COnOffButtonTest, EachClickToggles) {
    RecordingEditor editor;
    TestFrame frame(100, 100, &editor);
    RecordingListener listener;
    auto* b = new COnOffButton(CRect(0, 0, 20, 20), &listener, 3, nullptr);
    frame->addView(b);
    for (int i = 0; i < 3; i++) {
        frame.down(5, 5);
        frame.up(5, 5);
    }
    EXPECT_EQ(listener.values(3), (std::vector<float>{1, 0, 1}));
    EXPECT_TRUE(editor.balanced());
    // Three clicks give six gesture entries, two per click.
    EXPECT_EQ(editor.gestures.size(), 6u);
}

TEST(CRockerSwitchTest, HalvesGiveMinusAndPlusAndReleaseRests) {
    struct Case { int32_t style; CCoord x, y; float pressed; };
    // In a 20 x 40 rocker, vertical style splits at mid-height (y 5 gives -1, y 35 gives +1) and
    // horizontal style splits at mid-width (x 5 gives -1, x 15 gives +1).
    const Case cases[] = {
        {CRockerSwitch::kVertical, 10, 5, -1}, {CRockerSwitch::kVertical, 10, 35, 1},
        {CRockerSwitch::kHorizontal, 5, 20, -1}, {CRockerSwitch::kHorizontal, 15, 20, 1},
    };
    for (const Case& c : cases) {
        RecordingEditor editor;
        TestFrame frame(100, 100, &editor);
        RecordingListener listener;
        auto* r = new CRockerSwitch(CRect(0, 0, 20, 40), &listener, 9, 40, nullptr, CPoint(), c.style);
        frame->addView(r);
        frame.down(c.x, c.y);
        EXPECT_EQ(r->getValue(), c.pressed);
        frame.up(c.x, c.y);
        EXPECT_EQ(r->getValue(), 0.f);
        EXPECT_EQ(listener.values(9), (std::vector<float>{c.pressed, 0}));
        EXPECT_TRUE(editor.balanced());
    }
}

TEST(CTextButtonTest, KickStyleReportsPressAndRelease) {
    TestFrame frame;
    RecordingListener listener;
    auto* b = new CTextButton(CRect(0, 0, 60, 20), &listener, 4, "Detect");
    frame->addView(b);
    frame.down(10, 10);
    frame.up(10, 10);
    EXPECT_EQ(listener.values(4), (std::vector<float>{1, 0}));
    // On/off style: a click inside flips it, a release outside takes it back.
    b->setStyle(CTextButton::kOnOffStyle);
    frame.down(10, 10);
    frame.up(10, 10);
    EXPECT_EQ(b->getValue(), 1.f);
    frame.down(10, 10);
    frame.up(100, 100);
    EXPECT_EQ(b->getValue(), 1.f);
    // The release outside the button reports nothing, so only the first on/off click adds a value
    // after the kick-style 1, 0.
    EXPECT_EQ(listener.values(4), (std::vector<float>{1, 0, 1}));
}

TEST(CCheckBoxTest, ClickAndSpaceToggle) {
    TestFrame frame;
    RecordingListener listener;
    auto* box = new CCheckBox(CRect(0, 0, 100, 16), &listener, 2, "Audition", nullptr, CCheckBox::kDrawCrossBox);
    frame->addView(box);
    frame.down(50, 8);
    frame.up(50, 8);
    EXPECT_EQ(box->getValue(), 1.f);
    // A click gives the check box focus, so the space key then reaches it and toggles it back to
    // 0, the second value heard.
    EXPECT_EQ(frame->getFocusView(), box);
    frame.key(' ', VKEY_SPACE);
    EXPECT_EQ(listener.values(2), (std::vector<float>{1, 0}));
}

TEST(CSliderTest, HandleTravelsBetweenMinAndMaxPositions) {
    TestFrame frame;
    RecordingListener listener;
    CBitmap* handle = new CBitmap(10, 20);
    auto* h = new CHorizontalSlider(CRect(20, 0, 130, 20), &listener, 1, 20, 130, handle, nullptr, CPoint(), 16);
    h->setStyle(9);
    auto* v = new CVerticalSlider(CRect(150, 0, 170, 120), &listener, 2, 0, 120, handle, nullptr, CPoint(), 64);
    v->setStyle(10);
    handle->forget();
    frame->addView(h);
    frame->addView(v);
    // Travel is 110 - 10 = 100 px; a press beside the handle centres it there.
    frame.down(75, 10);
    frame.up(75, 10);
    // The press at x 75 is 55 px into the slider; centring the 10 px handle puts its left edge 50
    // px along a 100 px travel, so the value is 0.5.
    EXPECT_NEAR(h->getValue(), 0.5f, 1e-5);
    frame.down(75, 10);  // on the handle: drag by 20 px keeps the grab point
    frame.move(95, 10);
    frame.up(95, 10);
    // The drag by 20 px adds 20 / 100 = 0.2, giving 0.7. The handle's left edge is then 20 + 70 =
    // 90 in frame coordinates, and its right edge 100.
    EXPECT_NEAR(h->getValue(), 0.7f, 1e-5);
    EXPECT_NEAR(h->getHandleRect().left, 90, 1e-3);
    EXPECT_NEAR(h->getHandleRect().right, 100, 1e-3);
    // Vertical: the bottom is the minimum.
    frame.down(160, 110);
    frame.up(160, 110);
    // The vertical travel is 120 - 20 = 100 px. A press at y 110 puts the handle's top at 100, the
    // bottom end, giving 0; a press at y 10 puts it at the top, giving 1.
    EXPECT_NEAR(v->getValue(), 0.f, 1e-5);
    frame.down(160, 10);
    frame.up(160, 10);
    EXPECT_NEAR(v->getValue(), 1.f, 1e-5);
    EXPECT_TRUE(frame.wheel(160, 50, -1));
    // A wheel step of -1 lowers the value by 0.1, and wheel returns true because the slider
    // handled it.
    EXPECT_NEAR(v->getValue(), 0.9f, 1e-5);
}

TEST(CTextEditTest, TypingEditsAndReturnOrFocusLossCommits) {
    RecordingEditor editor;
    TestFrame frame(200, 100, &editor);
    RecordingListener listener;
    auto* edit = new CTextEdit(CRect(0, 0, 100, 20), &listener, 8, "ab");
    frame->addView(edit);
    EXPECT_FALSE(frame.key('x'));  // no focus yet
    frame.down(10, 10);
    frame.up(10, 10);
    EXPECT_TRUE(edit->isEditing());
    frame.type("cd");
    frame.key(0, VKEY_BACK);
    frame.key(0x00e9);  // e acute, stored as UTF-8
    // "ab" plus the typed "cd" gives "abcd", and backspace leaves "abc". The code point 0x00e9 is
    // then stored as the two UTF-8 bytes, and nothing is reported while editing.
    EXPECT_STREQ(edit->getText(), "abc\xc3\xa9");
    EXPECT_TRUE(listener.heard.empty());
    frame.key(0, VKEY_RETURN);
    EXPECT_FALSE(edit->isEditing());
    EXPECT_EQ(listener.heard.size(), 1u);
    // Escape restores the text of the start of the edit and tells nothing.
    frame.down(10, 10);
    frame.type("zz");
    frame.key(0, VKEY_ESCAPE);
    EXPECT_STREQ(edit->getText(), "abc\xc3\xa9");
    EXPECT_EQ(listener.heard.size(), 1u);
    // A click elsewhere keeps the text and tells it.
    frame.down(10, 10);
    frame.key(0, VKEY_BACK);
    frame.down(150, 50);
    // Backspace removes the two-byte e acute as a single character, and the click outside at (150,
    // 50) commits "abc" and clears focus.
    EXPECT_STREQ(edit->getText(), "abc");
    EXPECT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_TRUE(editor.balanced());
    // Immediate mode tells each change.
    edit->setImmediateTextChange(true);
    frame.down(10, 10);
    frame.type("12");
    frame.key(0, VKEY_RETURN);
    // In immediate mode, the two typed characters raise the listener count from 2 to 4.
    EXPECT_EQ(listener.heard.size(), 4u);
}

TEST(CControlTest, CodeSetValuesTellNobodyAndUserChangesTellListenerThenDependents) {
    TestFrame frame;
    std::vector<std::string> log;
    struct Listener : CControlListener {
        std::vector<std::string>* log;
        void valueChanged(CControl*) override { log->push_back("listener"); }
    } listener;
    listener.log = &log;
    struct Dependent : CBaseObject {
        std::vector<std::string>* log;
        CMessageResult notify(CBaseObject*, IdStringPtr m) override {
            if (m == kMessageValueChanged) log->push_back("dependent");
            return kMessageNotified;
        }
    } dependent;
    dependent.log = &log;

    CBitmap* strip = makeStrip(4, 4, 3);
    std::vector<CControl*> controls = {
        new CKnob(CRect(0, 0, 10, 10), &listener, 1, nullptr, nullptr),
        new CAnimKnob(CRect(0, 0, 10, 10), &listener, 1, 3, 4, strip),
        new CKickButton(CRect(0, 0, 10, 10), &listener, 1, 4, strip),
        new COnOffButton(CRect(0, 0, 10, 10), &listener, 1, strip),
        new CMovieBitmap(CRect(0, 0, 10, 10), &listener, 1, 3, 4, strip),
        new CRockerSwitch(CRect(0, 0, 10, 10), &listener, 1, 4, strip),
        new CTextEdit(CRect(0, 0, 10, 10), &listener, 1, "x"),
        new CCheckBox(CRect(0, 0, 10, 10), &listener, 1, "x"),
        new CTextButton(CRect(0, 0, 10, 10), &listener, 1, "x"),
    };
    strip->forget();
    for (CControl* c : controls) {
        c->addDependent(&dependent);
        frame->addView(c);
        // Values set from code must mark the control dirty without telling the listener or the
        // dependent.
        c->setValue(c->getMax());
        c->setValue(c->getMin());
        EXPECT_TRUE(c->isDirty());
    }
    EXPECT_TRUE(log.empty());
    controls[0]->valueChanged();
    // A user change made through valueChanged tells the listener first, then each dependent with
    // kMessageValueChanged.
    EXPECT_EQ(log, (std::vector<std::string>{"listener", "dependent"}));
    // dependent is declared after frame, so it is destroyed first; removing it here keeps the
    // controls the frame still holds from pointing at it.
    for (CControl* c : controls) c->removeDependent(&dependent);
}

TEST(CSpecialDigitTest, DrawsEachDigitFromItsStrip) {
    TestFrame frame(100, 20);
    // Digits 0..9 are ten 4 x 4 images of red 10..100.
    CBitmap* strip = makeStrip(4, 4, 10);
    int32_t xs[3] = {0, 10, 20};
    int32_t ys[3] = {0, 0, 0};
    // Three digit positions come from xs and ys, and each digit draws a 4 x 4 frame of the strip.
    auto* digits = new CSpecialDigit(CRect(0, 0, 30, 4), nullptr, 0, 0, 3, xs, ys, 4, 4, strip);
    strip->forget();
    frame->addView(digits);
    digits->setValue(128.7f);
    EXPECT_EQ(frame.pixel(1, 1).red, 20);   // 1
    EXPECT_EQ(frame.pixel(11, 1).red, 30);  // 2
    // 128.7 shows as the digits 1, 2, 8, with the fraction dropped. Digit d comes from frame d,
    // whose red is 10 * (d + 1): 20, 30 and 90.
    EXPECT_EQ(frame.pixel(21, 1).red, 90);  // 8
    digits->setValue(5000);                 // clamps to 999
    // 999 starts with the digit 9, drawn from the last frame, red 100.
    EXPECT_EQ(frame.pixel(1, 1).red, 100);
    EXPECT_EQ(digits->getMax(), 999.f);
}
