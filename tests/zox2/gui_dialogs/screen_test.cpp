// Each dialog over the editor in a real X11 window on a virtual X server:
// the screen shows the dialog's box over the window, and the window again
// once it closes. Set ZOX2_DIALOG_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../gui/hostwindow.h"
#include "analyzerhandler.h"
#include "preferenceshandler.h"
#include "virtualx.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class DialogScreen : public EditorInHostWindow {
protected:
    void SetUp() override
    {
        EditorInHostWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(openEditor());
        idle(40);
    }
    std::vector<uint32_t> screen() { return screenPixels(w, h); }
    void keep(const std::vector<uint32_t>& pixels, const char* name)
    {
        keepPicture(pixels, w, h, "ZOX2_DIALOG_SHOTS", name);
    }
    // Pixels of the dialog's own background inside its box, away from controls.
    int backgroundPixels(const std::vector<uint32_t>& pixels, EditorDialog* dialog)
    {
        const CRect box = dialog->getBox()->getViewSize();
        int n = 0;
        for (int y = (int)box.top + 330; y < (int)box.top + 345; y++)
            for (int xx = (int)box.left + 200; xx < (int)box.left + 480; xx++)
                if (y >= 0 && y < h && xx >= 0 && xx < w && pixels[y * w + xx] == 0x282828)
                    n++;
        return n;
    }
};

TEST_F(DialogScreen, EachDialogShowsOverTheWindowAndGoesAgain)
{
    const std::vector<uint32_t> before = screen();
    keep(before, "editor.png");
    for (int which = 0; which < 2; which++) {
        SCOPED_TRACE(which);
        EditorDialog* dialog;
        if (which == 0) {
            e->gui()->openPreferences();
            dialog = e->gui()->getPreferencesHandler();
        } else {
            e->gui()->openAnalyzer();
            dialog = e->gui()->getAnalyzerHandler();
        }
        idle(20);
        const std::vector<uint32_t> shown = screen();
        keep(shown, which == 0 ? "preferences.png" : "analyzer.png");
        EXPECT_GT(backgroundPixels(shown, dialog), 280 * 15 * 9 / 10);
        dialog->close();
        idle(20);
        // The window shows again; only its blinking lights may differ.
        const std::vector<uint32_t> after = screen();
        ASSERT_EQ(after.size(), before.size());
        size_t changed = 0;
        for (size_t i = 0; i < after.size(); i++)
            changed += after[i] != before[i];
        EXPECT_LT(changed, after.size() / 50);
    }
}

}  // namespace
