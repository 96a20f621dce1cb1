// Seeded mutations of valid pattern, bank and knob files: every reader must
// end cleanly and leave only values a pattern can hold.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {
// Applies one to eight random edits: overwrite a byte, insert one character from a small set,
// erase up to 40 characters, duplicate a slice of up to 60, cut the rest off, or insert a number
// up to 20 digits long made from two 32-bit draws. Edits stop once the text is empty, which keeps
// rng() % s.size() from dividing by zero.
std::string mutate(const std::string& base, std::mt19937& rng)
{
    std::string s = base;
    const int edits = 1 + (int)(rng() % 8);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const size_t at = rng() % s.size();
        switch (rng() % 6) {
        case 0:
            s[at] = (char)(rng() & 0xFF);
            break;
        case 1:
            s.insert(at, 1, "0123456789 -#;\n\r\t.ZcC"[rng() % 22]);
            break;
        case 2:
            s.erase(at, 1 + rng() % 40);
            break;
        case 3:
            s.insert(at, s.substr(rng() % s.size(), 1 + rng() % 60));
            break;
        case 4:
            s.resize(at);
            break;
        default:
            s.insert(at, std::to_string((uint64_t)rng() * (uint64_t)rng()));
            break;
        }
    }
    return s;
}

void spit(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The bounds every reader must keep: length 1 to 64, shuffle at most 127, pitch at most 31, no tie
// or mark bits in any of the 64 steps, and every knob in 0 to 1. The getters are reached through
// const_cast.
void expectSanePatterns(const Zuz303& engine)
{
    for (int n = 0; n < kNumPatterns; ++n) {
        const Zuz303Pattern& p = const_cast<Zuz303&>(engine).getPatternsPtr()[n];
        ASSERT_GE(p.getLength(), 1);
        ASSERT_LE(p.getLength(), 64);
        ASSERT_LE(p.getShuffle(), 127);
        for (int i = 0; i < 64; ++i) {
            ASSERT_LE(p.FetchNote(i).pitch, 31);
            ASSERT_EQ(p.FetchNote(i).flags & (kStepTie | kStepRestMark | kStepNoteMark), 0);
        }
    }
    for (int i = 0; i < kNumParams; ++i) {
        const float v = const_cast<Zuz303&>(engine).getParameter(i);
        // Written as two comparisons so that a NaN knob fails as well.
        ASSERT_TRUE(v >= 0.f && v <= 1.f);
    }
}
}  // namespace

TEST(PatternFileFuzz, MutatedBanksPatternsAndKnobFiles)
{
    TempDataFolder data;
    TestHost host;
    auto engine = makeEngine(host);
    // A fixed seed makes every run mutate the same way, so a failure can be replayed.
    std::mt19937 rng(20261214);
    Zuz303Pattern* p = engine->getPatternsPtr();
    for (int n = 0; n < kNumPatterns; ++n) {
        p[n].setLength(1 + (int)(rng() % 64));
        p[n].setShuffle((int)(rng() % 128));
        for (int i = 0; i < 64; ++i) {
            step_t s;
            s.pitch = (uint8_t)(rng() % 13);
            s.flags = (uint8_t)(rng() & 0x1F & ~kStepTie);
            p[n].StoreNote(i, s);
        }
    }
    // The snapshot is captured so one.pat carries a meta line for the mutations to damage.
    engine->setPatternMetaData();
    ASSERT_EQ(engine->exportPatterns(data.file("bank.pat").c_str()), 1);
    ASSERT_EQ(engine->getPatternsPtr()[7].Save(data.file("one.pat").c_str(), nullptr, engine->getPatternMetaDataPtr()), 1);
    ASSERT_EQ(engine->saveParameters(data.file("one.param").c_str()), 1);
    std::ifstream b(data.file("bank.pat")), o(data.file("one.pat")), k(data.file("one.param"));
    std::stringstream bs, os, ks;
    bs << b.rdbuf();
    os << o.rdbuf();
    ks << k.rdbuf();
    const std::string bank = bs.str(), one = os.str(), knobs = ks.str();

    const std::string fuzzPat = data.file("f.pat");
    const std::string fuzzParam = data.file("f.param");
    for (int round = 0; round < 300; ++round) {
        spit(fuzzPat, mutate(bank, rng));
        ASSERT_EQ(engine->importPatterns(fuzzPat.c_str()), 1);
        spit(fuzzPat, mutate(one, rng));
        spit(fuzzParam, mutate(knobs, rng));
        // The mutated f.param beside f.pat is read along with it, into a random slot among 128.
        // The return must be 1 whatever the damage, as long as the file opens.
        ASSERT_EQ(engine->loadPatch((int)(rng() % 128), fuzzPat.c_str()), 1);
        // Applying the damaged snapshot must still leave the tempo within 1 to 999.
        engine->getPatternMetaData();
        ASSERT_GE(engine->getTempo(), 1.0);
        ASSERT_LE(engine->getTempo(), 999.0);
        expectSanePatterns(*engine);
    }
}
