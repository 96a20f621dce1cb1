// The editor in a host's X11 window, on a virtual X server started by the
// test: the window shows what the offscreen frame draws, synthetic pointer and
// key events reach the controls, option menus pop up and return the pick, a
// press held into a dialog leaves the pointer to it, closing takes the
// window away, and no request of ours, whatever the host did to the window
// a moment before, reaches the host's X error handler.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audioeffectx.h"
#include "coffscreenplatformframe.h"
#include "cx11platformframe.h"
#include "desktopservices.h"
#include "virtualx.h"
#include "vstgui.h"

// Last: Xlib's macros (None, Bool, True) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

const int kWidth = 320, kHeight = 200;

VirtualX* gX = nullptr;
pid_t gServerPid = 0;

// A test stuck in a popup must neither hang the suite nor leave the server behind.
void onAlarm(int) {
    static const char msg[] = "x11 test timed out\n";
    if (write(2, msg, sizeof(msg) - 1) < 0) {}
    if (gServerPid) kill(gServerPid, SIGTERM);
    _exit(3);
}

class Log : public CControlListener {
public:
    void valueChanged(CControl* c) override { heard.push_back({c->getTag(), c->getValue()}); }
    bool heardTag(int32_t tag) const {
        for (auto& h : heard)
            if (h.first == tag) return true;
        return false;
    }
    std::vector<std::pair<int32_t, float>> heard;
};

enum { kKnobTag = 1, kMenuTag = 2, kEditTag = 3, kBoxTag = 4 };

struct Controls {
    CAnimKnob* knob = nullptr;
    COptionMenu* menu = nullptr;
    COptionMenu* submenu = nullptr;
    CTextEdit* edit = nullptr;
};

// The same few controls in any frame.
Controls populate(CFrame* frame, CControlListener* listener) {
    Controls c;
    frame->setBackgroundColor(CColor(30, 40, 50));
    CBitmap* strip = CBitmap::newFromResource("trimknob.png");
    c.knob = new CAnimKnob(CRect(20, 20, 20 + strip->getWidth(), 20 + strip->getWidth()), listener, kKnobTag, strip);
    c.knob->setValue(0.2f);
    strip->forget();
    frame->addView(c.knob);

    auto* label = new CTextLabel(CRect(60, 20, 200, 40), "Cutoff");
    label->setFontColor(CColor(230, 230, 230));
    label->setBackColor(CColor(60, 60, 60));
    frame->addView(label);

    auto* box = new CCheckBox(CRect(60, 50, 200, 70), listener, kBoxTag, "Sync");
    box->setValue(1.f);
    frame->addView(box);

    c.menu = new COptionMenu(CRect(20, 80, 140, 100), listener, kMenuTag);
    for (const char* t : {"One", "Two", "-", "Three"}) c.menu->addEntry(t);
    c.submenu = new COptionMenu();
    c.submenu->setListener(listener);
    c.submenu->setTag(kMenuTag);
    c.submenu->addEntry("Deep A");
    c.submenu->addEntry("Deep B");
    c.menu->addEntry(c.submenu, "More");
    c.submenu->forget();
    c.menu->setValue(0);
    frame->addView(c.menu);

    c.edit = new CTextEdit(CRect(160, 80, 300, 100), listener, kEditTag, "x");
    frame->addView(c.edit);
    return c;
}

class TestEditor : public AEffGUIEditor {
public:
    explicit TestEditor(AudioEffect* e) : AEffGUIEditor(e) {
        rect.right = kWidth;
        rect.bottom = kHeight;
    }
    bool open(void* ptr) override {
        AEffGUIEditor::open(ptr);
        frame = new CFrame(CRect(0, 0, kWidth, kHeight), ptr, this);
        controls = populate(frame, &log);
        return true;
    }
    void close() override {
        if (frame) frame->forget();
        frame = nullptr;
        AEffGUIEditor::close();
    }
    void beginEdit(VstInt32 index) override { gestures.push_back(index); }
    void endEdit(VstInt32 index) override { gestures.push_back(-1 - index); }
    Log log;
    Controls controls;
    std::vector<int> gestures;
};

class TestEffect : public AudioEffectX {
public:
    TestEffect() : AudioEffectX(nullptr, 1, 1) { editor = new TestEditor(this); }
    void processReplacing(float**, float**, VstInt32) override {}
    TestEditor* ed() { return static_cast<TestEditor*>(editor); }
    VstIntPtr call(VstInt32 op, void* ptr = nullptr) { return getAeffect()->dispatcher(getAeffect(), op, 0, 0, ptr, 0); }
};

// A host: a top-level window on the virtual screen at (0, 0) with the editor in it.
class HostWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gX || !gX->running()) GTEST_SKIP() << "no Xvfb on this machine";
        alarm(30);
        dpy = XOpenDisplay(gX->name.c_str());
        ASSERT_NE(dpy, nullptr);
        parent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, kWidth, kHeight, 0, 0, 0);
        XMapWindow(dpy, parent);
        XSync(dpy, False);
        effect = new TestEffect;
        XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, 600, 400);
        XSync(dpy, False);
    }
    void TearDown() override {
        CX11PlatformFrame::setPopupObserver(nullptr);
        delete effect;
        if (dpy) {
            XDestroyWindow(dpy, parent);
            XCloseDisplay(dpy);
        }
        alarm(0);
    }

    void open() {
        ERect* r = nullptr;
        ASSERT_EQ(effect->call(effEditGetRect, &r), 1);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->right - r->left, kWidth);
        EXPECT_EQ(r->bottom - r->top, kHeight);
        ASSERT_EQ(effect->call(effEditOpen, reinterpret_cast<void*>(parent)), 1);
        platform = dynamic_cast<CX11PlatformFrame*>(effect->ed()->getFrame()->getPlatformFrame());
        ASSERT_NE(platform, nullptr);
        child = static_cast<Window>(reinterpret_cast<uintptr_t>(platform->getNativeWindow()));
        // Idle at a host's slow pace until the window has shown itself.
        for (int i = 0; i < 100; i++) {
            idle();
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, child, &a) && a.map_state == IsViewable && i > 3) break;
        }
    }
    void idle(int ms = 10) {
        XSync(dpy, False);
        effect->call(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    // Idles until the condition holds or two seconds pass.
    bool idleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 200; i++) {
            idle();
            if (done()) return true;
        }
        return false;
    }
    unsigned rootChildren() {
        Window root, par, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(dpy, DefaultRootWindow(dpy), &root, &par, &kids, &n);
        if (kids) XFree(kids);
        return n;
    }
    void moveTo(int x, int y) { XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime); }
    void button(unsigned b, bool down) { XTestFakeButtonEvent(dpy, b, down, CurrentTime); }
    void click(int x, int y, unsigned b = 1) {
        moveTo(x, y);
        button(b, true);
        button(b, false);
        XFlush(dpy);
    }
    void key(KeySym sym) {
        KeyCode code = XKeysymToKeycode(dpy, sym);
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        XFlush(dpy);
    }

    Display* dpy = nullptr;
    Window parent = 0, child = 0;
    TestEffect* effect = nullptr;
    CX11PlatformFrame* platform = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    // As hosts do: a thread of the test stands for one of the host's.
    XInitThreads();
    ::testing::InitGoogleTest(&argc, argv);
    VirtualX* x = haveXvfb() ? new VirtualX : nullptr;
    gX = x;
    if (x) gServerPid = x->pid;
    signal(SIGALRM, onAlarm);
    int r = RUN_ALL_TESTS();
    gX = nullptr;
    delete x;
    return r;
}

TEST_F(HostWindow, WindowShowsWhatTheOffscreenFrameDraws) {
    open();
    Window root, par, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(dpy, parent, &root, &par, &kids, &n);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(kids[0], child);
    XFree(kids);

    CFrame* offscreen = new CFrame(CRect(0, 0, kWidth, kHeight), nullptr, nullptr);
    Log log;
    populate(offscreen, &log);
    offscreen->updateDirtyRegion();
    CBitmap* expected = static_cast<COffscreenPlatformFrame*>(offscreen->getPlatformFrame())->getBitmap();

    // Cover part of the window and uncover it: the expose redraws it.
    Window cover = XCreateSimpleWindow(dpy, parent, 10, 10, 100, 100, 0, 0, 0xff00ff);
    XMapRaised(dpy, cover);
    idle();
    XDestroyWindow(dpy, cover);
    for (int i = 0; i < 10; i++) idle();

    XImage* img = XGetImage(dpy, child, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    int differ = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            unsigned long px = XGetPixel(img, x, y);
            CColor want = expected->getPixel(x, y);
            CColor got(uint8_t(px >> 16), uint8_t(px >> 8), uint8_t(px), 255);
            if (got != want && differ++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " window " << std::hex << px << " offscreen "
                              << int(want.red) << "," << int(want.green) << "," << int(want.blue);
        }
    EXPECT_EQ(differ, 0);
    XDestroyImage(img);
    offscreen->forget();

    effect->call(effEditClose);
    XSync(dpy, False);
    XQueryTree(dpy, parent, &root, &par, &kids, &n);
    EXPECT_EQ(n, 0u) << "closing takes the window away";
    if (kids) XFree(kids);
}

TEST_F(HostWindow, DragWheelAndKeysReachTheControls) {
    TestEditor* ed = effect->ed();
    ed->setKnobMode(kLinearMode);
    open();
    CAnimKnob* knob = ed->controls.knob;
    const float before = knob->getValue();

    // Press on the knob, drag upward past the window's edge, release outside.
    moveTo(32, 32);
    button(1, true);
    for (int y = 28; y >= -40; y -= 4) moveTo(32, y < 0 ? 0 : y);
    moveTo(400, 0);
    button(1, false);
    XFlush(dpy);
    ASSERT_TRUE(idleUntil([&] { return ed->gestures.size() >= 2; }));
    EXPECT_GT(knob->getValue(), before);
    EXPECT_TRUE(ed->log.heardTag(kKnobTag));
    EXPECT_EQ(ed->gestures, (std::vector<int>{kKnobTag, -1 - kKnobTag}));

    // Wheel: button 4 turns up, 5 down.
    struct Turn {
        unsigned button;
        int sign;
    };
    for (Turn t : {Turn{5, -1}, Turn{4, 1}}) {
        float v = knob->getValue();
        click(32, 32, t.button);
        ASSERT_TRUE(idleUntil([&] { return knob->getValue() != v; })) << t.button;
        EXPECT_EQ((knob->getValue() - v) > 0 ? 1 : -1, t.sign);
    }

    // Keys: a click gives the text field the focus, typing edits it, Return keeps it.
    click(200, 90);
    ASSERT_TRUE(idleUntil([&] { return ed->getFrame()->getFocusView() == ed->controls.edit; }));
    key(XK_BackSpace);
    key(XK_a);
    key(XK_b);
    key(XK_Return);
    ASSERT_TRUE(idleUntil([&] { return std::string(ed->controls.edit->getText()) == "ab"; }));
    EXPECT_TRUE(ed->log.heardTag(kEditTag));
    effect->call(effEditClose);
}

TEST_F(HostWindow, OptionMenuPopsUpAndReturnsThePick) {
    TestEditor* ed = effect->ed();
    open();
    COptionMenu* menu = ed->controls.menu;
    const int item = CX11PlatformFrame::kPopupItemHeight, border = CX11PlatformFrame::kPopupBorder;
    const int sep = CX11PlatformFrame::kPopupSeparatorHeight;
    // Middle of entry i of a popup whose top-left is (x, y); entry 2 is the separator.
    auto entryY = [&](int y, int i) { return y + border + i * item - (i > 2 ? item - sep : 0) + item / 2; };

    struct Case {
        const char* name;
        std::function<void(int x, int y, int w, Window popup)> act;  // the popup's place, width and window
        COptionMenu* menu;                              // where the pick lands, null for none
        int index;
    };
    const Case cases[] = {
        {"click an entry", [&](int x, int y, int, Window) { click(x + 20, entryY(y, 3)); }, menu, 3},
        {"into the sub-menu",
         [&](int x, int y, int w, Window) {
             moveTo(x + 20, entryY(y, 4));
             click(x + w - 2 + 20, y + entryY(0, 4) - item / 2 + item + item / 2);
         },
         ed->controls.submenu, 1},
        {"escape",
         [&](int, int, int, Window) {
             moveTo(0, 0);
             key(XK_Escape);
         },
         nullptr, -1},
        {"press outside", [&](int, int, int, Window) { click(600, 450); }, nullptr, -1},
        {"another client destroys it",
         [&](int, int, int, Window popup) {
             XDestroyWindow(dpy, popup);
             XFlush(dpy);
         },
         nullptr, -1},
        {"separator does nothing, then up and return",
         [&](int x, int y, int, Window) {
             click(x + 20, y + border + 2 * item + sep / 2);
             key(XK_Up);
             key(XK_Return);
         },
         menu, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int popups = 0;
        CX11PlatformFrame::setPopupObserver([&](unsigned long w) {
            popups++;
            Window r;
            int x, y;
            unsigned width, height, bw, depth;
            XGetGeometry(dpy, w, &r, &x, &y, &width, &height, &bw, &depth);
            c.act(x, y, int(width), w);
        });
        const unsigned topLevels = rootChildren();
        menu->setValue(2);
        ed->controls.submenu->setValue(0);
        ed->log.heard.clear();
        click(40, 90);
        ASSERT_TRUE(idleUntil([&] { return popups == 1 && !menu->isInPopup(); }));
        for (int i = 0; i < 5; i++) idle();
        EXPECT_EQ(popups, 1);
        if (c.menu) {
            EXPECT_EQ(int(c.menu->getValue()), c.index);
            ASSERT_EQ(ed->log.heard.size(), 1u);
            EXPECT_EQ(ed->log.heard[0].second, float(c.index));
            int32_t index = -1;
            EXPECT_EQ(menu->getLastItemMenu(index), c.menu);
            EXPECT_EQ(index, c.index);
        } else {
            EXPECT_EQ(int(menu->getValue()), 2);
            EXPECT_TRUE(ed->log.heard.empty());
        }
        EXPECT_EQ(rootChildren(), topLevels) << "the popups are gone";
    }
    effect->call(effEditClose);
}

TEST_F(HostWindow, OffscreenUnlessAWindowIsGiven) {
    struct Case {
        const char* name;
        void* parentWindow;
    };
    // An id that names no window falls back to drawing offscreen.
    const Case cases[] = {{"no parent", nullptr}, {"no such window", reinterpret_cast<void*>(uintptr_t(0x3fffff0))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrame* f = new CFrame(CRect(0, 0, 50, 50), c.parentWindow, nullptr);
        EXPECT_NE(dynamic_cast<COffscreenPlatformFrame*>(f->getPlatformFrame()), nullptr);
        f->idle();
        f->forget();
    }
    // A host that destroys its window before closing the editor.
    open();
    XDestroyWindow(dpy, parent);
    parent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
    XSync(dpy, False);
    for (int i = 0; i < 5; i++) idle();
    EXPECT_FALSE(platform->isWindowAlive());
    effect->call(effEditClose);
}

namespace {

// Follows its polling press on the server's pointer until the release.
class PointerTracker : public CView {
public:
    explicit PointerTracker(const CRect& r) : CView(r) {}
    void mouse(CDrawContext*, CPoint& where, int32_t buttons) override {
        pressed = true;
        while (buttons & kLButton) {
            buttons = pollPointer(where);
            seen.push_back(where);
            doIdleStuff();
        }
    }
    bool pressed = false;
    std::vector<CPoint> seen;
};

}  // namespace

TEST_F(HostWindow, PollingPressFollowsTheServersPointerUntilTheRelease) {
    open();
    CFrame* frame = effect->ed()->getFrame();
    auto* tracker = new PointerTracker(CRect(20, 120, 120, 190));
    frame->addView(tracker);
    frame->setPollingMouse(true);

    // Another client moves the pointer and lets go while the press polls.
    std::thread other([] {
        Display* d = XOpenDisplay(gX->name.c_str());
        if (!d) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        XTestFakeMotionEvent(d, -1, 250, 160, CurrentTime);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XFlush(d);
        XCloseDisplay(d);
    });
    moveTo(30, 130);
    button(1, true);
    XFlush(dpy);
    const bool pressed = idleUntil([&] { return tracker->pressed; });
    other.join();
    ASSERT_TRUE(pressed);
    ASSERT_FALSE(tracker->seen.empty());
    EXPECT_EQ(tracker->seen.back(), CPoint(250, 160)) << "outside the view, still followed";
    for (int i = 0; i < 5; i++) idle();  // the release event reaches no view
    effect->call(effEditClose);
}

// A press whose control opens a dialog at once, and the button let go while
// the dialog is up: the dialog gets the pointer, and the control its release
// once the dialog is gone.
TEST_F(HostWindow, APressHeldIntoADialogLeavesThePointerToTheDialog) {
    open();
    ScriptedDesktop desktop;
    DesktopServices::install(&desktop);
    struct AlertOnPress : public CControlListener {
        std::vector<float> heard;
        void valueChanged(CControl* c) override {
            heard.push_back(c->getValue());
            if (c->getValue() > 0.f) DesktopServices::current().alert("Kelvarin Zox 2", "Pressed.");
        }
    } listener;
    auto* kick = new CKickButton(CRect(20, 120, 60, 160), &listener, 9, 20, nullptr, CPoint(0, 0));
    effect->ed()->getFrame()->addView(kick);
    bool released = false, pointerFree = false;
    int passes = 0;
    desktop.holdOpen = [&] {
        if (!released) {
            released = true;
            button(1, false);
            XFlush(dpy);
            return true;
        }
        // Another client may grab the pointer once nobody of ours holds it.
        pointerFree = XGrabPointer(dpy, DefaultRootWindow(dpy), False, ButtonPressMask, GrabModeAsync,
                                   GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        if (pointerFree) XUngrabPointer(dpy, CurrentTime);
        XSync(dpy, False);
        return !pointerFree && ++passes < 100;
    };
    moveTo(40, 140);
    button(1, true);
    XFlush(dpy);
    ASSERT_TRUE(idleUntil([&] { return !desktop.calls.empty(); }));
    desktop.holdOpen = nullptr;
    EXPECT_TRUE(pointerFree) << "the window kept the pointer from the dialog";
    EXPECT_TRUE(idleUntil([&] { return !kick->isEditing(); })) << "the release never reached the button";
    EXPECT_EQ(listener.heard, (std::vector<float>{1.f, 0.f}));
    DesktopServices::install(nullptr);
    effect->call(effEditClose);
}

namespace {

// The host's X error handler: counts what reaches it, by connection.
std::atomic<Display*> gHostDisplay{nullptr};
std::atomic<int> gHostErrors{0}, gOtherErrors{0};
int countingHandler(Display* d, XErrorEvent*) {
    (d == gHostDisplay.load() ? gHostErrors : gOtherErrors)++;
    return 0;
}

// While it lives the process's handler is the counting one.
class HostHandler {
public:
    HostHandler() {
        gHostErrors = gOtherErrors = 0;
        previous = XSetErrorHandler(countingHandler);
    }
    ~HostHandler() { XSetErrorHandler(previous); }

private:
    XErrorHandler previous;
};

}  // namespace

// The host's thread was busy while the user pressed; then the host hid,
// moved or destroyed the window; then the editor reads the press. Whatever
// the server answers our requests for that press (focus to the text field,
// the drag's pointer grab, the menu's place), the host goes on; a window
// gone shows no menu.
TEST_F(HostWindow, APressReadAfterTheHostHidOrDestroyedTheWindowEndsNothing) {
    struct Case {
        const char* what;
        int x, y;  // the text field takes the focus, the menu pops up
        std::function<void()> host;
        bool ours, its;  // what is gone: our window, the host's
    };
    const Case cases[] = {
        {"host hides its window", 200, 90, [&] { XUnmapWindow(dpy, parent); }, false, false},
        {"host hides ours", 200, 90, [&] { XUnmapWindow(dpy, child); }, false, false},
        {"host moves ours into a hidden window", 200, 90,
         [&] {
             const Window hidden = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
             XReparentWindow(dpy, child, hidden, 0, 0);
         },
         false, false},
        {"host destroys ours", 200, 90, [&] { XDestroyWindow(dpy, child); }, true, false},
        {"host destroys its window", 200, 90, [&] { XDestroyWindow(dpy, parent); }, true, true},
        {"menu, host destroys its window", 40, 90, [&] { XDestroyWindow(dpy, parent); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        int popups = 0;
        CX11PlatformFrame::setPopupObserver([&](unsigned long) { popups++; });
        {
            HostHandler handler;
            moveTo(c.x, c.y);
            button(1, true);
            button(1, false);
            XSync(dpy, False);  // the press and release wait on the editor's connection
            c.host();
            XSync(dpy, False);
            for (int i = 0; i < 10; i++) idle();
            EXPECT_EQ(gOtherErrors, 0) << "an error of ours reached the host's handler";
            EXPECT_EQ(platform->isWindowAlive(), !c.ours);
            EXPECT_EQ(popups, 0) << "a menu for a window gone";
            if (!c.ours) {
                EXPECT_EQ(effect->ed()->getFrame()->getFocusView(), effect->ed()->controls.edit);
            }
            effect->call(effEditClose);
            XSync(dpy, False);
            EXPECT_EQ(gOtherErrors, 0) << "closing";
        }
        // A window of its own for the next case.
        if (!c.its) XDestroyWindow(dpy, parent);
        parent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, kWidth, kHeight, 0, 0, 0);
        XMapWindow(dpy, parent);
        XSync(dpy, False);
    }
}

// A host thread's errors on its own connection all reach its handler while
// editors open, idle, fail to open on a window gone and close on the main
// thread: nothing of ours takes the process's handler even for a moment.
TEST_F(HostWindow, AHostThreadsErrorsAllReachItsHandlerWhileEditorsComeAndGo) {
    HostHandler handler;
    Display* hostDisplay = XOpenDisplay(gX->name.c_str());
    ASSERT_NE(hostDisplay, nullptr);
    gHostDisplay = hostDisplay;
    std::atomic<bool> stop{false};
    int sent = 0;
    std::thread host([&] {
        while (!stop && sent < 20000) {
            XMapWindow(hostDisplay, 0x3fffff0);
            XSync(hostDisplay, False);
            sent++;
        }
    });
    for (int round = 0; round < 20; round++) {
        CFrame* f = new CFrame(CRect(0, 0, 50, 50), reinterpret_cast<void*>(uintptr_t(0x3fffff0)), nullptr);
        f->forget();
        open();
        idle(1);
        effect->call(effEditClose);
    }
    stop = true;
    host.join();
    gHostDisplay = nullptr;
    XCloseDisplay(hostDisplay);
    EXPECT_GT(sent, 0);
    EXPECT_EQ(gHostErrors, sent) << "the host's handler missed some of its errors";
    EXPECT_EQ(gOtherErrors, 0);
}
