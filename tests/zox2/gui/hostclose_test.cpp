// zox2.so loaded through the VST ABI by a host of the test's own that closes
// the plug-in (effClose) from its audioMasterIdle while the editor's pattern
// menu is up, as a host may when the musician ends its session: the menu
// ends as a cancel and goes from the screen with the editor's window, the
// closed plug-in calls its host no more, and nothing closed is touched (the
// sanitizers judge the memory).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editorrig.h"
#include "hostwindow.h"
#include "pointerrig.h"
#include "vsthost.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

class PluginClosedByItsHost : public HostWindowOnScreen {
protected:
    void SetUp() override
    {
        needsXTest = true;
        HostWindowOnScreen::SetUp();
    }
};

TEST_F(PluginClosedByItsHost, FromItsIdleUnderThePatternMenuEndsTheMenuAsACancel)
{
    InstalledData data;
    // Where the pattern menu's button is.
    auto reference = makeEditorEngine();
    ASSERT_TRUE(reference->gui()->open(nullptr));
    const CControl* button = reference->gui()->getControl(105);
    ASSERT_NE(button, nullptr);

    std::string error;
    auto host = VstPluginHost::load(ZOX2_SO_PATH, &error);
    ASSERT_NE(host, nullptr) << error;
    host->open();
    host->setSampleRate(44100);
    host->setBlockSize(512);
    host->resume();
    ERect* r = nullptr;
    ASSERT_EQ(host->dispatch(effEditGetRect, 0, 0, &r), 1);
    makeWindow(r->right - r->left, r->bottom - r->top);
    ASSERT_EQ(host->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    bool open = true;
    PointerRig pointer(dpy, parent, w, h, [&] {
        if (open)
            host->dispatch(effEditIdle);
    });
    pointer.idle(40);

    // The host's idle: once the menu shows, a few passes on, it closes the
    // plug-in there and then.
    int passesWithMenu = 0, callsAtClose = -1;
    host->onIdle = [&] {
        if (!open || popupsOnScreen(dpy) < 1 || ++passesWithMenu < 3)
            return;
        open = false;
        host->close();
        callsAtClose = host->callbacks;
    };
    pointer.click(button);
    pointer.idle(5);
    host->onIdle = nullptr;

    ASSERT_FALSE(open) << "the menu never showed";
    EXPECT_EQ(host->callbacks, callsAtClose) << "the closed plug-in called its host";
    XSync(dpy, False);
    EXPECT_EQ(popupsOnScreen(dpy), 0) << "the menu stays on screen";
    EXPECT_EQ(childWindows(dpy, parent), 0) << "the closed editor's window stays";
    reference->gui()->close();
}

}  // namespace
