// The gallery of the spare controls: each cell is an offscreen frame of its
// own size over a generated backdrop, in which a control is placed, brought
// into a scripted state and drawn. The editor never places these controls;
// the gallery is where a person sees them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vstgui.h"

class GalleryStage;

struct GalleryCell {
    std::string name;  // also the PNG's file name
    int width;
    int height;
    // Places the control in stage.frame(), scripts its state and draws.
    std::function<void(GalleryStage&)> stage;
};

// What a cell's script works with.
class GalleryStage {
public:
    GalleryStage(int width, int height, const std::string& scratchFolder);
    ~GalleryStage();
    GalleryStage(const GalleryStage&) = delete;

    CFrame* frame() const { return frameView; }
    // A folder for files the cell makes (light maps and the like).
    const std::string& scratch() const { return folder; }
    // The whole cell drawn again from the backdrop up, as the frame does.
    void redraw();
    // A context on the cell's pixels for drawing outside the frame's pass.
    CDrawContext& context();
    CBitmap* image() const;

private:
    CFrame* frameView;
    std::string folder;
    CDrawContext* ctx = nullptr;
};

// The backdrop every cell starts from: a dark panel with a grid and
// diagonal stripes, so overlays have something to work on.
CBitmap* makeBackdrop(int width, int height);

// The cells of the light overlays, the patch cord and the renderer's socket.
std::vector<GalleryCell> overlayCells();
// The cells of the spare input controls, the extended controls and the scope.
std::vector<GalleryCell> spareControlCells();
// Every cell, in the order of the contact sheet.
std::vector<GalleryCell> galleryCells();

// Where the contact sheet puts each cell and its name: rows filled left to
// right up to the sheet's width, each row as tall as its tallest cell and
// each slot as wide as its cell or its name, so every cell is shown at its
// own size and the sheet needs no shrinking on a screen that wide.
struct ContactSheetLayout {
    static const int kMaxWidth = 1920;
    static const int kPad = 12;
    static const int kLabelHeight = 26;
    static constexpr double kLabelSize = 15;  // pixels
    int width = 0, height = 0;
    std::vector<CRect> cells;     // each cell's rectangle on the sheet
    std::vector<CPoint> labels;   // each name's baseline start
};
ContactSheetLayout layoutContactSheet(const std::vector<GalleryCell>& cells);

// Draws every cell into folder, made with its parents when missing: NAME.png
// per cell, cells.txt (one "NAME W H" line a cell) and contact.png with all
// cells labelled. False when the folder or a file cannot be written.
bool renderGallery(const std::string& folder);
