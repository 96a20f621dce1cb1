/*
 * Ties a CFrame to an X11 window created under a parent window from the host, over the frame's own
 * display connection. The frame draws into a cairo ARGB32 image, which present copies into the
 * window. Expose rectangles are merged and flushed through platformDrawRect. pumpEvents turns
 * presses, releases, motion, wheel buttons, keys and pointer exits into the frame's platformOn
 * calls, grabbing the pointer from a press until all buttons are up. While a dialog or another
 * modal frame blocks, serviceWhileBlocked keeps drawing but drops input. popupMenu runs its own
 * loop over override-redirect windows, one per menu level.
 */
#include "cx11platformframe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "cdrawcontext.h"
#include "cframe.h"
#include "cmenuitem.h"
#include "coptionmenu.h"
#include "desktopservices.h"
#include "modalpass.h"
#include "ownconnection.h"
#include "platformticks.h"
#include "vstkeycode.h"

namespace {

// Called with each popup's top window as it opens.
std::function<void(unsigned long)> gPopupObserver;
// While this is set, only that frame takes input; the others just draw (see pumpEvents).
const CFrame* gModalFrame = nullptr;

// The frames with a window, for the wait of a dialog (main thread only).
std::vector<CX11PlatformFrame*>& openFrames() {
    static std::vector<CX11PlatformFrame*> frames;
    return frames;
}

// The frame's image is 32-bit native-order ARGB: on a 24- or 32-bit true
// colour visual with the usual masks it goes to the window as it is.
bool visualFits(Visual* v, int depth) {
    return (depth == 24 || depth == 32) && v && v->red_mask == 0xff0000 && v->green_mask == 0xff00 &&
           v->blue_mask == 0xff;
}

void putImage(Display* d, Window w, Visual* v, int depth, cairo_surface_t* img, int x, int y, int width, int height) {
    // cairo must finish its pending drawing into the pixel buffer before X reads it.
    cairo_surface_flush(img);
    const int iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
    x = std::max(0, x);
    y = std::max(0, y);
    // The rectangle is clipped to the image; for example, x=90 with width 20 on a 100-wide image
    // leaves width 10.
    width = std::min(width, iw - x);
    height = std::min(height, ih - y);
    if (width <= 0 || height <= 0) return;
    // XImage wraps the cairo buffer directly, using 32 bits per pixel and cairo's stride.
    XImage* xi = XCreateImage(d, v, depth, ZPixmap, 0, reinterpret_cast<char*>(cairo_image_surface_get_data(img)),
                              iw, ih, 32, cairo_image_surface_get_stride(img));
    if (!xi) return;
    const uint32_t probe = 1;
    // The byte order is the host's: a first byte of 1 means little-endian, which matches cairo's
    // native-order pixels.
    xi->byte_order = *reinterpret_cast<const uint8_t*>(&probe) ? LSBFirst : MSBFirst;
    GC gc = XCreateGC(d, w, 0, nullptr);
    XPutImage(d, w, gc, xi, x, y, x, y, width, height);
    XFreeGC(d, gc);
    xi->data = nullptr;  // the surface keeps its pixels
    XDestroyImage(xi);
}

int32_t modifiersOf(unsigned int state) {
    int32_t m = 0;
    if (state & ShiftMask) m |= kShift;
    if (state & ControlMask) m |= kControl;
    if (state & Mod1Mask) m |= kAlt;
    return m;
}

// X gives the button state from before the event, so a press's own button is missing from it;
// callers add buttonBit.
int32_t buttonsHeld(unsigned int state) {
    int32_t b = 0;
    if (state & Button1Mask) b |= kLButton;
    if (state & Button2Mask) b |= kMButton;
    if (state & Button3Mask) b |= kRButton;
    return b;
}

// Buttons 4 and up (wheel and tilt) give 0, which press and release handling ignores.
int32_t buttonBit(unsigned int button) {
    switch (button) {
        case Button1: return kLButton;
        case Button2: return kMButton;
        case Button3: return kRButton;
        default: return 0;
    }
}

VstKeyCode translateKey(XKeyEvent& e) {
    VstKeyCode k;
    char buf[8] = {0};
    KeySym sym = 0;
    // One byte is kept free, so buf always ends in a zero.
    int n = XLookupString(&e, buf, sizeof(buf) - 1, &sym, nullptr);
    struct Map {
        KeySym sym;
        unsigned char virt;
    };
    static const Map keys[] = {
        {XK_BackSpace, VKEY_BACK}, {XK_Tab, VKEY_TAB},     {XK_Return, VKEY_RETURN}, {XK_Escape, VKEY_ESCAPE},
        {XK_space, VKEY_SPACE},    {XK_End, VKEY_END},     {XK_Home, VKEY_HOME},     {XK_Left, VKEY_LEFT},
        {XK_Up, VKEY_UP},          {XK_Right, VKEY_RIGHT}, {XK_Down, VKEY_DOWN},     {XK_KP_Enter, VKEY_ENTER},
        {XK_Delete, VKEY_DELETE},
    };
    for (const Map& m : keys)
        if (m.sym == sym) k.virt = m.virt;
    // Only single-byte printable results become a character; control codes, DEL and multi-byte
    // strings are left out.
    if (n == 1 && static_cast<unsigned char>(buf[0]) >= 0x20 && buf[0] != 0x7f)
        k.character = static_cast<unsigned char>(buf[0]);
    if (e.state & ShiftMask) k.modifier |= MODIFIER_SHIFT;
    if (e.state & Mod1Mask) k.modifier |= MODIFIER_ALTERNATE;
    if (e.state & ControlMask) k.modifier |= MODIFIER_CONTROL;
    return k;
}

bool selectable(CMenuItem* item) { return item && !item->isSeparator() && !item->isTitle() && item->isEnabled(); }

// The input the frame's window asks for; StructureNotifyMask delivers DestroyNotify when the host
// destroys it.
const long kWindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                           EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask;
const long kPopupEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                          StructureNotifyMask;
// A release this soon after the press that opened a menu is that press's own.
const unsigned long kClickTime = 300;
// Milliseconds between two presses of the same button that still count as a double click.
const unsigned long kDoubleClickTime = 400;

}  // namespace

void CX11PlatformFrame::setPopupObserver(std::function<void(unsigned long)> observer) {
    gPopupObserver = std::move(observer);
}

void CX11PlatformFrame::serviceAllWhileBlocked() { serviceOthersWhileBlocked(nullptr); }

void CX11PlatformFrame::serviceOthersWhileBlocked(const CFrame* except) {
    // Loops over a copy and checks each frame is still listed, because servicing one frame may
    // close or delete another.
    const std::vector<CX11PlatformFrame*> frames = openFrames();
    for (CX11PlatformFrame* p : frames)
        if (std::find(openFrames().begin(), openFrames().end(), p) != openFrames().end() && p->frame != except)
            p->serviceWhileBlocked();
}

const CFrame* CX11PlatformFrame::setModalFrame(const CFrame* f) {
    const CFrame* before = gModalFrame;
    // Returns the previous modal frame, so the caller can restore it.
    gModalFrame = f;
    return before;
}

// Lets a dialog's wait include each live frame's connection, so the wait wakes up for their
// events.
void CX11PlatformFrame::appendConnections(std::vector<int>& fds) {
    for (CX11PlatformFrame* p : openFrames())
        if (p->display && !p->windowGone) fds.push_back(ConnectionNumber(p->display));
}

void CX11PlatformFrame::serviceWhileBlocked() {
    if (!display || windowGone) return;
    // The frame is held while its events and redraw run.
    frame->remember();
    while (!windowGone && XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        // Events for other windows on this connection are dropped.
        if (e.xany.window != window) continue;
        if (e.type == Expose || e.type == DestroyNotify) {
            handleEvent(e);
        } else if (e.type == ButtonRelease && grabbed && !heldRelease &&
                   (buttonsHeld(e.xbutton.state) & ~buttonBit(e.xbutton.button)) == 0) {
            // The press the frame holds ends: the dialog gets the pointer,
            // the frame its release once the dialog is gone.
            heldRelease = new XEvent(e);
            ungrabPointer();
        }
        // Other input is the dialog's time: dropped.
    }
    // Exposes gathered above draw now, then the dirty views are pushed out.
    flushExposed();
    if (!windowGone) frame->updateDirtyRegion();
    frame->forget();
}

CX11PlatformFrame* CX11PlatformFrame::create(CFrame* frame, unsigned long parentWindow, const CRect& size) {
    if (!parentWindow) return nullptr;
    // A function-local static, so the dialog-wait hooks are registered once, when the first frame
    // is created.
    static const bool dialogWaitSet = (DesktopServices::setDialogWait(&serviceAllWhileBlocked, &appendConnections), true);
    (void)dialogWaitSet;
    // Its errors stay on it: the host may hide or destroy our window between
    // any check of ours and the server's reading of our next request.
    Display* d = x11::openOwnDisplay();
    if (!d) return nullptr;
    CX11PlatformFrame* p = new CX11PlatformFrame(frame, d, parentWindow);
    if (!p->open(size)) {
        delete p;
        return nullptr;
    }
    return p;
}

CX11PlatformFrame::CX11PlatformFrame(CFrame* f, Display* d, unsigned long p) : frame(f), display(d), parent(p) {
    // The frame is listed at once, so the destructor's removal always matches, even when open
    // fails.
    openFrames().push_back(this);
}

bool CX11PlatformFrame::open(const CRect& size) {
    // At least 1x1, because X refuses windows of zero size.
    width = std::max(1, int(size.getWidth()));
    height = std::max(1, int(size.getHeight()));
    x11::ErrorMark mark(display);
    XWindowAttributes pa;
    if (!XGetWindowAttributes(display, parent, &pa) || mark.failed()) return false;
    // Without a visual that takes the cairo bytes as they are, no window is made.
    if (!visualFits(pa.visual, pa.depth)) return false;
    XSetWindowAttributes wa;
    std::memset(&wa, 0, sizeof(wa));
    wa.event_mask = kWindowEvents;
    // A child window uses the parent's visual, depth and colormap, so it needs no colormap of its
    // own.
    wa.colormap = pa.colormap;
    wa.background_pixmap = None;  // the frame paints every pixel; no flash of a fill
    Window w = XCreateWindow(display, parent, 0, 0, width, height, 0, pa.depth, InputOutput, pa.visual,
                             CWEventMask | CWColormap | CWBackPixmap, &wa);
    if (mark.failed() || !w) return false;
    window = w;
    visual = pa.visual;
    depth = pa.depth;
    image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    XMapWindow(display, window);
    XFlush(display);
    // If the surface fails, create deletes the frame, and the destructor destroys the window
    // already mapped.
    return cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
}

CX11PlatformFrame::~CX11PlatformFrame() {
    auto& frames = openFrames();
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
    delete heldRelease;
    if (image) cairo_surface_destroy(image);
    if (display) {
        // No X calls go to a window that is already known to be destroyed.
        if (window && !windowGone) {
            if (grabbed) XUngrabPointer(display, CurrentTime);
            XDestroyWindow(display, window);
        }
        XCloseDisplay(display);
    }
}

void CX11PlatformFrame::closeWindow() {
    closed = true;
    if (!display || windowGone) return;
    windowGone = true;
    delete heldRelease;
    heldRelease = nullptr;
    if (grabbed) XUngrabPointer(display, CurrentTime);
    grabbed = false;
    if (window) XDestroyWindow(display, window);
    XSync(display, False);  // gone before the host's next look at its window
}

IPlatformFrame::WindowState CX11PlatformFrame::windowState() {
    if (!display || !window || windowGone) return WindowState::kGone;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) {
        // Destroyed, its DestroyNotify not read yet: nothing more goes to it.
        windowGone = true;
        grabbed = false;
        return WindowState::kGone;
    }
    return a.map_state == IsViewable ? WindowState::kShown : WindowState::kHidden;
}

bool CX11PlatformFrame::setSize(const CRect& size) {
    int w = std::max(1, int(size.getWidth())), h = std::max(1, int(size.getHeight()));
    // An unchanged size with an image in place does nothing. If the new surface fails, the old
    // image and size stay.
    if (w == width && h == height && image) return true;
    cairo_surface_t* next = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(next) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(next);
        return false;
    }
    if (image) cairo_surface_destroy(image);
    image = next;
    width = w;
    height = h;
    if (!windowGone) {
        XResizeWindow(display, window, width, height);
        XFlush(display);
    }
    return true;
}

void CX11PlatformFrame::present(const CRect& r) {
    if (windowGone || !image) return;
    const int x = int(r.left), y = int(r.top);
    // Right and bottom round up, so partly covered pixels are copied too: left 10.5 and right 20.2
    // give x 10 and width 11.
    putImage(display, window, static_cast<Visual*>(visual), depth, image, x, y, int(r.right + 0.999) - x,
             int(r.bottom + 0.999) - y);
    XFlush(display);
}

void CX11PlatformFrame::grabPointer(unsigned long time) {
    if (grabbed || windowGone) return;
    // The grab uses the press's own time, and grabbed records only a successful grab.
    grabbed = XGrabPointer(display, window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                           GrabModeAsync, GrabModeAsync, None, None, time) == GrabSuccess;
}

void CX11PlatformFrame::ungrabPointer() {
    if (!grabbed) return;
    XUngrabPointer(display, CurrentTime);
    XFlush(display);
    grabbed = false;
}

void CX11PlatformFrame::pumpEvents() {
    if (!display) return;
    if (gModalFrame && gModalFrame != frame) {
        // Another window of ours is modal: this one only draws.
        serviceWhileBlocked();
        return;
    }
    // A release held back during a dialog is delivered first, so it ends the press that began
    // before the dialog.
    if (heldRelease) {
        XEvent e = *heldRelease;
        delete heldRelease;
        heldRelease = nullptr;
        if (!windowGone) handleEvent(e);
    }
    while (!windowGone && XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        handleEvent(e);
    }
    // Exposes from this batch draw once, merged into one rectangle.
    flushExposed();
}

void CX11PlatformFrame::drawExposedNow() {
    if (!display || windowGone) return;
    // Every expose the server owes for what happened so far is queued after this.
    XSync(display, False);
    XEvent e;
    while (XCheckTypedWindowEvent(display, window, Expose, &e)) handleEvent(e);
    flushExposed();
    // The second sync makes sure the drawn pixels are out before returning.
    XSync(display, False);
}

void CX11PlatformFrame::flushExposed() {
    if (!hasExposed) return;
    hasExposed = false;
    if (!windowGone) frame->platformDrawRect(exposed);
}

void CX11PlatformFrame::handleEvent(XEvent& e) {
    if (e.xany.window != window) return;
    switch (e.type) {
        case Expose: {
            CRect r(e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height);
            // Rectangles merge into their bounding box; for example, (0,0,10,10) and (20,0,30,10)
            // give (0,0,30,10).
            if (hasExposed) exposed.unite(r);
            else exposed = r;
            hasExposed = true;
            break;
        }
        case ButtonPress: {
            const XButtonEvent& b = e.xbutton;
            CPoint where(b.x, b.y);
            int32_t mods = modifiersOf(b.state);
            if (b.button >= 4 && b.button <= 7) {
                // 4/5 turn up/down, 6/7 (tilt left/right) turn down/up.
                float distance = (b.button == 4 || b.button == 7) ? 1.f : -1.f;
                frame->platformOnWheel(where, distance, CButtonState(mods | buttonsHeld(b.state)));
                break;
            }
            int32_t bit = buttonBit(b.button);
            if (!bit) break;
            // A double click is the same button within kDoubleClickTime, less than 4 pixels away
            // on each axis. Storing 0 after a double click means a third press starts a new pair.
            bool doubleClick = b.button == lastPressButton && b.time - lastPressTime < kDoubleClickTime &&
                               std::abs(b.x - lastPressX) < 4 && std::abs(b.y - lastPressY) < 4;
            lastPressTime = b.time;
            lastPressButton = doubleClick ? 0 : b.button;
            lastPressX = b.x;
            lastPressY = b.y;
            // Keep the drag's events even when the pointer leaves the window.
            grabPointer(b.time);
            frame->platformOnMouseDown(where, CButtonState(bit | buttonsHeld(b.state) | mods |
                                                           (doubleClick ? kDoubleClick : 0)));
            // The host may have hidden or destroyed the window since the press:
            // the server's refusal stays on our connection.
            if (!windowGone && frame->getFocusView()) XSetInputFocus(display, window, RevertToParent, b.time);
            break;
        }
        case ButtonRelease: {
            const XButtonEvent& b = e.xbutton;
            int32_t bit = buttonBit(b.button);
            if (!bit) break;
            frame->platformOnMouseUp(CPoint(b.x, b.y), CButtonState(bit | modifiersOf(b.state)));
            // The grab ends only when no other button is still held; releasing the left button
            // while the right is down keeps it.
            if ((buttonsHeld(b.state) & ~bit) == 0) ungrabPointer();
            break;
        }
        case MotionNotify: {
            // Only the latest position of a run of moves matters.
            while (XPending(display)) {
                XEvent next;
                XPeekEvent(display, &next);
                // Stops at the first event that is not a motion for this window, so motions never
                // skip past presses or releases.
                if (next.type != MotionNotify || next.xany.window != window) break;
                XNextEvent(display, &e);
            }
            const XMotionEvent& m = e.xmotion;
            frame->platformOnMouseMoved(CPoint(m.x, m.y), CButtonState(buttonsHeld(m.state) | modifiersOf(m.state)));
            break;
        }
        case LeaveNotify:
            // Exits caused by grabs, or during the frame's own drag grab, are not reported.
            if (e.xcrossing.mode == NotifyNormal && !grabbed)
                frame->platformOnMouseExited(CPoint(e.xcrossing.x, e.xcrossing.y),
                                             CButtonState(modifiersOf(e.xcrossing.state)));
            break;
        case KeyPress: {
            VstKeyCode k = translateKey(e.xkey);
            // Keys that translate to neither a character nor a virtual key are dropped.
            if (k.character || k.virt) frame->platformOnKeyDown(k);
            break;
        }
        case KeyRelease: {
            // A held key repeats as release/press pairs; only the last release counts.
            if (XPending(display)) {
                XEvent next;
                XPeekEvent(display, &next);
                if (next.type == KeyPress && next.xkey.time == e.xkey.time && next.xkey.keycode == e.xkey.keycode)
                    break;
            }
            VstKeyCode k = translateKey(e.xkey);
            if (k.character || k.virt) frame->platformOnKeyUp(k);
            break;
        }
        case DestroyNotify:
            // From now on, every X call is skipped for this window; grabbed is cleared because the
            // server dropped the grab.
            windowGone = true;
            grabbed = false;
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Popup menus

struct CX11PlatformFrame::PopupLevel {
    COptionMenu* menu = nullptr;
    Window win = 0;
    // Root-window coordinates and size of this level's window.
    int x = 0, y = 0, w = 0, h = 0;  // root coordinates
    // -1 when no entry is lit.
    int highlighted = -1;
    std::vector<int> tops, heights;  // per entry, in the window
    int openSub = -1;                // entry whose sub-menu is the next level

    // Returns -2 outside the window, -1 on the border, and otherwise the entry under the point.
    // For example, with tops {4,24} and heights {20,20}, ly 30 gives 1.
    int entryAt(int rootX, int rootY) const {
        if (rootX < x || rootX >= x + w || rootY < y || rootY >= y + h) return -2;  // outside
        int ly = rootY - y;
        for (size_t i = 0; i < tops.size(); i++)
            if (ly >= tops[i] && ly < tops[i] + heights[i]) return int(i);
        return -1;  // on the border
    }
    bool contains(int rootX, int rootY) const { return entryAt(rootX, rootY) != -2; }
};

bool CX11PlatformFrame::openLevel(std::vector<PopupLevel*>& levels, COptionMenu* menu, int rootX, int rootY) {
    // An empty menu opens no level, and the caller treats false as no menu.
    if (!menu || menu->getNbEntries() == 0) return false;
    PopupLevel* level = new PopupLevel;
    level->menu = menu;
    int textWidth = 0;
    {
        // A 1x1 surface used only to measure the titles.
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        CDrawContext measure(scratch);
        measure.setFont(kNormalFont);
        int y = kPopupBorder;
        for (int32_t i = 0; i < menu->getNbEntries(); i++) {
            CMenuItem* item = menu->getEntry(i);
            // Separators are shorter than items, and their titles do not count toward the width.
            int hgt = item->isSeparator() ? kPopupSeparatorHeight : kPopupItemHeight;
            level->tops.push_back(y);
            level->heights.push_back(hgt);
            y += hgt;
            if (!item->isSeparator()) textWidth = std::max(textWidth, int(measure.getStringWidth(item->getTitle())));
        }
        level->h = y + kPopupBorder;
        cairo_surface_destroy(scratch);
    }
    // The widest title plus room for the check-mark column and the submenu arrow, at least 80
    // pixels.
    level->w = std::max(80, textWidth + 44);
    // Keep the popup on the screen.
    const int screenW = DisplayWidth(display, DefaultScreen(display));
    const int screenH = DisplayHeight(display, DefaultScreen(display));
    // Keeps the level on the screen: rootX 1900 with w 100 on a 1920-wide screen gives 1820, and a
    // negative result becomes 0.
    level->x = std::max(0, std::min(rootX, screenW - level->w));
    level->y = std::max(0, std::min(rootY, screenH - level->h));

    XSetWindowAttributes wa;
    std::memset(&wa, 0, sizeof(wa));
    // The window manager neither places nor decorates the popup; save_under asks the server to
    // keep what is behind it.
    wa.override_redirect = True;
    wa.save_under = True;
    wa.event_mask = kPopupEvents;
    wa.background_pixmap = None;
    Window root = DefaultRootWindow(display);
    level->win = XCreateWindow(display, root, level->x, level->y, level->w, level->h, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect | CWSaveUnder | CWEventMask | CWBackPixmap,
                               &wa);
    XMapRaised(display, level->win);
    XFlush(display);
    levels.push_back(level);
    return true;
}

void CX11PlatformFrame::closeLevelsFrom(std::vector<PopupLevel*>& levels, size_t first) {
    // Destroys levels from the deepest up to first.
    while (levels.size() > first) {
        PopupLevel* l = levels.back();
        levels.pop_back();
        XDestroyWindow(display, l->win);
        delete l;
    }
    // The deepest remaining level no longer has a submenu open.
    if (!levels.empty()) levels.back()->openSub = -1;
    XFlush(display);
}

void CX11PlatformFrame::drawLevel(PopupLevel* level) {
    // The whole level is redrawn into a fresh image each time.
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, level->w, level->h);
    {
        CDrawContext c(img);
        c.setFillColor(CColor(240, 240, 240));
        c.drawRect(CRect(0, 0, level->w, level->h), kDrawFilled);
        c.setFrameColor(CColor(120, 120, 120));
        c.drawRect(CRect(0, 0, level->w - 1, level->h - 1), kDrawStroked);
        c.setFont(kNormalFont);
        COptionMenu* menu = level->menu;
        const bool checks = (menu->getStyle() & (COptionMenu::kCheckStyle | COptionMenu::kMultipleCheckStyle)) != 0;
        for (int32_t i = 0; i < menu->getNbEntries(); i++) {
            CMenuItem* item = menu->getEntry(i);
            CRect r(kPopupBorder, level->tops[i], level->w - kPopupBorder, level->tops[i] + level->heights[i]);
            if (item->isSeparator()) {
                c.setFrameColor(CColor(180, 180, 180));
                CCoord y = r.top + r.getHeight() / 2;
                c.drawLine(CPoint(r.left + 2, y), CPoint(r.right - 2, y));
                continue;
            }
            // Only selectable items light up; hovering a separator or disabled item shows no
            // highlight.
            const bool lit = i == level->highlighted && selectable(item);
            if (lit) {
                c.setFillColor(CColor(60, 100, 180));
                c.drawRect(r, kDrawFilled);
            }
            // Disabled items without a submenu are grey; items with a submenu stay black even when
            // disabled.
            c.setFontColor(!selectable(item) && !item->getSubmenu() ? CColor(140, 140, 140)
                                                                     : (lit ? kWhiteCColor : kBlackCColor));
            CRect tr = r;
            tr.left += 18;
            tr.right -= 16;
            c.drawString(item->getTitle(), tr, kLeftText, true);
            c.setFrameColor(lit ? kWhiteCColor : kBlackCColor);
            c.setLineWidth(2);
            // A check mark is drawn for each checked item.
            if ((checks || item->isChecked()) && item->isChecked()) {
                CCoord cy = r.top + r.getHeight() / 2;
                c.drawLine(CPoint(r.left + 4, cy), CPoint(r.left + 7, cy + 3));
                c.drawLine(CPoint(r.left + 7, cy + 3), CPoint(r.left + 13, cy - 4));
            }
            if (item->getSubmenu()) {
                CCoord cy = r.top + r.getHeight() / 2;
                c.setFillColor(lit ? kWhiteCColor : kBlackCColor);
                CPoint tri[3] = {CPoint(r.right - 11, cy - 4), CPoint(r.right - 11, cy + 4), CPoint(r.right - 6, cy)};
                c.drawPolygon(tri, 3, kDrawFilled);
            }
            c.setLineWidth(1);
        }
    }
    Display* d = display;
    // Popups are created under the root with CopyFromParent, so they use the screen's default
    // visual and depth.
    putImage(d, level->win, DefaultVisual(d, DefaultScreen(d)), DefaultDepth(d, DefaultScreen(d)), img, 0, 0,
             level->w, level->h);
    cairo_surface_destroy(img);
    XFlush(display);
}

bool CX11PlatformFrame::popupMenu(COptionMenu* root, const CPoint& where, COptionMenu*& chosenMenu,
                                  int32_t& chosenIndex) {
    if (windowGone || !root) return false;
    int rootX = 0, rootY = 0;
    Window child;
    // Fails when the host destroyed the window since: no place for a menu.
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), int(where.x), int(where.y), &rootX,
                               &rootY, &child))
        return false;
    std::vector<PopupLevel*> levels;
    if (!openLevel(levels, root, rootX, rootY)) return false;
    modal::Loop modalLoop(modal::Shows::kMenu);

    // The press that opened the menu holds the pointer for the frame; the popup takes it over.
    ungrabPointer();
    Window top = levels[0]->win;
    bool haveGrab = false;
    // Up to 200 tries, 5 ms apart (about a second), waiting for the new window to become viewable.
    for (int tries = 0; tries < 200 && !haveGrab; tries++) {
        haveGrab = XGrabPointer(display, top, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        if (!haveGrab) poll(nullptr, 0, 5);  // not viewable yet
    }
    // Keys go to the popup while it is open.
    XGrabKeyboard(display, top, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    XFlush(display);
    // The frame idles on while the menu is up; the first pass shows what
    // opening the menu changed (the button that opened it).
    frame->idleWhilePopup();
    const uint64_t idleInterval = CFrame::kIdleInterval;
    uint64_t nextIdle = getPlatformTicks() + idleInterval;
    if (gPopupObserver) gPopupObserver(top);

    // The time of the press that opened the menu, used to recognise that press's own release.
    const unsigned long openedBy = lastPressTime;
    bool pressInside = false;
    bool done = false, picked = false;
    auto pick = [&](PopupLevel* l, int index) {
        chosenMenu = l->menu;
        chosenIndex = index;
        picked = done = true;
    };
    auto levelOf = [&](Window w) -> PopupLevel* {
        for (PopupLevel* l : levels)
            if (l->win == w) return l;
        return nullptr;
    };
    // The deepest level under a root point, and the entry there.
    auto hit = [&](int x, int y, int& entry) -> int {
        for (int i = int(levels.size()) - 1; i >= 0; i--) {
            entry = levels[i]->entryAt(x, y);
            if (entry != -2) return i;
        }
        return -1;
    };
    // Highlights the entry. For an enabled entry with a submenu, it opens the submenu to the
    // right, 2 pixels of overlap, lined up with the entry. A plain entry closes deeper levels; the
    // border (-1) changes only the highlight.
    auto hover = [&](int li, int entry) {
        PopupLevel* l = levels[li];
        if (l->highlighted != entry) {
            l->highlighted = entry;
            drawLevel(l);
        }
        CMenuItem* item = entry >= 0 ? l->menu->getEntry(entry) : nullptr;
        if (item && item->getSubmenu() && item->isEnabled()) {
            if (l->openSub != entry) {
                closeLevelsFrom(levels, li + 1);
                if (openLevel(levels, item->getSubmenu(), l->x + l->w - 2, l->y + l->tops[entry] - kPopupBorder))
                    levels[li]->openSub = entry;
            }
        } else if (entry >= 0 && size_t(li + 1) < levels.size()) {
            closeLevelsFrom(levels, li + 1);
        }
    };
    auto step = [&](int dir) {
        PopupLevel* l = levels.back();
        int n = l->menu->getNbEntries();
        int i = l->highlighted;
        for (int k = 0; k < n; k++) {
            // Wraps around, skipping separators and disabled items unless they have a submenu, and
            // gives up after n tries. With nothing lit, Down starts at 0 and Up at the last entry;
            // for example, n=5, i=4, dir=1 gives 0.
            i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
            if (selectable(l->menu->getEntry(i)) || l->menu->getEntry(i)->getSubmenu()) break;
        }
        l->highlighted = i;
        drawLevel(l);
    };

    while (!done) {
        const uint64_t now = getPlatformTicks();
        if (now >= nextIdle) {
            nextIdle = now + idleInterval;
            frame->idleWhilePopup();
            // The host destroyed the frame's window during idle, so the menu is cancelled.
            if (windowGone) break;
        }
        // The host goes on through the menu; when it ends, the menu is cancelled.
        if (modal::runPass()) break;
        if (!XPending(display)) {
            pollfd pfd{ConnectionNumber(display), POLLIN, 0};
            // Waits for X input, but no longer than until the next idle is due.
            poll(&pfd, 1, int(std::min(nextIdle - now, idleInterval)));
            continue;
        }
        XEvent e;
        XNextEvent(display, &e);
        // Exposes and destruction of the frame's own window are handled as usual.
        if (e.xany.window == window && (e.type == Expose || e.type == DestroyNotify)) {
            // The frame's own window keeps drawing; its input belongs to the
            // popup now and is taken below by its place on the screen.
            handleEvent(e);
            if (windowGone) done = true;
            else if (!XPending(display)) flushExposed();
            continue;
        }
        switch (e.type) {
            case Expose:
                // count 0 marks the last Expose of a run, so a level redraws once per run.
                if (PopupLevel* l = levelOf(e.xexpose.window))
                    if (e.xexpose.count == 0) drawLevel(l);
                break;
            case DestroyNotify:
                // Another client took a level away: the menu is cancelled.
                if (levelOf(e.xdestroywindow.window)) done = true;
                break;
            case MotionNotify: {
                int entry;
                int li = hit(e.xmotion.x_root, e.xmotion.y_root, entry);
                if (li >= 0) hover(li, entry);
                break;
            }
            case ButtonPress: {
                // Wheel and other extra buttons are ignored in the menu.
                if (e.xbutton.button > 3) break;
                int entry;
                int li = hit(e.xbutton.x_root, e.xbutton.y_root, entry);
                if (li < 0) done = true;  // a press outside cancels
                else {
                    pressInside = true;
                    hover(li, entry);
                }
                break;
            }
            case ButtonRelease: {
                if (e.xbutton.button > 3) break;
                // A release within kClickTime of the opening press, with no press inside since,
                // belongs to the opening click and leaves the menu open. So click-and-release
                // opens the menu, and press-drag-release picks.
                if (!pressInside && e.xbutton.time - openedBy < kClickTime) break;
                int entry;
                int li = hit(e.xbutton.x_root, e.xbutton.y_root, entry);
                // Releasing on a border, outside, or on a submenu's parent entry picks nothing.
                if (li >= 0 && entry >= 0) {
                    CMenuItem* item = levels[li]->menu->getEntry(entry);
                    if (selectable(item) && !item->getSubmenu()) pick(levels[li], entry);
                }
                break;
            }
            case KeyPress: {
                // Index 0 gives the unshifted keysym, so modifiers do not change the keys.
                KeySym sym = XLookupKeysym(&e.xkey, 0);
                PopupLevel* l = levels.back();
                if (sym == XK_Escape) done = true;
                else if (sym == XK_Down) step(1);
                else if (sym == XK_Up) step(-1);
                else if (sym == XK_Left && levels.size() > 1) closeLevelsFrom(levels, levels.size() - 1);
                else if ((sym == XK_Right || sym == XK_Return || sym == XK_KP_Enter) && l->highlighted >= 0) {
                    CMenuItem* item = l->menu->getEntry(l->highlighted);
                    if (item && item->getSubmenu()) {
                        // Opens the submenu. If a new level appeared, its first selectable entry
                        // is lit.
                        hover(int(levels.size()) - 1, l->highlighted);
                        if (levels.back() != l) step(1);
                    } else if (sym != XK_Right && selectable(item)) {
                        pick(l, l->highlighted);
                    }
                }
                break;
            }
            default:
                break;
        }
    }
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    // The frame's own grab was released before the loop, so it no longer holds one.
    grabbed = false;
    closeLevelsFrom(levels, 0);
    // Draws whatever the frame's window got exposed while the menu was up.
    flushExposed();
    return picked;
}

// Flushes, sleeps 5 ms to pace the polling loop in CView::mouse, then reads the pointer in window
// coordinates. When the window is gone or the query fails, no buttons are reported, which ends
// that loop.
void CX11PlatformFrame::Pointer::readPointer(CPoint& where, int32_t& buttons) {
    buttons = 0;
    if (owner.windowGone || !owner.window) return;
    XFlush(owner.display);
    usleep(5000);
    Window root, child;
    int rootX, rootY, x, y;
    unsigned int state;
    if (!XQueryPointer(owner.display, owner.window, &root, &child, &rootX, &rootY, &x, &y, &state)) return;
    where = CPoint(x, y);
    buttons = buttonsHeld(state) | modifiersOf(state);
}
