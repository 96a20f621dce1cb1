// The refresh flag the editor's idle polls is raised after the change it
// announces: an idle that takes the flag draws the new pattern, never the old
// (tsan.sh runs it under ThreadSanitizer).
#include "testsupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(RefreshOrder, AnIdleThatTakesTheFlagSeesTheNewPattern)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    e->setGuiShouldUpdate(0);
    // One thread selects patterns (the audio thread's MIDI select, the
    // editor's menu), the other plays the idle: it sees the flag, reads the
    // pattern to draw and takes the flag. Each change waits for that idle.
    constexpr int kChanges = 20000;
    std::atomic<int> wrong{0};
    std::atomic<int> lastSet{0};
    std::atomic<bool> done{false};
    std::thread idle([&] {
        while (!done.load()) {
            if (!e->getGuiShouldUpdate()) {
                std::this_thread::yield();
                continue;
            }
            // Read before the flag is cleared: the next change waits for that.
            if (e->getCurrentPattern() != lastSet.load())
                wrong.fetch_add(1);
            e->setGuiShouldUpdate(0);
        }
    });
    for (int i = 1; i <= kChanges; ++i) {
        const int pattern = i % 2 ? 1 + i % 100 : 0;
        lastSet.store(pattern);
        if (i % 3)
            e->setCurrentPattern(pattern);
        else
            e->setPattern(pattern);
        while (e->getGuiShouldUpdate())
            std::this_thread::yield();
    }
    done.store(true);
    idle.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
