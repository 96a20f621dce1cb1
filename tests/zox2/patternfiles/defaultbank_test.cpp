// The start-up bank and the single patterns shipped in the data folder.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// Shipped data lives in the source tree's data folder, found through ZOX2_SOURCE_DIR, and is
// copied into a temporary data folder before use.
const std::string kData = std::string(ZOX2_SOURCE_DIR) + "/data/";

// Reads a whole file as bytes, so comparisons see every character, including line endings. A file
// that cannot be opened gives an empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Pattern flags of exactly 16 mean length 16 with no shuffle and no triplet. The first 16 steps
// must also be gate-only at pitch 0; steps beyond 16 are not looked at.
bool isClearedPattern(const Zuz303Pattern& p)
{
    if (p.getPatternFlags() != 16)
        return false;
    for (int i = 0; i < 16; ++i)
        if (p.FetchNote(i).pitch != 0 || p.FetchNote(i).flags != kStepGate)
            return false;
    return true;
}
}  // namespace

TEST(DefaultBank, LoadsAtStartUpAndHoldsOurAcidLines)
{
    // The bank is copied in before the engine is made, so the start-up load finds it.
    TempDataFolder data;
    std::filesystem::copy_file(kData + "DefaultPatternBank.pat", data.file("DefaultPatternBank.pat"));
    TestHost host;
    auto engine = makeEngine(host);
    const Zuz303Pattern* p = engine->getPatternsPtr();

    int lines = 0, sixteen = 0, shuffled = 0, triplets = 0;
    int accents = 0, slides = 0, rests = 0, ups = 0, downs = 0;
    for (int n = 0; n < kNumPatterns; ++n) {
        if (isClearedPattern(p[n]))
            continue;
        // lines counts the composed patterns seen so far, so a cleared pattern between two
        // composed ones makes every later index differ from it.
        EXPECT_EQ(n, lines) << "composed lines come first, the rest is cleared";
        ++lines;
        sixteen += p[n].getLength() == 16;
        shuffled += p[n].getShuffle() > 0;
        triplets += p[n].getTriplet();
        int gated = 0;
        for (int i = 0; i < p[n].getLength(); ++i) {
            const step_t s = p[n].FetchNote(i);
            gated += s.isGateOn();
            accents += s.isAccent();
            slides += s.isSlide();
            rests += !s.isGateOn();
            ups += s.isUp();
            downs += s.isDown();
        }
        // Integer division: a 15-step line needs 7 gated steps.
        EXPECT_GE(gated, p[n].getLength() / 2) << "pattern " << n << " is mostly notes";
    }
    EXPECT_GE(sixteen, 16);
    EXPECT_GE(shuffled, 3);
    EXPECT_EQ(triplets, 1);
    EXPECT_GT(accents, 0);
    EXPECT_GT(slides, 0);
    EXPECT_GT(rests, 0);
    EXPECT_GT(ups, 0);
    EXPECT_GT(downs, 0);

    // The shipped file is in the exact form the engine writes.
    ASSERT_EQ(engine->exportPatterns(data.file("again.pat").c_str()), 1);
    EXPECT_EQ(slurp(data.file("again.pat")), slurp(kData + "DefaultPatternBank.pat"));
}

TEST(DefaultBank, MissingBankLeavesTheClearedPatterns)
{
    TempDataFolder data;
    TestHost host;
    auto engine = makeEngine(host);
    for (int n = 0; n < kNumPatterns; ++n)
        ASSERT_TRUE(isClearedPattern(engine->getPatternsPtr()[n])) << n;
}

TEST(DefaultBank, NotLoadedWhenTheSettingsSaySo)
{
    TempDataFolder data;
    std::filesystem::copy_file(kData + "DefaultPatternBank.pat", data.file("DefaultPatternBank.pat"));
    // LoadDefaultBank = 0 stops the start-up load even though the bank file is present.
    data.write("User.ini", "LoadDefaultBank = 0\n");
    TestHost host;
    auto engine = makeEngine(host);
    for (int n = 0; n < kNumPatterns; ++n)
        ASSERT_TRUE(isClearedPattern(engine->getPatternsPtr()[n])) << n;
}

TEST(DefaultBank, ShippedSinglePatternsLoadWithTheirKnobs)
{
    TempDataFolder data;
    TestHost host;
    auto engine = makeEngine(host);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kData + "Patterns")) {
        if (entry.path().extension() != ".pat")
            continue;
        ++files;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        // The knob file sits beside the pattern: the last four characters, ".pat", are replaced by
        // ".param".
        std::string param = path.substr(0, path.size() - 4) + ".param";
        ASSERT_TRUE(std::filesystem::exists(param));
        // Loaded into slot 3; every one of the 13 meta tags must then be set from the file's meta
        // line.
        ASSERT_EQ(engine->loadPatch(3, path.c_str()), 1);
        Zuz303PatternMetaData* meta = engine->getPatternMetaDataPtr();
        for (int t = 0; t < 13; ++t)
            EXPECT_TRUE(meta->isTagSet(t)) << meta_tag_table[t];
        // Written back, pattern and knob file come out byte for byte.
        ASSERT_EQ(engine->getPatternsPtr()[3].Save(data.file("x.pat").c_str(), nullptr, meta), 1);
        EXPECT_EQ(slurp(data.file("x.pat")), slurp(path));
        ASSERT_EQ(engine->saveParameters(data.file("x.param").c_str()), 1);
        EXPECT_EQ(slurp(data.file("x.param")), slurp(param));
    }
    EXPECT_GE(files, 3);
}
