// The Audio Unit view open in a host's window on a virtual X server, with a
// pointer that presses through XTest while the host runs the view's event
// loop between its looks at the screen (the view's timer idles the editor).
#pragma once

#include <functional>
#include <memory>

#include "carboneventloop.h"
#include "hostwindow.h"
#include "pointerrig.h"
#include "viewrig.h"

class ViewInHostWindow : public HostWindowOnScreen {
protected:
    // The pane as the view sizes it to the panel.
    static constexpr int kPaneWidth = 820, kPaneHeight = 440;

    void SetUp() override
    {
        needsXTest = true;
        HostWindowOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        makeWindow(kPaneWidth, kPaneHeight);
        rig = std::make_unique<ViewRig>();
        if (initializeUnit)
            ASSERT_EQ(rig->unit->initialize(), noErr);
        ASSERT_TRUE(rig->openView(parent));
        makePointer();
    }
    void TearDown() override
    {
        pointer.reset();
        rig.reset();
        HostWindowOnScreen::TearDown();
    }
    void makePointer()
    {
        pointer = std::make_unique<PointerRig>(dpy, parent, w, h,
                                               [this] { carbon::runCurrentEventLoop(loopSeconds); });
        pointer->idle(settleIdles);
    }

    // Set before SetUp runs.
    bool initializeUnit = false;  // the host renders
    double loopSeconds = 0.1;     // what one look of the host's runs of the loop
    int settleIdles = 5;

    std::unique_ptr<ViewRig> rig;
    std::unique_ptr<PointerRig> pointer;
};

// A modal pass the test sets on the view for its host: run on each pass; it
// never asks the loops to end.
struct HostPass {
    std::function<void()> run;
    static bool call(void* data)
    {
        static_cast<HostPass*>(data)->run();
        return false;
    }
};
