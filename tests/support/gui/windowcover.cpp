/*
 * Reads what the screen shows over a window by taking the root window's pixels at that window's
 * position. WindowCover keeps those pixels when it is made. Its first step() maps an
 * override-redirect window in kCoverColour over the window, checks that every pixel shows that
 * colour, and destroys it again. Later steps reread the pixels until they match the first read or
 * two seconds pass, and differing() then counts the mismatches.
 */
#include "windowcover.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>

namespace {
long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// Read from the root window: what the screen shows there, whatever window
// it belongs to.
std::vector<uint32_t> windowPixels(Display* dpy, unsigned long window, int width, int height)
{
    // Waits until the server has handled every request sent so far, so the read sees their effect.
    XSync(dpy, False);
    std::vector<uint32_t> out;
    int x = 0, y = 0;
    Window child;
    // The window's top-left corner in root coordinates, where the image is read from.
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, width, height, AllPlanes, ZPixmap);
    if (!img)
        return out;
    out.reserve((size_t)width * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            out.push_back((uint32_t)(XGetPixel(img, x, y) & 0xFFFFFF));
    XDestroyImage(img);
    return out;
}

WindowCover::WindowCover(Display* d, unsigned long w, int wd, int ht) : dpy(d), window(w), width(wd), height(ht)
{
    before = windowPixels(dpy, window, width, height);
}

WindowCover::~WindowCover()
{
    if (cover)
        XDestroyWindow(dpy, cover);
    XSync(dpy, False);
}

bool WindowCover::step()
{
    switch (phase) {
    case 0: {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
        XSetWindowAttributes a{};
        // Override-redirect keeps any window manager from reparenting or moving the cover.
        a.override_redirect = True;
        a.background_pixel = kCoverColour;
        cover = XCreateWindow(dpy, DefaultRootWindow(dpy), x, y, width, height, 0, CopyFromParent, InputOutput,
                              CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(dpy, cover);
        XSync(dpy, False);
        const std::vector<uint32_t> covered = windowPixels(dpy, window, width, height);
        // An empty read counts as not shown.
        coverShown = !covered.empty() &&
                     std::count(covered.begin(), covered.end(), kCoverColour) == (long)covered.size();
        XDestroyWindow(dpy, cover);
        cover = 0;
        XSync(dpy, False);
        deadline = nowMs() + 2000;
        phase = 1;
        return true;
    }
    case 1:
        after = windowPixels(dpy, window, width, height);
        // Goes on while the pixels still differ and time is left; a match or the deadline ends it,
        // and after keeps the last read.
        if (after != before && nowMs() < deadline)
            return true;
        phase = 2;
        return false;
    default:
        return false;
    }
}

size_t WindowCover::differing() const
{
    // Returns more than any real count of differing pixels (100 before, none after gives 101), so
    // a test that expects 0 fails.
    if (after.size() != before.size() || before.empty())
        return before.size() + after.size() + 1;
    size_t n = 0;
    for (size_t i = 0; i < before.size(); ++i)
        n += before[i] != after[i];
    return n;
}
