// The host's editor mode: opens an editor in a top-level X11 window, gives it
// its time about every 25 ms while the host renders audio as the wall clock
// goes, clicks where asked, saves screenshots of what the screen shows over
// the window and closes it. The timeline goes on while a menu, dialog or
// alert of the editor, or a control following a held button, holds the
// thread, from the opening on, and the session ends at its time whatever is
// open.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct EditorClick {
    int x, y;        // window coordinates
    double seconds;  // when, from the opening
};

struct EditorShot {
    std::string path;  // PNG
    double seconds;    // when, from the opening; below 0: before closing
};

struct EditorOptions {
    double seconds = 2;
    int minIdles = 0;  // idle at least this often, however long it takes
    std::vector<EditorClick> clicks;
    std::vector<EditorShot> shots;
    bool quiet = false;
};

// An editor the session shows: a VST plug-in's editor or an Audio Unit's view.
class EditorFace {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~EditorFace() = default;
    virtual std::string title() = 0;
    // The window's size before the editor opens; false with a message when
    // the editor cannot be shown.
    virtual bool sizeBeforeOpening(int& width, int& height, std::string* error) = 0;
    enum class Opened {
        kOpen,
        kRefused,  // the editor declined (after its own alert, say): the session goes on without it
        kFailed,   // the session ends with the message
    };
    // Opens the editor in window; the session's timeline and the modal step
    // run already, as an editor may hold the thread here (an alert). Its size
    // once open goes to width and height, or, when it leaves them 0, is the
    // size of *pane.
    virtual Opened open(unsigned long window, int& width, int& height, unsigned long* pane, std::string* error) = 0;
    // Gives the editor its time until the moment: one idle call and a wait,
    // or the event loop the editor runs on.
    virtual void idleUntil(Clock::time_point until) = 0;
    virtual void close() = 0;
    // The session's step for the time a modal loop of the editor (a menu, a
    // dialog, a held control) holds the thread inside idleUntil: the
    // editor's layers run it on every pass of any such loop, and end their
    // loops once it returns true. Null removes it.
    virtual void setModalStep(std::function<bool()> step) = 0;
};

// Called before each idle with the seconds since the editor opened and the
// time of the next idle: renders what the wall clock asks for by then.
// False (with a message printed) ends the session with an error.
using SessionTick = std::function<bool(double seconds, EditorFace::Clock::time_point nextIdle)>;

// 0 on success; a message on standard error and 1 otherwise.
int runEditorSession(EditorFace& face, const EditorOptions& options, const SessionTick& tick);
