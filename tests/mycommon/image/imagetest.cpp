/*
 * Helpers shared by the image tests. picture(x, y) computes a fixed test picture pixel by pixel,
 * and pictureImage fills a kPictureW by kPictureH buffer with it at index y * width + x.
 * toolPresent and pillowPresent report whether external tools can be run. readPPM turns a binary
 * PPM file into an Image_t.
 */
#include "imagetest.h"

#include <unistd.h>

#include <cstdlib>

#include "testsupport.h"

uint32_t picture(int x, int y) {
    const uint32_t r = 40 * (x / 8) + 16;
    const uint32_t g = 48 * y + 8;
    // Blue is 248 where 7x + y is a multiple of 11, as at (0, 0) or (3, 1); elsewhere it cycles 0,
    // 32, 64, 96 across the columns.
    const uint32_t b = (7 * x + y) % 11 == 0 ? 248 : 32 * (x % 4);
    return (r << 16) | (g << 8) | b;
}

Image_t pictureImage() {
    Image_t img(kPictureW, kPictureH);
    for (int y = 0; y < kPictureH; y++)
        for (int x = 0; x < kPictureW; x++) img.getData()[y * kPictureW + x] = picture(x, y);
    return img;
}

bool toolPresent(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

bool pillowPresent() {
    // The static local keeps the result, so python3 is started at most once per run.
    static const bool present = toolPresent("/usr/bin/python3") && runProgram({"/usr/bin/python3", "-c", "import PIL"});
    return present;
}

bool readPPM(const std::string& path, Image_t& out) {
    const std::vector<uint8_t> b = readFileBytes(path);
    size_t p = 0;
    // Header fields separated by white space; comments are not expected.
    auto field = [&]() {
        while (p < b.size() && isspace(b[p])) p++;
        std::string s;
        while (p < b.size() && !isspace(b[p])) s += char(b[p++]);
        return s;
    };
    if (field() != "P6") return false;
    const int w = std::atoi(field().c_str()), h = std::atoi(field().c_str());
    if (field() != "255" || w <= 0 || h <= 0) return false;
    // Steps over the single white-space byte that ends the header, so p points at the first pixel
    // byte.
    p++;
    if (b.size() - p < size_t(w) * h * 3) return false;
    Image_t img(w, h);
    for (int i = 0; i < w * h; i++, p += 3) img.getData()[i] = (b[p] << 16) | (b[p + 1] << 8) | b[p + 2];
    out = std::move(img);
    return true;
}
