// Draws the default skin: every bitmap, the ".skn" file that places them and
// the pictures the editor loads by name. Run at build time; nothing it makes
// is kept in the source tree.
//
//   skingen OUTDIR
//
// writes OUTDIR/BeautifulScreen2.skn, OUTDIR/BeautifulScreen2/*.png and
// OUTDIR/Resources/*.png.
#include <cairo.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Draws every bitmap of the default skin with cairo and then writes the text file that places
// them. main creates the output folders and calls one make function per bitmap family. Each
// function draws into a Canvas, and Canvas::finish writes the PNG under the folder held in gOut.
// Most bitmaps are vertical strips of equal frames, one frame per control state, drawn by
// translating down one frame height each step. The constant tables of knobs, switches, displays,
// keys and kicks feed two steps: the background, which prints their labels and scales, and layout,
// which turns them into gElements. writeSkin prints gElements in order, so it has to run after
// layout.
const char* const kSkinName = "BeautifulScreen2";
// Size of the background and of the BACKGROUND element. The other coordinates in the tables are
// pixels inside this 820 x 440 area.
constexpr int kWidth = 820;
constexpr int kHeight = 440;
constexpr int kKnobSize = 50;
// The knob bitmap is one 50 x 50 frame per step. With 64 steps the strip is 50 x 3200.
constexpr int kKnobFrames = 64;
constexpr int kDigitW = 22, kDigitH = 34;
constexpr int kKeyW = 46, kKeyH = 36;
constexpr int kLed = 10;
constexpr int kSwitchW = 28, kSwitchH = 40;
constexpr int kRockerW = 20, kRockerH = 34;
constexpr double kPi = 3.14159265358979323846;

// Output folder from the command line. save and writeSkin build every path from it, so it must be
// set before any drawing.
std::string gOut;

struct Rgb {
    double r, g, b;
};
constexpr Rgb kInk{0.13, 0.13, 0.14};
constexpr Rgb kOrange{0.93, 0.45, 0.10};
constexpr Rgb kLabelLight{0.93, 0.93, 0.92};

void setRgb(cairo_t* cr, Rgb c, double a = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// Builds a closed rounded rectangle clockwise from the top-right corner. It starts with
// cairo_new_path, so any pending path is dropped first. r must be no more than half of w and h,
// and r = 0 gives square corners.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

// Uses the cairo toy font API, so the face is chosen by family name. The background, the LED
// placement in layout and the button text all rely on the same face and size to measure text
// consistently.
void font(cairo_t* cr, double size, bool bold = true)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// Text centred on (cx, baseline).
void textCentred(cairo_t* cr, const char* s, double cx, double baseline)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, baseline);
    cairo_show_text(cr, s);
}

void textLeft(cairo_t* cr, const char* s, double x, double baseline)
{
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, s);
}

// Writes the surface to gOut/rel and then releases it. On a write failure the process exits with
// status 1 and the surface is not released.
void save(cairo_surface_t* s, const std::string& rel)
{
    const std::string path = gOut + "/" + rel;
    if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "skingen: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    cairo_surface_destroy(s);
}

// Pairs an ARGB32 image surface with its drawing context. There is no destructor, so finish is the
// only place where both are released and the PNG is written. Each Canvas is expected to end with
// exactly one call to finish.
struct Canvas {
    cairo_surface_t* surface;
    cairo_t* cr;
    Canvas(int w, int h)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cr = cairo_create(surface);
    }
    void finish(const std::string& rel)
    {
        // The context is destroyed before save so that all drawing is complete when the surface is
        // written and then freed.
        cairo_destroy(cr);
        save(surface, rel);
    }
};

// Turns a bare file name into a path inside the skin folder, relative to the output folder. For
// example, "knob.png" becomes "BeautifulScreen2/knob.png".
std::string skinFile(const char* file)
{
    return std::string(kSkinName) + "/" + file;
}

// ---------------------------------------------------------------- layout

struct Element {
    std::string token;
    std::string file;  // relative to the data folder; empty for a bare rectangle
    int x, y, w, h;
};
// Filled by layout in call order. writeSkin prints the entries in that same order.
std::vector<Element> gElements;

// Copies both strings into a new Element. This makes it safe for callers to pass the c_str() of a
// temporary. A null file gives an empty path, which marks a bare rectangle.
void place(const std::string& token, const char* file, int x, int y, int w, int h)
{
    gElements.push_back({token, file ? skinFile(file) : std::string(), x, y, w, h});
}

// x and y are the top-left corner of the 50 x 50 knob. low and high are the end-of-scale legends
// that knobScale prints.
struct Knob {
    const char* token;
    const char* label;
    const char* low;
    const char* high;
    int x, y;
};
// Row of the voice: the way the hardware reads from left to right.
const Knob kKnobs[] = {
    {"TUNINGKNOB", "TUNE", "-", "+", 80, 84},        {"CUTOFFKNOB", "CUTOFF", "0", "10", 156, 84},
    {"RESONANCEKNOB", "RESONANCE", "0", "10", 232, 84}, {"ENVMODKNOB", "ENV MOD", "0", "10", 308, 84},
    {"DECAYKNOB", "DECAY", "0", "10", 384, 84},      {"ACCENTKNOB", "ACCENT", "0", "10", 460, 84},
    {"DRIVEKNOB", "DRIVE", "0", "10", 556, 84},      {"DISTORTKNOB", "DISTORTION", "0", "10", 632, 84},
    {"VOLUMEKNOB", "VOLUME", "0", "10", 736, 84},    {"SHUFFLEKNOB", "SHUFFLE", "0", "10", 160, 222},
};

struct Switch {
    const char* token;
    const char* label;
    const char* on;   // value 1, lever up
    const char* off;  // value 0, lever down
    int x, y;
};
const Switch kSwitches[] = {
    {"WAVEFORMSWITCH", "WAVE", "SQR", "SAW", 24, 90},
    {"DISTORTIONSWITCH", "DIST", "FOLD", "SAT", 30, 222},
    {"HIGHPASS_SWITCH", "LOW CUT", "ON", "OFF", 84, 222},
    {"SYNCSWITCH", "CLOCK", "HOST", "INT", 726, 222},
    {"MODESWITCH", "KEYS", "PLAY", "PATT", 772, 222},
};

// x and y are the top-left corner of the first digit cell. count digits follow, each kDigitW wide,
// and only the first count entries of digits are read. The rocker, when present, sits 4 px to the
// right of the last digit.
struct Display {
    const char* token;
    const char* rocker;  // null: no rocker
    const char* label;
    // Tokens of the single-digit elements, ordered from the most significant digit. Unused slots
    // hold null and are never read because count stops before them.
    const char* digits[3];
    int count;
    int x, y;
};
const Display kDisplays[] = {
    {"PATTERNDIGITS", "PATTERNROCKER", "PATTERN", {"PATTERNDIGITS100", "PATTERNDIGITS10", "PATTERNDIGITS1"}, 3, 240, 226},
    {"TEMPODIGITS", "TEMPOROCKER", "TEMPO", {"TEMPODIGITS100", "TEMPODIGITS10", "TEMPODIGITS1"}, 3, 350, 226},
    {"STEPSDIGITS", "STEPSROCKER", "LENGTH", {"STEPSDIGITS10", "STEPSDIGITS1", nullptr}, 2, 460, 226},
    {"STEPDISPLAY", nullptr, "STEP", {"STEPDIGITS10", "STEPDIGITS1", nullptr}, 2, 546, 226},
};

// x and y are the top-left corner of the 46 x 36 key. labelBelow chooses the side of the key for
// the label and its LED.
struct Key {
    const char* token;      // lit key
    // The kick button under it, or null. The window puts the kicks of F1, F2
    // and TRIPLET above the lit keys, so those keys have none: the lit keys
    // run the same functions.
    const char* kick;
    const char* kind;       // bitmap family
    const char* label;
    const char* led;        // light next to the label, or null
    int x, y;
    bool labelBelow;
};
// The two rows are 60 px apart, which leaves 24 px under each 36 px row for the labels and LEDs.
constexpr int kUpperRow = 318, kLowerRow = 378;
const Key kKeys[] = {
    // note keys: white keys on the lower row, black keys raised above them
    {"ILLUBUTTON1", "NOTEBUTTON1", "keywhite", "C", "NOTELED1", 146, kLowerRow, true},
    {"ILLUBUTTON2", "NOTEBUTTON2", "keyblack", "C#", "NOTELED2", 173, kUpperRow, false},
    {"ILLUBUTTON3", "NOTEBUTTON3", "keywhite", "D", "NOTELED3", 200, kLowerRow, true},
    {"ILLUBUTTON4", "NOTEBUTTON4", "keyblack", "D#", "NOTELED4", 227, kUpperRow, false},
    {"ILLUBUTTON5", "NOTEBUTTON5", "keywhite", "E", "NOTELED5", 254, kLowerRow, true},
    {"ILLUBUTTON6", "NOTEBUTTON6", "keywhite", "F", "NOTELED6", 308, kLowerRow, true},
    {"ILLUBUTTON7", "NOTEBUTTON7", "keyblack", "F#", "NOTELED7", 335, kUpperRow, false},
    {"ILLUBUTTON8", "NOTEBUTTON8", "keywhite", "G", "NOTELED8", 362, kLowerRow, true},
    {"ILLUBUTTON9", "NOTEBUTTON9", "keyblack", "G#", "NOTELED9", 389, kUpperRow, false},
    {"ILLUBUTTON10", "NOTEBUTTON10", "keywhite", "A", "NOTELED10", 416, kLowerRow, true},
    {"ILLUBUTTON11", "NOTEBUTTON11", "keyblack", "A#", "NOTELED11", 443, kUpperRow, false},
    {"ILLUBUTTON12", "NOTEBUTTON12", "keywhite", "B", "NOTELED12", 470, kLowerRow, true},
    {"ILLUBUTTON13", "NOTEBUTTON13", "keywhite", "C'", "NOTELED13", 524, kLowerRow, true},
    // function keys
    {"ILLUBUTTON14", "B_PITCHMODE", "keyfunc", "PITCH", "PITCHMODELED", 20, kUpperRow, false},
    {"ILLUBUTTON16", "B_TIMEMODE", "keyfunc", "TIME", "TIMEMODELED", 20, kLowerRow, true},
    {"TRIPLETILLUBUTTON", nullptr, "keyfunc", "TRIPLET", "TRIPLETLED", 76, kUpperRow, false},
    {"ILLUBUTTON15", "B_RUNSTOP", "keyrun", "RUN/STOP", "RUNSTOPLED", 76, kLowerRow, true},
    {"ILLUBUTTON17", "B_DOWN", "keyfunc", "DOWN", "DOWNLED", 600, kUpperRow, false},
    {"ILLUBUTTON18", "B_UP", "keyfunc", "UP", "UPLED", 654, kUpperRow, false},
    {"ILLUBUTTON19", "B_ACCENT", "keyfunc", "ACCENT", "ACCENTLED", 600, kLowerRow, true},
    {"ILLUBUTTON20", "B_SLIDE", "keyfunc", "SLIDE", "SLIDELED", 654, kLowerRow, true},
    {"ILLUBUTTON22", nullptr, "keyfunc", "LEN +", nullptr, 716, kUpperRow, false},
    {"ILLUBUTTON21", nullptr, "keyfunc", "LEN -", nullptr, 716, kLowerRow, true},
    {"ILLUBUTTON23", nullptr, "keyfunc", "F1", "FUNCTIONLED1", 770, kUpperRow, false},
    {"ILLUBUTTON24", nullptr, "keyfunc", "F2", "FUNCTIONLED2", 770, kLowerRow, true},
};

// Small push buttons with printed text. file names both the bitmap made by makeButton and the one
// layout places.
struct Kick {
    const char* token;
    const char* file;
    const char* text;
    int x, y;
};
const Kick kKicks[] = {
    {"B_BACK", "kickback.png", "BACK", 606, 228},
    {"B_NEXT", "kicknext.png", "NEXT", 652, 228},
    {"B_PATTERNCLEAR", "kickclear.png", "CLEAR", 629, 258},
};
// Size of each kick button. makeButton draws a two-frame strip, 44 x 44.
constexpr int kKickW = 44, kKickH = 22;

// Header
constexpr int kLcdX = 300, kLcdY = 10, kLcdW = 240, kLcdH = 24;
constexpr int kMenuW = 84, kMenuH = 24;
constexpr int kPatternMenuX = 580, kOptionMenuX = 672, kMenuY = 10;

// ---------------------------------------------------------------- bitmaps

void drawKnobFrame(cairo_t* cr, double cx, double cy, double value)
{
    // The skirt radius is 23, leaving 2 px of the 50 px frame for the shadow offset.
    const double r = kKnobSize / 2.0 - 2;
    // drop shadow
    cairo_arc(cr, cx + 1.5, cy + 2.5, r, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    // knurled skirt
    cairo_pattern_t* skirt = cairo_pattern_create_linear(cx, cy - r, cx, cy + r);
    cairo_pattern_add_color_stop_rgb(skirt, 0, 0.30, 0.30, 0.32);
    cairo_pattern_add_color_stop_rgb(skirt, 1, 0.07, 0.07, 0.08);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, skirt);
    cairo_fill(cr);
    cairo_pattern_destroy(skirt);
    // the ridges turn with the knob, so motion reads even between the scale marks
    const double turn = (-135.0 + 270.0 * value) * kPi / 180.0;
    cairo_set_line_width(cr, 1.0);
    // Draws 36 ridges 10 degrees apart, from 3.5 px to 0.5 px inside the rim, all rotated by the
    // same angle as the pointer.
    for (int i = 0; i < 36; ++i) {
        const double a = turn + i * 2 * kPi / 36;
        cairo_move_to(cr, cx + std::sin(a) * (r - 3.5), cy - std::cos(a) * (r - 3.5));
        cairo_line_to(cr, cx + std::sin(a) * (r - 0.5), cy - std::cos(a) * (r - 0.5));
    }
    cairo_set_source_rgba(cr, 0.55, 0.55, 0.58, 0.45);
    cairo_stroke(cr);
    // cap
    const double cap = r - 6;
    cairo_pattern_t* top = cairo_pattern_create_radial(cx - cap * 0.4, cy - cap * 0.5, 1, cx, cy, cap);
    cairo_pattern_add_color_stop_rgb(top, 0, 0.42, 0.42, 0.45);
    cairo_pattern_add_color_stop_rgb(top, 1, 0.12, 0.12, 0.13);
    cairo_arc(cr, cx, cy, cap, 0, 2 * kPi);
    cairo_set_source(cr, top);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(top);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // pointer: from near the centre out across the skirt
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3.2);
    cairo_move_to(cr, cx + std::sin(turn) * 4, cy - std::cos(turn) * 4);
    cairo_line_to(cr, cx + std::sin(turn) * (r - 1.5), cy - std::cos(turn) * (r - 1.5));
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.95);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.4);
    cairo_move_to(cr, cx + std::sin(turn) * (cap - 3), cy - std::cos(turn) * (cap - 3));
    cairo_line_to(cr, cx + std::sin(turn) * (r - 1.5), cy - std::cos(turn) * (r - 1.5));
    setRgb(cr, kOrange);
    cairo_stroke(cr);
    // The line cap is reset to butt because the context is reused. The next frame and the about
    // cards draw on it after this call.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void makeKnob()
{
    // Frame k is drawn at y = k * 50 with value k / 63. Frame 0 is fully left at -135 degrees, and
    // frame 63 is fully right at +135 degrees.
    Canvas c(kKnobSize, kKnobSize * kKnobFrames);
    for (int k = 0; k < kKnobFrames; ++k)
        drawKnobFrame(c.cr, kKnobSize / 2.0, k * kKnobSize + kKnobSize / 2.0, k / double(kKnobFrames - 1));
    c.finish(skinFile("knob.png"));
}

// Seven segments a..g as (x0, y0, x1, y1) in a 22 x 34 cell.
void segment(cairo_t* cr, int s)
{
    const double l = 5, r = 17, t = 5, m = 17, b = 29;
    double x0, y0, x1, y1;
    switch (s) {
    case 0: x0 = l; y0 = t; x1 = r; y1 = t; break;
    case 1: x0 = r; y0 = t; x1 = r; y1 = m; break;
    case 2: x0 = r; y0 = m; x1 = r; y1 = b; break;
    case 3: x0 = l; y0 = b; x1 = r; y1 = b; break;
    case 4: x0 = l; y0 = m; x1 = l; y1 = b; break;
    case 5: x0 = l; y0 = t; x1 = l; y1 = m; break;
    default: x0 = l; y0 = m; x1 = r; y1 = m; break;
    }
    // slight slant like a real display
    const double slant = 0.12;
    // Each end shifts right by (17 - y) * 0.12. The top edge at y = 5 moves +1.44 px, the middle
    // at y = 17 stays put and the bottom at y = 29 moves -1.44 px, which tilts the digit.
    cairo_move_to(cr, x0 + (17 - y0) * slant, y0);
    cairo_line_to(cr, x1 + (17 - y1) * slant, y1);
}

// Draws a 22 x 340 strip with one frame per digit, 0 to 9 from top to bottom. Every segment is
// drawn in each frame: segments that are off get a dim red, so the unlit shapes stay visible.
void makeDigits()
{
    static const int segs[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    Canvas c(kDigitW, kDigitH * 10);
    cairo_t* cr = c.cr;
    for (int d = 0; d < 10; ++d) {
        cairo_save(cr);
        cairo_translate(cr, 0, d * kDigitH);
        cairo_rectangle(cr, 0, 0, kDigitW, kDigitH);
        cairo_set_source_rgb(cr, 0.06, 0.02, 0.02);
        cairo_fill(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 3.4);
        for (int s = 0; s < 7; ++s) {
            // Bit s of the digit's mask decides whether segment s is lit.
            const bool on = segs[d] >> s & 1;
            segment(cr, s);
            if (on)
                cairo_set_source_rgb(cr, 1.0, 0.16, 0.10);
            else
                cairo_set_source_rgb(cr, 0.20, 0.05, 0.04);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    c.finish(skinFile("digits.png"));
}

// Four images: off, pressed, lit, lit and pressed.
void makeKey(const char* kind)
{
    const std::string k = kind;
    Rgb face{0.86, 0.86, 0.84};
    if (k == "keyblack")
        face = {0.20, 0.20, 0.22};
    else if (k == "keyfunc")
        face = {0.62, 0.63, 0.64};
    else if (k == "keyrun")
        face = {0.80, 0.36, 0.12};
    Canvas c(kKeyW, kKeyH * 4);
    cairo_t* cr = c.cr;
    for (int f = 0; f < 4; ++f) {
        const bool pressed = f & 1, lit = f & 2;
        cairo_save(cr);
        cairo_translate(cr, 0, f * kKeyH);
        // A pressed key moves its face 1.5 px down, shortens it by 1 px and darkens it to 85%. The
        // shadow drawn first stays in place, so the face appears to sink.
        const double dy = pressed ? 1.5 : 0;
        roundRect(cr, 1, 2, kKeyW - 2, kKeyH - 2, 4);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
        cairo_fill(cr);
        roundRect(cr, 1, 0.5 + dy, kKeyW - 2, kKeyH - 2.5 - (pressed ? 1 : 0), 4);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kKeyH);
        const double shade = pressed ? 0.85 : 1.0;
        // The top stop is lightened by 0.10 and clamped to 1, and the bottom stop is darkened to
        // 80%. This gives a top-lit gradient for each face colour.
        cairo_pattern_add_color_stop_rgb(p, 0, std::min(1.0, face.r * shade + 0.10),
                                         std::min(1.0, face.g * shade + 0.10), std::min(1.0, face.b * shade + 0.10));
        cairo_pattern_add_color_stop_rgb(p, 1, face.r * shade * 0.80, face.g * shade * 0.80, face.b * shade * 0.80);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // light window at the top of the key
        const double lx = kKeyW / 2.0 - 9, ly = 5 + dy;
        roundRect(cr, lx, ly, 18, 6, 2);
        if (lit) {
            cairo_pattern_t* glow = cairo_pattern_create_radial(kKeyW / 2.0, ly + 3, 1, kKeyW / 2.0, ly + 3, 16);
            cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.25, 0.1, 0.55);
            cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.25, 0.1, 0.0);
            cairo_save(cr);
            // The window path is still current. It is cleared so that the glow fill covers only
            // the 16 px band around the window.
            cairo_new_path(cr);
            cairo_rectangle(cr, 2, ly - 4, kKeyW - 4, 16);
            cairo_set_source(cr, glow);
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_pattern_destroy(glow);
            // The glow fill used up the path, so the window is built again before it is filled in
            // bright red.
            roundRect(cr, lx, ly, 18, 6, 2);
            cairo_set_source_rgb(cr, 1.0, 0.30, 0.12);
        } else {
            cairo_set_source_rgb(cr, 0.30, 0.07, 0.05);
        }
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    c.finish(skinFile((k + ".png").c_str()));
}

// Two images: off, on.
void makeLed()
{
    // A 10 x 20 strip with frame 0 off and frame 1 on. Each frame has a dark rim inset by 0.5 px
    // and a gradient face inset by 1.2 px.
    Canvas c(kLed, kLed * 2);
    cairo_t* cr = c.cr;
    for (int f = 0; f < 2; ++f) {
        const double cx = kLed / 2.0, cy = f * kLed + kLed / 2.0;
        cairo_arc(cr, cx, cy, kLed / 2.0 - 0.5, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_fill(cr);
        // The radial gradient starts 1 px up and to the left of centre, which puts the highlight
        // there.
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - 1, cy - 1, 0.5, cx, cy, kLed / 2.0 - 1);
        if (f) {
            cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.85, 0.75);
            cairo_pattern_add_color_stop_rgb(p, 0.4, 1.0, 0.22, 0.08);
            cairo_pattern_add_color_stop_rgb(p, 1, 0.75, 0.05, 0.02);
        } else {
            cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.15, 0.12);
            cairo_pattern_add_color_stop_rgb(p, 1, 0.22, 0.04, 0.03);
        }
        cairo_arc(cr, cx, cy, kLed / 2.0 - 1.2, 0, 2 * kPi);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    c.finish(skinFile("led.png"));
}

// Two images: lever down (0), lever up (1).
void makeSwitch()
{
    // Frame 0 has the lever pointing down and frame 1 has it pointing up. This matches Switch,
    // where 1 is lever up and 0 is lever down.
    Canvas c(kSwitchW, kSwitchH * 2);
    cairo_t* cr = c.cr;
    for (int f = 0; f < 2; ++f) {
        cairo_save(cr);
        cairo_translate(cr, 0, f * kSwitchH);
        const double cx = kSwitchW / 2.0, cy = kSwitchH / 2.0;
        // mounting nut
        cairo_arc(cr, cx, cy, 9, 0, 2 * kPi);
        cairo_pattern_t* nut = cairo_pattern_create_linear(0, cy - 9, 0, cy + 9);
        cairo_pattern_add_color_stop_rgb(nut, 0, 0.92, 0.92, 0.92);
        cairo_pattern_add_color_stop_rgb(nut, 1, 0.45, 0.45, 0.47);
        cairo_set_source(cr, nut);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(nut);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, 4.5, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.16);
        cairo_fill(cr);
        // lever
        const double tipY = f ? 3.5 : kSwitchH - 3.5;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 6);
        // A wider, darker copy is stroked 1 px right and down first to act as the lever's shadow.
        cairo_move_to(cr, cx + 1, cy + 1);
        cairo_line_to(cr, cx + 1, tipY + 1);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 5);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, tipY);
        cairo_pattern_t* lev = cairo_pattern_create_linear(cx - 3, 0, cx + 3, 0);
        cairo_pattern_add_color_stop_rgb(lev, 0, 0.55, 0.55, 0.57);
        cairo_pattern_add_color_stop_rgb(lev, 0.4, 0.98, 0.98, 0.98);
        cairo_pattern_add_color_stop_rgb(lev, 1, 0.50, 0.50, 0.52);
        cairo_set_source(cr, lev);
        cairo_stroke(cr);
        cairo_pattern_destroy(lev);
        cairo_arc(cr, cx, tipY, 3.8, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    c.finish(skinFile("toggle.png"));
}

// Adds a closed triangle 2 * size wide and size tall, centred on (cx, cy). With up = true the
// point is at the top; otherwise it is at the bottom. The caller fills it.
void arrow(cairo_t* cr, double cx, double cy, double size, bool up)
{
    const double s = up ? -1 : 1;
    cairo_move_to(cr, cx - size, cy - s * size / 2);
    cairo_line_to(cr, cx + size, cy - s * size / 2);
    cairo_line_to(cr, cx, cy + s * size / 2);
    cairo_close_path(cr);
}

// Three images: upper half held (the minimum, -1), at rest, lower half held
// (+1). The displays subtract the rocker's value, so the upper arrow counts up.
void makeRocker()
{
    Canvas c(kRockerW, kRockerH * 3);
    cairo_t* cr = c.cr;
    for (int f = 0; f < 3; ++f) {
        cairo_save(cr);
        cairo_translate(cr, 0, f * kRockerH);
        roundRect(cr, 0.5, 0.5, kRockerW - 1, kRockerH - 1, 3);
        cairo_set_source_rgb(cr, 0.16, 0.16, 0.17);
        cairo_fill(cr);
        for (int half = 0; half < 2; ++half) {
            const bool upper = half == 0;
            // Frame 0 holds the upper half and frame 2 holds the lower half. In frame 1 neither
            // half is held.
            const bool held = (upper && f == 0) || (!upper && f == 2);
            const double y = upper ? 2 : kRockerH / 2.0 + 0.5;
            roundRect(cr, 2, y, kRockerW - 4, kRockerH / 2.0 - 2.5, 2);
            // A held half is drawn darker and its arrow turns red-orange, while a released half is
            // light grey with a dark arrow.
            const double g = held ? 0.38 : 0.70;
            cairo_set_source_rgb(cr, g, g, g + 0.01);
            cairo_fill(cr);
            arrow(cr, kRockerW / 2.0, y + (kRockerH / 2.0 - 2.5) / 2, 4, upper);
            cairo_set_source_rgb(cr, held ? 1.0 : 0.15, held ? 0.35 : 0.15, held ? 0.15 : 0.16);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    c.finish(skinFile("rocker.png"));
}

// Two images: up, held. Text printed on the cap.
void makeButton(const char* file, int w, int h, const char* text, int glyph)
{
    Canvas c(w, h * 2);
    cairo_t* cr = c.cr;
    for (int f = 0; f < 2; ++f) {
        cairo_save(cr);
        cairo_translate(cr, 0, f * h);
        roundRect(cr, 0.5, 1.5, w - 1, h - 2, 3);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_fill(cr);
        const double dy = f ? 1 : 0;
        roundRect(cr, 0.5, 0.5 + dy, w - 1, h - 2, 3);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
        const double base = f ? 0.20 : 0.30;
        cairo_pattern_add_color_stop_rgb(p, 0, base + 0.12, base + 0.12, base + 0.13);
        cairo_pattern_add_color_stop_rgb(p, 1, base - 0.08, base - 0.08, base - 0.07);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        setRgb(cr, f ? kOrange : kLabelLight);
        font(cr, 10);
        double tx = w / 2.0;
        if (glyph) {
            // glyph 1: a small menu triangle after the text
            if (text && *text) {
                cairo_text_extents_t e;
                cairo_text_extents(cr, text, &e);
                // The text is moved 5 px left so that the text and the triangle, whose centre is 8
                // px past the right end of the text, sit together near the middle.
                tx -= 5;
                arrow(cr, tx + e.width / 2 + 8, h / 2.0 + dy, 3.5, false);
                cairo_fill(cr);
            } else {
                arrow(cr, w / 2.0, h / 2.0 + dy, 5, false);
                cairo_fill(cr);
            }
        }
        if (text && *text)
            textCentred(cr, text, tx, h / 2.0 + 4 + dy);
        cairo_restore(cr);
    }
    c.finish(skinFile(file));
}

// Dark blue-grey rounded panel. The 0.5 px insets used by callers keep the 1 px border on whole
// pixels.
void lcdFace(cairo_t* cr, double x, double y, double w, double h)
{
    roundRect(cr, x, y, w, h, 3);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.05, 0.09, 0.12);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.10, 0.16, 0.20);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void makeLcd()
{
    // Draws three separate bitmaps: the empty display, the same display with a greeting for
    // SKINSPLASH, and the 30 x 14 learn-label box.
    Canvas c(kLcdW, kLcdH);
    lcdFace(c.cr, 0.5, 0.5, kLcdW - 1, kLcdH - 1);
    c.finish(skinFile("lcd.png"));

    // Shown over the display for a moment when the window opens.
    Canvas s(kLcdW, kLcdH);
    lcdFace(s.cr, 0.5, 0.5, kLcdW - 1, kLcdH - 1);
    font(s.cr, 12);
    cairo_set_source_rgb(s.cr, 1.0, 0.62, 0.22);
    // The baseline 16.5 centres 12 px bold text vertically in the 24 px display.
    textCentred(s.cr, "ZOX2  -  ready to squelch", kLcdW / 2.0, 16.5);
    s.finish(skinFile("welcome.png"));

    // Background of the MIDI-learn labels.
    Canvas m(30, 14);
    roundRect(m.cr, 0.5, 0.5, 29, 13, 3);
    cairo_set_source_rgb(m.cr, 0.05, 0.10, 0.30);
    cairo_fill(m.cr);
    m.finish(skinFile("learnbox.png"));
}

// ---------------------------------------------------------------- background

void brushedMetal(cairo_t* cr, double x, double y, double w, double h, double lo, double hi)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, hi, hi, hi + 0.01);
    cairo_pattern_add_color_stop_rgb(p, 1, lo, lo, lo + 0.01);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // fine brushing: deterministic streaks
    unsigned seed = 12345;
    cairo_set_line_width(cr, 1);
    for (double yy = y + 0.5; yy < y + h; yy += 1) {
        seed = seed * 1103515245u + 12345u;
        const double a = ((seed >> 16) & 0xff) / 255.0 * 0.05;
        cairo_move_to(cr, x, yy);
        cairo_line_to(cr, x + w, yy);
        if (seed & 0x100)
            cairo_set_source_rgba(cr, 1, 1, 1, a);
        else
            cairo_set_source_rgba(cr, 0, 0, 0, a);
        cairo_stroke(cr);
    }
}

void screw(cairo_t* cr, double cx, double cy)
{
    // The path is cleared first so the head arc does not join a leftover current point.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 4, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - 4, 0, cy + 4);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.85, 0.85, 0.86);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.40, 0.40, 0.42);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // The slot is a short slanted line. It is stroked with the same translucent black as the rim.
    cairo_move_to(cr, cx - 2.5, cy - 1);
    cairo_line_to(cr, cx + 2.5, cy + 1);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// Draws a scale of 11 ticks 27 degrees apart, from -135 to +135 degrees, matching the knob frames.
// The ticks at the ends and in the middle (i = 0, 5, 10) reach radius 34; the others stop at 31.5.
void knobScale(cairo_t* cr, const Knob& k)
{
    const double cx = k.x + kKnobSize / 2.0, cy = k.y + kKnobSize / 2.0;
    cairo_new_path(cr);
    setRgb(cr, kInk);
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i <= 10; ++i) {
        const double a = (-135.0 + 27.0 * i) * kPi / 180.0;
        const double r0 = 28.5, r1 = (i % 5 == 0) ? 34 : 31.5;
        cairo_move_to(cr, cx + std::sin(a) * r0, cy - std::cos(a) * r0);
        cairo_line_to(cr, cx + std::sin(a) * r1, cy - std::cos(a) * r1);
    }
    cairo_stroke(cr);
    font(cr, 8, false);
    const double a0 = -135.0 * kPi / 180.0, a1 = 135.0 * kPi / 180.0;
    // The end legends sit at radius 36 on the end angles and are moved 9 px down so that they read
    // below the tick.
    textCentred(cr, k.low, cx + std::sin(a0) * 36, cy - std::cos(a0) * 36 + 9);
    textCentred(cr, k.high, cx + std::sin(a1) * 36, cy - std::cos(a1) * 36 + 9);
    font(cr, 10);
    // The title baseline is 15 px above the knob's top edge, which puts it above the scale.
    textCentred(cr, k.label, cx, k.y - 15);
}

void recess(cairo_t* cr, double x, double y, double w, double h)
{
    // A dark well behind a group of digits. The light line just under its bottom edge makes it
    // look sunk into the panel.
    roundRect(cr, x, y, w, h, 4);
    cairo_set_source_rgb(cr, 0.10, 0.10, 0.11);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x + 3, y + h + 0.5);
    cairo_line_to(cr, x + w - 3, y + h + 0.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_stroke(cr);
}

// Outlines the group in translucent black. When a title is given, a panel-coloured patch 9 px tall
// is painted over the top border before the text, so the line appears broken by the title.
void groupBox(cairo_t* cr, double x, double y, double w, double h, const char* title)
{
    roundRect(cr, x + 0.5, y + 0.5, w, h, 6);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (title) {
        font(cr, 8);
        cairo_text_extents_t e;
        cairo_text_extents(cr, title, &e);
        const double tx = x + 12;
        cairo_new_path(cr);
        cairo_rectangle(cr, tx - 4, y - 4, e.x_advance + 8, 9);
        cairo_set_source_rgb(cr, 0.76, 0.77, 0.78);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0.25, 0.25, 0.27, 1);
        textLeft(cr, title, tx, y + 3.5);
    }
}

// Drawing order matters because later layers paint over earlier ones: the metal body first, then
// the header band, the group boxes, labels and scales, and finally the keybed and screws over the
// lower part.
void makeBackground()
{
    Canvas c(kWidth, kHeight);
    cairo_t* cr = c.cr;
    // silver body
    brushedMetal(cr, 0, 0, kWidth, kHeight, 0.70, 0.84);
    // header
    cairo_rectangle(cr, 0, 0, kWidth, 44);
    cairo_pattern_t* hp = cairo_pattern_create_linear(0, 0, 0, 44);
    cairo_pattern_add_color_stop_rgb(hp, 0, 0.20, 0.20, 0.22);
    cairo_pattern_add_color_stop_rgb(hp, 1, 0.11, 0.11, 0.12);
    cairo_set_source(cr, hp);
    cairo_fill(cr);
    cairo_pattern_destroy(hp);
    cairo_rectangle(cr, 0, 44, kWidth, 2);
    setRgb(cr, kOrange);
    cairo_fill(cr);
    // logo
    font(cr, 26);
    setRgb(cr, kLabelLight);
    textLeft(cr, "ZOX2", 16, 32);
    cairo_rectangle(cr, 96, 12, 6, 20);
    setRgb(cr, kOrange);
    cairo_fill(cr);
    font(cr, 9);
    setRgb(cr, kLabelLight);
    textLeft(cr, "ACID BASS LINE", 110, 21);
    font(cr, 9, false);
    cairo_set_source_rgb(cr, 0.65, 0.65, 0.67);
    textLeft(cr, "by Kelvarin", 110, 33);
    font(cr, 7);
    cairo_set_source_rgb(cr, 0.65, 0.65, 0.67);
    textCentred(cr, "MIDI", 784, 38);
    // The PATCH label is centred 22 px left of the display's left edge, at x = 278.
    textCentred(cr, "PATCH", kLcdX - 22, 26);

    // voice row
    groupBox(cr, 10, 52, 518, 128, "VOICE");
    groupBox(cr, 540, 52, 160, 128, "OUTPUT");
    groupBox(cr, 712, 52, 98, 128, "LEVEL");
    // Every knob gets its scale here, so the knob bitmaps placed by layout land inside the ticks
    // at the same x and y.
    for (const Knob& k : kKnobs)
        knobScale(cr, k);
    // sequencer row
    groupBox(cr, 10, 190, 120, 98, "CHARACTER");
    groupBox(cr, 142, 190, 558, 98, "SEQUENCER");
    groupBox(cr, 712, 190, 98, 98, "SYNC");
    for (const Switch& s : kSwitches) {
        font(cr, 8);
        setRgb(cr, kInk);
        // The legend for value 1 goes above the switch and the legend for value 0 below it,
        // matching the lever direction in the toggle frames.
        textCentred(cr, s.on, s.x + kSwitchW / 2.0, s.y - 3);
        textCentred(cr, s.off, s.x + kSwitchW / 2.0, s.y + kSwitchH + 10);
        font(cr, 9);
        textCentred(cr, s.label, s.x + kSwitchW / 2.0, s.y - 14);
    }
    for (const Display& d : kDisplays) {
        // The well spans the digits and, when there is a rocker, its 20 px plus a 4 px gap, with 4
        // px margins. For PATTERN: 3 * 22 = 66, giving a width of 66 + 8 + 24 = 98 starting at x =
        // 236.
        const int w = d.count * kDigitW;
        recess(cr, d.x - 4, d.y - 4, w + 8 + (d.rocker ? kRockerW + 4 : 0), kDigitH + 8);
        font(cr, 9);
        setRgb(cr, kInk);
        textCentred(cr, d.label, d.x + w / 2.0, d.y - 10);
    }
    font(cr, 8);
    setRgb(cr, kInk);
    // Centred over the CLEAR kick at x = 629, so it titles the three step-edit buttons.
    textCentred(cr, "STEP EDIT", 629 + kKickW / 2.0, 220);

    // keybed
    cairo_rectangle(cr, 0, 296, kWidth, kHeight - 296);
    cairo_pattern_t* kp = cairo_pattern_create_linear(0, 296, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(kp, 0, 0.22, 0.22, 0.24);
    cairo_pattern_add_color_stop_rgb(kp, 1, 0.13, 0.13, 0.14);
    cairo_set_source(cr, kp);
    cairo_fill(cr);
    cairo_pattern_destroy(kp);
    cairo_rectangle(cr, 0, 296, kWidth, 1.5);
    setRgb(cr, kOrange);
    cairo_fill(cr);
    // a keyboard outline behind the note keys
    roundRect(cr, 138, 312, 440, 112, 6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
    cairo_fill(cr);
    for (const Key& k : kKeys) {
        const double cx = k.x + kKeyW / 2.0;
        const double base = k.labelBelow ? k.y + kKeyH + 11 : k.y - 4;
        font(cr, 8);
        setRgb(cr, kLabelLight);
        // Labels of keys that have an LED move 6 px right to leave room for the light. layout
        // applies the same 6 px when it places the LED.
        textCentred(cr, k.label, cx + (k.led ? 6 : 0), base);
    }
    // Places four screws at x = 6 and x = 814. The y = 52 pass is drawn at 48, giving screws at y
    // = 48 and y = 288.
    for (double x : {6.0, kWidth - 6.0})
        for (double y : {52.0, 288.0})
            screw(cr, x, y == 52.0 ? 48.0 : y);
    c.finish(skinFile("background.png"));
}

// ---------------------------------------------------------------- about cards

// An about picture. Both editors write their version line in white into the
// box 280 x 13 at (17, 160) and take the top 50 pixels as the link to the
// maker's web page; the card leaves both readable.
struct AboutCard {
    int w, h;
    // border is the inset of the orange outline and bandInset is the inset of the top band.
    double corner, border, bandInset;  // corner 0: square
    Rgb background, band, box;
    const char* name;
    double nameSize, taglineSize, taglineY;
    // Geometry of the dark box under the version line. Its top is fixed at y = 157.
    double boxX, boxW, boxH, boxCorner;
    // Centre and scale of the decorative knob drawn by drawKnobFrame.
    double knobX, knobY, knobScale;
    // Null means no footer line. This is also the default when a caller does not set the field.
    const char* footer = nullptr;
};

void drawAboutCard(const AboutCard& a, const std::string& file)
{
    Canvas c(a.w, a.h);
    cairo_t* cr = c.cr;
    const double w = a.w;
    roundRect(cr, 0, 0, w, a.h, a.corner);
    setRgb(cr, a.background);
    cairo_fill(cr);
    // The band runs from bandInset down to y = 50, so it covers exactly the top 50 pixels that the
    // editors use as the link.
    cairo_rectangle(cr, a.bandInset, a.bandInset, w - 2 * a.bandInset, 50 - a.bandInset);
    setRgb(cr, a.band);
    cairo_fill(cr);
    roundRect(cr, a.border, a.border, w - 2 * a.border, a.h - 2 * a.border, a.corner);
    setRgb(cr, kOrange);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    font(cr, 12);
    setRgb(cr, kLabelLight);
    textCentred(cr, "Kelvarin", w / 2.0, 24);
    font(cr, 9, false);
    cairo_set_source_rgb(cr, 0.70, 0.70, 0.72);
    textCentred(cr, "click here on closing to visit the maker", w / 2.0, 40);
    font(cr, a.nameSize);
    setRgb(cr, kLabelLight);
    // The name and tagline are centred on x = 157, which is the middle of the 280 px version box
    // starting at x = 17.
    textCentred(cr, a.name, 157, 100);
    font(cr, a.taglineSize);
    setRgb(cr, kOrange);
    textCentred(cr, "ACID BASS LINE SYNTHESIZER", 157, a.taglineY);
    // Covers the version line area 280 x 13 at (17, 160). With boxX 17, boxW 280 and boxH 19 the
    // box spans 157 to 176 vertically. With 15, 284 and 17 it spans x 15 to 299 and y 157 to 174.
    roundRect(cr, a.boxX, 157, a.boxW, a.boxH, a.boxCorner);
    setRgb(cr, a.box);
    cairo_fill(cr);
    cairo_save(cr);
    // The knob is drawn at the origin and then moved and scaled. The save and restore keep this
    // transform from affecting the footer.
    cairo_translate(cr, a.knobX, a.knobY);
    cairo_scale(cr, a.knobScale, a.knobScale);
    drawKnobFrame(cr, 0, 0, 0.72);
    cairo_restore(cr);
    if (a.footer) {
        font(cr, 9, false);
        cairo_set_source_rgb(cr, 0.70, 0.70, 0.72);
        textCentred(cr, a.footer, w / 2.0, a.h - 16);
    }
    c.finish(file);
}

// ---------------------------------------------------------------- bundle pictures

void makeResources()
{
    // The bundle's about box, shown by the 64-bit editor.
    {
        // Fields without default values are left uninitialized, so every field except footer is
        // assigned before use.
        AboutCard card;
        card.w = 420, card.h = 240, card.corner = 10, card.border = 0.5, card.bandInset = 2;
        card.background = {0.12, 0.12, 0.13}, card.band = {0.20, 0.20, 0.22}, card.box = {0.05, 0.05, 0.06};
        card.name = "ZOX2", card.nameSize = 40, card.taglineSize = 11, card.taglineY = 141;
        card.boxX = 17, card.boxW = 280, card.boxH = 19, card.boxCorner = 4;
        card.knobX = 358, card.knobY = 118, card.knobScale = 1.7;
        card.footer = "click to close";
        drawAboutCard(card, "Resources/splashscreen.png");
    }
    // A small beetle in three steps.
    {
        const int w = 20, fh = 16;
        Canvas c(w, fh * 3);
        cairo_t* cr = c.cr;
        for (int f = 0; f < 3; ++f) {
            const double cy = f * fh + fh / 2.0;
            cairo_set_line_width(cr, 1.2);
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
            for (int leg = 0; leg < 3; ++leg) {
                // Each leg's swing steps through -2, 0 and +2 px as the frame changes. In frame 0
                // the legs swing -2, 0 and +2 from left to right, and each following frame shifts
                // that pattern by one leg.
                const double lx = 6 + leg * 4, swing = ((leg + f) % 3 - 1) * 2.0;
                cairo_move_to(cr, lx, cy);
                cairo_line_to(cr, lx + swing, cy - 7);
                cairo_move_to(cr, lx, cy);
                // The lower half of each leg swings the other way, so the leg looks like it
                // crosses the body.
                cairo_line_to(cr, lx - swing, cy + 7);
            }
            cairo_stroke(cr);
            cairo_save(cr);
            // The unit circle is scaled to an ellipse 14 x 9 px. The path stays after restore, so
            // the fill afterwards uses the normal, unscaled state.
            cairo_translate(cr, 10, cy);
            cairo_scale(cr, 7, 4.5);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
            cairo_set_source_rgb(cr, 0.55, 0.08, 0.06);
            cairo_fill(cr);
            cairo_arc(cr, 17.5, cy, 2.5, 0, 2 * kPi);
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
            cairo_fill(cr);
        }
        c.finish("Resources/bug.png");
    }
    // The hidden effects panel. The editor puts 17 knobs of 22 x 22 on it that
    // draw only a pointer line (orange on the first plate, dark on the
    // others), so the panel carries the dials the lines turn on.
    {
        const int w = 690, h = 80;
        Canvas c(w, h);
        cairo_t* cr = c.cr;
        brushedMetal(cr, 0, 0, w, h, 0.26, 0.34);
        struct Plate {
            double x, w;
            const char* title;
            bool dark;
        };
        const Plate plates[] = {{14, 120, "FILTER", true},
                                {198, 106, "DRIVE", false},
                                {374, 120, "SHAPE", false},
                                {552, 134, "EFFECT", false}};
        for (const Plate& p : plates) {
            roundRect(cr, p.x, 4, p.w, 72, 6);
            if (p.dark)
                cairo_set_source_rgb(cr, 0.14, 0.14, 0.15);
            else
                cairo_set_source_rgb(cr, 0.80, 0.80, 0.78);
            cairo_fill(cr);
            font(cr, 8);
            if (p.dark)
                setRgb(cr, kLabelLight);
            else
                setRgb(cr, kInk);
            textCentred(cr, p.title, p.x + p.w / 2.0, 13);
        }
        // Each pair is the top-left corner of a 22 x 22 knob box, so the dial centre is 11 px
        // further in each direction. The first five pairs fall inside the FILTER plate, which runs
        // from x 14 to 134.
        static const int knobs[17][2] = {{28, 46},  {55, 46},  {83, 46},  {70, 20},  {98, 20},  {212, 45},
                                         {240, 45}, {268, 45}, {388, 45}, {416, 45}, {444, 45}, {431, 20},
                                         {458, 20}, {566, 45}, {595, 45}, {623, 45}, {651, 45}};
        for (int i = 0; i < 17; ++i) {
            // The first five dials are dark, matching the dark FILTER plate. The rest are light on
            // the light plates.
            const bool dark = i < 5;
            const double cx = knobs[i][0] + 11, cy = knobs[i][1] + 11;
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, 10.5, 0, 2 * kPi);
            cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - 11, 0, cy + 11);
            if (dark) {
                cairo_pattern_add_color_stop_rgb(p, 0, 0.36, 0.36, 0.38);
                cairo_pattern_add_color_stop_rgb(p, 1, 0.18, 0.18, 0.19);
            } else {
                cairo_pattern_add_color_stop_rgb(p, 0, 0.98, 0.98, 0.97);
                cairo_pattern_add_color_stop_rgb(p, 1, 0.70, 0.70, 0.69);
            }
            cairo_set_source(cr, p);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(p);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // the pointer's sweep, -140 to +140 degrees
            cairo_set_line_width(cr, 0.8);
            // Seven ticks, 280 / 6 (about 46.7) degrees apart, just outside the dial edge from
            // radius 10.5 to 12.5.
            for (int t = 0; t <= 6; ++t) {
                const double a = (-140.0 + t * 280.0 / 6) * kPi / 180.0;
                cairo_move_to(cr, cx + std::sin(a) * 10.5, cy - std::cos(a) * 10.5);
                cairo_line_to(cr, cx + std::sin(a) * 12.5, cy - std::cos(a) * 12.5);
            }
            if (dark)
                setRgb(cr, kLabelLight);
            else
                setRgb(cr, kInk);
            cairo_stroke(cr);
        }
        c.finish("Resources/stompboxes.png");
    }
}

// ---------------------------------------------------------------- about picture

// The skin's own about picture (SPLASH), which the 32-bit editor shows in place
// of the bundle's.
void makeAboutPicture()
{
    AboutCard card;
    // corner 0 gives a square card, and bandInset 0 lets the band reach the edges. footer stays
    // null, so this card has no bottom line.
    card.w = 360, card.h = 200, card.corner = 0, card.border = 1, card.bandInset = 0;
    card.background = {0.15, 0.15, 0.16}, card.band = {0.24, 0.24, 0.26}, card.box = {0.04, 0.04, 0.05};
    card.name = "ZOX2 AU", card.nameSize = 34, card.taglineSize = 10, card.taglineY = 132;
    card.boxX = 15, card.boxW = 284, card.boxH = 17, card.boxCorner = 0;
    card.knobX = 322, card.knobY = 112, card.knobScale = 1.2;
    drawAboutCard(card, skinFile("about.png"));
}

// ---------------------------------------------------------------- skin file

void layout()
{
    // The order of the place calls becomes the order of lines in the .skn file.
    place("BACKGROUND", "background.png", 0, 0, kWidth, kHeight);
    place("SPLASH", "about.png", 12, 6, 250, 32);
    place("PATCHDISPLAY", "lcd.png", kLcdX, kLcdY, kLcdW, kLcdH);
    place("PATCHBUTTON", "patchbutton.png", kLcdX + kLcdW + 4, kLcdY, 24, 24);
    place("SKINSPLASH", "welcome.png", kLcdX, kLcdY, kLcdW, kLcdH);
    place("PATTERNMENU", "patternmenu.png", kPatternMenuX, kMenuY, kMenuW, kMenuH);
    // Bare rectangles with no bitmap, 8 px tall, placed 2 px below each menu button: y = 10 + 24 +
    // 2 = 36.
    place("PATTERNDROPDOWN", nullptr, kPatternMenuX, kMenuY + kMenuH + 2, kMenuW, 8);
    place("OPTIONMENU", "optionmenu.png", kOptionMenuX, kMenuY, kMenuW, kMenuH);
    place("OPTIONDROPDOWN", nullptr, kOptionMenuX, kMenuY + kMenuH + 2, kMenuW, 8);
    place("MIDILED", "led.png", 779, 17, kLed, kLed);
    // The learn-label box is placed at the origin with only its size set here.
    place("MIDICCBOX", "learnbox.png", 0, 0, 30, 14);

    for (const Knob& k : kKnobs)
        place(k.token, "knob.png", k.x, k.y, kKnobSize, kKnobSize);
    for (const Switch& s : kSwitches)
        place(s.token, "toggle.png", s.x, s.y, kSwitchW, kSwitchH);
    for (const Display& d : kDisplays) {
        // A display has one element covering all of its digits, plus one element per digit cell.
        // For PATTERN the cells are at x = 240, 262 and 284, and the rocker is at 240 + 66 + 4 =
        // 310.
        place(d.token, "digits.png", d.x, d.y, d.count * kDigitW, kDigitH);
        for (int i = 0; i < d.count; ++i)
            place(d.digits[i], "digits.png", d.x + i * kDigitW, d.y, kDigitW, kDigitH);
        if (d.rocker)
            place(d.rocker, "rocker.png", d.x + d.count * kDigitW + 4, d.y, kRockerW, kRockerH);
    }
    for (const Kick& k : kKicks)
        place(k.token, k.file, k.x, k.y, kKickW, kKickH);
    for (const Key& k : kKeys) {
        // The kick button of the same function lies under the lit key; a skin
        // that drops the lit keys still has working buttons.
        if (k.kick)
            place(k.kick, (std::string(k.kind) + ".png").c_str(), k.x, k.y, kKeyW, kKeyH);
        place(k.token, (std::string(k.kind) + ".png").c_str(), k.x, k.y, kKeyW, kKeyH);
        if (k.led) {
            // A label below the key puts the LED 3 px under the key; a label above puts it 13 px
            // above the key. On the lower row that gives y = 417 with the label baseline at 425.
            // On the upper row it gives y = 305 with the baseline at 314.
            const int ly = k.labelBelow ? k.y + kKeyH + 3 : k.y - 13;
            std::string label = k.label;
            // light just left of the label text
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
            cairo_t* cr = cairo_create(s);
            font(cr, 8);
            cairo_text_extents_t e;
            cairo_text_extents(cr, label.c_str(), &e);
            cairo_destroy(cr);
            cairo_surface_destroy(s);
            // The label centre is the key centre plus 6, matching makeBackground. The LED's right
            // edge ends 3 px before the left end of the text. For a key at x = 146 with text 20 px
            // wide: 146 + 23 + 6 - 10 - 10 - 3 = 152.
            const int lx = (int)std::lround(k.x + kKeyW / 2.0 + 6 - e.width / 2 - kLed - 3);
            place(k.led, "led.png", lx, ly, kLed, kLed);
        }
    }
}

// Writes a fixed header followed by one line per Element. The token is padded to 18 columns, and
// the file is quoted even when empty, as it is for bare rectangles. An unopenable path exits with
// status 1.
void writeSkin()
{
    const std::string path = gOut + "/" + kSkinName + ".skn";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "skingen: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fprintf(f, "; ZOX2 default skin, drawn by skingen\n");
    std::fprintf(f, "NAME \"Silver Box\"\n");
    std::fprintf(f, "CROSSFADE 1\n");
    std::fprintf(f, "OFFSET 0, 0\n");
    for (const Element& e : gElements)
        std::fprintf(f, "%-18s \"%s\", %d, %d, %d, %d\n", e.token.c_str(), e.file.c_str(), e.x, e.y, e.w, e.h);
    std::fclose(f);
}

// Creates a single folder level. An existing entry with that name is accepted, so a rerun into the
// same folder works. Any other failure exits with status 1.
void makeDir(const std::string& p)
{
    if (mkdir(p.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "skingen: cannot create %s\n", p.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is required. Anything else prints the usage line and returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    gOut = argv[1];
    // The folders are created before any drawing because save writes straight into them.
    makeDir(gOut);
    makeDir(gOut + "/" + kSkinName);
    makeDir(gOut + "/Resources");

    makeBackground();
    makeKnob();
    makeDigits();
    // Each kind produces its own four-frame key strip. The names must match the kind fields in
    // kKeys, because layout builds the file names from those fields.
    for (const char* k : {"keywhite", "keyblack", "keyfunc", "keyrun"})
        makeKey(k);
    makeLed();
    makeSwitch();
    makeRocker();
    makeLcd();
    makeButton("patternmenu.png", kMenuW, kMenuH, "PATTERN", 1);
    makeButton("optionmenu.png", kMenuW, kMenuH, "OPTIONS", 1);
    // Empty text gives a button that shows only the centred menu triangle.
    makeButton("patchbutton.png", 24, 24, "", 1);
    for (const Kick& k : kKicks)
        makeButton(k.file, kKickW, kKickH, k.text, 0);
    makeResources();
    makeAboutPicture();

    // layout fills gElements from the tables and writeSkin prints it. Both only need gOut, so they
    // could run before the bitmaps, but writeSkin must come after layout.
    layout();
    writeSkin();
    return 0;
}
