// zox2-host --editor: the plug-in's editor in a top-level X11 window, idled
// like a host does, with optional clicks and a screenshot.
#include "editorsession.h"

#include "../../platform/vst2/host/vsthost.h"

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <thread>

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;

bool saveWindow(Display* dpy, Window w, int width, int height, const std::string& path, std::string* error)
{
    XImage* img = XGetImage(dpy, w, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (!img) {
        *error = "cannot read the window's pixels";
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
    return ok;
}

}  // namespace

int runEditorSession(VstPluginHost& host, const EditorOptions& o)
{
    AEffect* fx = host.effect();
    if (!(fx->flags & effFlagsHasEditor)) {
        std::fprintf(stderr, "zox2-host: the plug-in has no editor\n");
        return 1;
    }
    ERect* r = nullptr;
    if (host.dispatch(effEditGetRect, 0, 0, &r) == 0 || !r) {
        std::fprintf(stderr, "zox2-host: the plug-in gives no editor size\n");
        return 1;
    }
    int width = r->right - r->left, height = r->bottom - r->top;
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "zox2-host: the editor size %dx%d is unusable\n", width, height);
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
    XStoreName(dpy, window, host.effectName().c_str());
    XSelectInput(dpy, window, StructureNotifyMask);
    XMapWindow(dpy, window);
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == MapNotify)
            break;
    }

    if (host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)) == 0) {
        std::fprintf(stderr, "zox2-host: the plug-in did not open its editor\n");
        XDestroyWindow(dpy, window);
        XCloseDisplay(dpy);
        return 1;
    }
    // A plug-in may size its window anew once open.
    if (host.dispatch(effEditGetRect, 0, 0, &r) && r && r->right - r->left > 0 && r->bottom - r->top > 0 &&
        (r->right - r->left != width || r->bottom - r->top != height)) {
        width = r->right - r->left;
        height = r->bottom - r->top;
        XResizeWindow(dpy, window, (unsigned)width, (unsigned)height);
    }
    if (!o.quiet)
        std::printf("editor open: %dx%d\n", width, height);

    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(dpy, window, RootWindow(dpy, screen), 0, 0, &rootX, &rootY, &child);

    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds((long long)(o.seconds * 1000));
    size_t nextClick = 0;
    auto nextIdle = start;
    int idles = 0;
    while (Clock::now() < end || idles < o.minIdles) {
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        while (nextClick < o.clicks.size() && o.clicks[nextClick].seconds <= now) {
            const EditorClick& c = o.clicks[nextClick++];
            XTestFakeMotionEvent(dpy, screen, rootX + c.x, rootY + c.y, CurrentTime);
            // Press and release go together: on a slow machine an idle between
            // them could outlast the keys' repeat delay and turn a click into a hold.
            XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
            XSync(dpy, False);
        }
        host.dispatch(effEditIdle);
        ++idles;
        XSync(dpy, False);
        nextIdle += std::chrono::milliseconds(25);
        std::this_thread::sleep_until(nextIdle);
    }
    // The last frame drawn reaches the server before the picture is taken.
    for (int i = 0; i < 3; ++i) {
        host.dispatch(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    XSync(dpy, False);

    int status = 0;
    if (!o.screenshot.empty()) {
        std::string error;
        if (saveWindow(dpy, window, width, height, o.screenshot, &error)) {
            if (!o.quiet)
                std::printf("wrote %s (%dx%d)\n", o.screenshot.c_str(), width, height);
        } else {
            std::fprintf(stderr, "zox2-host: %s\n", error.c_str());
            status = 1;
        }
    }
    host.dispatch(effEditClose);
    XDestroyWindow(dpy, window);
    XCloseDisplay(dpy);
    return status;
}
