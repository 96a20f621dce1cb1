// The 32-bit editor's own dialogs, picked from its menus in a host's window
// on a virtual X server: when the dialog shows, the panel under it is
// already drawn as it stands, the menu gone and its button up, before the
// dialog's loop has run a single turn.
#include <gtest/gtest.h>

#include <memory>

#include "carboneventloop.h"
#include "carbonwindow.h"
#include "variantunderpointer.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

class VariantDialogShows : public VariantUnderPointer {};

TEST_F(VariantDialogShows, ThePanelUnderItIsDrawnAsItStandsWhenItMaps)
{
    struct Case {
        const char* name;
        int button, entry, separators;  // the menu and the entry that opens the dialog
    };
    const Case cases[] = {
        {"pattern menu, Analyze Pattern...", 105, 26, 7},
        {"option menu, Preferences...", 104, 17, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointer->settle();
        const std::vector<uint32_t> before = pointer->screen();
        pointer->popups = 0;
        pointer->whenMenuShows([&](int x, int y, int, int) {
            pointer->clickAt(x + 20, PointerRig::entryY(y, c.entry, c.separators));
        });
        // Due at once: it runs in the dialog loop's first turn, before that
        // turn services the windows under the dialog.
        std::vector<uint32_t> atMap;
        CRect dialogRect;
        carbon::EventLoopTimer* first = carbon::installEventLoopTimer(0, 0, [&](carbon::EventLoopTimer*) {
            carbon::Window* dialog = carbon::getAppModalWindow();
            if (!dialog)
                return;
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, dialog->getNativeWindow(), &a) && a.map_state == IsViewable) {
                int x = 0, y = 0;
                ::Window child;
                XTranslateCoordinates(dpy, dialog->getNativeWindow(), DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
                dialogRect = pointer->fromRoot(x, y, a.width, a.height);
                atMap = pointer->screen();
            }
            carbon::quitAppModalLoopForWindow(dialog);
        });
        pointer->click(gui->getControl(c.button));
        carbon::removeEventLoopTimer(first);
        EXPECT_EQ(pointer->popups, 1);
        ASSERT_FALSE(atMap.empty()) << "the dialog did not show";
        const CRect all(0, 0, w, h);
        EXPECT_EQ(changedIn(before, atMap, w, all) - changedIn(before, atMap, w, dialogRect), 0u)
            << "the menu or its pressed button still showed as the dialog mapped";
        pointer->idle(5);
    }
}

}  // namespace
