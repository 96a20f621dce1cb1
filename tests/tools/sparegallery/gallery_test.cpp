// The gallery tool draws every spare control: each cell has its size and
// shows something over the backdrop it started from.
#include <gtest/gtest.h>

#include <cairo.h>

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

TEST(SpareGallery, EveryCellShowsItsControl) {
    const std::string dir = makeTempDir("gallery");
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

    int sheetW = 0, sheetH = 0;
    for (const GalleryCell& cell : cells) {
        cairo_surface_t* png = cairo_image_surface_create_from_png((dir + cell.name + ".png").c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << cell.name;
        EXPECT_EQ(cairo_image_surface_get_width(png), cell.width) << cell.name;
        EXPECT_EQ(cairo_image_surface_get_height(png), cell.height) << cell.name;
        CBitmap* backdrop = makeBackdrop(cell.width, cell.height);
        const unsigned char* data = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        int differ = 0;
        for (int y = 0; y < cell.height && y < cairo_image_surface_get_height(png); y++)
            for (int x = 0; x < cell.width && x < cairo_image_surface_get_width(png); x++) {
                const unsigned char* p = data + y * stride + x * 4;
                const CColor c(p[2], p[1], p[0], p[3]);
                differ += c != backdrop->getPixel(x, y);
            }
        // At least 2 % of the cell differs from the bare backdrop.
        EXPECT_GT(differ * 50, cell.width * cell.height) << cell.name << ": " << differ << " pixels";
        backdrop->forget();
        cairo_surface_destroy(png);
        sheetW = std::max(sheetW, cell.width);
        sheetH += cell.height;
    }
    cairo_surface_t* sheet = cairo_image_surface_create_from_png((dir + "contact.png").c_str());
    ASSERT_EQ(cairo_surface_status(sheet), CAIRO_STATUS_SUCCESS);
    EXPECT_GE(cairo_image_surface_get_width(sheet), 3 * sheetW);
    EXPECT_GE(cairo_image_surface_get_height(sheet) * 3, sheetH);
    cairo_surface_destroy(sheet);
}

TEST(SpareGallery, RefusesAFolderItCannotWrite) {
    EXPECT_FALSE(run({SPAREGALLERY_PATH, "/nonexistent/folder"}));
    EXPECT_FALSE(run({SPAREGALLERY_PATH}));
}

}  // namespace
