// The view's panel while a host automates the unit from another thread: the
// changes reach the editor through its listener on the main loop, never on
// the automating thread; and a host's listener hears the view's edits
// without the engine's lock.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "auparameterlistener.h"
#include "carboneventloop.h"
#include "hostautosave.h"
#include "viewrig.h"
#include "vstgui.h"

namespace {

TEST(AUViewThreads, AutomationFromAnotherThreadReachesThePanelOnTheMainLoop)
{
    carbon::VirtualClock clock;  // the 20 ms timer fires only when the test moves time
    ViewRig rig;
    ASSERT_EQ(rig.unit->initialize(), noErr);
    ASSERT_TRUE(rig.openView());
    ZOX2AUGui* editor = rig.editor();
    CControl* knob = editor->getControl(202);
    const float before = knob->getValue();
    const AudioUnitParameter cutoff = {rig.unit->unit(), 1, kAudioUnitScope_Global, 0};
    std::thread automation([&] {
        rig.unit->midi(0x90, 45, 100, 0);
        for (int k = 1; k <= 100; ++k) {
            rig.unit->render(64);
            AUParameterSet(nullptr, nullptr, &cutoff, 0.3f + 0.001f * (float)k, 0);
        }
    });
    automation.join();
    EXPECT_FLOAT_EQ(rig.engine()->getParameter(1), 0.4f);
    EXPECT_FLOAT_EQ(knob->getValue(), before);
    // One pass of the main loop, before the timer is due.
    carbon::runCurrentEventLoop(0);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.4f);
}

TEST(AUViewThreads, TheViewTakesAHostsEventListener)
{
    ViewRig rig;
    ASSERT_TRUE(rig.openView());
    ComponentParameters canDo = componentCall(kComponentCanDoSelect, (int16_t)kAudioUnitCarbonViewSetEventListenerSelect);
    EXPECT_EQ(CallComponent(rig.view, canDo), 1);
    int host = 0;
    auto listener = [](void*, ComponentInstance, const AudioUnitParameter*, AudioUnitCarbonViewEventID, const void*) {};
    EXPECT_EQ(AudioUnitCarbonViewSetEventListener(rig.view, listener, &host), noErr);
}

// The host's listener on the main loop takes a lock of the host's that its
// autosave thread holds while it saves the unit's state.
TEST(AUViewThreads, AHostListenerTakingTheLockOfItsAutosaveHearsAKnobTurnWithoutOurs)
{
    ViewRig rig;
    ASSERT_TRUE(rig.openView());
    ZOX2AUGui* editor = rig.editor();
    struct Ears {
        HostAutosave autosave;
        std::vector<AudioUnitEventType> heard;
    } ears{HostAutosave([&rig] { rig.unit->saveState(); }), {}};
    auto hear = [](void* self, void*, const AudioUnitEvent* e, uint64_t, AudioUnitParameterValue) {
        auto* ears = static_cast<Ears*>(self);
        ears->autosave.meet();
        ears->heard.push_back(e->mEventType);
    };
    AUEventListenerRef listener = rig.listenToParameter(hear, &ears, 1);
    ASSERT_NE(listener, nullptr);
    CControl* cutoff = editor->getControl(202);
    ASSERT_NE(cutoff, nullptr);
    editor->beginEdit(202);
    cutoff->setValue(0.25f);
    editor->valueChanged(cutoff);
    editor->endEdit(202);
    ears.autosave.finish();
    AUListenerDispose(listener);
    EXPECT_FALSE(ears.autosave.hung) << "the host waited for its autosave, which waited for our lock";
    EXPECT_EQ(ears.heard, (std::vector<AudioUnitEventType>{kAudioUnitEvent_BeginParameterChangeGesture,
                                                           kAudioUnitEvent_ParameterValueChange,
                                                           kAudioUnitEvent_EndParameterChangeGesture}));
    EXPECT_FLOAT_EQ(rig.engine()->getParameter(1), 0.25f);
}

}  // namespace
