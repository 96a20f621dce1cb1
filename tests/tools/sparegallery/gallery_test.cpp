// The gallery tool draws every spare control: each cell has its size and
// shows something over the backdrop it started from.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gallery.h"
#include "testsupport.h"

namespace {

// The tool under ASan: fontconfig keeps its caches until exit, no leak of ours.
bool run(const std::vector<std::string>& argv) {
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    return runProgram(launched(argv));
}

// A PNG's pixel as a toolkit colour.
struct Png {
    explicit Png(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Png() { cairo_surface_destroy(surface); }
    bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    CColor at(int x, int y) const {
        const unsigned char* p = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
        return CColor(p[2], p[1], p[0], p[3]);
    }
    cairo_surface_t* surface;
};

TEST(SpareGallery, EveryCellShowsItsControl) {
    // A folder that is not there yet, two levels down, is made.
    const std::string dir = makeTempDir("gallery") + "new/folder/";
    ASSERT_TRUE(run({SPAREGALLERY_PATH, dir}));
    const std::vector<GalleryCell> cells = galleryCells();
    ASSERT_FALSE(cells.empty());

    std::ifstream list(dir + "cells.txt");
    std::string line;
    size_t listed = 0;
    while (std::getline(list, line)) {
        std::istringstream in(line);
        std::string name;
        int w = 0, h = 0;
        in >> name >> w >> h;
        ASSERT_LT(listed, cells.size());
        EXPECT_EQ(name, cells[listed].name);
        EXPECT_EQ(w, cells[listed].width);
        EXPECT_EQ(h, cells[listed].height);
        listed++;
    }
    EXPECT_EQ(listed, cells.size());

    // The sheet fits a 1920-pixel-wide screen as it is, and shows each cell
    // at its own size with its name under it.
    Png sheet(dir + "contact.png");
    ASSERT_TRUE(sheet.ok());
    const ContactSheetLayout layout = layoutContactSheet(cells);
    EXPECT_LE(sheet.width(), 1920);
    EXPECT_EQ(sheet.width(), layout.width);
    EXPECT_EQ(sheet.height(), layout.height);
    EXPECT_GE(ContactSheetLayout::kLabelSize, 13);
    for (size_t i = 0; i < cells.size(); i++) {
        const GalleryCell& cell = cells[i];
        Png png(dir + cell.name + ".png");
        ASSERT_TRUE(png.ok()) << cell.name;
        EXPECT_EQ(png.width(), cell.width) << cell.name;
        EXPECT_EQ(png.height(), cell.height) << cell.name;
        CBitmap* backdrop = makeBackdrop(cell.width, cell.height);
        const CRect& r = layout.cells[i];
        int differ = 0, moved = 0;
        for (int y = 0; y < cell.height && y < png.height(); y++)
            for (int x = 0; x < cell.width && x < png.width(); x++) {
                differ += png.at(x, y) != backdrop->getPixel(x, y);
                moved += png.at(x, y) != sheet.at(int(r.left) + x, int(r.top) + y);
            }
        // At least 2 % of the cell differs from the bare backdrop.
        EXPECT_GT(differ * 50, cell.width * cell.height) << cell.name << ": " << differ << " pixels";
        EXPECT_EQ(moved, 0) << cell.name << " is shown on the sheet as drawn";
        backdrop->forget();
        // Dark text under the cell.
        int ink = 0;
        for (int y = int(r.bottom) + 4; y < int(r.bottom) + ContactSheetLayout::kLabelHeight; y++)
            for (int x = std::max(0, int(r.left) - 40); x < std::min(sheet.width(), int(r.right) + 40); x++)
                ink += sheet.at(x, y).red < 100;
        EXPECT_GT(ink, 20) << cell.name << "'s name";
    }
}

TEST(SpareGallery, KeyboardShowsItsHeldKeyWhole) {
    // E of the first octave is held: its white key, 19 pixels from x = 38,
    // shows pressed over its whole length, beside D's and F's released ones.
    const std::vector<GalleryCell> cells = galleryCells();
    auto it = std::find_if(cells.begin(), cells.end(), [](const GalleryCell& c) { return c.name == "CPitchKeyboard"; });
    ASSERT_NE(it, cells.end());
    GalleryStage stage(it->width, it->height, makeTempDir("keyboard"));
    it->stage(stage);
    CBitmap* image = stage.image();
    const CColor held = image->getPixel(10 + 50, 10 + 80);
    const CColor released = image->getPixel(10 + 28, 10 + 80);
    EXPECT_NE(held, released);
    for (int y : {10 + 62, 10 + 80, 10 + 88}) {
        for (int x = 10 + 39; x < 10 + 57; x++) EXPECT_EQ(image->getPixel(x, y), held) << x << "," << y;
        EXPECT_EQ(image->getPixel(10 + 28, y), released) << y;
        EXPECT_EQ(image->getPixel(10 + 66, y), released) << y;
    }
    // Above, D sharp's black key covers its left part.
    EXPECT_EQ(image->getPixel(10 + 50, 10 + 20), held);
    EXPECT_NE(image->getPixel(10 + 40, 10 + 20), held);
}

TEST(SpareGallery, RefusesAFolderItCannotMake) {
    const std::string dir = makeTempDir("galleryfile");
    writeFileBytes(dir + "file", {1, 2, 3});
    EXPECT_FALSE(run({SPAREGALLERY_PATH, dir + "file/under"}));
    EXPECT_FALSE(run({SPAREGALLERY_PATH}));
}

}  // namespace
