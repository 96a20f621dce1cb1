// What every modal loop of ours runs on each pass beside its own work: a
// popup menu, the wait for a desktop dialog, a dialog window's modal loop.
// A host whose own loop waits behind ours registers its pass here (through
// the plug-in's ABI: audioMasterIdle for an editor, the view's modal-pass
// selector for an Audio Unit view) and goes on through it: its timeline,
// its rendering. The pass also tells whether the host wants every modal
// loop ended, as when its session is over; a loop then ends as a cancel
// would, and any loop that starts afterwards ends at its first pass.
// Each loop belongs to the editor whose work started it (its Owner). An
// editor that closes under its loops (the host closes it from inside a pass)
// ends its own loops as a cancel, and so does a host that destroys the
// editor's window under them; one the host closes for good there (with its
// view or its plug-in) is let go of through Owner::dispose and goes once the
// work of it on the stack has unwound. A host that hides that window (Ardour
// does, to close it) ends only its menus drawn over it. A desktop panel or a
// dialog window is a window of its own: it stays up, and its answer applies,
// until given. Another editor's loops go on, unless they run inside the ended
// ones (those must unwind first).
//
// Main thread only.
#pragma once

#include <atomic>
#include <utility>
#include <vector>

namespace modal {

// True: the host asks the modal loops to end.
using HostPass = bool (*)(void* data);

// One registration per (pass, data); adding it again does nothing.
void addHostPass(HostPass pass, void* data);
void removeHostPass(HostPass pass, void* data);

// Runs the registered passes, each once (a pass running already, further
// down the stack, is not entered again). True when the loop should end:
// one of them asked now, or asked before.
bool runPass();

// Whether a host asked the loops to end, or a loop running now was ended
// (without running a pass); a dialog that would start now does not.
bool endRequested();

// What a thread may hold that no modal loop of ours keeps for its length (a
// lock other threads wait for): a loop calls every starting hook as it
// begins and every ending hook, in reverse order, as it ends, on its thread.
// One registration per pair; adding it again does nothing. Any thread.
using LoopHook = void (*)();
void addLoopHooks(LoopHook starting, LoopHook ending);

// Whose work started a loop: an editor, with the window it shows in.
class Owner {
public:
    enum class WindowState { kShown, kHidden, kGone };
    // Asked as each of its loops starts and on each pass: a menu over the
    // window that has seen it shown ends once it is hidden (unmapped, or an
    // ancestor is); any loop ends once it is gone. A window not shown yet
    // ends nothing.
    virtual WindowState modalWindowState() { return WindowState::kShown; }

    // While one lives, the owner is not deleted: the host may close it from
    // inside a pass that the owner's own work runs (a held control, a menu,
    // a dialog), and that work then unwinds on a whole, closed object. Each
    // OwnerScope holds one. Null holds nothing.
    class Hold {
    public:
        explicit Hold(Owner* owner);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        Owner* owner;
    };
    // What made the owner lets go of it, having closed it: it is deleted now,
    // or as the last Hold of it ends. Null does nothing.
    static void dispose(Owner* owner);

protected:
    Owner() = default;
    // Its loops still running end as a cancel and belong to no one.
    virtual ~Owner();
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

private:
    friend class Work;
    friend void endRunningLoops(const Owner* owner);
    // Twice the Holds alive, plus one once disposed: any thread's work may
    // hold it.
    std::atomic<unsigned> holds{0};
    // How often its running work was ended (endRunningLoops).
    mutable std::atomic<unsigned> endings{0};
};

// While one lives, the loops that start on its thread belong to its owner
// (scopes nest), and the owner is held (its work runs); one of no owner
// changes nothing. With none, a loop belongs to the owner of the loop it runs
// inside, if any.
class OwnerScope {
public:
    explicit OwnerScope(Owner* owner);
    ~OwnerScope();
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    Owner* previous;
    Owner::Hold hold;
};

// A piece of an owner's work that makes modal calls of its own (a menu's
// pick, a dialog's button or timer, with an alert, a panel or a dialog
// inside) holds one: the host may close the owner, or what it edits, from
// the pass of such a call. Once the owner's running work has been ended
// (endRunningLoops: its close, or the loss of what it edits), ended() says
// so, and the rest of the piece unwinds as a cancel, touching nothing the
// owner edited. The owner stays whole meanwhile (it is held). One of no
// owner is never ended.
class Work {
public:
    explicit Work(Owner* owner);
    // The owner a loop started now would belong to (the scope's, or that of
    // the loop it runs inside).
    Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    bool ended() const;

private:
    Owner* owner;
    Owner::Hold hold;
    unsigned begunAt;
};

// What a loop keeps up: a popup menu, drawn over its owner's window (or over
// the window of its own that an outer loop of the same owner keeps up, as a
// dialog's pop-up button does), a window of its own (a desktop panel or
// alert, a dialog window), which outlives its owner's window being hidden,
// or nothing: a control following a held button, which reads the release
// whether the window is hidden or not (what its release opens, a menu or a
// dialog, runs inside it and goes by its own kind).
enum class Shows { kMenu, kOwnWindow, kNothing };

// Every modal loop of ours holds one while it runs (an inactive one does
// nothing). Loops nest on the one thread: the innermost is the one that
// calls runPass, and it ends when any loop it runs inside was ended.
class Loop {
public:
    explicit Loop(Shows shows, bool active = true);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

private:
    friend struct LoopAccess;
    const bool active;
    const Shows shows;
    Owner* owner = nullptr;
    bool ended = false;
    bool sawShown = false;  // its owner's window was seen shown while it ran
    std::vector<std::pair<LoopHook, LoopHook>> started;  // what ends with the loop
};

// Ends the owner's loops running now as if cancelled, at their next pass,
// with every loop running inside them, and ends its Work alive now; other
// loops go on. A loop started once they are gone runs as usual.
void endRunningLoops(const Owner* owner);

}  // namespace modal
