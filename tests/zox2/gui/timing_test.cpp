// Everything on the panel that depends on time, on an injected millisecond
// clock: the light show's frames, the MIDI light's off time, key repeat's
// start and rate, and the blink period; also across the 32-bit wraps of a
// millisecond counter.
#include <gtest/gtest.h>

#include <thread>

#include "panelrig.h"

namespace {

const int kNoteLightOrder[13] = {400, 402, 404, 405, 407, 409, 411, 412, 401, 403, 406, 408, 410};

std::string noteLights(OpenPanel& p)
{
    std::string s;
    for (int tag : kNoteLightOrder)
        s += p.control(tag)->getValue() == 1.f ? '1' : '0';
    return s;
}

std::string noteKeys(OpenPanel& p)
{
    std::string s;
    for (int k = 0; k < 13; ++k)
        s += isLit(p.control(700 + k)) ? '1' : '0';
    return s;
}

TEST(PanelTiming, TheLightShowPlaysFourteenFramesThenTheEngine)
{
    OpenPanel p;
    p.idleAfter(1);  // the refresh open asked for
    const std::string real = noteLights(p);
    EXPECT_EQ(real, "1000000000000");  // step 1 of a cleared pattern is a C
    p.idleAfter(49);  // 50 ms after open: not yet
    EXPECT_EQ(noteLights(p), real);
    for (int frame = 0; frame < Zuz303Gui::kShowFrames - 1; ++frame) {
        SCOPED_TRACE(frame);
        p.idleAfter(1);
        EXPECT_EQ(noteLights(p), Zuz303Gui::kShowNoteLights[frame]);
        EXPECT_EQ(noteKeys(p), Zuz303Gui::kShowKeys[frame]);
        // The next frame needs more than 50 ms.
        p.idleAfter(50);
        EXPECT_EQ(noteLights(p), Zuz303Gui::kShowNoteLights[frame]);
    }
    // The last frame hands back to the engine's state, which stays.
    p.idleAfter(1);
    EXPECT_EQ(noteLights(p), real);
    EXPECT_EQ(noteKeys(p), "1000000000000");
    for (int i = 0; i < 5; ++i)
        p.idleAfter(51);
    EXPECT_EQ(noteLights(p), real);
}

TEST(PanelTiming, WithoutEggsThereIsNoShow)
{
    InstalledData data;
    data.folder.write("User.ini", "Eggs = 0\n");
    FakeClock clock;
    auto e = makeEditorEngine();
    ASSERT_EQ(e->engine->getEasterEggs(), 0);
    ASSERT_TRUE(e->gui()->open(nullptr));
    for (int i = 0; i < 20; ++i) {
        clock.advance(51);
        e->gui()->idle();
        EXPECT_EQ(e->gui()->getControl(402)->getValue(), 0.f) << i;  // row 0 lights every note
    }
    e->gui()->close();
}

TEST(PanelTiming, IdleDrawsOnlyWhatChanged)
{
    OpenPanel p;  // the default skin cross-fades its keys
    for (int i = 0; i < 60; ++i)
        p.idleAfter(20);  // the show, the splash and the keys' fades are over
    CFrame* frame = p.gui()->getFrame();
    // Each idle redraws at its start what the one before marked.
    for (int i = 0; i < 50; ++i) {
        p.idleAfter(20);
        EXPECT_FALSE(frame->hasDirtyRegion()) << "untouched, idle " << i;
    }
    // Another note at the edit step: its key fades in, the old one out, and
    // then the panel is at rest again.
    p.engine()->setEditNotePitch(4);
    p.engine()->setGuiShouldUpdate(1);
    int drawing = 0;
    for (int i = 0; i < 20; ++i) {
        p.idleAfter(20);
        drawing += frame->hasDirtyRegion();
    }
    EXPECT_TRUE(isLit(p.control(704)));
    EXPECT_GE(drawing, 3);
    EXPECT_LE(drawing, 10);
    p.idleAfter(20);
    EXPECT_FALSE(frame->hasDirtyRegion());
}

// The clock starts at each of these: an ordinary uptime, and just before a
// 32-bit millisecond counter turns negative and wraps.
class PanelClock : public ::testing::TestWithParam<uint64_t> {};

TEST_P(PanelClock, TheMidiLightGoesOutAfter75Milliseconds)
{
    OpenPanel p(true, GetParam());
    p.idleAfter(1);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        EventBlock block;
        block.midi(0x90, 48, 100);
        std::thread([&] { p.engine()->processEvents(block.get()); }).join();
        p.idleAfter(0);  // lit at this moment
        ASSERT_EQ(p.control(101)->getValue(), 1.f);
        p.idleAfter(75);
        EXPECT_EQ(p.control(101)->getValue(), 1.f);
        p.idleAfter(1);
        EXPECT_EQ(p.control(101)->getValue(), 0.f);
        p.idleAfter(100);
    }
}

TEST_P(PanelClock, HeldLengthKeyRepeatsFrom350MillisecondsEvery51)
{
    OpenPanel p(false, GetParam());
    p.idleAfter(1);
    Zuz303Pattern* pattern = p.engine()->getCurrentPatternPtr();
    pattern->setLength(4);
    p.press(722);
    EXPECT_EQ(pattern->getLength(), 5);  // one step at once
    std::vector<int> repeatsAt;
    for (int ms = 1; ms <= 600; ++ms) {
        const int before = pattern->getLength();
        p.idleAfter(1);
        if (pattern->getLength() != before)
            repeatsAt.push_back(ms);
    }
    p.release(722);
    const int length = pattern->getLength();
    for (int ms = 0; ms < 200; ++ms)
        p.idleAfter(1);
    EXPECT_EQ(pattern->getLength(), length);  // released: no more
    EXPECT_EQ(repeatsAt, (std::vector<int>{351, 402, 453, 504, 555}));
    EXPECT_EQ(p.control(500)->getValue(), (float)length);
}

TEST_P(PanelClock, RunningLightsBlinkEvery201MillisecondsFromTheRunKey)
{
    OpenPanel p(false, GetParam());
    for (int i = 0; i < 20; ++i)
        p.idleAfter(51);  // past the light show
    p.click(715);
    ASSERT_EQ(p.engine()->getRunStop(), 1);
    // The run key sets the blink back, so the lights follow at the next idle.
    p.idleAfter(1);
    bool on = p.control(413)->getValue() == 1.f;
    std::vector<int> togglesAt;
    for (int ms = 1; ms <= 1000; ++ms) {
        p.idleAfter(1);
        const bool now = p.control(413)->getValue() == 1.f;
        if (now != on)
            togglesAt.push_back(ms);
        on = now;
        EXPECT_EQ(isLit(p.control(715)), now) << ms;
    }
    EXPECT_EQ(togglesAt, (std::vector<int>{201, 402, 603, 804}));
    // Stopped: dark at the next idle.
    p.click(715);
    ASSERT_EQ(p.engine()->getRunStop(), 0);
    p.idleAfter(1);
    EXPECT_EQ(p.control(413)->getValue(), 0.f);
    EXPECT_FALSE(isLit(p.control(715)));
}

INSTANTIATE_TEST_SUITE_P(Uptimes, PanelClock,
                         ::testing::Values(uint64_t{1000}, uint64_t{0x7FFFFFFF} - 300, uint64_t{0xFFFFFFFF} - 300,
                                           uint64_t{1} << 40));

}  // namespace
