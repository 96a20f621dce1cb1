/*
 * Runs a host's own window on a private virtual X server and drives an editor opened into it.
 * HostWindowOnScreen starts the server and connects, skipping the test without Xvfb or a needed
 * XTest; makeWindow then creates the shown parent window that screenPixels reads back.
 * EditorInHostWindow sizes that window from effEditGetRect and opens, idles and closes the editor
 * in it. HideThenAnswer walks a host's hide, reshow and answer across passes. Teardown goes
 * editor, window, display, then server.
 */
#include "hostwindow.h"

#include <chrono>
#include <thread>

#include "windowcover.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

void HostWindowOnScreen::SetUp()
{
    x = std::make_unique<VirtualX>("1024x768x24");
    if (!x->running())
        GTEST_SKIP() << "no Xvfb on this machine";
    dpy = XOpenDisplay(x->display().c_str());
    ASSERT_NE(dpy, nullptr);
    int eventBase, errorBase, major, minor;
    if (needsXTest && !XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor))
        GTEST_SKIP() << "the X server has no XTest";
}

void HostWindowOnScreen::makeWindow(int width, int height)
{
    w = width;
    h = height;
    parent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, w, h, 0, 0, 0);
    XMapWindow(dpy, parent);
    // Waits until the server has handled the create and map, so whatever the test does next finds
    // the window there.
    XSync(dpy, False);
}

void HostWindowOnScreen::TearDown()
{
    if (dpy) {
        if (parent)
            XDestroyWindow(dpy, parent);
        XCloseDisplay(dpy);
    }
    x.reset();
}

std::vector<uint32_t> HostWindowOnScreen::screenPixels(int width, int height)
{
    return windowPixels(dpy, parent, width, height);
}

void HideThenAnswer::pass()
{
    // Enough passes for the plug-in's loop to see each state.
    constexpr int kPassesPerStep = 8;
    switch (step) {
    case kWaiting:
        if (!up())
            return;
        XUnmapWindow(dpy, window);
        break;
    case kHidden:
        // With kPassesPerStep at 8, the window comes back on the eighth pass after it was hidden.
        if (++passes < kPassesPerStep)
            return;
        XMapWindow(dpy, window);
        break;
    case kShownAgain:
        if (++passes < kPassesPerStep)
            return;
        answer();
        break;
    case kAnswered:
        return;
    }
    // Reached only when a step acted; kAnswered returns first, so step never moves past it.
    XSync(dpy, False);
    step = Step(step + 1);
    passes = 0;
}

void EditorInHostWindow::SetUp()
{
    HostWindowOnScreen::SetUp();
    // A skip or fatal assertion in the base SetUp only leaves that function, so this stops an
    // engine being built without a display.
    if (IsSkipped() || HasFatalFailure())
        return;
    e = makeEditorEngine();
    ASSERT_NE(e->gui(), nullptr);
    ERect* r = nullptr;
    ASSERT_EQ(e->call(effEditGetRect, &r), 1);
    ASSERT_NE(r, nullptr);
    makeWindow(r->right - r->left, r->bottom - r->top);
}

void EditorInHostWindow::TearDown()
{
    // The editor is closed only if it has a frame, that is, only once it has been opened.
    if (e && e->engine && e->gui() && e->gui()->getFrame())
        e->call(effEditClose);
    e.reset();
    HostWindowOnScreen::TearDown();
}

bool EditorInHostWindow::openEditor()
{
    ERect* r = nullptr;
    if (e->call(effEditGetRect, &r) != 1 || !r)
        return false;
    XResizeWindow(dpy, parent, r->right - r->left, r->bottom - r->top);
    XSync(dpy, False);
    // The window's X id is handed over as the editor's parent pointer.
    return e->call(effEditOpen, reinterpret_cast<void*>(parent)) == 1;
}

void EditorInHostWindow::idle(int times, int pauseMilliseconds)
{
    for (int i = 0; i < times; ++i) {
        XSync(dpy, False);
        e->call(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMilliseconds));
    }
}
