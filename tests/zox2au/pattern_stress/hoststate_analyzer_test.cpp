// The 32-bit analyzer dialog editing rows and pitches (its 50 ms timer
// writing the pitch fields) and ending in Cancel, while a host thread saves
// the unit's state and selects programs; then the host thread restoring the
// state while the dialog is up, which ends it (tsan.sh judges the races).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "analyzedialog.h"
#include "carboneventloop.h"
#include "chunkstress.h"
#include "dialogrig.h"
#include "patternstress.h"
#include "viewrig.h"
#include "vstgui.h"

using namespace patternstress;

namespace {

TEST(VariantPatternStress, AnalyzerEditsAndCancelWhileAHostThreadSavesAndRestores)
{
    using namespace analyzer;
    carbon::VirtualClock clock;
    ViewRig rig;
    ASSERT_EQ(rig.unit->initialize(), noErr);
    Zuz303Edit* engine = rig.engine();
    ASSERT_NE(engine, nullptr);
    std::unique_ptr<AUValue> first, second;
    ASSERT_TRUE(rig.twoStates(first, second));
    ASSERT_TRUE(rig.openView());
    ZOX2AUGui* editor = rig.editor();
    ASSERT_NE(editor, nullptr);

    static const char* const kPitches[] = {"C-3", "D#4", "G-2", "A#3"};
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    int actions = 0;
    {
        std::thread host([&] {
            for (int k = 0; !stop.load(); ++k) {
                EXPECT_NE(rig.unit->saveState(), nullptr);
                engine->setProgram(k % kNumPrograms);
                calls.store(k + 1);
            }
        });
        for (int k = 0; k < 40; ++k) {
            carbon::installEventLoopTimer((10 + 20 * k) / 1000.0, 0, [&, k](carbon::EventLoopTimer*) {
                carbon::Window* w = carbon::getAppModalWindow();
                ASSERT_NE(w, nullptr);
                const int row = k % kRows;
                switch (k % 4) {
                case 0: click(w, {kGateSignature, row}); break;
                case 1: click(w, {kAccentSignature, row}); break;
                case 2: typeInto(w, {kPitchSignature, row}, kPitches[(k / 4) % 4]); break;
                default: click(w, kPatternLength, k % 8 == 3 ? 0.25 : 0.75); break;
                }
                ++actions;
                // The host gets a turn between two actions.
                const int before = calls.load();
                while (calls.load() == before)
                    std::this_thread::yield();
            });
        }
        carbon::installEventLoopTimer((10 + 20 * 40) / 1000.0, 0, [](carbon::EventLoopTimer*) {
            clickCommand(carbon::getAppModalWindow(), "not!");
        });
        choosePatternEntry(editor, kMenuAnalyze);
        stop.store(true);
        host.join();
    }
    EXPECT_EQ(actions, 40);
    EXPECT_GT(calls.load(), 40);

    // Restores while the dialog edits: the first ends it, as a cancel.
    stop.store(false);
    calls.store(0);
    bool okClicked = false;
    {
        std::thread host([&] {
            for (int k = 0; !stop.load(); ++k) {
                EXPECT_EQ(rig.unit->restoreState(k % 2 ? *first : *second), noErr);
                calls.store(k + 1);
            }
        });
        for (int k = 0; k < 8; ++k)
            carbon::installEventLoopTimer((10 + 20 * k) / 1000.0, 0, [&, k](carbon::EventLoopTimer*) {
                if (carbon::Window* w = carbon::getAppModalWindow())
                    typeInto(w, {kPitchSignature, k}, kPitches[k % 4]);
                const int before = calls.load();
                while (calls.load() == before)
                    std::this_thread::yield();
            });
        carbon::installEventLoopTimer(0.2, 0, [&](carbon::EventLoopTimer*) {
            if (carbon::Window* w = carbon::getAppModalWindow()) {
                okClicked = true;
                clickCommand(w, "ok  ");
            }
        });
        choosePatternEntry(editor, kMenuAnalyze);
        carbon::runCurrentEventLoop(0.3);  // the steps after the dialog find none
        stop.store(true);
        host.join();
    }
    EXPECT_FALSE(okClicked) << "the dialog stayed up after a restore";
    rig.closeView();
}

}  // namespace
