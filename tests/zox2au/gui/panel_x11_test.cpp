// The 32-bit editor in a host's window on a virtual X server, played through
// XTest with the presses going to the older toolkit's polling forms: menu
// buttons show their menus, and the panel keeps its picture while a dialog
// is up.
#include <gtest/gtest.h>

#include <memory>

#include "hostwindow.h"
#include "pointerrig.h"
#include "variantgui.h"
#include "vstgui.h"

namespace {

class VariantPanelUnderPointer : public HostWindowOnScreen, public VariantGui {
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

TEST_F(VariantPanelUnderPointer, MenuButtonsShowTheirMenuUpAndAreUpUnderItsDialogs)
{
    checkMenuButtonsOnScreen(gui.get(), *pointer, data.desktop);
}

TEST_F(VariantPanelUnderPointer, AWindowPassingOverDuringAnAlertLeavesThePanelsOwnPicture)
{
    checkRepaintDuringAlert(gui.get(), *pointer, data.desktop);
}

}  // namespace
