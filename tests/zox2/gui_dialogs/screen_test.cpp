// Each dialog over the editor in a real X11 window on a virtual X server:
// the screen shows the dialog's box over the window, and the window again
// once it closes. Set ZOX2_DIALOG_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <string>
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

// Where a view's text lands when drawn with the view's own font, and the part
// of the view the text may use. Views without text give an empty text.
struct TextPlace {
    std::string text;
    CCoord left = 0, right = 0;        // the text's extent
    CCoord areaLeft = 0, areaRight = 0;  // what the view lets it use
};

TextPlace placeOf(CView* view)
{
    TextPlace t;
    const CRect r = view->getViewSize();
    const CFontDesc* font = nullptr;
    CHoriTxtAlign align = kLeftText;
    t.areaLeft = r.left;
    t.areaRight = r.right;
    if (auto* box = dynamic_cast<CCheckBox*>(view)) {
        t.text = box->getTitle();
        font = box->getFont();
        t.areaLeft += std::min<CCoord>(14, r.getHeight()) + 4;
    } else if (auto* label = dynamic_cast<CTextLabel*>(view)) {
        t.text = label->getText();
        font = label->getFont();
        align = label->getHoriAlign();
    } else if (auto* button = dynamic_cast<CTextButton*>(view)) {
        t.text = button->getTitle();
        font = button->getFont();
        align = kCenterText;
    }
    if (t.text.empty() || !font)
        return t;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    CCoord width;
    {
        CDrawContext context(surface);
        context.setFont(font);
        width = context.getStringWidth(t.text.c_str());
    }
    cairo_surface_destroy(surface);
    const CCoord room = t.areaRight - t.areaLeft;
    t.left = align == kLeftText ? t.areaLeft
                                : align == kRightText ? t.areaRight - width : t.areaLeft + (room - width) / 2;
    t.right = t.left + width;
    return t;
}

TEST_F(DialogScreen, EveryTextAndBoxOfEachDialogFitsWhereItStands)
{
    for (int which = 0; which < 2; which++) {
        SCOPED_TRACE(which == 0 ? "preferences" : "analyzer");
        EditorDialog* dialog;
        if (which == 0) {
            e->gui()->openPreferences();
            dialog = e->gui()->getPreferencesHandler();
        } else {
            e->gui()->openAnalyzer();
            dialog = e->gui()->getAnalyzerHandler();
        }
        idle(10);
        CViewContainer* box = dialog->getBox();
        const CCoord boxWidth = box->getViewSize().getWidth(), boxHeight = box->getViewSize().getHeight();
        int texts = 0;
        for (int32_t i = 0; i < box->getNbViews(); i++) {
            CView* view = box->getView(i);
            const CRect r = view->getViewSize();
            // Every view lies inside the dialog's box (the close box too).
            EXPECT_GE(r.top, 0) << i;
            EXPECT_GE(r.left, 0) << i;
            EXPECT_LE(r.bottom, boxHeight) << i;
            const TextPlace t = placeOf(view);
            if (t.text.empty())
                continue;
            texts++;
            SCOPED_TRACE(t.text);
            // Half a pixel: the text is placed on whole pixels.
            EXPECT_GE(t.left, t.areaLeft - 0.5);
            EXPECT_LE(t.right, t.areaRight + 0.5);
            EXPECT_GE(t.left, 0);
            EXPECT_LE(t.right, boxWidth);
        }
        EXPECT_GT(texts, 10);
        const std::vector<uint32_t> shown = screen();
        keep(shown, which == 0 ? "preferences-fit.png" : "analyzer-fit.png");
        // The close box shows whole: the top row of its picture is on screen.
        const CRect close = box->getViewSize();
        CControl* closeBox = nullptr;
        for (int32_t i = 0; i < box->getNbViews(); i++)
            if (auto* k = dynamic_cast<CKickButton*>(box->getView(i)))
                if (!dynamic_cast<CTextButton*>(box->getView(i)))
                    closeBox = k;
        ASSERT_NE(closeBox, nullptr);
        const CRect c = closeBox->getViewSize();
        const int x = (int)(close.left + c.left + 2), y = (int)(close.top + c.top);
        ASSERT_TRUE(y >= 0 && y < h && x >= 0 && x < w);
        EXPECT_EQ(shown[y * w + x], 0xD2D2D2u) << "the close picture's first row";
        dialog->close();
        idle(5);
    }
}

TEST_F(DialogScreen, EachPreferencesKnobShowsOneWholeFrame)
{
    e->gui()->openPreferences();
    PreferencesHandler* dialog = e->gui()->getPreferencesHandler();
    const float values[] = {0.f, 0.5f, 1.f};
    for (float v : values) {
        for (int tag = 10; tag <= 13; tag++)
            dialog->getControl(tag)->setValue(v);
        idle(10);
        const std::vector<uint32_t> shown = screen();
        keep(shown, "preferences-knobs.png");
        const CRect box = dialog->getBox()->getViewSize();
        int knobs = 0;
        for (const dialog_option_t& row : PreferencesHandler::labels) {
            if (row.type != 12)
                continue;
            knobs++;
            SCOPED_TRACE(row.tag);
            // The rows of the table's box that hold the knob's grey: one run,
            // no taller than a frame of the picture (a square strip), centred.
            int first = -1, last = -1, runs = 0;
            for (int yy = 0; yy < row.height; yy++) {
                bool grey = false;
                for (int xx = 0; xx < row.width; xx++) {
                    const int sx = (int)box.left + row.x + xx, sy = (int)box.top + row.y + yy;
                    grey |= shown[sy * w + sx] == 0x464646;
                }
                if (grey && (last < 0 || last != yy - 1))
                    runs++;
                if (grey) {
                    if (first < 0)
                        first = yy;
                    last = yy;
                }
            }
            EXPECT_EQ(runs, 1) << "value " << v;
            EXPECT_LE(last - first + 1, 24) << "value " << v;
            EXPECT_LE(std::abs(first - (row.height - 1 - last)), 2) << "value " << v;
        }
        EXPECT_EQ(knobs, 4);
    }
}

}  // namespace
