#include "gallery.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "coffscreenplatformframe.h"

GalleryStage::GalleryStage(int width, int height, const std::string& scratchFolder)
    : frameView(new CFrame(CRect(0, 0, width, height), nullptr, nullptr)), folder(scratchFolder) {
    CBitmap* backdrop = makeBackdrop(width, height);
    frameView->setBackground(backdrop);
    backdrop->forget();
}

GalleryStage::~GalleryStage() {
    delete ctx;
    frameView->forget();
}

void GalleryStage::redraw() {
    frameView->invalid();
    frameView->updateDirtyRegion();
}

CDrawContext& GalleryStage::context() {
    if (!ctx) ctx = new CDrawContext(frameView->getPlatformFrame()->getSurface());
    return *ctx;
}

CBitmap* GalleryStage::image() const {
    return static_cast<COffscreenPlatformFrame*>(frameView->getPlatformFrame())->getBitmap();
}

CBitmap* makeBackdrop(int width, int height) {
    CBitmap* b = new CBitmap(width, height);
    cairo_t* cr = cairo_create(b->getSurface());
    cairo_set_source_rgb(cr, 0.13, 0.14, 0.16);
    cairo_paint(cr);
    cairo_set_line_width(cr, 6);
    cairo_set_source_rgb(cr, 0.18, 0.19, 0.22);
    for (int d = -height; d < width; d += 18) {
        cairo_move_to(cr, d, height);
        cairo_line_to(cr, d + height, 0);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.30, 0.31, 0.34);
    for (int x = 0; x < width; x += 20) {
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, height);
    }
    for (int y = 0; y < height; y += 20) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, width, y + 0.5);
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(b->getSurface());
    cairo_surface_mark_dirty(b->getSurface());
    return b;
}

std::vector<GalleryCell> galleryCells() {
    std::vector<GalleryCell> cells = overlayCells();
    for (GalleryCell& cell : spareControlCells()) cells.push_back(cell);
    return cells;
}

bool renderGallery(const std::string& folder) {
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const std::vector<GalleryCell> cells = galleryCells();
    FILE* list = std::fopen((dir + "cells.txt").c_str(), "w");
    if (!list) return false;
    bool ok = true;
    std::vector<cairo_surface_t*> pictures;
    for (const GalleryCell& cell : cells) {
        GalleryStage stage(cell.width, cell.height, dir);
        cell.stage(stage);
        CBitmap* image = stage.image();
        ok = image->savePNG((dir + cell.name + ".png").c_str()) && ok;
        std::fprintf(list, "%s %d %d\n", cell.name.c_str(), cell.width, cell.height);
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cell.width, cell.height);
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, image->getSurface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        pictures.push_back(copy);
    }
    ok = (std::fclose(list) == 0) && ok;

    // The contact sheet: three cells a row, each framed and named below.
    const int columns = 3, pad = 12, label = 22;
    int slotW = 0, slotH = 0;
    for (const GalleryCell& c : cells) {
        slotW = std::max(slotW, c.width + 2 * pad);
        slotH = std::max(slotH, c.height + 2 * pad + label);
    }
    const int rows = (int(cells.size()) + columns - 1) / columns;
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, columns * slotW), std::max(1, rows * slotH));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.90);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 13);
    for (size_t i = 0; i < cells.size(); i++) {
        const double x = double(int(i) % columns * slotW + (slotW - cells[i].width) / 2);
        const double y = double(int(i) / columns * slotH + pad);
        cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
        cairo_rectangle(cr, x - 1.5, y - 1.5, cells[i].width + 3, cells[i].height + 3);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_set_source_surface(cr, pictures[i], x, y);
        cairo_paint(cr);
        cairo_text_extents_t te;
        cairo_text_extents(cr, cells[i].name.c_str(), &te);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_move_to(cr, int(i) % columns * slotW + (slotW - te.x_advance) / 2, y + cells[i].height + 17);
        cairo_show_text(cr, cells[i].name.c_str());
        cairo_surface_destroy(pictures[i]);
    }
    cairo_destroy(cr);
    ok = cairo_surface_write_to_png(sheet, (dir + "contact.png").c_str()) == CAIRO_STATUS_SUCCESS && ok;
    cairo_surface_destroy(sheet);
    return ok;
}
