// Controls held in the view on a virtual X server, pressed through XTest
// while the host runs the view's event loop and renders from its modal pass:
// what the host closes from that pass (the view, or the unit) ends the hold,
// and the menu that came up under it, as a cancel, with nothing edited,
// nothing closed called (the sanitizers judge the memory), the key's note
// ended and the knob's gesture ended for a unit still open.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "auparameterlistener.h"
#include "carboneventloop.h"
#include "viewinhostwindow.h"
#include "vstgui.h"
#include "zuz303pattern.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class HeldControlsInTheView : public ViewInHostWindow {
protected:
    void SetUp() override
    {
        initializeUnit = true;
        loopSeconds = 0.05;
        settleIdles = 10;
        ViewInHostWindow::SetUp();
    }

    // Presses the control and holds the button while the host runs the
    // view's event loop, its modal pass running pass(n) (n from 1) on each
    // pass until pass returns true, or for about a minute; the pass after
    // that lets go, and a loop still running 200 passes later (a menu no one
    // ended) is escaped, *rescued noted. The passes counted.
    int hold(const CControl* control, const std::function<bool(int n)>& pass, bool* rescued)
    {
        struct Pass {
            _XDisplay* dpy;
            PointerRig* pointer;
            std::function<bool(int)> run;
            int n = 0, after = 0;
            bool done = false, released = false, rescued = false;
            void release()
            {
                if (released)
                    return;
                released = true;
                XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
                XSync(dpy, False);
            }
            static bool call(void* data)
            {
                auto* p = static_cast<Pass*>(data);
                if (!p->done) {
                    p->done = p->run(++p->n);
                    return false;
                }
                p->release();
                if (++p->after == 200) {
                    p->rescued = true;
                    p->pointer->typeEscape();
                }
                return false;
            }
        } host{dpy, pointer.get(), pass};
        EXPECT_EQ(rig->unit->setViewModalPass(&Pass::call, &host), noErr);
        pointer->moveTo(control);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XFlush(dpy);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!host.done && std::chrono::steady_clock::now() < limit)
            carbon::runCurrentEventLoop(0.02);
        host.release();
        if (rig->view) {
            EXPECT_EQ(rig->unit->setViewModalPass(nullptr, nullptr), noErr);
        }
        pointer->idle(3);
        *rescued = host.rescued;
        return host.n;
    }

};

// A pattern's flags word and steps, to tell whether anything edited it.
std::vector<uint32_t> contents(const Zuz303Pattern& p)
{
    std::vector<uint32_t> words = {p.getPatternFlags()};
    for (int i = 0; i < kPatternMaxSteps; ++i)
        words.push_back((uint32_t)p.FetchNote(i).pitch << 8 | p.FetchNote(i).flags);
    return words;
}

// The host's ears on the cutoff: its edit gestures in order, "|" where the
// host closed something, and the value changes before and after that.
struct CutoffEars {
    bool closed = false;
    int before = 0, after = 0;
    std::string gestures;
    void close()
    {
        closed = true;
        gestures += "|";
    }
    static void hear(void* self, void*, const AudioUnitEvent* event, uint64_t, AudioUnitParameterValue)
    {
        auto* ears = static_cast<CutoffEars*>(self);
        if (event->mEventType == kAudioUnitEvent_BeginParameterChangeGesture)
            ears->gestures += "begin";
        else if (event->mEventType == kAudioUnitEvent_EndParameterChangeGesture)
            ears->gestures += "end";
        else
            ++(ears->closed ? ears->after : ears->before);
    }
};

// A key (which sounds its note while held and programs a step as it is let
// go), the cutoff knob (turned while held) or the pattern menu's button (whose
// menu comes up under the press), held as the host renders; at its 40th pass
// the host closes the view, or the unit, from its pass. The knob's gesture
// begun is ended once, as the view closes, for the unit still open; a closed
// unit hears nothing more.
TEST_F(HeldControlsInTheView, WhatTheHostClosesUnderAHeldControlEndsItAsACancel)
{
    struct Case {
        const char* name;
        int tag;
        bool closeUnit;        // else the view
        const char* gestures;  // the cutoff's, "|" the close
    };
    const Case cases[] = {
        {"key, view closed", 700, false, "|"},
        {"knob, view closed", 202, false, "begin|end"},
        {"menu, view closed", 105, false, "|"},
        {"key, unit closed", 700, true, "|"},
        {"knob, unit closed", 202, true, "begin|"},
        {"menu, unit closed", 105, true, "|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!rig) {
            rig = std::make_unique<ViewRig>();
            ASSERT_EQ(rig->unit->initialize(), noErr);
            ASSERT_TRUE(rig->openView(parent));
            pointer->idle(10);
        }
        Zuz303Edit* engine = rig->engine();
        const CControl* control = rig->editor()->getControl(c.tag);
        ASSERT_NE(control, nullptr);
        const std::vector<uint32_t> pattern = contents(*engine->getCurrentPatternPtr());
        CutoffEars ears;
        AUEventListenerRef listener = rig->listenToParameter(&CutoffEars::hear, &ears, 1);
        ASSERT_NE(listener, nullptr);
        int gateHeld = -1, menusAtClose = -1;
        float cutoffAtClose = -1.f;
        bool rescued = false;
        const int passes = hold(
            control,
            [&](int n) {
                rig->unit->render(128);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                if (c.tag == 202 && n == 10)
                    pointer->moveTo(control, 0, -40);
                if (n < 40)
                    return false;
                gateHeld = engine->getVoiceGate();
                menusAtClose = popupsOnScreen(dpy);
                rig->unit->getParameter(1, &cutoffAtClose);
                ears.close();
                if (c.closeUnit) {
                    EXPECT_EQ(rig->unit->close(), noErr);
                } else {
                    rig->closeView();
                }
                return true;
            },
            &rescued);
        AUListenerDispose(listener);
        EXPECT_FALSE(rescued) << "what was held ran on after the close";
        ASSERT_GE(passes, 40) << "the hold ended before the host closed anything";
        EXPECT_EQ(ears.after, 0) << "the host heard of the control after the close";
        EXPECT_EQ(ears.gestures, c.gestures);
        if (c.tag == 105) {
            EXPECT_EQ(menusAtClose, 1) << "the menu was not up";
        }
        XSync(dpy, False);
        EXPECT_EQ(popupsOnScreen(dpy), 0) << "the menu stays on screen";

        if (c.closeUnit) {
            // The view stays, its editor reaching nothing; the host closes it.
            ASSERT_NE(rig->editor(), nullptr);
            EXPECT_EQ(rig->editor()->getEngine(), nullptr);
            rig->closeView();
        } else {
            for (int i = 0; i < 8; ++i)
                rig->unit->render(256);
            EXPECT_EQ(contents(*engine->getCurrentPatternPtr()), pattern) << "the hold edited";
            if (c.tag == 202) {
                EXPECT_GE(ears.before, 1) << "the knob was not turned";
                float cutoff = -1.f;
                rig->unit->getParameter(1, &cutoff);
                EXPECT_EQ(cutoff, cutoffAtClose);
            } else if (c.tag == 700) {
                EXPECT_EQ(gateHeld, 1) << "the held key did not sound";
                EXPECT_EQ(engine->getVoiceGate(), 0) << "the key's note stays on";
            }
        }
        rig.reset();
    }
}

}  // namespace
