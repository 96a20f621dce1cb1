// The view base through its component entry: the host's event listener, set
// and cleared by the host's call, hears what the view tells it; the host runs
// the view's event loop, and with it the view's timer; the pane's requests
// after the host took its window away end nothing.
#include "aubase.h"
#include "aucarbonviewbase.h"
#include "carboneventloop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "virtualx.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

class TinyView : public AUCarbonViewBase {
public:
    explicit TinyView(ComponentInstance self) : AUCarbonViewBase(self) {}
    OSStatus CreateUI(float, float) override
    {
        CreateEventLoopTimer(0.02, 0.02);
        return noErr;
    }
    void RespondToEventTimer(carbon::EventLoopTimer*) override { ++timerCalls; }
    using AUCarbonViewBase::SizePane;
    int timerCalls = 0;
    void touch(AudioUnitParameterID id, AudioUnitCarbonViewEventID event)
    {
        const AudioUnitParameter p{GetEditAudioUnit(), id, kAudioUnitScope_Global, 0};
        TellListener(p, event, nullptr);
    }
};

ComponentResult tinyViewEntry(ComponentParameters* params, void* storage)
{
    return ComponentEntryPoint<TinyView>::Dispatch(params, storage);
}

struct Told {
    ComponentInstance view;
    AudioUnitParameterID id;
    AudioUnitCarbonViewEventID event;
};

void hostHears(void* userData, ComponentInstance view, const AudioUnitParameter* p, AudioUnitCarbonViewEventID event,
               const void*)
{
    static_cast<std::vector<Told>*>(userData)->push_back({view, p->mParameterID, event});
}

TEST(AUCarbonViewBase, HostsEventListener)
{
    ComponentInstance view = nullptr;
    ASSERT_EQ(OpenAComponent(&tinyViewEntry, {fourCC("auvw"), fourCC("tiny"), fourCC("Test"), 0, 0}, &view), noErr);
    auto* tiny = static_cast<TinyView*>(GetComponentInstanceStorage(view));
    for (int16_t s : {(int16_t)kAudioUnitCarbonViewCreateSelect, (int16_t)kAudioUnitCarbonViewSetEventListenerSelect,
                      (int16_t)kAudioUnitCarbonViewRunEventLoopSelect}) {
        ComponentParameters canDo = componentCall(kComponentCanDoSelect, s);
        EXPECT_EQ(CallComponent(view, canDo), 1) << s;
    }

    std::vector<Told> told;
    tiny->touch(1, kAudioUnitCarbonViewEvent_MouseDownInControl);  // nobody listens yet
    ASSERT_EQ(AudioUnitCarbonViewSetEventListener(view, &hostHears, &told), noErr);
    tiny->touch(1, kAudioUnitCarbonViewEvent_MouseDownInControl);
    tiny->touch(1, kAudioUnitCarbonViewEvent_MouseUpInControl);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].view, view);
    EXPECT_EQ(told[0].id, 1u);
    EXPECT_EQ(told[0].event, kAudioUnitCarbonViewEvent_MouseDownInControl);
    EXPECT_EQ(told[1].event, kAudioUnitCarbonViewEvent_MouseUpInControl);

    ASSERT_EQ(AudioUnitCarbonViewSetEventListener(view, nullptr, &told), noErr);
    tiny->touch(2, kAudioUnitCarbonViewEvent_MouseDownInControl);
    EXPECT_EQ(told.size(), 2u);
    ComponentParameters shortCall = componentCall(kAudioUnitCarbonViewSetEventListenerSelect, &hostHears);
    EXPECT_EQ(CallComponent(view, shortCall), paramErr);
    EXPECT_EQ(CloseComponent(view), noErr);
}

// A host that carries its own copy of the event loop gives the view's loop
// its time through the view: the view's timer fires as the time passes.
TEST(AUCarbonViewBase, HostRunsTheViewsEventLoop)
{
    carbon::VirtualClock clock;
    ComponentInstance view = nullptr;
    ASSERT_EQ(OpenAComponent(&tinyViewEntry, {fourCC("auvw"), fourCC("tiny"), fourCC("Test"), 0, 0}, &view), noErr);
    auto* tiny = static_cast<TinyView*>(GetComponentInstanceStorage(view));
    const Float32Point at = {0, 0}, size = {10, 10};
    ControlRef pane = 0;
    ASSERT_EQ(AudioUnitCarbonViewCreate(view, nullptr, 0, 0, &at, &size, &pane), noErr);
    EXPECT_EQ(tiny->timerCalls, 0);
    EXPECT_EQ(AudioUnitCarbonViewRunEventLoop(view, 0.1), noErr);
    EXPECT_EQ(tiny->timerCalls, 5);
    EXPECT_EQ(clock.now(), 1100u);
    for (double bad : {-1.0, std::nan("")})
        EXPECT_EQ(AudioUnitCarbonViewRunEventLoop(view, bad), paramErr);
    EXPECT_EQ(tiny->timerCalls, 5);
    EXPECT_EQ(CloseComponent(view), noErr);
}

int gHostHeard = 0;
int hostHandler(Display*, XErrorEvent*)
{
    gHostHeard++;
    return 0;
}

// The host hides or destroys its window (the pane goes with it) and then
// sizes and closes the view: whatever the server refuses of that, the host's
// handler hears nothing. A window id that names nothing gives no pane.
TEST(AUCarbonViewBase, TheHostTakingItsWindowAwayEndsNothing)
{
    VirtualX x;
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    Display* host = XOpenDisplay(nullptr);
    ASSERT_NE(host, nullptr);
    const XErrorHandler before = XSetErrorHandler(hostHandler);
    const struct {
        const char* what;
        bool destroy, bogus;
    } cases[] = {{"hidden", false, false}, {"destroyed", true, false}, {"no such window", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gHostHeard = 0;
        const Window w = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 100, 100, 0, 0, 0);
        XMapWindow(host, w);
        XSync(host, False);
        ComponentInstance view = nullptr;
        ASSERT_EQ(OpenAComponent(&tinyViewEntry, {fourCC("auvw"), fourCC("tiny"), fourCC("Test"), 0, 0}, &view),
                  noErr);
        auto* tiny = static_cast<TinyView*>(GetComponentInstanceStorage(view));
        const Float32Point at = {0, 0}, size = {40, 30};
        ControlRef pane = 0;
        ASSERT_EQ(AudioUnitCarbonViewCreate(view, nullptr, c.bogus ? 0x3fffff0 : w, 0, &at, &size, &pane), noErr);
        EXPECT_EQ(pane != 0, !c.bogus);
        if (c.destroy)
            XDestroyWindow(host, w);
        else
            XUnmapWindow(host, w);
        XSync(host, False);
        tiny->SizePane(60, 50);
        EXPECT_EQ(CloseComponent(view), noErr);
        if (!c.destroy)
            XDestroyWindow(host, w);
        XSync(host, False);
        EXPECT_EQ(gHostHeard, 0);
    }
    XSetErrorHandler(before);
    XCloseDisplay(host);
}

}  // namespace
