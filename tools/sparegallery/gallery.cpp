/*
 * Draws each gallery cell in an offscreen frame of its own and saves the results as one PNG per
 * cell, a cells.txt list and a contact sheet. GalleryStage owns a CFrame whose background is the
 * backdrop from makeBackdrop; a cell's script places controls in that frame and draws, and image()
 * reads the finished pixels. renderGallery creates a stage for each cell in the order galleryCells
 * gives, saves that stage's image and copies its pixels. layoutContactSheet then places every copy
 * and its name on one sheet.
 */
#include "gallery.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "coffscreenplatformframe.h"

GalleryStage::GalleryStage(int width, int height, const std::string& scratchFolder)
    : frameView(new CFrame(CRect(0, 0, width, height), nullptr, nullptr)), folder(scratchFolder) {
    // setBackground takes its own reference, so forget only drops the one this constructor got
    // from makeBackdrop.
    CBitmap* backdrop = makeBackdrop(width, height);
    frameView->setBackground(backdrop);
    backdrop->forget();
}

GalleryStage::~GalleryStage() {
    // The context draws on the frame's platform surface, so it is deleted before the frame is
    // released.
    delete ctx;
    frameView->forget();
}

// Invalidating the whole frame before updating the dirty region makes the backdrop and every view
// draw again, not only the parts already marked.
void GalleryStage::redraw() {
    frameView->invalid();
    frameView->updateDirtyRegion();
}

// Made on first use and kept until the destructor, so every caller draws through the same context.
CDrawContext& GalleryStage::context() {
    if (!ctx) ctx = new CDrawContext(frameView->getPlatformFrame()->getSurface());
    return *ctx;
}

CBitmap* GalleryStage::image() const {
    // The cast relies on the frame's platform frame being a COffscreenPlatformFrame.
    return static_cast<COffscreenPlatformFrame*>(frameView->getPlatformFrame())->getBitmap();
}

CBitmap* makeBackdrop(int width, int height) {
    CBitmap* b = new CBitmap(width, height);
    cairo_t* cr = cairo_create(b->getSurface());
    cairo_set_source_rgb(cr, 0.13, 0.14, 0.16);
    cairo_paint(cr);
    cairo_set_line_width(cr, 6);
    cairo_set_source_rgb(cr, 0.18, 0.19, 0.22);
    // Stripes run at 45° from (d, height) to (d + height, 0), starting at d = -height so the
    // bottom-left corner is covered too; for height 40 the first stripe goes from (-40, 40) to (0,
    // 0).
    for (int d = -height; d < width; d += 18) {
        cairo_move_to(cr, d, height);
        cairo_line_to(cr, d + height, 0);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.30, 0.31, 0.34);
    for (int x = 0; x < width; x += 20) {
        // The half-pixel offset puts each 1-pixel line on a pixel's centre, so it covers exactly
        // one column or row.
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, height);
    }
    for (int y = 0; y < height; y += 20) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, width, y + 0.5);
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    // Flushing and marking the surface dirty make later users of the bitmap read the finished
    // pixels.
    cairo_surface_flush(b->getSurface());
    cairo_surface_mark_dirty(b->getSurface());
    return b;
}

std::vector<GalleryCell> galleryCells() {
    // Overlay cells come first, then the spare controls, which is the order of the contact sheet
    // and of cells.txt.
    std::vector<GalleryCell> cells = overlayCells();
    for (GalleryCell& cell : spareControlCells()) cells.push_back(cell);
    return cells;
}

namespace {

bool makeFolder(const std::string& folder) {
    std::error_code error;
    // The error_code form does not throw; success is judged by whether the folder exists
    // afterwards, so a folder that already exists counts as made.
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

void selectLabelFont(cairo_t* cr) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, ContactSheetLayout::kLabelSize);
}

// Each cell's name measured in the sheet's font.
std::vector<double> labelWidths(const std::vector<GalleryCell>& cells) {
    std::vector<double> widths;
    // The 1×1 surface only provides a context for measuring. x_advance is how far the pen moves,
    // which is the width used to centre the name.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* measure = cairo_create(scratch);
    selectLabelFont(measure);
    for (const GalleryCell& c : cells) {
        cairo_text_extents_t te;
        cairo_text_extents(measure, c.name.c_str(), &te);
        widths.push_back(te.x_advance);
    }
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);
    return widths;
}

}  // namespace

ContactSheetLayout layoutContactSheet(const std::vector<GalleryCell>& cells) {
    using L = ContactSheetLayout;
    const std::vector<double> names = labelWidths(cells);
    L sheet;
    int x = 0, y = 0, rowHeight = 0;
    for (size_t i = 0; i < cells.size(); i++) {
        const double label = names[i];
        // A slot is its cell or its name, whichever is wider, plus padding on both sides; a
        // 100-wide cell named 140.3 wide gives max(100, 141) + 24 = 165.
        const int slot = std::max(cells[i].width, int(std::ceil(label))) + 2 * L::kPad;
        // The x > 0 test keeps at least one slot on each row, so a slot wider than kMaxWidth sits
        // alone instead of looping.
        if (x > 0 && x + slot > L::kMaxWidth) {
            y += rowHeight + 2 * L::kPad + L::kLabelHeight;
            x = 0;
            rowHeight = 0;
        }
        // Centres the cell in its slot: for the 165 slot above, cx = x + 32.
        const int cx = x + (slot - cells[i].width) / 2, top = y + L::kPad;
        sheet.cells.push_back(CRect(cx, top, cx + cells[i].width, top + cells[i].height));
        // The name right under its cell.
        sheet.labels.push_back(CPoint(x + (slot - label) / 2, top + cells[i].height + L::kLabelHeight - 6));
        rowHeight = std::max(rowHeight, cells[i].height);
        x += slot;
        sheet.width = std::max(sheet.width, x);
    }
    // Closes the last open row; with no cells the sheet stays 0 by 0.
    if (!cells.empty()) y += rowHeight + 2 * L::kPad + L::kLabelHeight;
    sheet.height = y;
    return sheet;
}

bool renderGallery(const std::string& folder) {
    if (folder.empty() || !makeFolder(folder)) return false;
    // Ensures a trailing slash so file names can be appended directly.
    const std::string dir = folder.back() == '/' ? folder : folder + "/";
    const std::vector<GalleryCell> cells = galleryCells();
    FILE* list = std::fopen((dir + "cells.txt").c_str(), "w");
    // If the list cannot be opened, nothing is drawn.
    if (!list) return false;
    bool ok = true;
    std::vector<cairo_surface_t*> pictures;
    for (const GalleryCell& cell : cells) {
        // The stage is destroyed at the end of each pass, so its pixels are copied into a surface
        // of their own for the sheet.
        GalleryStage stage(cell.width, cell.height, dir);
        cell.stage(stage);
        CBitmap* image = stage.image();
        // ok is on the right, so every PNG is still attempted after an earlier failure.
        ok = image->savePNG((dir + cell.name + ".png").c_str()) && ok;
        std::fprintf(list, "%s %d %d\n", cell.name.c_str(), cell.width, cell.height);
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cell.width, cell.height);
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, image->getSurface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        pictures.push_back(copy);
    }
    // Closing can still fail while flushing buffered lines, so its result counts.
    ok = (std::fclose(list) == 0) && ok;

    // The contact sheet: every cell at its own size, framed and named below.
    const ContactSheetLayout layout = layoutContactSheet(cells);
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, layout.width), std::max(1, layout.height));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.90);
    cairo_paint(cr);
    selectLabelFont(cr);
    for (size_t i = 0; i < cells.size(); i++) {
        const CRect& r = layout.cells[i];
        cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
        // The 1-pixel frame lands on the pixel column and row 2 outside the picture, leaving one
        // pixel of sheet between them.
        cairo_rectangle(cr, r.left - 1.5, r.top - 1.5, r.getWidth() + 3, r.getHeight() + 3);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_set_source_surface(cr, pictures[i], r.left, r.top);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        // x is rounded so names start on a whole pixel; y is already whole.
        cairo_move_to(cr, std::round(layout.labels[i].x), layout.labels[i].y);
        cairo_show_text(cr, cells[i].name.c_str());
        // Each copy is released once it has been painted onto the sheet.
        cairo_surface_destroy(pictures[i]);
    }
    cairo_destroy(cr);
    ok = cairo_surface_write_to_png(sheet, (dir + "contact.png").c_str()) == CAIRO_STATUS_SUCCESS && ok;
    cairo_surface_destroy(sheet);
    return ok;
}
