/*
 * Loads PNG images into cairo image surfaces and wraps each in a CBitmap that owns its surface and
 * caches its width and height. A file is read whole into memory by readPngFile, then decodePng
 * checks the header's size against the limits before cairo decodes it, and refuses a result whose
 * size differs from the header. Named images not found as files in the resource folder fall back
 * to small pictures drawn here with cairo. The resource folder is one global shared by every
 * newFromResource call. Pixel access converts between plain colours and the premultiplied ARGB32
 * words cairo stores.
 */
#include "cbitmap.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "cdrawcontext.h"

namespace {

// While empty, newFromResource looks for no file.
std::string gResourceFolder;

cairo_surface_t* decodePng(const void* data, size_t size);

// The bytes of a regular file of a PNG's size; anything else (a pipe, a
// device, a folder) is refused without waiting on it.
bool readPngFile(const char* path, std::string& out) {
    out.clear();
    if (!path || !*path) return false;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the type check below then
    // refuses it.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
              (unsigned long long)st.st_size <= CBitmap::kMaxPngFileBytes;
    if (ok) {
        out.resize((size_t)st.st_size);
        size_t done = 0;
        while (done < out.size()) {
            // Reads up to the size fstat gave; a read error or an early end stops the loop, and
            // out keeps only the bytes read.
            const ssize_t got = ::read(fd, &out[done], out.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += (size_t)got;
        }
        out.resize(done);
    }
    ::close(fd);
    return ok;
}

cairo_surface_t* loadPng(const char* path) {
    std::string bytes;
    return readPngFile(path, bytes) ? decodePng(bytes.data(), bytes.size()) : nullptr;
}

void rgb(cairo_t* cr, int r, int g, int b) { cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0); }

// Plain stand-ins for the small pictures the dialogs ask for by name.
cairo_surface_t* makeBuiltin(const char* name) {
    struct Size { const char* name; int w, h; };
    // Looked up by exact, case-sensitive name; an unknown name gives null.
    static const Size sizes[] = {
        {"sliderknob.png", 12, 20},  {"hsliderback.png", 200, 20}, {"vsliderback.png", 20, 200},
        {"closebutton.png", 16, 32}, {"trimknob.png", 24, 24 * 31}, {"spinbox.png", 48, 20},
        {"horizontalline.png", 400, 2}, {"CheckBox.png", 16, 32},
    };
    const Size* sz = nullptr;
    for (const Size& s : sizes)
        if (std::strcmp(s.name, name) == 0) sz = &s;
    if (!sz) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sz->w, sz->h);
    cairo_t* cr = cairo_create(s);
    const int w = sz->w, h = sz->h;
    if (std::strcmp(name, "sliderknob.png") == 0) {
        rgb(cr, 200, 200, 200);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        rgb(cr, 90, 90, 90);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    } else if (std::strcmp(name, "hsliderback.png") == 0 || std::strcmp(name, "vsliderback.png") == 0) {
        rgb(cr, 60, 60, 60);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        rgb(cr, 20, 20, 20);
        if (w > h) cairo_rectangle(cr, 0, h / 2 - 1, w, 2);
        else cairo_rectangle(cr, w / 2 - 1, 0, 2, h);
        cairo_fill(cr);
    } else if (std::strcmp(name, "closebutton.png") == 0 || std::strcmp(name, "CheckBox.png") == 0) {
        // Told apart by the case of the first letter. Each is two states stacked, the top half
        // light and the bottom half darker; the close button shows a cross in both, the check box
        // only in the bottom one.
        bool close = name[0] == 'c';
        for (int f = 0; f < 2; f++) {
            double y = f * h / 2.0;
            rgb(cr, f ? 150 : 210, f ? 150 : 210, f ? 150 : 210);
            cairo_rectangle(cr, 0, y, w, h / 2.0);
            cairo_fill(cr);
            rgb(cr, 40, 40, 40);
            cairo_set_line_width(cr, 2);
            if (close || f) {
                cairo_move_to(cr, 4, y + 4);
                cairo_line_to(cr, w - 4, y + h / 2.0 - 4);
                cairo_move_to(cr, w - 4, y + 4);
                cairo_line_to(cr, 4, y + h / 2.0 - 4);
                cairo_stroke(cr);
            }
        }
    } else if (std::strcmp(name, "trimknob.png") == 0) {
        // A strip of square frames, 744 / 24 = 31 here; the pointer turns from -135 degrees at
        // frame 0 through 0 (straight up, frame 15) to +135 at frame 30, clockwise, since x grows
        // with sin and y shrinks with cos.
        const int frames = h / w;
        for (int f = 0; f < frames; f++) {
            double cx = w / 2.0, cy = f * w + w / 2.0, r = w / 2.0 - 1;
            rgb(cr, 70, 70, 70);
            cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
            cairo_fill(cr);
            double a = (-135.0 + 270.0 * f / (frames - 1)) * M_PI / 180.0;
            rgb(cr, 240, 240, 240);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + std::sin(a) * r, cy - std::cos(a) * r);
            cairo_stroke(cr);
        }
    } else if (std::strcmp(name, "spinbox.png") == 0) {
        rgb(cr, 250, 250, 250);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        rgb(cr, 120, 120, 120);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_stroke(cr);
    } else {
        // Only horizontalline.png gets here: 400 x 2, one grey row over one light row.
        rgb(cr, 128, 128, 128);
        cairo_rectangle(cr, 0, 0, w, h / 2.0);
        cairo_fill(cr);
        rgb(cr, 230, 230, 230);
        cairo_rectangle(cr, 0, h / 2.0, w, h / 2.0);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

}  // namespace

CBitmap::CBitmap(const char* p) : path(p ? p : "") {
    // The path is kept even when loading fails, which leaves a 0 x 0 bitmap.
    surface = loadPng(p);
    if (surface) {
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
    }
}

bool CBitmap::reloadPNG(const char* p) {
    // The new image is decoded before the old one is freed, so a failure keeps the old image and
    // path.
    cairo_surface_t* loaded = loadPng(p);
    if (!loaded) return false;
    if (surface) cairo_surface_destroy(surface);
    surface = loaded;
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
    path = p;
    return true;
}

CBitmap::CBitmap(CCoord w, CCoord h) {
    // Sizes are truncated; any side under 1 px, or a surface cairo cannot create, leaves no
    // surface and a 0 x 0 bitmap.
    int iw = w > 0 ? static_cast<int>(w) : 0, ih = h > 0 ? static_cast<int>(h) : 0;
    if (iw > 0 && ih > 0) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
    }
    if (surface) {
        width = iw;
        height = ih;
    }
}

// Takes ownership of the surface, which may be null; the destructor frees it.
CBitmap::CBitmap(cairo_surface_t* adopted) : surface(adopted) {
    if (surface) {
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
    }
}

CBitmap::~CBitmap() {
    if (surface) cairo_surface_destroy(surface);
}

namespace {
struct PngBytes {
    const unsigned char* data;
    size_t size;
    size_t position;
};

cairo_status_t readPngBytes(void* closure, unsigned char* out, unsigned int length) {
    auto* in = static_cast<PngBytes*>(closure);
    // position never passes size, so the subtraction cannot wrap; a request beyond the end fails
    // the decode, as truncated data does.
    if (length > in->size - in->position) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, in->data + in->position, length);
    in->position += length;
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

bool CBitmap::pngSize(const void* data, size_t size, long long& width, long long& height) {
    // The signature, then the IHDR chunk, which must come first: its length
    // (13), its type, then width and height, big-endian.
    static const unsigned char head[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    const auto* b = static_cast<const unsigned char*>(data);
    // 24 bytes reach the height, at offsets 20 to 23, after the width at 16 to 19.
    if (!b || size < 24 || std::memcmp(b, head, sizeof head) != 0) return false;
    auto be32 = [&](size_t at) {
        return (long long)b[at] << 24 | (long long)b[at + 1] << 16 | (long long)b[at + 2] << 8 | b[at + 3];
    };
    width = be32(16);
    height = be32(20);
    // A PNG's sides are at most 2^31 - 1.
    return width > 0 && height > 0 && width <= 0x7fffffff && height <= 0x7fffffff;
}

namespace {
cairo_surface_t* decodePng(const void* data, size_t size) {
    // For example, 4096 x 4096 is exactly 16,777,216 pixels and passes, while 4097 x 4096 is
    // refused; two sides each under 2^31 multiply without overflowing a long long.
    long long w = 0, h = 0;
    // What the header promises is checked before anything is decoded; the
    // decoder holds the image to it.
    if (!CBitmap::pngSize(data, size, w, h) || w * h > CBitmap::kMaxPngPixels) return nullptr;
    PngBytes in{static_cast<const unsigned char*>(data), size, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPngBytes, &in);
    // A decoded size that differs from the header's is refused, so the pixel limit checked above
    // holds for the image.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) != w ||
        cairo_image_surface_get_height(s) != h) {
        cairo_surface_destroy(s);
        s = nullptr;
    }
    return s;
}
}  // namespace

CBitmap* CBitmap::newFromPngData(const void* data, size_t size) {
    // A null from decodePng becomes an empty bitmap, never a null pointer.
    return new CBitmap(decodePng(data, size));
}

bool CBitmap::reloadPNGData(const void* data, size_t size, const char* p) {
    cairo_surface_t* loaded = decodePng(data, size);
    if (!loaded) return false;
    if (surface) cairo_surface_destroy(surface);
    surface = loaded;
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
    path = p ? p : "";
    return true;
}

CBitmap* CBitmap::newBuiltin(const char* name) {
    // The path is set to the name even when no image is built for it.
    CBitmap* b = new CBitmap(name ? makeBuiltin(name) : nullptr);
    if (name) b->path = name;
    return b;
}

CBitmap* CBitmap::newFromResource(const char* name) {
    if (!name) return new CBitmap(static_cast<cairo_surface_t*>(nullptr));
    // Only a plain name with no slash is looked up in the folder: folder res and name knob.png
    // give res/knob.png. A file that is missing or fails to decode falls back to the built-in
    // image of that name.
    if (!gResourceFolder.empty() && !std::strchr(name, '/')) {
        std::string p = gResourceFolder;
        if (p.back() != '/') p += '/';
        p += name;
        if (cairo_surface_t* s = loadPng(p.c_str())) {
            CBitmap* b = new CBitmap(s);
            b->path = p;
            return b;
        }
    }
    CBitmap* b = new CBitmap(makeBuiltin(name));
    b->path = name;
    return b;
}

void CBitmap::setResourceFolder(const char* folder) { gResourceFolder = folder ? folder : ""; }

const std::string& CBitmap::getResourceFolder() { return gResourceFolder; }

bool CBitmap::isTypeOf(const char* className) const {
    return (className && std::strcmp(className, "CBitmap") == 0) || CBaseObject::isTypeOf(className);
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset, float alpha) {
    if (!context || !surface) return;
    context->drawBitmap(surface, dest, offset, width, height, alpha);
}

CColor CBitmap::getPixel(int x, int y) const {
    if (!surface || x < 0 || y < 0 || x >= width || y >= height) return CColor(0, 0, 0, 0);
    // Finishes pending cairo drawing before the raw memory is read.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    uint32_t px;
    // ARGB32 keeps each pixel as one native 32-bit word with alpha in the top byte; memcpy reads
    // it whatever the alignment.
    std::memcpy(&px, data + y * stride + x * 4, 4);
    uint8_t a = px >> 24;
    if (a == 0) return CColor(0, 0, 0, 0);
    // Stored premultiplied.
    auto un = [a](uint32_t c) { return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
    // Undoes premultiplication with rounding, capped at 255: alpha 128 and stored 64 give (16320 +
    // 64) / 128 = 128.
    return CColor(un((px >> 16) & 0xff), un((px >> 8) & 0xff), un(px & 0xff), a);
}

void CBitmap::setPixel(int x, int y, const CColor& c) {
    if (!surface || x < 0 || y < 0 || x >= width || y >= height) return;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Premultiplies with rounding: red 255 at alpha 128 gives (32640 + 127) / 255 = 128.
    auto pm = [&c](uint32_t v) { return (v * c.alpha + 127) / 255; };
    uint32_t px = (uint32_t(c.alpha) << 24) | (pm(c.red) << 16) | (pm(c.green) << 8) | pm(c.blue);
    std::memcpy(data + y * stride + x * 4, &px, 4);
    // Tells cairo its memory changed outside its own drawing, so later use of the surface sees the
    // pixel.
    cairo_surface_mark_dirty(surface);
}

bool CBitmap::savePNG(const char* p) const {
    if (!surface || !p) return false;
    // False without a surface or a path, or when cairo reports any error writing the file.
    return cairo_surface_write_to_png(surface, p) == CAIRO_STATUS_SUCCESS;
}
