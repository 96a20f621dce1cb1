// zox2au.so as a host sees it: its frame without an editor, pitch and level,
// silence with missing or damaged wavetable files, and tables that a later
// instance finds.
#include "pluginrig.h"
#include "wavetablefiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

namespace {

// Checks the header a host reads before processing: no editor flag but synth and chunk flags.
// Parameter 3's name is compared with its trailing spaces, and the chunk's exact byte count
// exposes any change to its layout.
TEST(VariantPlugin, FrameWithoutEditor)
{
    TempDataFolder folder;
    installWavetableFiles(folder);
    auto host = loadPlugin(ZOX2AU_SO_PATH);
    ASSERT_TRUE(host);
    AEffect* e = host->effect();
    EXPECT_EQ(e->uniqueID, CCONST('Z', 'O', 'X', '3'));
    EXPECT_EQ(e->flags & effFlagsHasEditor, 0);
    EXPECT_TRUE(e->flags & effFlagsIsSynth);
    EXPECT_TRUE(e->flags & effFlagsProgramChunks);
    EXPECT_EQ(e->numParams, 13);
    EXPECT_EQ(e->numPrograms, 16);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(host->parameterName(3), "Env.mod  ");
    EXPECT_FLOAT_EQ(host->getParameter(3), 0.2f);
    EXPECT_FLOAT_EQ(host->getParameter(8), 0.75f);
    EXPECT_EQ(host->getChunk().size(), 20128u);
}

// The strongest period between lo and hi samples, by autocorrelation.
double periodOf(const std::vector<float>& x, int lo, int hi)
{
    // Windows start a quarter in and span half the signal, so a lag must stay at most a quarter of
    // the length: 16384 samples allow lags up to 4096, far above the 962 used for 55 Hz.
    const size_t from = x.size() / 4, n = x.size() / 2;
    // Starting far below any correlation makes the first lag always win at first.
    double best = -1e300;
    int bestLag = lo;
    for (int lag = lo; lag <= hi; ++lag) {
        double c = 0;
        for (size_t i = from; i < from + n; ++i)
            c += (double)x[i] * x[i + (size_t)lag];
        if (c > best) {
            best = c;
            bestLag = lag;
        }
    }
    // Parabolic refinement around the peak.
    auto at = [&](int lag) {
        double c = 0;
        for (size_t i = from; i < from + n; ++i)
            c += (double)x[i] * x[i + (size_t)lag];
        return c;
    };
    // A parabola through the three correlations around the peak gives a fractional period: a=8,
    // b=10, c=9 gives 0.5 * (8 - 9) / (8 - 20 + 9) = 0.167 past bestLag.
    const double a = at(bestLag - 1), b = at(bestLag), c = at(bestLag + 1);
    return bestLag + 0.5 * (a - c) / (a - 2 * b + c);
}

TEST(VariantPlugin, PitchAndLevel)
{
    TempDataFolder folder;
    installWavetableFiles(folder);
    // MidiMode 2 makes a key play a pitched note; without it, as in the other tests here, key 0
    // starts a pattern.
    folder.write("Config.ini", "MidiMode = 2\n");
    auto host = loadPlugin(ZOX2AU_SO_PATH);
    ASSERT_TRUE(host);
    host->setParameter(kParamDecay, 1.f);
    host->setParameter(kParamCutoff, 0.8f);
    const struct {
        int key;
        double hz;
    } notes[] = {{45, 110.0}, {57, 220.0}, {33, 55.0}};
    for (const auto& n : notes) {
        host->addMidi(0, 0x90, (unsigned char)n.key, 100);
        const std::vector<float> out = play(*host, 16384);
        host->addMidi(0, 0x80, (unsigned char)n.key, 0);
        // The released tail is rendered so the next note does not start over a sounding one.
        play(*host, 4096);
        // The search spans ±20% of the expected period: for 110 Hz, 400.9 samples, so lags 320 to
        // 481.
        const double period = periodOf(out, (int)(44100 / n.hz * 0.8), (int)(44100 / n.hz * 1.2));
        // The tolerance is 0.3%, e.g. ±0.33 Hz at 110 Hz.
        EXPECT_NEAR(44100 / period, n.hz, n.hz * 0.003) << n.key;
    }

    // The same note at the start volume 0.75 and at 1.0: 0.75^4 of the level.
    double level[2];
    for (int k = 0; k < 2; ++k) {
        // The 30000 samples before and after each note let the volume change settle and the note
        // fade.
        host->setParameter(kParamVolume, k == 0 ? 0.75f : 1.f);
        play(*host, 30000);
        host->addMidi(0, 0x90, 45, 100);
        level[k] = rmsOf(play(*host, 8192));
        host->addMidi(0, 0x80, 45, 0);
        play(*host, 30000);
    }
    // Without a clearly audible reference the ratio would compare two near-silent levels.
    EXPECT_GT(level[1], 0.05);
    // 0.75^4 is 0.316, so the quieter level must be 0.311 to 0.321 of the louder.
    EXPECT_NEAR(level[0] / level[1], std::pow(0.75, 4), 0.005);
}

// The saw file with one field damaged, written to the data folder.
void writeDamaged(const TempDataFolder& folder, const std::function<void(std::vector<unsigned char>&)>& damage)
{
    // Every table file is installed first, then only the saw file is overwritten, so each case
    // damages exactly one file.
    installWavetableFiles(folder);
    const std::string path = folder.file("Data/1ca37741f.dat");
    std::vector<unsigned char> bytes;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        // An ASSERT in this void helper returns from it only; the calling test goes on.
        ASSERT_TRUE(f);
        unsigned char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
            bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    damage(bytes);
    // For "no file" the cleared bytes leave an empty file here, which the test then removes.
    folder.write("Data/1ca37741f.dat", std::string(bytes.begin(), bytes.end()));
}

// Native byte order; the cases treat it as the file's, as the little-endian note below does.
void putInt(std::vector<unsigned char>& b, size_t at, int32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

int32_t getInt(const std::vector<unsigned char>& b, size_t at)
{
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

TEST(VariantPlugin, DamagedWavetablesLeaveTheUnitSilent)
{
    // Offsets in the saw file: 12 + map, then starts, lengths and samples.
    const struct {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
    } cases[] = {
        {"wrong magic", [](auto& b) { b[0] = 'A'; }},
        {"no file", [](auto& b) { b.clear(); }},
        {"cut in the samples", [](auto& b) { b.resize(b.size() - 4); }},
        {"cut in the map", [](auto& b) { b.resize(1000); }},
        {"negative map size", [](auto& b) { putInt(b, 4, -22050); }},
        {"map size past the file", [](auto& b) { putInt(b, 4, 1 << 20); }},
        {"no tables", [](auto& b) { putInt(b, 8, 0); }},
        {"map entry past the tables", [](auto& b) { b[12 + 100] = 200; }},
        {"start past the samples", [](auto& b) { putInt(b, 12 + (size_t)getInt(b, 4) + 4 * 10, INT_MAX - 5); }},
        {"zero length", [](auto& b) {
             // Lengths follow 12 header bytes, the map (size at offset 4) and one 4-byte start per
             // table (count at 8): a 1000-byte map and 8 tables put them at 1044, and entry 3 at
             // 1056.
             const size_t lengths = 12 + (size_t)getInt(b, 4) + 4 * (size_t)getInt(b, 8);
             putInt(b, lengths + 4 * 3, 0);
         }},
        {"lengths that overflow", [](auto& b) {
             const size_t lengths = 12 + (size_t)getInt(b, 4) + 4 * (size_t)getInt(b, 8);
             // Each length alone is in range; only their sum passes 32 bits.
             putInt(b, lengths, INT_MAX);
             putInt(b, lengths + 4, INT_MAX);
         }},
        {"a sample that is not a number", [](auto& b) {
             const float nan = std::numeric_limits<float>::quiet_NaN();
             // 400 bytes from the end lies inside the samples, 100 floats before the last.
             std::memcpy(b.data() + b.size() - 400, &nan, 4);
         }},
        {"a sample with a flipped exponent bit", [](auto& b) {
             b[b.size() - 400 + 3] ^= 0x40;  // the top exponent bit of a little-endian float
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataFolder folder;
        writeDamaged(folder, c.damage);
        if (std::string(c.what) == "no file")
            std::filesystem::remove(folder.file("Data/1ca37741f.dat"));
        // A fresh copy of the module loads its tables anew instead of sharing ones an earlier test
        // loaded.
        auto host = loadPlugin(freshModule(folder).c_str());
        ASSERT_TRUE(host);
        host->addMidi(0, 0x90, 0, 100);  // pattern mode: the first pattern runs
        const std::vector<float> out = play(*host, 22050);
        // The peak must be exactly zero: not a quiet or garbled sound but none.
        EXPECT_EQ(peakOf(out), 0.f);
        host->setParameter(kParamWaveform, 1.f);  // the square table alone does not sound either
        EXPECT_EQ(peakOf(play(*host, 4410)), 0.f);
    }
    // The same with sound files, so the silence above is the tables' doing.
    TempDataFolder folder;
    // The same steps with intact files, so the silence above is shown to come from the damage.
    installWavetableFiles(folder);
    auto host = loadPlugin(ZOX2AU_SO_PATH);
    ASSERT_TRUE(host);
    host->addMidi(0, 0x90, 0, 100);
    EXPECT_GT(peakOf(play(*host, 22050)), 0.01f);
}

TEST(VariantPlugin, ALaterInstanceLoadsMissingTables)
{
    TempDataFolder folder;
    // A fresh module, so the first instance finds no tables in memory or on disk.
    const std::string module = freshModule(folder);
    auto first = loadPlugin(module.c_str());
    ASSERT_TRUE(first);
    first->addMidi(0, 0x90, 0, 100);
    EXPECT_EQ(peakOf(play(*first, 8192)), 0.f);

    // The files appear only after the first instance loaded, so the second instance's load is what
    // finds them.
    installWavetableFiles(folder);
    auto second = loadPlugin(module.c_str());
    ASSERT_TRUE(second);
    second->addMidi(0, 0x90, 0, 100);
    EXPECT_GT(peakOf(play(*second, 22050)), 0.01f);
    // The tables are shared: the first instance sounds now too.
    EXPECT_GT(peakOf(play(*first, 22050)), 0.01f);
}

}  // namespace
