// Targa files against other tools' writers and readers, damaged files, and a
// mutation loop over every reader of the image library.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>

#include "image.h"
#include "imagetest.h"
#include "targa.h"
#include "testsupport.h"

namespace {

std::vector<std::string> tgaFiles(const std::string& dir) {
    std::vector<std::string> names;
    for (const std::string& n : folderEntries(dir))
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".tga") == 0) names.push_back(n);
    return names;
}

void expectPicture(const std::string& path) {
    std::unique_ptr<Image_t> img(loadTarga(path.c_str()));
    ASSERT_TRUE(img) << path;
    ASSERT_EQ(img->getWidth(), kPictureW) << path;
    ASSERT_EQ(img->getHeight(), kPictureH) << path;
    for (int y = 0; y < kPictureH; y++)
        for (int x = 0; x < kPictureW; x++)
            ASSERT_EQ(img->pixel(x, y), picture(x, y)) << path << " at " << x << "," << y;
}

TEST(Targa, ReadsFilesOtherToolsWrote) {
    // Both kinds, both origins, 16 and 24 bits, with and without an ID field.
    const std::vector<std::string> names = tgaFiles(TARGA_FIXTURES);
    EXPECT_GE(names.size(), 12u);
    for (const std::string& n : names) expectPicture(TARGA_FIXTURES + n);
}

TEST(Targa, ReadsWhatTheToolsHereWriteNow) {
    if (!pillowPresent()) GTEST_SKIP() << "python3-pil is not installed";
    const std::string dir = makeTempDir("tgalive");
    ASSERT_TRUE(runProgram({"/usr/bin/python3", std::string(TARGA_FIXTURES) + "make_fixtures.py", dir}));
    const std::vector<std::string> names = tgaFiles(dir);
    EXPECT_GE(names.size(), 8u);
    for (const std::string& n : names) expectPicture(dir + n);
}

// The working folder is switched to the temp folder so that a 64-byte file named "check.tga" sits
// beside the output, and the header check below would catch any of its bytes that Save copied into
// the file.
TEST(Targa, WhatWeWriteReadsBackEverywhere) {
    const std::string dir = makeTempDir("tgawrite");
    const Image_t img = pictureImage();
    // A file of that name in the working folder once leaked into every header.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    writeFileBytes("check.tga", std::vector<uint8_t>(64, 0xEE));
    const bool saved = img.Save("out.tga");
    // The process returns to its old working folder before saved is asserted, so a failed Save
    // does not leave later tests running in the temp folder.
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_TRUE(saved);
    const std::string out = dir + "out.tga";
    const std::vector<uint8_t> bytes = readFileBytes(out);
    // The expected header has image type 2, no ID and no colour map, the width and height as low
    // bytes with zero high bytes, 24 bits per pixel and descriptor 0; this literal holds only
    // while kPictureW and kPictureH are below 256.
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, kPictureW, 0, kPictureH, 0, 24, 0};
    // The file must hold 18 header bytes plus 3 bytes per pixel, with nothing after the pixels; a
    // 16 x 8 picture, for example, would take 18 + 384 = 402 bytes.
    ASSERT_EQ(bytes.size(), 18u + kPictureW * kPictureH * 3);
    EXPECT_EQ(std::memcmp(bytes.data(), header, 18), 0);

    Image_t back;
    ASSERT_TRUE(back.Load(out.c_str()));
    for (int y = 0; y < kPictureH; y++)
        for (int x = 0; x < kPictureW; x++) ASSERT_EQ(back.pixel(x, y), picture(x, y));

    // tool is the path tested for presence and argv is the command run. When toStdout is set, the
    // PPM on standard output is captured to netpbm.ppm; otherwise the last argv entry names the
    // PPM the tool writes.
    struct Reader {
        const char* tool;
        std::vector<std::string> argv;
        bool toStdout;
    } readers[] = {
        {"/usr/bin/python3",
         {"/usr/bin/python3", "-c",
          "import sys\nfrom PIL import Image\nImage.open(sys.argv[1]).convert('RGB').save(sys.argv[2])", out,
          dir + "pil.ppm"},
         false},
        {"/usr/bin/tgatoppm", {"/usr/bin/tgatoppm", out}, true},
        {"/usr/bin/convert", {"/usr/bin/convert", out, "-auto-orient", dir + "magick.ppm"}, false},
    };
    int checked = 0;
    for (const Reader& r : readers) {
        // An absent tool is passed over, and the python3 entry also needs Pillow; a skipped reader
        // leaves checked unchanged.
        if (!toolPresent(r.tool) || (std::strstr(r.tool, "python3") && !pillowPresent())) continue;
        const std::string ppm = r.toStdout ? dir + "netpbm.ppm" : r.argv.back();
        ASSERT_TRUE(runProgram(r.argv, r.toStdout ? ppm : "")) << r.tool;
        Image_t seen;
        ASSERT_TRUE(readPPM(ppm, seen)) << r.tool;
        ASSERT_EQ(seen.getWidth(), kPictureW);
        ASSERT_EQ(seen.getHeight(), kPictureH);
        for (int y = 0; y < kPictureH; y++)
            for (int x = 0; x < kPictureW; x++) ASSERT_EQ(seen.pixel(x, y), picture(x, y)) << r.tool;
        checked++;
    }
    // The skip comes only after the loop, so any readers that ran keep their results; with none
    // run, the test reports as skipped rather than passed.
    if (checked == 0) GTEST_SKIP() << "no other Targa reader is installed";
}

TEST(Targa, SaveReportsWhatItCannotWrite) {
    const std::string dir = makeTempDir("tgasave");
    // A width or height of 65536 does not fit the 16-bit header fields and an empty image has
    // nothing to write, so each of these Save calls must return false rather than write a wrong
    // file.
    EXPECT_FALSE(Image_t(65536, 1).Save((dir + "wide.tga").c_str()));
    EXPECT_FALSE(Image_t(1, 65536).Save((dir + "tall.tga").c_str()));
    EXPECT_FALSE(Image_t().Save((dir + "empty.tga").c_str()));
    EXPECT_FALSE(pictureImage().Save((dir + "no/such/folder.tga").c_str()));
    // 65535 is the largest size the 16-bit header field holds, and it must both save and load back
    // at that width.
    EXPECT_TRUE(Image_t(65535, 1).Save((dir + "widest.tga").c_str()));
    std::unique_ptr<Image_t> wide(loadTarga((dir + "widest.tga").c_str()));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->getWidth(), 65535);
}

// Builds the 18-byte header in field order: ID length, map type, image type, two zero bytes of
// first map entry, map length little-endian, map entry bits, four zero origin bytes, then width,
// height, pixel bits and descriptor. For example, w = 300 puts 44 and 1 in bytes 12 and 13.
std::vector<uint8_t> header(int idLen, int mapType, int type, int w, int h, int bits, int desc = 0,
                            int mapLen = 0, int mapBits = 0) {
    return {uint8_t(idLen), uint8_t(mapType), uint8_t(type), 0, 0, uint8_t(mapLen), uint8_t(mapLen >> 8),
            uint8_t(mapBits), 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8),
            uint8_t(bits), uint8_t(desc)};
}

// a is taken by value, so joining a header to a body leaves both operands unchanged.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Targa, RefusesDamagedAndForeignFiles) {
    const std::vector<uint8_t> px3(3 * 4, 0x40);  // four 24-bit pixels
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"short header", std::vector<uint8_t>(17, 0)},
        {"65535 x 65535 with a tiny body", header(0, 0, 2, 65535, 65535, 24) + px3},
        {"packed 65535 x 65535 with a tiny body", header(0, 0, 10, 65535, 65535, 24) + std::vector<uint8_t>{0xFF, 1, 2, 3}},
        {"pixels cut short", header(0, 0, 2, 2, 2, 24) + std::vector<uint8_t>(11, 1)},
        {"cut mid-packet", header(0, 0, 10, 2, 2, 24) + std::vector<uint8_t>{0x03, 1, 2, 3, 4, 5, 6}},
        {"cut before a run's pixel", header(0, 0, 10, 2, 2, 24) + std::vector<uint8_t>{0x83, 1}},
        {"8 bits", header(0, 0, 2, 2, 2, 8) + px3},
        {"32 bits", header(0, 0, 2, 1, 1, 32) + std::vector<uint8_t>{1, 2, 3, 4}},
        {"15 bits", header(0, 0, 2, 2, 2, 15) + px3},
        {"colour-mapped", header(0, 1, 1, 2, 2, 8, 0, 2, 24) + std::vector<uint8_t>(10, 0)},
        {"packed colour-mapped", header(0, 1, 9, 2, 2, 8, 0, 2, 24) + std::vector<uint8_t>(10, 0)},
        {"grey", header(0, 0, 3, 2, 2, 16) + px3},
        {"no image", header(0, 0, 0, 2, 2, 24) + px3},
        {"zero width", header(0, 0, 2, 0, 2, 24) + px3},
        {"ID field past the end", header(200, 0, 2, 1, 1, 24) + std::vector<uint8_t>{1, 2, 3}},
        {"colour map past the end", header(0, 1, 2, 1, 1, 24, 0, 300, 24) + std::vector<uint8_t>{1, 2, 3}},
        {"unknown colour map kind", header(0, 2, 2, 1, 1, 24) + std::vector<uint8_t>{1, 2, 3}},
    };
    const std::string dir = makeTempDir("tgabad");
    for (const Case& c : cases) {
        // Each case is copied into a vector of exactly the file's length so that a read past its
        // end leaves the allocation. An empty file is passed as nullptr with size 0.
        std::vector<uint8_t> exact(c.file);
        EXPECT_EQ(decodeTarga(exact.empty() ? nullptr : exact.data(), exact.size()), nullptr) << c.what;
        writeFileBytes(dir + "bad.tga", c.file);
        // The 1 x 1 image carries a marker pixel. A refused Load must leave both its width and
        // that pixel as they were, so nothing may be written into the target before the whole file
        // has been accepted.
        Image_t img(1, 1);
        img.getData()[0] = 0xABCDEF;
        EXPECT_FALSE(img.Load((dir + "bad.tga").c_str())) << c.what;
        EXPECT_EQ(img.getWidth(), 1) << c.what;
        EXPECT_EQ(img.getData()[0], 0xABCDEFu) << c.what;
    }
    Image_t img;
    EXPECT_FALSE(img.Load((dir + "missing.tga").c_str()));

    // The same shapes made whole read, a skipped colour map and ID included.
    const std::vector<uint8_t> goodFiles[] = {
        header(0, 0, 10, 2, 2, 24) + std::vector<uint8_t>{0x83, 1, 2, 3},
        header(3, 1, 2, 2, 2, 24, 0, 2, 24) + std::vector<uint8_t>(3 + 6, 7) + px3,
        header(0, 0, 10, 2, 2, 24, 0x10) + std::vector<uint8_t>{0x01, 1, 2, 3, 4, 5, 6, 0x81, 7, 8, 9},
    };
    for (const auto& f : goodFiles) {
        std::unique_ptr<Image_t> ok(decodeTarga(f.data(), f.size()));
        EXPECT_TRUE(ok);
    }
    // The right-to-left bit mirrors rows, the top-left bit keeps row order.
    std::unique_ptr<Image_t> mirrored(decodeTarga(goodFiles[2].data(), goodFiles[2].size()));
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->pixel(0, 0), 0x090807u);
    EXPECT_EQ(mirrored->pixel(0, 1), 0x060504u);
    EXPECT_EQ(mirrored->pixel(1, 1), 0x030201u);
}

TEST(Targa, LastPacketPastTheImageIsDropped) {
    // 2 x 2, bottom row first: a literal of one pixel, then a packet of five
    // that runs two pixels past the image.
    const std::vector<uint8_t> run = header(0, 0, 10, 2, 2, 24) + std::vector<uint8_t>{0x00, 1, 2, 3, 0x84, 4, 5, 6};
    // In the run file, 0x00 is a literal of one pixel, 0x030201, and 0x84 repeats 0x060504 five
    // times, three of them in the image. In the literal file, 0x04 starts five literal pixels:
    // three of 0x060504, then two of 0x090807 that fall past the image.
    const std::vector<uint8_t> literal = header(0, 0, 10, 2, 2, 24) +
                                         std::vector<uint8_t>{0x00, 1, 2, 3, 0x04, 4, 5, 6, 4, 5, 6, 4, 5, 6, 7, 8,
                                                              9, 7, 8, 9};
    // The literal's two extra pixels may as well be missing.
    const std::vector<uint8_t> cut(literal.begin(), literal.end() - 6);
    const std::string dir = makeTempDir("tgapast");
    // All three files must decode to the same four pixels. Pixels after the image's last one are
    // never stored, and their bytes are not required to be present.
    for (const auto& file : {run, literal, cut}) {
        writeFileBytes(dir + "past.tga", file);
        std::unique_ptr<Image_t> img(loadTarga((dir + "past.tga").c_str()));
        ASSERT_TRUE(img);
        EXPECT_EQ(img->pixel(0, 1), 0x030201u);
        EXPECT_EQ(img->pixel(1, 1), 0x060504u);
        EXPECT_EQ(img->pixel(0, 0), 0x060504u);
        EXPECT_EQ(img->pixel(1, 0), 0x060504u);
    }
}

// The bytes this process has read from files so far.
uint64_t bytesRead() {
    // Scans /proc/self/io as whitespace-separated key and value pairs and returns the first rchar
    // value. Where the file cannot be read it returns 0, and the difference taken below is then 0.
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

TEST(Targa, RefusesWhatIsNoTargaFromItsHeaderAlone) {
    // 1 GiB that starts like a ZIP archive, with no disk blocks behind it.
    const std::string path = makeTempDir("tgajunk") + "junk.tga";
    const std::vector<uint8_t> zip = {'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0, 0x5A, 0x7B, 0x32, 0x51, 0x11, 0x22, 0x33, 0x44,
                                      0x55, 0x66};
    writeFileBytes(path, zip);
    // truncate extends the 20 written bytes to 1 GiB without writing data. The checks below allow
    // under 1 MiB of reading, require the words "not a Targa file" on standard output, and require
    // the marker pixel to stay unchanged.
    ASSERT_EQ(truncate(path.c_str(), off_t(1) << 30), 0);
    Image_t img(1, 1);
    img.getData()[0] = 0xABCDEF;
    const uint64_t before = bytesRead();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(img.Load(path.c_str()));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_LT(bytesRead() - before, uint64_t(1) << 20) << "read no further than the header";
    EXPECT_NE(said.find("not a Targa file"), std::string::npos) << said;
    EXPECT_EQ(img.getData()[0], 0xABCDEFu);
    unlink(path.c_str());
}

// Random byte changes, cuts, growths and extreme header fields, seeded.
std::vector<uint8_t> mutate(std::vector<uint8_t> b, std::mt19937& rng) {
    // Each call makes from one to six edits, and each edit picks one of six kinds independently;
    // the argument is a copy, so the input buffer is never changed.
    const int edits = 1 + int(rng() % 6);
    for (int e = 0; e < edits; e++) {
        switch (rng() % 6) {
        case 0:
            if (!b.empty()) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
            break;
        case 1:
            if (!b.empty()) b[rng() % b.size()] = uint8_t(rng());
            break;
        case 2:
            // Cuts the buffer to a random length below its current size, so a one-byte buffer
            // always becomes empty here.
            b.resize(b.empty() ? 0 : rng() % b.size());
            break;
        case 3:
            for (int k = int(rng() % 64); k > 0; k--) b.push_back(uint8_t(rng()));
            break;
        case 4: {
            static const uint8_t extremes[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFE, 16, 24, 32, 0x20};
            // Header-sized edits are aimed only at the first 48 bytes, or the whole buffer when it
            // is shorter.
            if (!b.empty()) b[rng() % std::min<size_t>(b.size(), 48)] = extremes[rng() % sizeof extremes];
            break;
        }
        case 5:
            // A swap needs more than two bytes, so a buffer of two bytes or fewer is left as it
            // is.
            if (b.size() > 2) {
                const size_t at = rng() % (b.size() - 1);
                std::swap(b[at], b[at + 1]);
            }
            break;
        }
    }
    return b;
}

TEST(ImageReaders, SurviveMutatedFiles) {
    std::vector<std::vector<uint8_t>> targas;
    for (const std::string& n : tgaFiles(TARGA_FIXTURES)) targas.push_back(readFileBytes(TARGA_FIXTURES + n));
    ASSERT_FALSE(targas.empty());
    Image_t light = pictureImage();
    const std::vector<uint8_t> lmap = light.encodeLMAP();
    // 400 bytes in runs of 30 equal values, 0 to 13, with the last run only 10 long; they are
    // compressed into a buffer of the bound size, which is then trimmed to the length RLECompress
    // returns.
    std::vector<uint8_t> runs(400);
    for (size_t i = 0; i < runs.size(); i++) runs[i] = uint8_t(i / 30);
    std::vector<uint8_t> packedRuns(size_t(RLECompressBound(400)));
    packedRuns.resize(size_t(RLECompress(packedRuns.data(), runs.data(), 400)));

    // The fixed seed makes every run draw the same mutations, so a failure repeats.
    std::mt19937 rng(2201);
    int accepted[3] = {0, 0, 0};
    for (int i = 0; i < 4000; i++) {
        // Exactly sized copies, so a read past the end shows under ASan.
        std::vector<uint8_t> t = mutate(targas[size_t(i) % targas.size()], rng);
        std::unique_ptr<Image_t> img(decodeTarga(t.empty() ? nullptr : t.data(), t.size()));
        if (img) {
            accepted[0]++;
            ASSERT_GT(img->getWidth(), 0);
            // No pixel without at least one packet byte per 128 of them.
            ASSERT_LE(int64_t(img->getWidth()) * img->getHeight(), 128 * int64_t(t.size()));
        }
        std::vector<uint8_t> l = mutate(lmap, rng);
        Image_t m;
        if (m.readLMAP(l.empty() ? nullptr : l.data(), l.size())) accepted[1]++;
        std::vector<uint8_t> r = mutate(packedRuns, rng);
        std::vector<uint8_t> out(400);
        // The output is exactly 400 bytes, and RLEUncompress is given that size as its limit.
        if (RLEUncompress(out.data(), 400, r.empty() ? nullptr : r.data(), r.size())) accepted[2]++;
    }
    // The loop also reached the readers' good paths, not only their refusals.
    for (int a : accepted) EXPECT_GT(a, 0);
}

}  // namespace
