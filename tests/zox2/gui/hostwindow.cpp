#include "hostwindow.h"

#include <chrono>
#include <thread>

#include "windowcover.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

void EditorInHostWindow::SetUp()
{
    x = std::make_unique<VirtualX>("1024x768x24");
    if (!x->running())
        GTEST_SKIP() << "no Xvfb on this machine";
    dpy = XOpenDisplay(x->display().c_str());
    ASSERT_NE(dpy, nullptr);
    int eventBase, errorBase, major, minor;
    if (needsXTest && !XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor))
        GTEST_SKIP() << "the X server has no XTest";
    e = makeEditorEngine();
    ASSERT_NE(e->gui(), nullptr);
    ERect* r = nullptr;
    ASSERT_EQ(e->call(effEditGetRect, &r), 1);
    ASSERT_NE(r, nullptr);
    w = r->right - r->left;
    h = r->bottom - r->top;
    parent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, w, h, 0, 0, 0);
    XMapWindow(dpy, parent);
    XSync(dpy, False);
}

void EditorInHostWindow::TearDown()
{
    if (e && e->engine && e->gui() && e->gui()->getFrame())
        e->call(effEditClose);
    e.reset();
    if (dpy) {
        XDestroyWindow(dpy, parent);
        XCloseDisplay(dpy);
    }
    x.reset();
}

bool EditorInHostWindow::openEditor()
{
    ERect* r = nullptr;
    if (e->call(effEditGetRect, &r) != 1 || !r)
        return false;
    XResizeWindow(dpy, parent, r->right - r->left, r->bottom - r->top);
    XSync(dpy, False);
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

std::vector<uint32_t> EditorInHostWindow::screenPixels(int width, int height)
{
    return windowPixels(dpy, parent, width, height);
}
