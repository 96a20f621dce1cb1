#include "modalpass.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace modal {

namespace {

struct Entry {
    HostPass pass;
    void* data;
    bool running = false;
};

std::vector<Entry>& entries()
{
    static std::vector<Entry> list;
    return list;
}

// The hosts that asked for the end, until they go (a host that closed its
// editor and opens it again starts afresh).
std::vector<std::pair<HostPass, void*>>& ended()
{
    static std::vector<std::pair<HostPass, void*>> list;
    return list;
}

struct Hooks {
    std::mutex lock;
    std::vector<std::pair<LoopHook, LoopHook>> list;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

std::vector<std::pair<LoopHook, LoopHook>> hookList()
{
    Hooks& h = hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    return h.list;
}

std::vector<Loop*>& runningLoops()
{
    static std::vector<Loop*> list;
    return list;
}

// The scope's owner; an editor's work may run on a thread of the host's.
thread_local Owner* tScopeOwner = nullptr;

}  // namespace

struct LoopAccess {
    static Owner*& owner(Loop* l) { return l->owner; }
    static bool& ended(Loop* l) { return l->ended; }
    static bool& sawShown(Loop* l) { return l->sawShown; }
    static Shows shows(const Loop* l) { return l->shows; }
};

Owner::~Owner()
{
    for (Loop* l : runningLoops())
        if (LoopAccess::owner(l) == this) {
            LoopAccess::owner(l) = nullptr;
            LoopAccess::ended(l) = true;
        }
    if (tScopeOwner == this)
        tScopeOwner = nullptr;
}

Owner::Hold::Hold(Owner* o) : owner(o)
{
    if (owner)
        owner->holds.fetch_add(2);
}

Owner::Hold::~Hold()
{
    // The last hold of a disposed owner deletes it.
    if (owner && owner->holds.fetch_sub(2) == 3)
        delete owner;
}

void Owner::dispose(Owner* owner)
{
    if (owner && owner->holds.fetch_or(1) == 0)
        delete owner;
}

namespace {

// Whose a loop starting now on this thread is.
Owner* currentOwner()
{
    const auto& list = runningLoops();
    return tScopeOwner ? tScopeOwner : list.empty() ? nullptr : LoopAccess::owner(list.back());
}

}  // namespace

Work::Work(Owner* o) : owner(o), hold(o), begunAt(o ? o->endings.load() : 0) {}

Work::Work() : Work(currentOwner()) {}

bool Work::ended() const
{
    return owner && owner->endings.load() != begunAt;
}

OwnerScope::OwnerScope(Owner* owner) : previous(tScopeOwner), hold(owner)
{
    if (owner)
        tScopeOwner = owner;
}

OwnerScope::~OwnerScope()
{
    tScopeOwner = previous;
}

void addLoopHooks(LoopHook starting, LoopHook ending)
{
    if (!starting || !ending)
        return;
    Hooks& h = hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    const auto pair = std::make_pair(starting, ending);
    if (std::find(h.list.begin(), h.list.end(), pair) == h.list.end())
        h.list.push_back(pair);
}

Loop::Loop(Shows shows, bool active) : active(active), shows(shows)
{
    if (!active)
        return;
    auto& list = runningLoops();
    owner = currentOwner();
    // Seen as it starts: the host may hide the window before the first pass.
    sawShown = owner && owner->modalWindowState() == Owner::WindowState::kShown;
    list.push_back(this);
    started = hookList();
    for (const auto& h : started)
        h.first();
}

Loop::~Loop()
{
    if (!active)
        return;
    for (auto it = started.rbegin(); it != started.rend(); ++it)
        it->second();
    auto& list = runningLoops();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void endRunningLoops(const Owner* owner)
{
    if (!owner)
        return;
    owner->endings.fetch_add(1);
    for (Loop* l : runningLoops())
        if (LoopAccess::owner(l) == owner)
            LoopAccess::ended(l) = true;
}

namespace {

// Whether a loop of this owner that keeps a window of its own runs, outside
// the loop at index end.
bool ownWindowOutside(const std::vector<Loop*>& loops, size_t end, const Owner* owner)
{
    return std::any_of(loops.begin(), loops.begin() + end, [owner](Loop* l) {
        return LoopAccess::shows(l) == Shows::kOwnWindow && LoopAccess::owner(l) == owner;
    });
}

// Ends the loops whose owner's window left the screen: a hidden one ends the
// menus drawn over it, a gone one every loop. Each owner is asked once a pass
// (it may cost a round trip to the window system).
void watchOwnersWindows()
{
    std::vector<std::pair<Owner*, Owner::WindowState>> asked;
    auto& loops = runningLoops();
    for (size_t i = 0; i < loops.size(); ++i) {
        Loop* l = loops[i];
        Owner* owner = LoopAccess::owner(l);
        if (!owner || LoopAccess::ended(l))
            continue;
        auto it = std::find_if(asked.begin(), asked.end(), [owner](const auto& a) { return a.first == owner; });
        if (it == asked.end())
            it = asked.insert(asked.end(), {owner, owner->modalWindowState()});
        switch (it->second) {
        case Owner::WindowState::kShown:
            LoopAccess::sawShown(l) = true;
            break;
        case Owner::WindowState::kHidden:
            if (LoopAccess::sawShown(l) && LoopAccess::shows(l) == Shows::kMenu && !ownWindowOutside(loops, i, owner))
                LoopAccess::ended(l) = true;
            break;
        case Owner::WindowState::kGone:
            LoopAccess::ended(l) = true;
            break;
        }
    }
}

}  // namespace

void addHostPass(HostPass pass, void* data)
{
    if (!pass)
        return;
    auto& list = entries();
    if (std::none_of(list.begin(), list.end(), [&](const Entry& e) { return e.pass == pass && e.data == data; }))
        list.push_back({pass, data});
}

void removeHostPass(HostPass pass, void* data)
{
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Entry& e) { return e.pass == pass && e.data == data; }),
               list.end());
    auto& gone = ended();
    gone.erase(std::remove(gone.begin(), gone.end(), std::make_pair(pass, data)), gone.end());
}

bool runPass()
{
    // By value: a pass may add or remove registrations.
    const std::vector<Entry> snapshot = entries();
    for (const Entry& s : snapshot) {
        auto& list = entries();
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const Entry& e) { return e.pass == s.pass && e.data == s.data; });
        if (it == list.end() || it->running)
            continue;
        it->running = true;
        const bool end = s.pass(s.data);
        // Found again: the pass may have changed the list.
        auto& after = entries();
        it = std::find_if(after.begin(), after.end(),
                          [&](const Entry& e) { return e.pass == s.pass && e.data == s.data; });
        if (it != after.end()) {
            it->running = false;
            auto& gone = ended();
            if (end && std::find(gone.begin(), gone.end(), std::make_pair(s.pass, s.data)) == gone.end())
                gone.emplace_back(s.pass, s.data);
        }
    }
    watchOwnersWindows();
    return endRequested();
}

bool endRequested()
{
    if (!ended().empty())
        return true;
    const auto& loops = runningLoops();
    return std::any_of(loops.begin(), loops.end(), [](Loop* l) { return LoopAccess::ended(l); });
}

}  // namespace modal
