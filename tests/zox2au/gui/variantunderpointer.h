// The 32-bit editor open in a host's window on a virtual X server, with a
// pointer that presses through XTest and idles the editor as a host would
// between.
#pragma once

#include <memory>

#include "hostwindow.h"
#include "pointerrig.h"
#include "variantgui.h"

class VariantUnderPointer : public HostWindowOnScreen, public VariantGui {
protected:
    void SetUp() override
    {
        needsXTest = true;
        HostWindowOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make();
        gui->setAuditionNotes(0);
        ERect* r = nullptr;
        ASSERT_TRUE(gui->getRect(&r));
        makeWindow(r->right - r->left, r->bottom - r->top);
        ASSERT_TRUE(gui->open(reinterpret_cast<void*>(parent)));
        pointer = std::make_unique<PointerRig>(dpy, parent, w, h, [this] { gui->idle(); });
    }
    void TearDown() override
    {
        pointer.reset();
        if (gui && gui->getFrame())
            gui->close();
        gui.reset();
        HostWindowOnScreen::TearDown();
    }

    std::unique_ptr<PointerRig> pointer;
};
