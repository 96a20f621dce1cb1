// Notes the editor starts through the audio thread's request queue always
// end: an auditioned key while the host renders nothing, the panel's presses
// while the host has the plug-in switched off, and the analyzer's stop with
// MIDI out on. The editor is clicked offscreen, the engine renders blocks
// through processReplacing, and MIDI out is counted as the host receives it.
#include <gtest/gtest.h>

#include "analyzerhandler.h"
#include "dialogrig.h"
#include "guitest.h"
#include "mycontrols.h"
#include "zuz303.h"

namespace {

// The editor's clock, set before it opens.
struct EditorClock {
    FakeClock clock;
};

struct StuckNotes : EditorClock, OpenEditor {
    StuckNotes()
    {
        gui()->setAuditionNotes(1);
        engine().setMidiOutputChannel(0);
        engine().setMidiOutputFlag(1);
    }
    void mains(int on)
    {
        AEffect* fx = engine().getAeffect();
        fx->dispatcher(fx, effMainsChanged, 0, on, nullptr, 0);
    }
    void press(int tag) { click(gui()->getControl(tag)); }
    void playPattern()
    {
        gui()->openAnalyzer();
        AnalyzerHandler* a = gui()->getAnalyzerHandler();
        ASSERT_TRUE(a->isOpen());
        click(a->getControl(3));
        a->close();
    }
    // The key sounds while held and stops on its release.
    void expectAHeldKeySounds(int tag)
    {
        down(OpenEditor::centre(gui()->getControl(tag)));
        blocks(2);
        EXPECT_EQ(engine().getVoiceGate(), 1);
        up(OpenEditor::centre(gui()->getControl(tag)));
        blocks(2);
        EXPECT_EQ(engine().getVoiceGate(), 0);
    }
    // Blocks of 64 frames; the MIDI the host received during them.
    std::vector<TestHost::Event> blocks(int n)
    {
        const size_t before = e->host.sent.size();
        render(engine(), 64 * n, 64);
        return std::vector<TestHost::Event>(e->host.sent.begin() + (long)before, e->host.sent.end());
    }
    static int count(const std::vector<TestHost::Event>& events, int status, int data1 = -1, int data2 = -1)
    {
        int n = 0;
        for (const TestHost::Event& m : events)
            if ((m.data[0] & 0xF0) == status && (data1 < 0 || m.data[1] == data1) && (data2 < 0 || m.data[2] == data2))
                n++;
        return n;
    }
    static int noteOffs(const std::vector<TestHost::Event>& events)
    {
        return count(events, 0x80) + count(events, 0x90, -1, 0);
    }
    static int noteOns(const std::vector<TestHost::Event>& events)
    {
        int n = 0;
        for (const TestHost::Event& m : events)
            n += (m.data[0] & 0xF0) == 0x90 && m.data[2] > 0;
        return n;
    }
    // The run light over several blink periods.
    bool runLightEverLit()
    {
        bool lit = false;
        for (int i = 0; i < 16; i++) {
            clock.advance(60);
            gui()->idle();
            auto* key = dynamic_cast<CIlluButton*>(gui()->getControl(715));
            CControl* light = gui()->getControl(413);
            lit = lit || (key && key->getLighten()) || (light && light->getValue() > 0.5f);
        }
        return lit;
    }
};

}  // namespace

// The host renders nothing while the queue fills: the key clicks that find
// no room for both halves play nothing, and every note played is let go.
TEST(StuckNotes, AnAuditionedKeyAlwaysGetsItsRelease)
{
    struct Case {
        const char* how;
        bool switchedOff;  // the host has the plug-in switched off meanwhile
    };
    for (const Case c : {Case{"rendering stalled", false}, Case{"switched off", true}}) {
        SCOPED_TRACE(c.how);
        StuckNotes f;
        f.blocks(4);
        if (c.switchedOff)
            f.mains(0);
        f.press(715);      // Run/Stop
        f.playPattern();   // stops what the Run/Stop starts: the keys audition again
        ASSERT_EQ(f.engine().getRunStop(), 0);
        for (int i = 0; i < 7; i++)
            f.press(700 + i);
        if (c.switchedOff)
            f.mains(1);
        f.blocks(400);
        EXPECT_EQ(f.engine().isRunning(), 0);
        EXPECT_EQ(f.engine().getVoiceGate(), 0);
        EXPECT_FALSE(f.engine().isNoteHeld());

        // The queue has room again.
        f.expectAHeldKeySounds(702);
    }
}

// Each auditioned click gives back the slot its press kept: after many of
// them, with the host rendering between, a held key still sounds.
TEST(StuckNotes, ManyAuditionedClicksLeaveTheKeysPlaying)
{
    StuckNotes f;
    f.blocks(4);
    for (int i = 0; i < 40; i++) {
        f.press(700 + i % 12);
        f.blocks(2);
    }
    ASSERT_EQ(f.engine().getVoiceGate(), 0);
    f.expectAHeldKeySounds(704);
}

// Run/Stop pressed while the host has the plug-in switched off: switching it
// on drops them, so no burst of starts and stops, and the panel shows the
// stopped sequencer before any block.
TEST(StuckNotes, PressesWhileSwitchedOffAreDroppedOnResume)
{
    for (int presses : {15, 16, 20}) {
        SCOPED_TRACE(presses);
        StuckNotes f;
        f.blocks(4);
        f.mains(0);
        for (int i = 0; i < presses; i++)
            f.press(715);
        f.mains(1);
        EXPECT_EQ(f.engine().getRunStop(), 0);
        EXPECT_FALSE(f.runLightEverLit());
        const auto first = f.blocks(1);
        EXPECT_EQ(f.count(first, 0xB0, 123), 0);
        EXPECT_EQ(f.noteOffs(first), 0);
        EXPECT_EQ(f.noteOns(f.blocks(100)), 0);
        EXPECT_EQ(f.engine().isRunning(), 0);
        EXPECT_FALSE(f.runLightEverLit());

        // The next press starts the sequencer.
        f.press(715);
        f.blocks(1);
        EXPECT_EQ(f.engine().isRunning(), 1);
    }
}

// The analyzer's Play Pattern that stops ends the note on the receiving
// synth as the panel's stop does.
TEST(StuckNotes, TheAnalyzersStopSendsNoteOffAndAllNotesOff)
{
    StuckNotes f;
    Zuz303Pattern* p = f.engine().getCurrentPatternPtr();
    p->setLength(16);
    for (int i = 0; i < 16; i++) {
        step_t s;
        s.pitch = 5;
        s.setGate(1);
        s.setTie(i > 0);  // one long note
        p->StoreNote(i, s);
    }
    f.blocks(2);
    f.playPattern();
    const auto started = f.blocks(20);
    ASSERT_EQ(f.engine().isRunning(), 1);
    ASSERT_EQ(f.noteOns(started), 1);
    ASSERT_EQ(f.noteOffs(started), 0);

    f.playPattern();
    const auto after = f.blocks(100);
    EXPECT_EQ(f.engine().isRunning(), 0);
    EXPECT_EQ(f.noteOns(after), 0);
    EXPECT_EQ(f.count(after, 0x80, started[0].data[1]), 1);
    EXPECT_EQ(f.count(after, 0xB0, 123), 1);
}

// The window closed while a key is held: its release never comes, so closing
// lets the note go; the keys audition again once the window is back.
TEST(StuckNotes, ClosingTheWindowLetsAHeldKeyGo)
{
    StuckNotes f;
    f.down(OpenEditor::centre(f.gui()->getControl(704)));
    f.blocks(2);
    ASSERT_EQ(f.engine().getVoiceGate(), 1);
    f.gui()->close();
    f.blocks(2);
    EXPECT_EQ(f.engine().getVoiceGate(), 0);
    ASSERT_TRUE(f.gui()->open(nullptr));
    f.down(OpenEditor::centre(f.gui()->getControl(705)));
    f.blocks(2);
    EXPECT_EQ(f.engine().getVoiceGate(), 1);
    f.up(OpenEditor::centre(f.gui()->getControl(705)));
    f.blocks(2);
    EXPECT_EQ(f.engine().getVoiceGate(), 0);
}
