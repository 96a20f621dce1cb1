// The Audio Unit's view with the 32-bit editor open, idling, taking key
// presses, menu picks and knob turns, while a host thread saves and restores
// the unit's state and selects programs on the engine (tsan.sh runs it under
// ThreadSanitizer); the host's thread holds a lock of the host's that its
// listener on the main loop takes too, so a notification sent with our lock
// held shows as a lock-order inversion. Then a state restored on a host
// thread shows in the window after the next idle.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "auparameterlistener.h"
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
    struct Ears {
        HostLock hostLock;
        int heard = 0;
    } ears;
    auto hear = [](void* self, void*, const AudioUnitEvent*, uint64_t, AudioUnitParameterValue) {
        auto* ears = static_cast<Ears*>(self);
        ears->hostLock.lockInCallback();
        ++ears->heard;
        ears->hostLock.unlock();
    };
    AUEventListenerRef listener = rig.listenToParameter(hear, &ears, kParamCutoff);
    ASSERT_NE(listener, nullptr);

    const int calls = runHostStateStress(
        [&](int k) {
            std::lock_guard<HostLock> hold(ears.hostLock);
            EXPECT_NE(rig.unit->saveState(), nullptr);
            EXPECT_EQ(rig.unit->restoreState(k % 2 ? *second : *first), noErr);
            engine->setProgram(k % kNumPrograms);
        },
        [&](int cycle) {
            for (int k = 0; k < 8; ++k) {
                editor->idle();
                editorstress::pressKeys(editor, *engine, cycle, k);
                hoststate::pickMenus(editor, cycle, k);
                hoststate::turnKnob(editor, cycle, k);
                // The listeners' notifications, as the host's main loop runs them.
                carbon::runCurrentEventLoop(0);
            }
        },
        12);
    EXPECT_GT(calls, 2);
    AUListenerDispose(listener);
    EXPECT_GT(ears.heard, 0);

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
