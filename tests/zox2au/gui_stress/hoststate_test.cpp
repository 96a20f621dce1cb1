// The Audio Unit's view with the 32-bit editor open, idling, taking key
// presses and menu picks, while a host thread saves and restores the unit's
// state and selects programs on the engine (tsan.sh runs it under
// ThreadSanitizer); then a state restored on a host thread shows in the
// window after the next idle.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "carboneventloop.h"
#include "chunkstress.h"
#include "hoststatestress.h"
#include "viewrig.h"
#include "vstgui.h"

namespace {

TEST(VariantEditorStress, HostSavesAndRestoresStateWhileTheViewWorks)
{
    ViewRig rig;
    ASSERT_EQ(rig.unit->initialize(), noErr);
    Zuz303Edit* engine = rig.engine();
    ASSERT_NE(engine, nullptr);
    std::unique_ptr<AUValue> first, second;
    ASSERT_TRUE(rig.twoStates(first, second));

    ASSERT_TRUE(rig.openView());
    ZOX2AUGui* editor = rig.editor();
    ASSERT_NE(editor, nullptr);

    const int calls = runHostStateStress(
        [&](int k) {
            EXPECT_NE(rig.unit->saveState(), nullptr);
            EXPECT_EQ(rig.unit->restoreState(k % 2 ? *second : *first), noErr);
            engine->setProgram(k % kNumPrograms);
        },
        [&](int cycle) {
            for (int k = 0; k < 8; ++k) {
                editor->idle();
                editorstress::pressKeys(editor, *engine, cycle, k);
                hoststate::pickMenus(editor, cycle, k);
                // The listeners' notifications, as the host's main loop runs them.
                carbon::runCurrentEventLoop(0);
            }
        },
        12);
    EXPECT_GT(calls, 2);

    // A session loaded on a host thread: the next idle shows its pattern and
    // clock sync.
    engine->setCurrentPattern(0);
    if (engine->getClockSync())
        hoststate::pick(editor, editor->getOptionMenu(), 4);
    editor->idle();
    ASSERT_STREQ(editor->getOptionMenu()->getEntry(4)->getTitle(), "Ext. Clock sync: 24PPQ");
    std::thread host([&] { EXPECT_EQ(rig.unit->restoreState(*second), noErr); });
    host.join();
    editor->idle();
    EXPECT_EQ(editor->getControl(106)->getValue(), 5.f);
    EXPECT_STREQ(editor->getOptionMenu()->getEntry(4)->getTitle(), "Ext. Clock sync: 48PPQ");
    rig.closeView();
}

}  // namespace
