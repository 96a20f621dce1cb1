// The Audio Unit's view with the 32-bit editor in it, opened beside ZOX2AU as
// a host opens a unit's own interface: edits reach the host as parameter
// changes inside begin and end gestures, notifications refresh the panel,
// the 20 ms timer paces the editor's idle, and the view and the unit close in
// either order (the sanitizers judge the memory).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "auparameterlistener.h"
#include "carboneventloop.h"
#include "guitest.h"
#include "mycontrols.h"
#include "viewrig.h"
#include "vstgui.h"

namespace {

// What a host hears of the unit's parameters.
struct HeardEvent {
    AudioUnitEventType type;
    AudioUnitParameterID id;
    float value;
};

class HostEars {
public:
    explicit HostEars(AudioUnit unit)
    {
        AUEventListenerCreate(&HostEars::hear, this, nullptr, nullptr, 0.f, 0.f, &listener);
        for (AudioUnitParameterID id = 0; id < 13; ++id)
            for (AudioUnitEventType type : {kAudioUnitEvent_ParameterValueChange,
                                            kAudioUnitEvent_BeginParameterChangeGesture,
                                            kAudioUnitEvent_EndParameterChangeGesture}) {
                AudioUnitEvent e{};
                e.mEventType = type;
                e.mArgument.mParameter = {unit, id, kAudioUnitScope_Global, 0};
                AUEventListenerAddEventType(listener, nullptr, &e);
            }
    }
    ~HostEars() { AUListenerDispose(listener); }
    int count(AudioUnitEventType type) const
    {
        int n = 0;
        for (const HeardEvent& e : heard)
            n += e.type == type;
        return n;
    }

    std::vector<HeardEvent> heard;

private:
    static void hear(void* self, void*, const AudioUnitEvent* e, uint64_t, AudioUnitParameterValue value)
    {
        static_cast<HostEars*>(self)->heard.push_back({e->mEventType, e->mArgument.mParameter.mParameterID, value});
    }
    AUEventListenerRef listener = nullptr;
};

CPoint centre(CControl* c)
{
    const CRect& r = c->getViewSize();
    return CPoint(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
}

TEST(AUView, OpensTheEditorOverTheUnitsEngine)
{
    ViewRig rig;
    ASSERT_TRUE(rig.openView());
    ZOX2AUGui* editor = rig.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getAudioUnit(), rig.unit->unit());
    EXPECT_EQ(editor->getEngine(), rig.engine());
    EXPECT_TRUE(editor->isEditorOpen());
    EXPECT_EQ(rig.engine()->getEditorLink(), editor->getEngineLink());
    // The engine still owns no editor: the view does.
    EXPECT_EQ(rig.engine()->getEditor(), nullptr);
    // The panel shows the engine: the 32-bit engine starts Envmod at 0.2.
    EXPECT_FLOAT_EQ(editor->getControl(204)->getValue(), 0.2f);
    EXPECT_EQ(editor->getParameterIndexFromControlID(202), 1);
    EXPECT_EQ(editor->getParameterIndexFromControlID(300), 13);
    EXPECT_EQ(editor->getParameterIndexFromControlID(9999), -1);
}

// A broken data folder never alerts from the view: without "Gui.ini" the
// panel opens on the default settings; without any readable skin the pane
// stays empty.
TEST(AUView, ABrokenDataFolderGivesNoAlertAndNoSkinAnEmptyPane)
{
    {
        ViewRig rig;
        std::remove(rig.data.folder.file("Gui.ini").c_str());
        ASSERT_TRUE(rig.openView());
        ASSERT_NE(rig.editor(), nullptr);
        EXPECT_TRUE(rig.editor()->isEditorOpen());
        EXPECT_NE(rig.editor()->getFrame(), nullptr);
        EXPECT_TRUE(rig.data.desktop.calls.empty());
    }
    ViewRig rig;
    rig.data.folder.write("Gui.ini", "Skin = \"Missing\"\n");
    std::remove(rig.data.folder.file("BeautifulScreen2.skn").c_str());
    ASSERT_TRUE(rig.openView());
    ASSERT_NE(rig.editor(), nullptr);
    EXPECT_FALSE(rig.editor()->isEditorOpen());
    EXPECT_EQ(rig.editor()->getFrame(), nullptr);
    EXPECT_TRUE(rig.data.desktop.calls.empty());
    carbon::VirtualClock clock;
    carbon::runCurrentEventLoop(0.1);  // the timer idles an editor with no window
}

TEST(AUView, ANoUnitOrNoEngineBuildsNothing)
{
    ViewRig rig;
    ComponentDescription d = {fourCC("auvw"), fourCC("zox2"), fourCC("KvRn"), 0, 0};
    ASSERT_EQ(OpenAComponent(&ZOX2AUViewEntry, d, &rig.view), noErr);
    const Float32Point at = {0, 0}, size = {10, 10};
    EXPECT_EQ(AudioUnitCarbonViewCreate(rig.view, nullptr, 0, 0, &at, &size, &rig.pane), noErr);
    EXPECT_EQ(rig.editor(), nullptr);
    carbon::VirtualClock clock;
    carbon::runCurrentEventLoop(0.1);  // the timer has no editor to idle
    rig.closeView();
}

TEST(AUView, KnobDragIsBeginValuesEndOnTheCutoff)
{
    ViewRig rig;
    ASSERT_TRUE(rig.openView());
    HostEars ears(rig.unit->unit());
    ZOX2AUGui* editor = rig.editor();
    editor->idle();  // hands "Gui.ini"'s straight knob mode to the toolkit
    CFrame* frame = editor->getFrame();
    CControl* cutoff = editor->getControl(202);
    const CPoint at = centre(cutoff);
    // The press follows the pointer until the release.
    CScriptedPointer pointer;
    frame->setPointerSource(&pointer);
    pointer.addLine(at, CPoint(at.x, at.y - 40), 10, kLButton);
    frame->platformOnMouseDown(at, CButtonState(kLButton));
    frame->setPointerSource(nullptr);

    ASSERT_GE(ears.heard.size(), 3u);
    EXPECT_EQ(ears.heard.front().type, kAudioUnitEvent_BeginParameterChangeGesture);
    EXPECT_EQ(ears.heard.back().type, kAudioUnitEvent_EndParameterChangeGesture);
    EXPECT_EQ(ears.count(kAudioUnitEvent_BeginParameterChangeGesture), 1);
    EXPECT_EQ(ears.count(kAudioUnitEvent_EndParameterChangeGesture), 1);
    EXPECT_GE(ears.count(kAudioUnitEvent_ParameterValueChange), 2);
    for (const HeardEvent& e : ears.heard)
        EXPECT_EQ(e.id, 1u);
    // What the host heard last is what the engine and the unit hold.
    float unitValue = -1.f;
    ASSERT_EQ(rig.unit->getParameter(1, &unitValue), noErr);
    EXPECT_GT(unitValue, 0.5f);
    EXPECT_FLOAT_EQ(rig.engine()->getParameter(1), unitValue);
    EXPECT_FLOAT_EQ(cutoff->getValue(), unitValue);
    float lastHeard = -1.f;
    for (const HeardEvent& e : ears.heard)
        if (e.type == kAudioUnitEvent_ParameterValueChange)
            lastHeard = e.value;
    EXPECT_FLOAT_EQ(lastHeard, unitValue);
    // The cutoff became the MIDI-learn target.
    EXPECT_EQ(rig.engine()->getTouchedParameter(), 1);
}

// Drags as a user makes them in the unit's view: a press, the pointer moved
// with the button held, the release.
TEST(AUView, DragsFollowTheOlderToolkitsForms)
{
    ViewRig rig;
    ASSERT_TRUE(rig.openView());
    ZOX2AUGui* editor = rig.editor();
    editor->idle();  // hands "Gui.ini"'s straight knob mode to the toolkit
    CFrame* frame = editor->getFrame();
    ASSERT_TRUE(frame->getPollingMouse());
    auto drag = [&](CControl* control, CCoord dx, CCoord dy) {
        const CPoint at = centre(control);
        CScriptedPointer pointer;
        frame->setPointerSource(&pointer);
        pointer.addLine(at, CPoint(at.x + dx, at.y + dy), 20, kLButton);
        frame->platformOnMouseDown(at, CButtonState(kLButton));
        frame->setPointerSource(nullptr);
    };

    // The tempo digits: 1000 pixels for the whole range 1..999, right or up.
    struct Row {
        CCoord dx, dy;
        double rise;
    } rows[] = {{500, 0, 499}, {0, -40, 40}, {-30, 0, -30}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.dx << "," << r.dy);
        rig.engine()->setTempo(120);
        editor->UpdateGUI();
        drag(editor->getControl(108), r.dx, r.dy);
        EXPECT_NEAR(rig.engine()->getTempo(), 120 + r.rise, 1.0);
    }

    // A straight knob: 200 pixels for the whole range.
    ASSERT_EQ(rig.unit->setParameter(2, 0.f), noErr);
    editor->UpdateGUI();
    drag(editor->getControl(203), 0, -100);
    float resonance = -1.f;
    ASSERT_EQ(rig.unit->getParameter(2, &resonance), noErr);
    EXPECT_NEAR(resonance, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(rig.engine()->getParameter(2), resonance);
}

TEST(AUView, RepeatFilterSwallowsOnlyAnIdenticalSecondCall)
{
    ViewRig rig;
    ASSERT_TRUE(rig.openView());
    HostEars ears(rig.unit->unit());
    ZOX2AUGui* editor = rig.editor();
    CControl* cutoff = editor->getControl(202);
    CControl* resonance = editor->getControl(203);
    struct Step {
        CControl* control;
        float value;
        bool passes;
    } steps[] = {
        {cutoff, 0.7f, true}, {cutoff, 0.7f, false},   {cutoff, 0.75f, true},
        {resonance, 0.75f, true}, {cutoff, 0.75f, true}, {cutoff, 0.75f, false},
    };
    int expected = 0;
    for (const Step& s : steps) {
        s.control->setValue(s.value);
        editor->valueChanged(s.control);
        expected += s.passes;
        EXPECT_EQ(ears.count(kAudioUnitEvent_ParameterValueChange), expected);
    }
    // A key pressed and let go passes both calls: the run key acts on its
    // release. A second release in a row is swallowed, so it acts once.
    CControl* run = editor->getControl(715);
    const int running = rig.engine()->getRunStop();
    run->setValue(1.f);
    editor->valueChanged(run);
    run->setValue(0.f);
    editor->valueChanged(run);
    EXPECT_NE(rig.engine()->getRunStop(), running);
    editor->valueChanged(run);
    EXPECT_NE(rig.engine()->getRunStop(), running);
}

TEST(AUView, NotificationsRefreshTheKnobsAtOnce)
{
    ViewRig rig;
    ASSERT_TRUE(rig.openView());
    ZOX2AUGui* editor = rig.editor();
    // A host change that notifies: the knob follows without an idle call.
    const AudioUnitParameter cutoff = {rig.unit->unit(), 1, kAudioUnitScope_Global, 0};
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &cutoff, 0.3f, 0), noErr);
    EXPECT_FLOAT_EQ(editor->getControl(202)->getValue(), 0.3f);
    // A change that does not notify shows only after the refresh property.
    rig.engine()->Zuz303::setParameter(2, 0.9f);
    EXPECT_NE(editor->getControl(203)->getValue(), 0.9f);
    rig.unitObject()->PropertyChanged(ZOX2AU::kPropertyRefreshGui, kAudioUnitScope_Global, 0);
    EXPECT_FLOAT_EQ(editor->getControl(203)->getValue(), 0.9f);
}

// The timer's calls at which the editor's idle ran, over n calls: an idle
// consumes the engine's refresh flag, raised again before every call.
std::vector<int> idledCalls(Zuz303Edit* engine, int n, const std::function<void()>& oneTimerCall)
{
    std::vector<int> idled;
    for (int i = 1; i <= n; ++i) {
        engine->setGuiShouldUpdate(1);
        oneTimerCall();
        if (!engine->getGuiShouldUpdate())
            idled.push_back(i);
    }
    return idled;
}

TEST(AUView, TheTimerIdlesTheEditorEveryThirdCall)
{
    carbon::VirtualClock clock(5000);
    ViewRig rig;
    ASSERT_TRUE(rig.openView());
    const uint64_t start = clock.now();
    const std::vector<int> idled = idledCalls(rig.engine(), 12, [] { carbon::runCurrentEventLoop(0.02); });
    EXPECT_EQ(clock.now() - start, 240u);
    // The first timer call after opening, then every 60 ms: never two calls in a row.
    EXPECT_EQ(idled, (std::vector<int>{1, 4, 7, 10}));
}

TEST(AUView, PacingGoesOnAcrossTheClocksWrap)
{
    FakeClock clock;
    for (uint64_t start : {UINT64_C(0xFFFFFFFFFFFFFF9C), UINT64_C(0xFFFFFFFF) - 100, UINT64_C(0x7FFFFFFFFFFFFFC0)}) {
        SCOPED_TRACE(start);
        FakeClock::now() = start;
        ViewRig rig;
        ASSERT_TRUE(rig.openView());
        ZOX2AUGui* editor = rig.editor();
        const std::vector<int> idled = idledCalls(rig.engine(), 15, [&] {
            clock.advance(20);
            editor->doIdleStuffNoEventLoop();
        });
        EXPECT_EQ(idled, (std::vector<int>{1, 4, 7, 10, 13}));
    }
}

TEST(AUView, ClosingTheViewFirstLeavesTheEngineAloneAndReopeningKeepsTheSettings)
{
    ViewRig rig;
    ASSERT_TRUE(rig.openView());
    rig.editor()->setClearConfirm(1);
    rig.editor()->setFunctionButton(2, 14);
    rig.closeView();
    EXPECT_EQ(rig.engine()->getEditorLink(), nullptr);
    // The engine goes on without an editor: programs, MIDI, state.
    rig.engine()->setProgram(3);
    ASSERT_EQ(rig.unit->initialize(), noErr);
    rig.unit->midi(0xB0, 74, 100);
    EXPECT_EQ(rig.unit->render(256), noErr);

    ASSERT_TRUE(rig.openView());
    EXPECT_EQ(rig.editor()->getClearConfirm(), 1);
    EXPECT_EQ(rig.editor()->getFunctionButton(2), 14);
    rig.closeView();
    rig.unit.reset();
}

TEST(AUView, ClosingTheUnitFirstLeavesAViewThatIdlesNothing)
{
    carbon::VirtualClock clock;
    ViewRig rig;
    ASSERT_TRUE(rig.openView());
    ZOX2AUGui* editor = rig.editor();
    ASSERT_EQ(rig.unit->close(), noErr);
    EXPECT_EQ(editor->getEngine(), nullptr);
    EXPECT_EQ(editor->getAudioUnit(), nullptr);
    // The timer runs on; the editor no longer reaches the engine.
    carbon::runCurrentEventLoop(0.5);
    CControl* cutoff = editor->getControl(202);
    cutoff->setValue(0.4f);
    editor->valueChanged(cutoff);
    editor->beginEdit(202);
    editor->endEdit(202);
    rig.closeView();
}

TEST(AUView, OpenAndCloseWhileTheAudioThreadPlays)
{
    ViewRig rig;
    ASSERT_EQ(rig.unit->initialize(), noErr);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        int n = 0;
        while (!stop.load()) {
            rig.unit->midi(0xB0, (uint8_t)(70 + n % 5), (uint8_t)(n % 128));
            rig.unit->midi(0x90, 40, 100);
            rig.unit->render(64);
            ++n;
        }
    });
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(rig.openView());
        rig.editor()->idle();
        rig.engine()->setProgram(i % 16);
        rig.closeView();
    }
    stop = true;
    audio.join();
}

}  // namespace
