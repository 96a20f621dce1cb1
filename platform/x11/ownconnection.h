// The X connections our windows are made on. Xlib hands every error to one
// handler for the whole process, the host's, whose default ends the process;
// the server may answer any request of ours with an error when the host or
// its window manager hid, reparented or destroyed our window a moment before
// (no check of the window first can rule that out). On a connection opened
// here an error is counted on the connection and goes no further, so it ends
// nothing, and the host's own connections and handler stay as they were:
// nothing here touches the process-wide handler.
#pragma once

typedef struct _XDisplay Display;

namespace x11 {

// XOpenDisplay (null name: $DISPLAY) whose errors stay its own; null when no
// server answers. XCloseDisplay closes it as any other.
Display* openOwnDisplay(const char* name = nullptr);

// The errors the server has reported on an own connection so far, and the
// code of the last (0: none). Only what Xlib has read counts: XSync first to
// count everything sent. 0 for a connection not opened here.
unsigned long errorCount(Display* display);
int lastErrorCode(Display* display);

// Whether anything sent on an own connection since the mark failed.
class ErrorMark {
public:
    // Waits for the answers to everything sent before: their errors are not
    // this mark's.
    explicit ErrorMark(Display* display);
    // Waits for the answers to everything sent so far.
    bool failed();

private:
    Display* display;
    unsigned long start;
};

}  // namespace x11
