// The loop hooks around the modal loop, on the virtual clock: a dialog's
// loop runs them as it starts and ends, a loop inside it nests its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "carboneventloop.h"
#include "carbonwindow.h"
#include "modalpass.h"
#include "platformticks.h"

using namespace carbon;

namespace {

const WindowRow kNoRows[1] = {};
const WindowTable kEmptyWindow{"Empty", "Empty", 120, 80, kNoRows, 0};

int gLoopsRunning = 0;
void loopStarting() { ++gLoopsRunning; }
void loopEnding() { --gLoopsRunning; }

}  // namespace

TEST(ModalLoopHooks, RunAroundEachModalLoopNestedLoopsNested)
{
    // Windows of this test draw offscreen whatever the desktop offers.
    const char* display = std::getenv("DISPLAY");
    const bool hadDisplay = display != nullptr;
    const std::string savedDisplay = hadDisplay ? display : "";
    unsetenv("DISPLAY");
    {
        VirtualClock clock{1000};
        modal::addLoopHooks(&loopStarting, &loopEnding);
        modal::addLoopHooks(&loopStarting, &loopEnding);  // once is enough
        std::unique_ptr<Window> outer(Window::create(kEmptyWindow));
        std::unique_ptr<Window> inner(Window::create(kEmptyWindow));
        ASSERT_TRUE(outer && inner);
        std::vector<int> seen;
        installEventLoopTimer(0.1, 0, [&](EventLoopTimer*) {
            seen.push_back(gLoopsRunning);
            installEventLoopTimer(0.1, 0, [&](EventLoopTimer*) {
                seen.push_back(gLoopsRunning);
                quitAppModalLoopForWindow(inner.get());
            });
            runAppModalLoopForWindow(inner.get());
            seen.push_back(gLoopsRunning);
            quitAppModalLoopForWindow(outer.get());
        });
        EXPECT_EQ(gLoopsRunning, 0);
        EXPECT_EQ(runAppModalLoopForWindow(outer.get()), noErr);
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 1}));
        EXPECT_EQ(gLoopsRunning, 0);
        EXPECT_EQ(installedEventLoopTimerCount(), 0u);
    }
    if (hadDisplay) setenv("DISPLAY", savedDisplay.c_str(), 1);
}
