// Windows made from tables, driven offscreen through the frame like a user's
// pointer and keyboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "carboneventloop.h"
#include "carbonwindow.h"
#include "cbitmap.h"
#include "ccontrol.h"
#include "cframe.h"
#include "coffscreenplatformframe.h"
#include "cgcontext.h"
#include "ctextedit.h"
#include "vstkeycode.h"

using namespace carbon;

namespace {

// Each ControlID pairs one of these signatures with an index, so the two gates share kBox and
// differ only as {kBox, 0} and {kBox, 1}.
constexpr OSType kBox = fourCharCode("box "), kOk = fourCharCode("ok  "), kSlider = fourCharCode("sldr"),
                 kArrows = fourCharCode("arro"), kMenu = fourCharCode("menu"), kEdit = fourCharCode("edit"),
                 kView = fourCharCode("view"), kLabel = fourCharCode("labl");

// Per row the tests read back a ControlID, a command code (0 sends none), a text, then left, top,
// width and height; the last three end in what reads back as maximum and value, e.g. the arrows
// clamp to 64 and start at 16.
const WindowRow kRows[] = {
    {6, {kLabel, 0}, 0, "A label", 10, 10, 100, 16, 0, 0, 0},
    {0, {kBox, 0}, fourCharCode("ga00"), "Gate", 10, 30, 100, 16, 0, 1, 1},
    {0, {kBox, 1}, fourCharCode("ga01"), "Gate", 10, 50, 100, 16, 0, 1, 0},
    {1, {kSlider, 0}, 0, "Slider", 10, 70, 100, 16, 0, 100, 25},  // the slider is at x 110..210
    {kRowArrows, {kArrows, 0}, fourCharCode("arro"), "", 250, 30, 14, 24, 1, 64, 16},
    {kRowPopup, {kMenu, 0}, fourCharCode("menu"), "One|Two|Three", 250, 70, 100, 18, 0, 0, 2},
    {8, {kEdit, 0}, 0, "C 3", 10, 100, 60, 18, 0, 0, 0},
    {4, {kOk, 0}, kOk, "OK", 200, 150, 80, 20, 0, 0, 0},
    {kRowCustom, {kView, 0}, 0, "", 10, 130, 100, 40, 0, 0, 0},
};
// The row count is taken from the array, so a row added to kRows needs no other change here.
const WindowTable kTable{"Test", "Test window", 320, 200, kRows, int(sizeof(kRows) / sizeof(kRows[0]))};
const WindowTable* const kNibWindows[] = {&kTable};
// A nib holding only the window named "Test"; createFromNib with any other name yields null.
const Nib kNib{"TestNib", kNibWindows, 1};

// One record per event the fixture's handler saw, with the command kept as its four-character text
// for easy comparison.
struct Heard {
    EventKind kind;
    std::string command;
    ControlID control;
};

class Windows : public ::testing::Test {
protected:
    // With DISPLAY unset the window is built offscreen, which is why isOnScreen is false and the
    // frame's platform frame casts to COffscreenPlatformFrame.
    void SetUp() override
    {
        if (const char* d = std::getenv("DISPLAY")) saved = d, hadDisplay = true;
        unsetenv("DISPLAY");
        window.reset(Window::createFromNib(kNib, "Test"));
        ASSERT_TRUE(window);
        // The recorder declines every event; because handlers run last installed first, a handler
        // a test adds later and that handles an event keeps it from being recorded.
        window->installEventHandler(EventKind::Command | EventKind::TextInput | EventKind::WindowClose,
                                    [this](const Event& e, Window*) {
                                        heard.push_back({e.kind, fourCharText(e.command), e.control});
                                        return eventNotHandledErr;
                                    });
        window->show();
    }
    void TearDown() override
    {
        // The window goes before DISPLAY is restored, so its teardown still sees the offscreen
        // setting.
        window.reset();
        if (hadDisplay) setenv("DISPLAY", saved.c_str(), 1);
    }
    CFrame* frame() { return window->getFrame(); }
    // A press with the left button and a release with no buttons at the same point, the pair the
    // controls treat as a click.
    void click(CCoord x, CCoord y)
    {
        frame()->platformOnMouseDown(CPoint(x, y), CButtonState(kLButton));
        frame()->platformOnMouseUp(CPoint(x, y), CButtonState(0));
    }
    // Only Command events, in arrival order; TextInput and WindowClose records are left out.
    std::vector<std::string> commands() const
    {
        std::vector<std::string> out;
        for (const Heard& h : heard)
            if (h.kind == EventKind::Command) out.push_back(h.command);
        return out;
    }

    VirtualClock clock;
    std::unique_ptr<Window> window;
    std::vector<Heard> heard;
    std::string saved;
    bool hadDisplay = false;
};

}  // namespace

TEST_F(Windows, ControlsAreFoundBySignatureAndIdWithTheTablesValues)
{
    EXPECT_EQ(window->getName(), "Test");
    EXPECT_FALSE(window->isOnScreen());
    EXPECT_EQ(window->getControlValue({kBox, 0}), 1);
    EXPECT_EQ(window->getControlValue({kBox, 1}), 0);
    EXPECT_EQ(window->getControlValue({kSlider, 0}), 25);
    EXPECT_EQ(window->getControlMaximum({kSlider, 0}), 100);
    EXPECT_EQ(window->getControlValue({kArrows, 0}), 16);
    EXPECT_EQ(window->getControlValue({kMenu, 0}), 2);
    EXPECT_EQ(window->getControlMaximum({kMenu, 0}), 3);
    EXPECT_EQ(window->getControlText({kEdit, 0}), "C 3");
    EXPECT_EQ(window->getControlText({kOk, 0}), "OK");
    EXPECT_EQ(window->getControlText({kLabel, 0}), "A label");

    CControl* c = nullptr;
    // A failed lookup leaves the out pointer null.
    EXPECT_EQ(window->getControlByID({kBox, 2}, &c), errControlNotFound);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(window->setControlValue({kBox, 2}, 1), errControlNotFound);
    EXPECT_EQ(window->setControlText({kBox, 2}, "x"), errControlNotFound);
    // An unknown ID reads as 0 rather than reporting an error.
    EXPECT_EQ(window->getControlValue({0, 0}), 0);
    EXPECT_EQ(Window::createFromNib(kNib, "Other"), nullptr);

    // Pop-up values stay within the items; arrows within their range.
    EXPECT_EQ(window->setControlValue({kMenu, 0}, 9), noErr);
    // Three items ("One|Two|Three"), so 9 is clamped to 3 while the call still returns noErr.
    EXPECT_EQ(window->getControlValue({kMenu, 0}), 3);
    window->setControlValue({kArrows, 0}, 99);
    // 99 is past the row's maximum of 64 and clamps to it.
    EXPECT_EQ(window->getControlValue({kArrows, 0}), 64);
    EXPECT_EQ(window->setControlText({kOk, 0}, "Stop"), noErr);
    EXPECT_EQ(window->getControlText({kOk, 0}), "Stop");
}

TEST_F(Windows, UserChangesSendTheirCommandsOnce)
{
    // (15, 55) lies inside the second gate's rectangle at 10,50 sized 100x16, toggling it from 0
    // to 1 and sending ga01.
    click(15, 55);  // Gate 1 on
    EXPECT_EQ(window->getControlValue({kBox, 1}), 1);
    click(210, 160);  // OK: one command, on the release
    // A press on OK dragged off before the release is no click.
    frame()->platformOnMouseDown(CPoint(210, 160), CButtonState(kLButton));
    frame()->platformOnMouseMoved(CPoint(300, 190), CButtonState(kLButton));
    frame()->platformOnMouseUp(CPoint(300, 190), CButtonState(0));
    EXPECT_EQ(commands(), (std::vector<std::string>{"ga01", "ok  "}));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].control == (ControlID{kBox, 1}));
}

TEST_F(Windows, HandlersHearLastInstalledFirstUntilOneHandles)
{
    std::vector<int> order;
    window->installEventHandler(uint32_t(EventKind::Command), [&](const Event&, Window*) {
        order.push_back(1);
        return eventNotHandledErr;
    });
    window->installEventHandler(uint32_t(EventKind::Command), [&](const Event& e, Window*) {
        order.push_back(2);
        return e.command == kOk ? noErr : eventNotHandledErr;
    });
    Event ok{EventKind::Command};
    ok.command = kOk;
    EXPECT_EQ(window->sendEvent(ok), noErr);
    Event other{EventKind::Command};
    other.command = fourCharCode("zzzz");
    EXPECT_EQ(window->sendEvent(other), eventNotHandledErr);
    // The ok event stops at handler 2, which handles it; zzzz passes 2, then 1, then the fixture's
    // recorder, which is why only zzzz is recorded.
    EXPECT_EQ(order, (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(commands(), (std::vector<std::string>{"zzzz"}));
}

TEST_F(Windows, SlidersTrackLiveAndArrowsReportTheirPart)
{
    std::vector<std::pair<int, int>> actions;  // part, value
    window->setControlAction({kSlider, 0}, [&](Window* w, CControl*, int16_t part) {
        actions.push_back({part, w->getControlValue({kSlider, 0})});
    });
    window->setControlAction({kArrows, 0}, [&](Window*, CControl*, int16_t part) { actions.push_back({part, 0}); });
    EXPECT_EQ(window->setControlAction({kBox, 9}, nullptr), errControlNotFound);

    // The slider from its left end towards its right.
    frame()->platformOnMouseDown(CPoint(112, 78), CButtonState(kLButton));
    frame()->platformOnMouseMoved(CPoint(205, 78), CButtonState(kLButton));
    frame()->platformOnMouseUp(CPoint(205, 78), CButtonState(0));
    ASSERT_FALSE(actions.empty());
    // Every call made during the drag reports the indicator part, and at x 205 the value has
    // passed 80.
    for (auto& a : actions) EXPECT_EQ(a.first, kControlIndicatorPart);
    EXPECT_GT(actions.back().second, 80);
    EXPECT_TRUE(commands().empty()) << "a slider sends no command";

    actions.clear();
    // The arrows span y 30..54, so 34 is in the upper half (30..42) and 50 in the lower; each
    // click also sends the row's command.
    click(257, 34);  // upper half
    click(257, 50);  // lower half
    EXPECT_EQ(actions, (std::vector<std::pair<int, int>>{{kControlUpButtonPart, 0}, {kControlDownButtonPart, 0}}));
    EXPECT_EQ(commands(), (std::vector<std::string>{"arro", "arro"}));
}

TEST_F(Windows, PopupPicksAndTextInput)
{
    auto* offscreen = dynamic_cast<COffscreenPlatformFrame*>(frame()->getPlatformFrame());
    ASSERT_TRUE(offscreen);
    // The queued index 0 answers the next pop-up, and it reads back as value 1.
    offscreen->queuePopupChoice({0});
    click(260, 75);
    EXPECT_EQ(window->getControlValue({kMenu, 0}), 1);

    click(20, 105);  // the edit field takes the keyboard
    VstKeyCode back{};
    back.virt = VKEY_BACK;
    // Backspace removes the 3 from "C 3"; the two characters then give "C #4", and each of the
    // three keys raises one TextInput event.
    frame()->platformOnKeyDown(back);
    for (char ch : std::string("#4")) {
        VstKeyCode k{};
        k.character = ch;
        frame()->platformOnKeyDown(k);
    }
    EXPECT_EQ(window->getControlText({kEdit, 0}), "C #4");
    EXPECT_EQ(commands(), (std::vector<std::string>{"menu"}));
    int textEvents = 0;
    for (const Heard& h : heard)
        if (h.kind == EventKind::TextInput && h.control == (ControlID{kEdit, 0})) textEvents++;
    EXPECT_EQ(textEvents, 3);
}

TEST_F(Windows, CloseRequestsGoToTheHandlersBeforeTheDefault)
{
    int closes = 0;
    bool handle = true;
    window->installEventHandler(uint32_t(EventKind::WindowClose), [&](const Event&, Window*) {
        closes++;
        return handle ? noErr : eventNotHandledErr;
    });
    window->requestClose();
    EXPECT_EQ(closes, 1);
    // A handler that returns noErr takes the close request, so the window stays open and visible.
    EXPECT_FALSE(window->isClosed());
    EXPECT_TRUE(window->isVisible());

    // Unhandled: the window hides, its modal loop ends.
    handle = false;
    // The timer fires inside the modal loop; with the request declined, the default close hides
    // the window and ends that loop.
    installEventLoopTimer(0.1, 0, [&](EventLoopTimer*) { window->requestClose(); });
    EXPECT_EQ(runAppModalLoopForWindow(window.get()), noErr);
    EXPECT_TRUE(window->isClosed());
    EXPECT_FALSE(window->isVisible());
    // A closed window sends no further requests, so the count stays at 2.
    window->requestClose();  // once closed, no more requests
    EXPECT_EQ(closes, 2);
}

TEST_F(Windows, CustomViewDrawsThroughItsHandlerInItsOwnCoordinates)
{
    CGRect bounds{};
    OSStatus got = 1;
    // {kBox, 0} exists but is no custom view, and it still yields errControlNotFound.
    EXPECT_EQ(window->installViewDrawHandler({kBox, 0}, nullptr), errControlNotFound);
    window->installViewDrawHandler({kView, 0}, [&](const Event& e, Window*) {
        CGContext* cg = nullptr;
        got = getEventDrawContext(e, &cg);
        if (got != noErr) return got;
        bounds = cg->getBounds();
        cg->setRGBFillColor(0, 0, 1, 1);
        cg->fillRect({0, 0, 10, 10});
        cg->setRGBStrokeColor(1, 0, 0, 1);
        cg->beginPath();
        cg->moveToPoint(0, 20.5);
        cg->addLineToPoint(400, 20.5);  // clipped to the view
        cg->strokePath();
        return noErr;
    });
    // The view sits at 10,130 sized 100x40, and its context's origin is that corner, so the view's
    // (5, 5) lands at the frame's (15, 135).
    window->invalidateControl({kView, 0});
    window->drawNow();
    EXPECT_EQ(got, noErr);
    EXPECT_DOUBLE_EQ(bounds.width, 100);
    EXPECT_DOUBLE_EQ(bounds.height, 40);
    auto* offscreen = dynamic_cast<COffscreenPlatformFrame*>(frame()->getPlatformFrame());
    CBitmap* image = offscreen->getBitmap();
    auto is = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        CColor c = image->getPixel(x, y);
        return c.red == r && c.green == g && c.blue == b;
    };
    EXPECT_TRUE(is(15, 135, 0, 0, 255));   // the view's (5, 5)
    // The line at the view's y 20.5 covers frame row 150; x 150 lies beyond the view's right edge
    // at 110, where clipping leaves it unpainted.
    EXPECT_TRUE(is(60, 150, 255, 0, 0));   // the view's (50, 20)
    EXPECT_FALSE(is(150, 150, 255, 0, 0)); // outside the view
    Event none{EventKind::Draw};
    // A Draw event built without a context yields eventParameterNotFoundErr, whatever the out
    // pointer held before.
    CGContext* cg = reinterpret_cast<CGContext*>(1);
    EXPECT_EQ(getEventDrawContext(none, &cg), eventParameterNotFoundErr);
}
