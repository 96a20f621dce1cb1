// The 32-bit editor and its analyzer over the engine's VST entry: notes
// started through the audio thread's request queue always end. An
// auditioned key while the host renders nothing, Run/Stop pressed while the
// host has the plug-in switched off, and the analyzer's stop with MIDI out on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "analyzedialog.h"
#include "carboneventloop.h"
#include "carbonwindow.h"
#include "cframe.h"
#include "mycontrols.h"
#include "variantgui.h"
#include "zuz303pattern.h"

namespace {

class StuckNotes : public ::testing::Test, public VariantGui {
protected:
    void SetUp() override
    {
        if (const char* d = std::getenv("DISPLAY"))
            savedDisplay = d, hadDisplay = true;
        unsetenv("DISPLAY");  // the analyzer's window draws offscreen
        clock.setLimit(clock.now() + 100000);
        makeOpen();
        gui->setAuditionNotes(1);
        engine->setMidiOutputChannel(0);
        engine->setMidiOutputFlag(1);
        render(*engine, 256, 64);
    }
    void TearDown() override
    {
        gui->close();
        if (hadDisplay)
            setenv("DISPLAY", savedDisplay.c_str(), 1);
    }
    void mains(int on)
    {
        AEffect* fx = engine->getAeffect();
        fx->dispatcher(fx, effMainsChanged, 0, on, nullptr, 0);
    }
    // A panel key pressed and let go through the editor's dispatch.
    void click(int tag)
    {
        CControl* c = gui->getControl(tag);
        ASSERT_NE(c, nullptr) << tag;
        c->setValue(1.f);
        gui->valueChanged(c);
        c->setValue(0.f);
        gui->valueChanged(c);
    }
    // The analyzer's Play Pattern, clicked in its window, which then closes.
    void playPattern()
    {
        bool clicked = false;
        carbon::installEventLoopTimer(0.03, 0, [&](carbon::EventLoopTimer*) {
            carbon::Window* w = carbon::getAppModalWindow();
            ASSERT_NE(w, nullptr);
            CControl* c = w->getControl(analyzer::kPlayPattern);
            ASSERT_NE(c, nullptr);
            const CRect& r = c->getViewSize();
            const CPoint p(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
            w->getFrame()->platformOnMouseDown(p, CButtonState(kLButton));
            w->getFrame()->platformOnMouseUp(p, CButtonState(0));
            clicked = true;
            w->requestClose();
        });
        gui->openAnalyzer();
        EXPECT_TRUE(clicked);
    }
    std::vector<TestHost::Event> blocks(int n)
    {
        const size_t before = host.sent.size();
        render(*engine, 64 * n, 64);
        return std::vector<TestHost::Event>(host.sent.begin() + (long)before, host.sent.end());
    }
    static int count(const std::vector<TestHost::Event>& events, int status, int data1 = -1)
    {
        int n = 0;
        for (const TestHost::Event& m : events)
            n += (m.data[0] & 0xF0) == status && (data1 < 0 || m.data[1] == data1);
        return n;
    }
    static int noteOns(const std::vector<TestHost::Event>& events)
    {
        int n = 0;
        for (const TestHost::Event& m : events)
            n += (m.data[0] & 0xF0) == 0x90 && m.data[2] > 0;
        return n;
    }
    // The key sounds while held and stops on its release.
    void expectAHeldKeySounds(int tag)
    {
        CControl* key = gui->getControl(tag);
        ASSERT_NE(key, nullptr) << tag;
        key->setValue(1.f);
        gui->valueChanged(key);
        blocks(2);
        EXPECT_EQ(engine->getVoiceGate(), 1);
        key->setValue(0.f);
        gui->valueChanged(key);
        blocks(2);
        EXPECT_EQ(engine->getVoiceGate(), 0);
    }
    bool runLightLit()
    {
        auto* key = dynamic_cast<CIlluButton*>(gui->getControl(715));
        CControl* light = gui->getControl(413);
        return (key && key->getLighten()) || (light && light->getValue() > 0.5f);
    }
    bool runLightEverLit()
    {
        bool lit = false;
        for (int i = 0; i < 16; i++) {
            clock.advance(60);
            gui->idle();
            lit = lit || runLightLit();
        }
        return lit;
    }

    carbon::VirtualClock clock;
    std::string savedDisplay;
    bool hadDisplay = false;
};

}  // namespace

TEST_F(StuckNotes, AnAuditionedKeyAlwaysGetsItsRelease)
{
    click(715);     // Run/Stop
    playPattern();  // stops again: the keys audition
    ASSERT_EQ(engine->getRunStop(), 0);
    for (int i = 0; i < 7; i++)
        click(700 + i);
    blocks(400);
    EXPECT_EQ(engine->isRunning(), 0);
    EXPECT_EQ(engine->getVoiceGate(), 0);

    expectAHeldKeySounds(703);
}

// Each auditioned click gives back the slot its press kept: after many of
// them, with the host rendering between, a held key still sounds.
TEST_F(StuckNotes, ManyAuditionedClicksLeaveTheKeysPlaying)
{
    for (int i = 0; i < 40; i++) {
        click(700 + i % 12);
        blocks(2);
    }
    ASSERT_EQ(engine->getVoiceGate(), 0);
    expectAHeldKeySounds(704);
}

TEST_F(StuckNotes, PressesWhileSwitchedOffAreDroppedOnResume)
{
    mains(0);
    for (int i = 0; i < 15; i++)
        click(715);
    mains(1);
    EXPECT_EQ(engine->getRunStop(), 0);
    EXPECT_FALSE(runLightEverLit());
    const auto first = blocks(1);
    EXPECT_EQ(count(first, 0xB0, 123), 0);
    EXPECT_EQ(count(first, 0x80), 0);
    EXPECT_EQ(noteOns(blocks(100)), 0);
    EXPECT_EQ(engine->isRunning(), 0);
    EXPECT_FALSE(runLightEverLit());
    click(715);
    blocks(1);
    EXPECT_EQ(engine->isRunning(), 1);
}

TEST_F(StuckNotes, TheAnalyzersStopSendsNoteOffAndAllNotesOff)
{
    Zuz303Pattern* p = engine->getCurrentPatternPtr();
    p->setLength(16);
    for (int i = 0; i < 16; i++) {
        step_t s;
        s.pitch = 5;
        s.setGate(1);
        s.setTie(i > 0);  // one long note
        p->StoreNote(i, s);
    }
    playPattern();  // the run flag alone: the first step starts a step's time later
    const auto started = blocks(200);
    ASSERT_EQ(engine->isRunning(), 1);
    ASSERT_EQ(noteOns(started), 1);
    ASSERT_EQ(count(started, 0x80), 0);

    playPattern();
    const auto after = blocks(100);
    EXPECT_EQ(engine->isRunning(), 0);
    EXPECT_EQ(noteOns(after), 0);
    EXPECT_EQ(count(after, 0x80, started[0].data[1]), 1);
    EXPECT_EQ(count(after, 0xB0, 123), 1);
}
