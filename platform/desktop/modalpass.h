// What every modal loop of ours runs on each pass beside its own work: a
// popup menu, the wait for a desktop dialog, a dialog window's modal loop.
// A host whose own loop waits behind ours registers its pass here (through
// the plug-in's ABI: audioMasterIdle for an editor, the view's modal-pass
// selector for an Audio Unit view) and goes on through it: its timeline,
// its rendering. The pass also tells whether the host wants every modal
// loop ended, as when its session is over; a loop then ends as a cancel
// would, and any loop that starts afterwards ends at its first pass.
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

// Whether a host asked the loops to end (without running a pass).
bool endRequested();

// What a thread may hold that no modal loop of ours keeps for its length (a
// lock other threads wait for): a loop calls every starting hook as it
// begins and every ending hook, in reverse order, as it ends, on its thread.
// One registration per pair; adding it again does nothing. Any thread.
using LoopHook = void (*)();
void addLoopHooks(LoopHook starting, LoopHook ending);

// The length of one modal loop: each loop of ours holds one while it runs
// (an inactive one does nothing).
class Loop {
public:
    explicit Loop(bool active = true);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

private:
    std::vector<std::pair<LoopHook, LoopHook>> started;  // what ends with the loop
};

}  // namespace modal
