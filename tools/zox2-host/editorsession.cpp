// zox2-host --editor: an editor in a top-level X11 window, given its time
// like a host does, with optional clicks and a screenshot.
#include "editorsession.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = EditorFace::Clock;

// What the screen shows over the window (menus and dialogs above it
// included), clipped to the screen.
bool saveScreenOver(Display* dpy, Window w, const std::string& path, int* shotWidth, int* shotHeight,
                    std::string* error)
{
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes wa, ra;
    int x = 0, y = 0;
    Window child;
    if (!XGetWindowAttributes(dpy, w, &wa) || !XGetWindowAttributes(dpy, root, &ra) ||
        !XTranslateCoordinates(dpy, w, root, 0, 0, &x, &y, &child)) {
        *error = "cannot find the window on the screen";
        return false;
    }
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = std::min(ra.width, x + wa.width), bottom = std::min(ra.height, y + wa.height);
    if (right <= left || bottom <= top) {
        *error = "the window is off the screen";
        return false;
    }
    const int width = right - left, height = bottom - top;
    XImage* img = XGetImage(dpy, root, left, top, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (!img) {
        *error = "cannot read the screen's pixels";
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    cairo_surface_flush(s);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            const uint32_t r = (uint32_t)((p & img->red_mask) >> __builtin_ctzl(img->red_mask)) & 0xFF;
            const uint32_t g = (uint32_t)((p & img->green_mask) >> __builtin_ctzl(img->green_mask)) & 0xFF;
            const uint32_t b = (uint32_t)((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask)) & 0xFF;
            row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(s);
    XDestroyImage(img);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok)
        *error = "cannot write " + path;
    *shotWidth = width;
    *shotHeight = height;
    return ok;
}

}  // namespace

int runEditorSession(EditorFace& face, const EditorOptions& o, const SessionTick& tick)
{
    int width = 0, height = 0;
    std::string error;
    if (!face.sizeBeforeOpening(width, height, &error)) {
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
        return 1;
    }

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "zox2-host: no X display (set DISPLAY, or run under xvfb-run)\n");
        return 1;
    }
    const int screen = DefaultScreen(dpy);
    Window window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, (unsigned)width, (unsigned)height, 0,
                                        BlackPixel(dpy, screen), BlackPixel(dpy, screen));
    XStoreName(dpy, window, face.title().c_str());
    XSelectInput(dpy, window, StructureNotifyMask);
    XMapWindow(dpy, window);
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == MapNotify)
            break;
    }

    int status = 0;
    std::vector<EditorShot> timed, last;
    for (const EditorShot& s : o.shots)
        (s.seconds < 0 ? last : timed).push_back(s);
    std::stable_sort(timed.begin(), timed.end(),
                     [](const EditorShot& a, const EditorShot& b) { return a.seconds < b.seconds; });
    size_t nextShot = 0;
    auto shoot = [&](const std::string& path) {
        int w = 0, h = 0;
        if (saveScreenOver(dpy, window, path, &w, &h, &error)) {
            if (!o.quiet)
                std::printf("wrote %s (%dx%d)\n", path.c_str(), w, h);
            return true;
        }
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
        status = 1;
        return false;
    };
    // The window's place on the screen, where clicks land; it may move.
    auto windowOnScreen = [&](int& x, int& y) {
        Window child;
        x = y = 0;
        XTranslateCoordinates(dpy, window, RootWindow(dpy, screen), 0, 0, &x, &y, &child);
    };
    // The timeline starts as the editor is opened: an editor may hold the
    // thread there (an alert), and the session goes on through it.
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds((long long)(o.seconds * 1000));
    size_t nextClick = 0;
    int idles = 0;
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    auto clicksDue = [&](double now) {
        int rootX = 0, rootY = 0;
        if (nextClick < o.clicks.size() && o.clicks[nextClick].seconds <= now)
            windowOnScreen(rootX, rootY);
        while (nextClick < o.clicks.size() && o.clicks[nextClick].seconds <= now) {
            const EditorClick& c = o.clicks[nextClick++];
            XTestFakeMotionEvent(dpy, screen, rootX + c.x, rootY + c.y, CurrentTime);
            // Press and release go together: on a slow machine an idle between
            // them could outlast the keys' repeat delay and turn a click into a hold.
            XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
            XSync(dpy, False);
        }
    };
    // One a pass at most: a control that follows a held button polls
    // between them, and so does the idle.
    auto shotDue = [&](double now) {
        if (nextShot < timed.size() && timed[nextShot].seconds <= now)
            shoot(timed[nextShot++].path);
    };
    auto over = [&] { return status != 0 || (Clock::now() >= end && idles >= o.minIdles); };

    // While a menu, dialog or alert of the editor holds the thread: the same
    // timeline, each pass counted as an idle (the loop gives the editor its
    // time); true once the session is over, and the editor ends its loops.
    bool inStep = false;
    face.setModalStep([&] {
        if (inStep)
            return false;
        if (over())
            return true;
        inStep = true;
        const double now = elapsed();
        clicksDue(now);
        if (!tick(now, Clock::now() + std::chrono::milliseconds(10)))
            status = 1;
        ++idles;
        XSync(dpy, False);
        if (status == 0)
            shotDue(elapsed());
        inStep = false;
        return over();
    });

    int openWidth = 0, openHeight = 0;
    unsigned long pane = 0;
    const EditorFace::Opened opened = face.open(window, openWidth, openHeight, &pane, &error);
    if (opened == EditorFace::Opened::kFailed) {
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
        face.setModalStep(nullptr);
        XDestroyWindow(dpy, window);
        XCloseDisplay(dpy);
        return 1;
    }
    if (opened == EditorFace::Opened::kRefused) {
        // As a host keeps the plug-in's window: the session goes on, empty.
        std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
    } else {
        XWindowAttributes a;
        if (openWidth <= 0 && pane && XGetWindowAttributes(dpy, pane, &a)) {
            openWidth = a.width;
            openHeight = a.height;
        }
        // An editor may size its window anew once open.
        if (openWidth > 0 && openHeight > 0 && openWidth <= 8192 && openHeight <= 8192 &&
            (openWidth != width || openHeight != height)) {
            width = openWidth;
            height = openHeight;
            XResizeWindow(dpy, window, (unsigned)width, (unsigned)height);
        }
        if (!o.quiet)
            std::printf("editor open: %dx%d\n", width, height);
    }

    auto nextIdle = Clock::now();
    while (!over()) {
        const double now = elapsed();
        clicksDue(now);
        nextIdle += std::chrono::milliseconds(25);
        if (!tick(now, nextIdle)) {
            status = 1;
            break;
        }
        face.idleUntil(nextIdle);
        ++idles;
        // A modal loop held the thread past this idle: the pace starts anew.
        if (Clock::now() > nextIdle + std::chrono::milliseconds(100))
            nextIdle = Clock::now();
        XSync(dpy, False);
        if (status == 0)
            shotDue(elapsed());
    }
    // The last frame drawn reaches the server before the picture is taken.
    for (int i = 0; i < 3 && status == 0; ++i)
        face.idleUntil(Clock::now() + std::chrono::milliseconds(25));
    XSync(dpy, False);

    // Shots the session ended before, then those meant for the end.
    for (size_t i = nextShot; i < timed.size() && status == 0; ++i)
        shoot(timed[i].path);
    for (size_t i = 0; i < last.size() && status == 0; ++i)
        shoot(last[i].path);
    if (opened == EditorFace::Opened::kOpen)
        face.close();
    face.setModalStep(nullptr);
    XDestroyWindow(dpy, window);
    XCloseDisplay(dpy);
    return status;
}
