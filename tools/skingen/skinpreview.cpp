// Renders a skin as the window would show it at rest: every element's bitmap
// at its rectangle, knobs, lights and digits at sample values, and the areas
// that have no picture (about box, menu anchors) outlined.
//
//   skinpreview DATAFOLDER SKINNAME OUT.png
#include "cbitmap.h"
#include "skin.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

int frameCount(const CBitmap* b, int h)
{
    return h > 0 ? (int)(b->getHeight() / h) : 0;
}

// Sample state: the parameters' start values and a little going on.
float knobValue(int id)
{
    switch (id) {
    case 201: return 0.5f;
    case 202: return 0.45f;
    case 203: return 0.7f;
    case 204: return 0.35f;
    case 205: return 0.3f;
    case 206: return 0.6f;
    case 207: return 0.25f;
    case 208: return 0.0f;
    case 209: return 0.8f;
    default: return 0.0f;
    }
}

bool lit(int id)
{
    switch (id) {
    case 400: case 413: case 418: case 101: case 802:
    case 700: case 715: case 719: case 723:
        return true;
    default:
        return false;
    }
}

int switchOn(int id)
{
    return id == 211 || id == 103 ? 1 : 0;
}

void blit(cairo_t* cr, CBitmap* b, const CRect& r, double srcY)
{
    if (!b || !b->getSurface())
        return;
    cairo_save(cr);
    cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
    cairo_clip(cr);
    cairo_set_source_surface(cr, b->getSurface(), r.left, r.top - srcY);
    cairo_paint(cr);
    cairo_restore(cr);
}

void outline(cairo_t* cr, const CRect& r)
{
    const double dash[] = {3, 2};
    cairo_save(cr);
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0.1, 0.8, 1.0, 0.9);
    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.getWidth() - 1, r.getHeight() - 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

struct DigitDisplay {
    int id;
    int digits[3];
    int count;
    int value;
};
const DigitDisplay kDisplays[] = {
    {500, {1200, 1201}, 2, 16},
    {502, {1202, 1203}, 2, 1},
    {108, {1207, 1208, 1209}, 3, 128},
    {106, {1204, 1205, 1206}, 3, 1},
};

// The window builder's rule: the digit elements when all have bitmaps, else
// the display's own bitmap repeated to the right.
void drawDisplay(cairo_t* cr, Skin& skin, const DigitDisplay& d)
{
    bool own = true;
    for (int k = 0; k < d.count; ++k)
        own = own && skin.getBitmap(d.digits[k]) && skin.getBitmap(d.digits[k])->getHeight() >= 10;
    int n = d.value;
    int div = d.count == 3 ? 100 : 10;
    for (int k = 0; k < d.count; ++k, div /= 10) {
        const int digit = n / div % 10;
        CBitmap* b = own ? skin.getBitmap(d.digits[k]) : skin.getBitmap(d.id);
        if (!b || b->getHeight() < 10)
            return;
        CRect r = own ? skin.getRect(d.digits[k]) : skin.getRect(d.id);
        if (!own)
            r.offset(k * b->getWidth(), 0);
        const double h = std::floor(b->getHeight() / 10);
        r.right = r.left + b->getWidth();
        r.bottom = r.top + h;
        blit(cr, b, r, h * digit);
    }
}

bool isDigitPart(int id)
{
    return id == 106 || id == 108 || id == 500 || id == 502 || (id >= 1200 && id <= 1213);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DATAFOLDER SKINNAME OUT.png\n", argv[0]);
        return 2;
    }
    // The skin's names are joined to the folder as they are.
    std::string dir = argv[1];
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    Skin skin;
    skin.set_token_tab(token_tab, token_count);
    skin.set_base_dir(dir.c_str());
    const std::string path = dir + argv[2] + ".skn";
    if (!skin.Parse(path.c_str())) {
        std::fprintf(stderr, "skinpreview: cannot read %s\n", path.c_str());
        return 1;
    }
    skin.loadBitmaps(dir.c_str());
    if (skin.getProblemCount())
        std::fprintf(stderr, "skinpreview: %d problem(s), first: %s\n", skin.getProblemCount(), skin.getProblem());

    const CRect window = skin.getRect(0);
    if (window.getWidth() < 1 || window.getHeight() < 1) {
        std::fprintf(stderr, "skinpreview: the skin has no background\n");
        return 1;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (int)window.getWidth(), (int)window.getHeight());
    cairo_t* cr = cairo_create(surface);
    blit(cr, skin.getBitmap(0), window, 0);

    for (int i = 0; i < skin.getElementCount(); ++i) {
        const skin_entry_t* e = skin.getElement(i);
        const int id = e->id;
        // Skip the background, the digits (drawn as displays below), the
        // learn-label background, the opening splash and second definitions.
        if (id == 0 || isDigitPart(id) || id == 113 || id == 115 || skin.findSkinIndex(id) != i)
            continue;
        const CRect r = skin.getRect(id);
        // The about box opens only on request: its closed area is shown.
        if (id == 100) {
            outline(cr, r);
            continue;
        }
        CBitmap* b = skin.getBitmap(id);
        const int h = (int)r.getHeight();
        const int frames = b ? frameCount(b, h) : 0;
        // No picture, or one that cannot hold a single frame of the element.
        if (frames < 1) {
            outline(cr, r);
            continue;
        }
        int frame = 0;
        if (id >= 201 && id <= 212 && id != 210 && id != 211 && id != 200)
            frame = (int)(knobValue(id) * (frames - 1));
        else if ((id >= 400 && id <= 420) || id == 101 || id == 802 || id == 803)
            frame = lit(id) ? 1 : 0;
        else if (id >= 700 && id <= 726 && id != 725)
            frame = lit(id) ? 2 : 0;
        else if (id == 200 || id == 210 || id == 211 || id == 102 || id == 103)
            frame = switchOn(id);
        else if (id == 107 || id == 109 || id == 501)
            frame = 1;
        if (frame >= frames)
            frame = frames - 1;
        blit(cr, b, r, (double)frame * h);
        if (id == 110) {
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 11);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_move_to(cr, r.left + 6, r.top + r.getHeight() / 2 + 4);
            cairo_show_text(cr, "Default");
        }
    }
    for (const DigitDisplay& d : kDisplays)
        drawDisplay(cr, skin, d);

    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, argv[3]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) {
        std::fprintf(stderr, "skinpreview: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
