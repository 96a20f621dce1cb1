// A host's lock that its autosave thread holds while it saves the plug-in's
// state, and that the host's callbacks take too. meet() is what such a
// callback does: it starts an autosave and takes the host lock once the
// autosave holds it. A plug-in that calls the host with its state lock held
// then waits for the autosave, which waits for that lock: meet() gives up
// after 60 s and goes on without the host lock, noting the hang, and starts
// no autosave after one.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class HostAutosave {
public:
    explicit HostAutosave(std::function<void()> save) : save(std::move(save)) {}
    ~HostAutosave() { finish(); }
    HostAutosave(const HostAutosave&) = delete;
    HostAutosave& operator=(const HostAutosave&) = delete;

    void meet()
    {
        if (hung)
            return;
        auto holding = std::make_shared<std::atomic<bool>>(false);
        autosaves.emplace_back([this, holding] {
            std::lock_guard<std::timed_mutex> hold(hostLock);
            holding->store(true);
            save();
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!holding->load() && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        if (holding->load() && hostLock.try_lock_for(std::chrono::seconds(60)))
            hostLock.unlock();
        else
            hung = true;
    }
    // Once the plug-in's call is over: every autosave has ended.
    void finish()
    {
        for (std::thread& t : autosaves)
            t.join();
        autosaves.clear();
    }

    bool hung = false;

private:
    std::function<void()> save;
    std::timed_mutex hostLock;
    std::vector<std::thread> autosaves;
};
