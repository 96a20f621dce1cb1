/*
 * Works a real editor window on an X server through XTest, with fake pointer motion, button
 * presses and Escape, and reads back the window's pixels. Every PointerRig action either only
 * flushes requests or follows them with idle calls, each of which syncs with the server, calls the
 * host's idle and pauses. Free functions count override-redirect popups and child windows, and
 * compare pixel rectangles. The two shared checks build on these: one compares menu buttons
 * against pictures taken up and down, and the other drives a covering window while an alert is
 * held open.
 */
#include "pointerrig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "cx11platformframe.h"
#include "desktopservices.h"
#include "vstgui.h"
#include "windowcover.h"
#include "zuz303.h"
#include "zuz303gui.h"
#include "zuz303gui_menus.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

PointerRig::PointerRig(Display* d, unsigned long window, int width, int height, std::function<void()> idle)
    : dpy(d), win(window), w(width), h(height), idleOnce(std::move(idle))
{
}

PointerRig::~PointerRig()
{
    // Clears the observer whenMenuShows installed, because its lambda captures this and would
    // otherwise outlive the rig.
    CX11PlatformFrame::setPopupObserver(nullptr);
}

void PointerRig::idle(int times)
{
    for (int i = 0; i < times; ++i) {
        // The server first handles every request sent so far, so the editor's idle sees the fake
        // events already queued.
        XSync(dpy, False);
        idleOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void PointerRig::settle()
{
    std::vector<uint32_t> last = screen();
    // Stops after five idles in a row that each leave the screen unchanged, or after 300 idles.
    // With the 5 ms pause each idle takes, that cap is at least 1.5 s.
    for (int same = 0, i = 0; same < 5 && i < 300; ++i) {
        idle();
        std::vector<uint32_t> now = screen();
        // Any change resets the count, so a fade that is still running keeps the loop going.
        same = now == last ? same + 1 : 0;
        last.swap(now);
    }
}

void PointerRig::moveTo(const CControl* control, int dx, int dy)
{
    const CRect r = control->getViewSize();
    int rootX = 0, rootY = 0;
    Window child;
    // XTest motion takes root coordinates, so the control's centre in the window is translated
    // first.
    XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), (int)(r.left + r.getWidth() / 2) + dx,
                          (int)(r.top + r.getHeight() / 2) + dy, &rootX, &rootY, &child);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rootX, rootY, CurrentTime);
    XFlush(dpy);
}

void PointerRig::pointAt(const CControl* control, int dx, int dy)
{
    moveTo(control, dx, dy);
    idle(3);
}

void PointerRig::button(bool down)
{
    // Button 1, the left button.
    XTestFakeButtonEvent(dpy, 1, down ? True : False, CurrentTime);
    idle(3);
}

void PointerRig::clickOn(const CControl* control)
{
    moveTo(control);
    // Both events are sent before the single flush, so the server gets press and release back to
    // back.
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
}

void PointerRig::click(const CControl* control)
{
    clickOn(control);
    idle(3);
}

void PointerRig::clickAt(int x, int y)
{
    // Coordinates are used as given, in root space, for popups that lie outside the window.
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x, y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
}

void PointerRig::typeEscape()
{
    const KeyCode code = XKeysymToKeycode(dpy, XK_Escape);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
}

void PointerRig::whenMenuShows(std::function<void(int x, int y, int width, int height)> act)
{
    // Counts every popup shown, so a test can check that exactly one appeared.
    CX11PlatformFrame::setPopupObserver([this, act](unsigned long popup) {
        ++popups;
        Window root;
        int x, y;
        unsigned width, height, border, depth;
        // The popup's position is relative to its parent, so act receives it as the header states,
        // in root coordinates.
        XGetGeometry(dpy, popup, &root, &x, &y, &width, &height, &border, &depth);
        act(x, y, (int)width, (int)height);
    });
}

int PointerRig::entryY(int y, int i, int separators)
{
    const int item = CX11PlatformFrame::kPopupItemHeight;
    // With border B, item height H and separator height S, entry i = 3 below one separator on a
    // popup whose top is y lies at y + B + 2H + S + H/2.
    return y + CX11PlatformFrame::kPopupBorder + (i - separators) * item +
           separators * CX11PlatformFrame::kPopupSeparatorHeight + item / 2;
}

std::vector<uint32_t> PointerRig::screen() const
{
    return windowPixels(dpy, win, w, h);
}

CRect PointerRig::fromRoot(int x, int y, int width, int height) const
{
    int wx = 0, wy = 0;
    Window child;
    XTranslateCoordinates(dpy, DefaultRootWindow(dpy), win, x, y, &wx, &wy, &child);
    return CRect(wx, wy, wx + width, wy + height);
}

namespace {

// The mapped top-level windows with override-redirect set, bottom first;
// false when they cannot be asked.
bool popupWindows(Display* dpy, std::vector<Window>& popups)
{
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    // XQueryTree lists the root's children in stacking order, bottom first, which is why
    // popups.back() is taken as the topmost.
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n))
        return false;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        // A window whose attributes cannot be read is skipped rather than failing the whole query.
        if (XGetWindowAttributes(dpy, children[i], &a) && a.override_redirect && a.map_state == IsViewable)
            popups.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return true;
}

}  // namespace

int popupsOnScreen(Display* dpy)
{
    std::vector<Window> popups;
    return popupWindows(dpy, popups) ? (int)popups.size() : -1;
}

bool topPopupPlace(Display* dpy, int* x, int* y)
{
    std::vector<Window> popups;
    XWindowAttributes a;
    // For a top-level window the attributes' x and y are relative to the root, so they are already
    // root coordinates.
    if (!popupWindows(dpy, popups) || popups.empty() || !XGetWindowAttributes(dpy, popups.back(), &a))
        return false;
    *x = a.x;
    *y = a.y;
    return true;
}

int childWindows(Display* dpy, unsigned long window)
{
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, window, &root, &parent, &children, &n))
        return -1;
    if (children)
        XFree(children);
    // Only the count is used, so the list itself is freed at once.
    return (int)n;
}

size_t changedIn(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, const CRect& r)
{
    // (size_t)-1 marks pictures that cannot be compared, which no real count of changed pixels can
    // equal.
    if (a.size() != b.size() || w <= 0)
        return (size_t)-1;
    // The height comes from the size: 12 pixels at w = 4 give 3 rows. The rectangle is clipped to
    // those rows and to w.
    const int h = (int)(a.size() / w);
    size_t n = 0;
    for (int y = std::max(0, (int)r.top); y < std::min(h, (int)r.bottom); y++)
        for (int x = std::max(0, (int)r.left); x < std::min(w, (int)r.right); x++)
            n += a[(size_t)y * w + x] != b[(size_t)y * w + x];
    return n;
}

namespace {

// A menu button's pictures up and down, as the window draws them.
struct ButtonPictures {
    int tag;
    CRect r;
    std::vector<uint32_t> up, down;
};

bool inside(const CRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

std::vector<uint32_t> cut(const std::vector<uint32_t>& screen, int w, const CRect& r)
{
    std::vector<uint32_t> out;
    for (int y = (int)r.top; y < (int)r.bottom; y++)
        for (int x = (int)r.left; x < (int)r.right; x++)
            out.push_back(screen.at((size_t)y * w + x));
    return out;
}

// Whether the screen shows the picture in the button's rectangle, leaving out
// what lies under the popup.
bool shows(const std::vector<uint32_t>& screen, int w, const ButtonPictures& b, const std::vector<uint32_t>& picture,
           const CRect& popup)
{
    const std::vector<uint32_t> now = cut(screen, w, b.r);
    size_t i = 0;
    for (int y = (int)b.r.top; y < (int)b.r.bottom; y++)
        for (int x = (int)b.r.left; x < (int)b.r.right; x++, i++)
            if (!inside(popup, x, y) && now[i] != picture[i])
                return false;
    return true;
}

}  // namespace

void checkMenuButtonsOnScreen(Zuz303Gui* gui, PointerRig& rig, ScriptedDesktop& desktop)
{
    CFrame* frame = gui->getFrame();
    rig.settle();
    std::vector<ButtonPictures> buttons;
    for (int tag : {105, 104, 112}) {
        CControl* c = gui->getControl(tag);
        ASSERT_NE(c, nullptr) << tag;
        ButtonPictures b{tag, c->getViewSize(), {}, {}};
        b.up = cut(rig.screen(), rig.width(), b.r);
        // Each button's pressed look is drawn offscreen of the test's own doing, by setting its
        // maximum and redrawing the dirty region, then its minimum restores the up look.
        c->setValue(c->getMax());
        c->invalid();
        frame->updateDirtyRegion();
        b.down = cut(rig.screen(), rig.width(), b.r);
        c->setValue(c->getMin());
        c->invalid();
        frame->updateDirtyRegion();
        // Pictures that are equal up and down could not tell the states apart, so the case would
        // prove nothing.
        ASSERT_NE(b.up, b.down) << "button " << tag << " looks the same up and down";
        buttons.push_back(b);
    }
    auto expectButtons = [&](const std::vector<uint32_t>& screen, int downTag, const CRect& popup, const char* when) {
        for (const ButtonPictures& b : buttons)
            EXPECT_TRUE(shows(screen, rig.width(), b, b.tag == downTag ? b.down : b.up, popup))
                << when << ": button " << b.tag << " is not " << (b.tag == downTag ? "down" : "up");
    };

    struct Case {
        const char* name;
        int button;
        int entry, separators;          // the entry picked, below that many separators
        std::vector<std::string> chosen;  // what the panel answers; none cancels
        size_t dialogs;
    };
    const Case cases[] = {
        {"pattern menu, Import patterns cancelled", 105, 21, 6, {}, 1},
        {"option menu, Set Default Skin", 104, 15, 3, {}, 1},
        {"patch button, Save Pattern that cannot write", 112, 1, 0, {"/zox2-no-such-folder/pattern.pat"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.calls.clear();
        desktop.chosenPaths.clear();
        // No chosen path means the file panel answers nothing, that is, it is cancelled.
        if (!c.chosen.empty())
            desktop.chosenPaths.push_back(c.chosen);
        size_t dialogs = 0;
        // Runs while each dialog is up, so it checks the buttons at that moment: all of them show
        // up and hold 0.
        desktop.holdOpen = [&] {
            ++dialogs;
            expectButtons(rig.screen(), -1, CRect(), "dialog up");
            for (const ButtonPictures& b : buttons)
                EXPECT_EQ(gui->getControl(b.tag)->getValue(), 0.f) << "dialog up: button " << b.tag;
            return false;
        };
        rig.popups = 0;
        rig.whenMenuShows([&](int x, int y, int width, int height) {
            // The button that opened the menu must look down. Everything under the popup is left
            // out of the check, and then the chosen entry is clicked 20 pixels in from the popup's
            // left edge.
            expectButtons(rig.screen(), c.button, rig.fromRoot(x, y, width, height), "menu up");
            rig.clickAt(x + 20, PointerRig::entryY(y, c.entry, c.separators));
        });
        rig.click(gui->getControl(c.button));
        // More idles after the click let the chosen entry's dialogs run before the counts are
        // checked.
        rig.idle(3);
        // Cleared before the next case or test, since the lambda captures locals of this
        // iteration.
        desktop.holdOpen = nullptr;
        EXPECT_EQ(rig.popups, 1);
        EXPECT_EQ(dialogs, c.dialogs);
        // Each dialog must have been seen both by the hook and by the desktop's call log, so none
        // slipped past holdOpen.
        EXPECT_EQ(desktop.calls.size(), c.dialogs);
        expectButtons(rig.screen(), -1, CRect(), "menu done");
        for (const ButtonPictures& b : buttons)
            EXPECT_FALSE(gui->getControl(b.tag)->isEditing()) << b.tag;
    }
}

void checkRepaintDuringAlert(Zuz303Gui* gui, PointerRig& rig, ScriptedDesktop& desktop)
{
    Zuz303* engine = gui->getEngine();
    CControl* runKey = gui->getControl(715);
    ASSERT_NE(runKey, nullptr);
    // Remembered so the end can show the run state unchanged by the click.
    const int running = engine->getRunStop();
    rig.settle();
    WindowCover cover(rig.display(), rig.window(), rig.width(), rig.height());
    bool clicked = false;
    desktop.holdOpen = [&] {
        if (!clicked) {
            // The run key, clicked while the alert is up.
            clicked = true;
            rig.clickOn(runKey);
        }
        // Every call, the first included, advances the covering window by one step and hands its
        // answer back as the hold's result.
        return cover.step();
    };
    // The alert shows here, and the hold above runs while it is up.
    SkinAlert();
    desktop.holdOpen = nullptr;
    EXPECT_TRUE(cover.coverShown) << "the other window never showed over the editor";
    EXPECT_EQ(cover.differing(), 0u) << "pixels still showing the other window (or else not the editor's)";
    // Idles after the alert so that any click still queued would reach the panel before the run
    // state is compared.
    rig.idle(5);
    EXPECT_EQ(engine->getRunStop(), running) << "the click reached the panel";
    EXPECT_FALSE(runKey->isEditing());
}
