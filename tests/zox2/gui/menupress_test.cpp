// A menu button held down while its menu comes up: the menu takes the
// release, and the button is up again, on screen too, once the menu closes.
#include <gtest/gtest.h>

#include <memory>

#include "editorunderpointer.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class MenuButtonHeld : public EditorUnderPointer {};

TEST_F(MenuButtonHeld, TheButtonIsUpOnceTheMenuThatTookItsReleaseCloses)
{
    for (int tag : {105, 104, 112}) {
        SCOPED_TRACE(tag);
        CControl* button = e->gui()->getControl(tag);
        ASSERT_NE(button, nullptr);
        pointer->settle();
        const std::vector<uint32_t> before = pointer->screen();
        pointer->popups = 0;
        pointer->whenMenuShows([&](int, int, int, int) {
            // The button is let go over the menu, which takes the release; then Escape.
            XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
            XFlush(dpy);
            pointer->typeEscape();
        });
        pointer->moveTo(button);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XFlush(dpy);
        pointer->idle(3);
        pointer->settle();
        EXPECT_EQ(pointer->popups, 1);
        EXPECT_EQ(button->getValue(), button->getMin());
        EXPECT_FALSE(button->isEditing());
        EXPECT_EQ(changedIn(before, pointer->screen(), w, button->getViewSize()), 0u) << "the button shows pressed";
    }
}

}  // namespace
