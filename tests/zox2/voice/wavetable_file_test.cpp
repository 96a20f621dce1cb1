// Wavetable files: the ones the build writes load back into exactly the
// compiled-in tables; damaged files are refused and leave a table unloaded.
#include "testsupport.h"
#include "wavetable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>

namespace {

const std::string kDataFiles = std::string(ZOX2_BINARY_DIR) + "/Data/";

struct Compiled {
    const char* file;
    const uint8_t* map;
    int32_t mapSize;
    const int32_t* starts;
    const int32_t* lengths;
    const float* data;
    int32_t count;
};

TEST(WavetableFile, BuiltFilesEqualTheCompiledInTables)
{
    const Compiled tables[] = {
        {"1ca37741f.dat", wtsawMap, wtsawMapSize, wtsawIndex, wtsawLength, wtsawData, wtsawCount},
        {"3c2a6627a.dat", wtsquareMap, wtsquareMapSize, wtsquareIndex, wtsquareLength, wtsquareData, wtsquareCount},
    };
    for (const Compiled& c : tables) {
        SCOPED_TRACE(c.file);
        Wavetable t;
        EXPECT_FALSE(t.IsLoaded());
        ASSERT_TRUE(t.LoadMapped((kDataFiles + c.file).c_str()));
        ASSERT_TRUE(t.IsLoaded());
        ASSERT_EQ(t.mapSize, c.mapSize);
        ASSERT_EQ(t.tableCount, c.count);
        EXPECT_EQ(0, std::memcmp(t.map, c.map, (size_t)c.mapSize));
        EXPECT_EQ(0, std::memcmp(t.starts, c.starts, sizeof(int32_t) * (size_t)c.count));
        EXPECT_EQ(0, std::memcmp(t.lengths, c.lengths, sizeof(int32_t) * (size_t)c.count));
        const size_t total = (size_t)c.starts[c.count - 1] + (size_t)c.lengths[c.count - 1];
        EXPECT_EQ(0, std::memcmp(t.data, c.data, sizeof(float) * total));
        // The file holds nothing beyond the samples.
        std::ifstream in(kDataFiles + c.file, std::ios::binary | std::ios::ate);
        EXPECT_EQ((size_t)in.tellg(), 12 + (size_t)c.mapSize + 8 * (size_t)c.count + 4 * total);
        // Reads the same as the compiled-in table.
        const Wavetable compiled(c.map, c.mapSize, c.starts, c.lengths, c.data, c.count);
        for (int index : {0, 30, 200, 1000, 22049, 30000})
            for (float phase : {0.f, 0.3f, 0.999f})
                EXPECT_EQ(t.FetchMapped(index, phase), compiled.FetchMapped(index, phase));
    }
}

// A small well-formed file, to be damaged one field at a time.
struct FileImage {
    char magic[4] = {'a', 'p', 'r', 'o'};
    int32_t mapSize = 4;
    int32_t count = 2;
    std::vector<uint8_t> map = {1, 1, 0, 0};
    std::vector<int32_t> starts = {0, 3};
    std::vector<int32_t> lengths = {3, 2};
    std::vector<float> data = {0.f, 1.f, -1.f, 0.5f, -0.5f};
    size_t cut = 0;  // bytes dropped from the end

    std::string bytes() const
    {
        std::string s(magic, 4);
        auto put = [&](const void* p, size_t n) { s.append((const char*)p, n); };
        put(&mapSize, 4);
        put(&count, 4);
        put(map.data(), map.size());
        put(starts.data(), 4 * starts.size());
        put(lengths.data(), 4 * lengths.size());
        put(data.data(), 4 * data.size());
        s.resize(s.size() > cut ? s.size() - cut : 0);
        return s;
    }
};

TEST(WavetableFile, DamagedFilesAreRefused)
{
    TempDataFolder folder;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::function<void(FileImage&)> damage;
    } cases[] = {
        {"wrong magic", [](FileImage& f) { f.magic[3] = 'x'; }},
        {"empty file", [](FileImage& f) { f.cut = 1000; }},
        {"header cut short", [](FileImage& f) { f.cut = 5 + 4 + 8 + 8 + 4; }},
        {"samples cut short", [](FileImage& f) { f.cut = 1; }},
        {"map size 0", [](FileImage& f) { f.mapSize = 0; f.map.clear(); }},
        {"negative map size", [](FileImage& f) { f.mapSize = -4; }},
        {"huge map size", [](FileImage& f) { f.mapSize = INT_MAX; }},
        {"no tables", [](FileImage& f) { f.count = 0; }},
        {"negative table count", [](FileImage& f) { f.count = -1; }},
        {"more tables than a map entry can name", [](FileImage& f) { f.count = 257; }},
        {"map entry past the tables", [](FileImage& f) { f.map[0] = 2; }},
        {"negative start", [](FileImage& f) { f.starts[1] = -1; }},
        {"table running past the samples", [](FileImage& f) { f.starts[1] = 4; }},
        {"start past the samples", [](FileImage& f) { f.starts[0] = INT_MAX; }},
        {"zero length", [](FileImage& f) { f.lengths[1] = 0; f.data.pop_back(); f.data.pop_back(); }},
        {"negative length", [](FileImage& f) { f.lengths[0] = -3; }},
        {"lengths whose sum overflows", [](FileImage& f) { f.lengths = {INT_MAX, INT_MAX}; }},
        {"sample that is not a number", [nan](FileImage& f) { f.data[2] = nan; }},
        // 0.5 with its top exponent bit flipped: 1.7e38, finite.
        {"sample with a flipped exponent bit", [](FileImage& f) {
             uint32_t bits;
             std::memcpy(&bits, &f.data[3], 4);
             bits ^= 1u << 30;
             std::memcpy(&f.data[3], &bits, 4);
         }},
        {"sample past any band-limited cycle of unit amplitude", [](FileImage& f) { f.data[1] = -4.5f; }},
    };
    {
        Wavetable good;
        folder.write("good.dat", FileImage().bytes());
        ASSERT_TRUE(good.LoadMapped(folder.file("good.dat").c_str()));
        EXPECT_EQ(good.FetchMapped(0, 0.f), 0.5f);    // map[0] = table 1, its first sample
        EXPECT_EQ(good.FetchMapped(0, 0.25f), 0.f);  // halfway to its second
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileImage image;
        c.damage(image);
        folder.write("bad.dat", image.bytes());
        Wavetable fresh;
        EXPECT_FALSE(fresh.LoadMapped(folder.file("bad.dat").c_str()));
        EXPECT_FALSE(fresh.IsLoaded());
        EXPECT_EQ(fresh.mapSize, 0);
        // A loaded table keeps what it had.
        Wavetable kept;
        folder.write("good.dat", FileImage().bytes());
        ASSERT_TRUE(kept.LoadMapped(folder.file("good.dat").c_str()));
        EXPECT_FALSE(kept.LoadMapped(folder.file("bad.dat").c_str()));
        EXPECT_TRUE(kept.IsLoaded());
        EXPECT_EQ(kept.tableCount, 2);
        EXPECT_EQ(kept.FetchMapped(3, 0.f), 0.f);
    }
    Wavetable missing;
    EXPECT_FALSE(missing.LoadMapped(folder.file("none.dat").c_str()));
    EXPECT_FALSE(missing.LoadMapped(folder.path().c_str()));  // a folder
    EXPECT_FALSE(missing.LoadMapped(nullptr));
    EXPECT_FALSE(missing.IsLoaded());
}

}  // namespace
