// Our windows as another client of the virtual X server sees them: the pixels
// a window shows, and a window of another program mapped over one of ours
// and taken away again while a dialog holds the thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct _XDisplay;  // Xlib's Display; its header clashes with the toolkit's

// What the screen shows where the window is (a window over it included),
// 0xRRGGBB row by row; empty when it cannot be read.
std::vector<uint32_t> windowPixels(_XDisplay* dpy, unsigned long window, int width, int height);

// Steps for ScriptedDesktop::holdOpen. The first maps a plain window of the
// test's own over the window (as large as it) and takes it away again once
// the screen shows it; the following ones wait, while the dialog's wait
// passes run, until the window shows what it showed when this was made, or
// two seconds went by. Then the dialog may end.
class WindowCover {
public:
    WindowCover(_XDisplay* dpy, unsigned long window, int width, int height);
    ~WindowCover();
    WindowCover(const WindowCover&) = delete;
    WindowCover& operator=(const WindowCover&) = delete;

    // One step a pass of the dialog's wait; false once done.
    bool step();

    std::vector<uint32_t> before;  // the window when this was made
    std::vector<uint32_t> after;   // once the cover went and the wait had its time
    bool coverShown = false;       // the screen showed the cover over the window
    // Pixels of after that differ from before (all when either is missing).
    size_t differing() const;

    static constexpr uint32_t kCoverColour = 0xFF00FF;

private:
    _XDisplay* dpy;
    unsigned long window, cover = 0;
    int width, height;
    int phase = 0;
    long long deadline = 0;
};
