// What every modal loop of ours runs on each pass beside its own work: a
// popup menu, the wait for a desktop dialog, a dialog window's modal loop.
// A host whose own loop waits behind ours registers its pass here (through
// the plug-in's ABI: audioMasterIdle for an editor, the view's modal-pass
// selector for an Audio Unit view) and goes on through it: its timeline,
// its rendering. The pass also tells whether the host wants every modal
// loop ended, as when its session is over; a loop then ends as a cancel
// would, and any loop that starts afterwards ends at its first pass.
// An editor that closes under its loops (the host closes it from inside a
// pass) ends the loops running at that moment as a cancel.
//
// Main thread only.
#pragma once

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

// Every modal loop of ours holds one while it runs (an inactive one does
// nothing). Loops nest on the one thread: the innermost is the one that
// calls runPass.
class Loop {
public:
    explicit Loop(bool active = true);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

private:
    friend void endRunningLoops();
    friend bool endRequested();
    const bool active;
    bool ended = false;
    std::vector<std::pair<LoopHook, LoopHook>> started;  // what ends with the loop
};

// Ends the loops running now as if cancelled, at their next pass; a loop
// started once they are gone runs as usual.
void endRunningLoops();

}  // namespace modal
