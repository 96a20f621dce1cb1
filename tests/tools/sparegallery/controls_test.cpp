// Every spare input control, extended control and the scope has its cell.
#include <gtest/gtest.h>

#include <algorithm>

#include "gallery.h"

// Looks each listed class name up among the gallery's cells by exact name; cells may come in any
// order and extra cells pass unnoticed, so the test fails only when a listed control has no cell,
// and reports that name.
TEST(SpareGallery, ShowsEveryInputControlExtendedControlAndTheScope) {
    const char* controls[] = {"CPatchSocket", "CPitchKeyboard", "CMyKnob",      "CScrollDigits",   "CMyOnOffButton",
                              "CKickButtonWithDrop", "CMyKnobX", "CMyAnimKnobX", "CMyButton",      "CMyXYPad",
                              "CAutomationView", "CMyScrollDigits", "CMyScope"};
    const std::vector<GalleryCell> cells = galleryCells();
    for (const char* name : controls)
        EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&](const GalleryCell& c) { return c.name == name; }))
            << name;
}
