// Phoscyon pattern banks (".ph" text): a hand-written fixture, the same bank
// wrapped in other ways, short and garbage lines, and a seeded fuzz loop.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
void spit(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Two patterns. Columns: note, down, up, gate, accent, slide, three unused.
const char kFixture[] =
    "16 0 0\n"
    "0 0 0 1 0 0 0 0 0\n"
    "0 1 1 1 0 0 0 0 0\n"     // up and down: an octave up, no down
    "5 0 0 1 1 1 0 0 0\n"
    "11 1 0 1 0 0 0 0 0\n"
    "3 0 1 0 0 0 0 0 0\n"     // up without gate
    "2 0 0 5 0 0 0 0 0\n"     // any non-zero is on: gate, nothing else
    "40 0 0 1 0 0 0 0 0\n"    // above the octave: kept
    "-3 0 0 1 0 0 0 0 0\n"    // negative: kept as a signed byte
    "7 0 0 1 0 1 0 0 0\n"
    "\n"                       // blank lines are skipped
    "7 0 0 1 0 0 0 0 0\n"
    "9 0 0 0 0 0 0 0 0\n"
    "9 0 0 1 1 0 0 0 0\n"
    "0 0 1 1 0 1 0 0 0\n"
    "0 0 0 1 0 0 0 0 0\n"
    "4 1 0 1 1 0 0 0 0\n"
    "0 0 0 1 0 0 0 0 0\n"
    "8 1 2\n"
    "2 0 0 1 0 0 0 0 0\n"
    "2 0 0 1 0 0 0 0 0\n"
    "2 0 0 1 0 0 0 0 0\n"
    "2 0 0 1 0 0 0 0 0\n"
    "2 0 0 1 0 0 0 0 0\n"
    "2 0 0 1 0 0 0 0 0\n"
    "2 0 0 1 0 0 0 0 0\n"
    "2 0 0 1 0 0 0 0 0\n"
    "6 0 0 1 0 0 0 0 0\n"
    "6 0 0 1 0 0 0 0 0\n"
    "6 0 0 1 0 0 0 0 0\n"
    "6 0 0 1 0 0 0 0 0\n"
    "6 0 0 1 0 0 0 0 0\n"
    "6 0 0 1 0 0 0 0 0\n"
    "6 0 0 1 0 0 0 0 0\n"
    "6 0 0 1 0 0 0 0 1\n";

std::vector<std::string> numbersOf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string n; in >> n;)
        out.push_back(n);
    return out;
}

// The numbers of a bank laid out perLine to a line, separated by sep, each
// line ended by eol.
std::string wrapped(const std::vector<std::string>& numbers, size_t perLine, const std::string& sep,
                    const std::string& eol)
{
    std::string out;
    for (size_t i = 0; i < numbers.size(); ++i) {
        out += numbers[i];
        out += (i + 1) % perLine == 0 || i + 1 == numbers.size() ? eol : sep;
    }
    return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

constexpr size_t kNumbersPerPattern = 3 + 16 * 9;

// The integers at the start of a bank's text, up to the first word that is
// no whole number an int holds; words are split by the C whitespace bytes.
std::vector<long long> leadingIntegers(const std::string& text)
{
    const auto isSpace = [](char c) { return c != '\0' && std::strchr(" \t\n\r\v\f", c); };
    std::vector<long long> out;
    for (size_t at = 0;;) {
        while (at < text.size() && isSpace(text[at]))
            ++at;
        size_t end = at;
        while (end < text.size() && !isSpace(text[end]))
            ++end;
        if (end == at)
            return out;
        const std::string word = text.substr(at, end - at);
        at = end;
        const size_t sign = word[0] == '-' || word[0] == '+' ? 1 : 0;
        if (sign == word.size() || word.find_first_not_of("0123456789", sign) != std::string::npos)
            return out;
        const size_t first = std::min(word.find_first_not_of('0', sign), word.size());
        if (word.size() - first > 10)
            return out;
        const long long magnitude = first == word.size() ? 0 : std::stoll(word.substr(first));
        if (magnitude > INT_MAX)
            return out;
        out.push_back(word[0] == '-' ? -magnitude : magnitude);
    }
}

struct Phoscyon : ::testing::Test {
    TempDataFolder data;
    TestHost host;
    std::unique_ptr<Zuz303> engine = makeEngine(host);
    std::string path = data.file("bank.ph");
    Zuz303Pattern* p = engine->getPatternsPtr();

    void SetUp() override
    {
        // Recognisable content in the steps an import must not touch.
        for (int n = 0; n < 4; ++n)
            for (int j = 0; j < 64; ++j)
                p[n].StoreNote(j, step_t{(uint8_t)(j % 12), kStepTie});
    }
};
}  // namespace

TEST_F(Phoscyon, HandWrittenBankImports)
{
    spit(path, kFixture);
    const Zuz303Pattern third = p[2];
    ASSERT_EQ(engine->importForeignPatterns(path.c_str()), 1);

    const struct {
        int pitch, flags;
    } want[16] = {
        {0, kStepGate},
        {12, kStepGate | kStepUp},
        {5, kStepGate | kStepAccent | kStepSlide},
        {11, kStepGate | kStepDown},
        {3, kStepUp},
        {2, kStepGate},
        {40, kStepGate},
        {253, kStepGate},
        {7, kStepGate | kStepSlide},
        {7, kStepGate},
        {9, 0},
        {9, kStepGate | kStepAccent},
        {0, kStepGate | kStepUp | kStepSlide},
        {0, kStepGate},
        {4, kStepGate | kStepDown | kStepAccent},
        {0, kStepGate},
    };
    EXPECT_EQ(p[0].getLength(), 16);
    for (int j = 0; j < 16; ++j) {
        EXPECT_EQ(p[0].FetchNote(j).pitch, want[j].pitch) << j;
        EXPECT_EQ(p[0].FetchNote(j).flags, want[j].flags) << j;
    }
    // Pattern 1 has length 8 but all 16 steps are written; 16..63 stay.
    EXPECT_EQ(p[1].getLength(), 8);
    EXPECT_EQ(p[1].FetchNote(15).pitch, 6);
    EXPECT_EQ(p[1].FetchNote(16).flags, kStepTie);
    EXPECT_EQ(p[0].FetchNote(40).flags, kStepTie);
    // The file ends there: the other patterns are untouched.
    EXPECT_EQ(std::memcmp(&p[2], &third, sizeof(third)), 0);
    EXPECT_EQ(engine->importForeignPatterns(data.file("missing.ph").c_str()), 0);
    EXPECT_EQ(engine->importForeignPatterns(data.file("bank.txt").c_str()), 0) << "neither .rbs nor .ph";
}

// The reader takes numbers, not lines: the fixture re-wrapped imports exactly
// as laid out one step a line.
TEST_F(Phoscyon, AnyWrappingReadsAsTheSameBank)
{
    const std::vector<std::string> numbers = numbersOf(kFixture);
    ASSERT_EQ(numbers.size(), 2 * kNumbersPerPattern);
    const std::vector<Zuz303Pattern> before(p, p + kNumPatterns);
    spit(path, kFixture);
    ASSERT_EQ(engine->importPhoscyonPatterns(path.c_str()), 1);
    const std::vector<Zuz303Pattern> stepALine(p, p + kNumPatterns);
    ASSERT_NE(std::memcmp(&stepALine[0], &before[0], 2 * sizeof(Zuz303Pattern)), 0);

    const std::string six = wrapped(numbers, 6, " ", "\n");
    const struct {
        const char* name;
        std::string text;
    } forms[] = {
        {"six to a line", six},
        {"six to a line, no final line end", six.substr(0, six.size() - 1)},
        {"tabs", replaced(kFixture, " ", "\t\t")},
        {"CRLF", replaced(kFixture, "\n", "\r\n")},
        {"one line", wrapped(numbers, numbers.size(), " ", "")},
        {"one number a line, blank lines between", wrapped(numbers, 1, "", "\n\n\r\n")},
        {"vertical tabs and form feeds", wrapped(numbers, 4, "\v", "\f")},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        SetUp();
        spit(path, form.text);
        ASSERT_EQ(engine->importPhoscyonPatterns(path.c_str()), 1);
        EXPECT_EQ(std::memcmp(p, stepALine.data(), sizeof(Zuz303Pattern) * kNumPatterns), 0);
    }

    // Cut anywhere inside the second pattern, or broken there by a byte that
    // is no number, a wrapped bank imports the first pattern alone.
    std::vector<std::pair<std::string, std::string>> broken;
    for (size_t cut : {kNumbersPerPattern, kNumbersPerPattern + 2, kNumbersPerPattern + 3, kNumbersPerPattern + 100,
                       2 * kNumbersPerPattern - 1})
        broken.push_back({"cut after number " + std::to_string(cut),
                          wrapped(std::vector<std::string>(numbers.begin(), numbers.begin() + cut), 6, " ", "\n")});
    const size_t middle = six.size() * 3 / 4;
    broken.push_back({"cut mid-line", six.substr(0, six.find(' ', middle) + 1)});
    broken.push_back({"NUL byte", six.substr(0, middle) + std::string(1, '\0') + six.substr(middle)});
    broken.push_back({"0xFF byte", six.substr(0, middle) + "\xff" + six.substr(middle)});
    broken.push_back({"letter", six.substr(0, middle) + " x " + six.substr(middle)});
    for (const auto& [name, text] : broken) {
        SCOPED_TRACE(name);
        SetUp();
        const Zuz303Pattern secondBefore = p[1];
        spit(path, text);
        ASSERT_EQ(engine->importPhoscyonPatterns(path.c_str()), 1);
        EXPECT_EQ(std::memcmp(&p[0], &stepALine[0], sizeof(Zuz303Pattern)), 0);
        EXPECT_EQ(std::memcmp(&p[1], &secondBefore, sizeof(Zuz303Pattern)), 0);
    }
}

// A pattern whose numbers run out is not written at all; the ones before it are.
TEST_F(Phoscyon, ShortAndGarbageLinesNeverReachAPattern)
{
    const std::string good(kFixture);
    const size_t second = good.find("8 1 2\n");
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"short step line", good.substr(0, second) + "8 1 2\n2 0 0 1 0 0 0 0 0\n1 0 0 1\n"},
        {"garbage step line", good.substr(0, second) + "8 1 2\nx y z 1 0 0 0 0 0\n"},
        {"overflowing number", good.substr(0, second) + "8 1 2\n99999999999999999999 0 0 1 0 0 0 0 0\n"},
        {"short header", good.substr(0, second) + "8 1\n"},
        {"file ends inside", good.substr(0, second) + "8 1 2\n2 0 0 1 0 0 0 0 0\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        const Zuz303Pattern secondBefore = p[1];
        spit(path, c.text);
        ASSERT_EQ(engine->importPhoscyonPatterns(path.c_str()), 1);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p[0].FetchNote(1).pitch, 12) << "the whole pattern before is imported";
        EXPECT_EQ(std::memcmp(&p[1], &secondBefore, sizeof(Zuz303Pattern)), 0);
    }

    // A bad first header leaves everything.
    SetUp();
    const std::vector<Zuz303Pattern> before(p, p + kNumPatterns);
    spit(path, "not a phoscyon file\n");
    ASSERT_EQ(engine->importPhoscyonPatterns(path.c_str()), 1);
    EXPECT_EQ(std::memcmp(p, before.data(), sizeof(Zuz303Pattern) * kNumPatterns), 0);
    // The menu's import tells it found nothing, so the editor can say so.
    EXPECT_EQ(engine->importForeignPatterns(path.c_str()), 0);
    EXPECT_EQ(std::memcmp(p, before.data(), sizeof(Zuz303Pattern) * kNumPatterns), 0);
}

// A note the pitch byte holds is stored as it is, up and down cancelling
// first; the sequencer plays its low five bits. Only numbers outside a
// signed byte are clamped to its ends.
TEST_F(Phoscyon, NotesFillThePitchByteAndOnlyWhatItCannotHoldIsClamped)
{
    const struct {
        const char* line;
        int pitch, flags, played;
    } rows[] = {
        {"12 0 0 1 0 0 0 0 0", 12, kStepGate, 12},
        {"13 0 0 1 0 0 0 0 0", 13, kStepGate, 13},
        {"40 0 0 1 0 0 0 0 0", 40, kStepGate, 8},
        {"127 0 0 1 0 0 0 0 0", 127, kStepGate, 31},
        {"128 0 0 1 0 0 0 0 0", 127, kStepGate, 31},
        {"2147483647 0 0 1 0 0 0 0 0", 127, kStepGate, 31},
        {"115 1 1 1 0 0 0 0 0", 127, kStepGate | kStepUp, 31 + 12},
        {"116 1 1 1 0 0 0 0 0", 127, kStepGate | kStepUp, 31 + 12},
        {"-1 0 0 1 0 0 0 0 0", 0xFF, kStepGate, 31},
        {"-128 0 0 1 0 0 0 0 0", 0x80, kStepGate, 0},
        {"-129 0 0 1 0 0 0 0 0", 0x80, kStepGate, 0},
        {"-2147483647 0 0 1 0 0 0 0 0", 0x80, kStepGate, 0},
        {"-140 1 1 1 0 0 0 0 0", 0x80, kStepGate | kStepUp, 12},
        {"-141 1 1 1 0 0 0 0 0", 0x80, kStepGate | kStepUp, 12},
    };
    std::string bank = "14 0 0\n";
    for (const auto& r : rows)
        bank += std::string(r.line) + "\n";
    bank += "0 0 0 1 0 0 0 0 0\n0 0 0 1 0 0 0 0 0\n";
    spit(path, bank);
    ASSERT_EQ(engine->importPhoscyonPatterns(path.c_str()), 1);
    for (int j = 0; j < 14; ++j) {
        SCOPED_TRACE(rows[j].line);
        EXPECT_EQ(p[0].FetchNote(j).pitch, rows[j].pitch);
        EXPECT_EQ(p[0].FetchNote(j).flags, rows[j].flags);
        EXPECT_EQ(p[0].getNotePitch(j), rows[j].played);
    }
}

TEST_F(Phoscyon, FullBankStopsAtOneHundredTwentyEight)
{
    std::string text;
    for (int n = 0; n < 130; ++n) {
        text += std::to_string(n % 64 + 1) + " 0 0\n";
        for (int j = 0; j < 16; ++j)
            text += std::to_string((n + j) % 13) + " 0 0 1 0 0 0 0 0\n";
    }
    spit(path, text);
    ASSERT_EQ(engine->importPhoscyonPatterns(path.c_str()), 1);
    for (int n = 0; n < kNumPatterns; ++n) {
        ASSERT_EQ(p[n].getLength(), n % 64 + 1);
        ASSERT_EQ(p[n].FetchNote(15).pitch, (n + 15) % 13);
    }
}

TEST_F(Phoscyon, SeededFuzzOfTheBankReader)
{
    std::mt19937 rng(1337);
    const std::string base(kFixture);
    for (int round = 0; round < 400; ++round) {
        std::string s = base;
        for (int e = 1 + (int)(rng() % 6); e > 0 && !s.empty(); --e) {
            const size_t at = rng() % s.size();
            switch (rng() % 5) {
            case 0:
                s[at] = (char)rng();
                break;
            case 1:
                s.insert(at, std::to_string((int)rng()));
                break;
            case 2:
                s.erase(at, 1 + rng() % 30);
                break;
            case 3:
                s.insert(at, "\n");
                break;
            default: {
                // The word there becomes a number of either sign, often
                // beyond what the pitch byte holds.
                size_t from = at, to = at;
                while (from > 0 && !std::isspace((unsigned char)s[from - 1]))
                    --from;
                while (to < s.size() && !std::isspace((unsigned char)s[to]))
                    ++to;
                s.replace(from, to - from, (rng() % 2 ? "-" : "") + std::to_string(rng() % 1000));
                break;
            }
            }
        }
        // What the text makes of the patterns, whole ones only: lengths
        // clamped to 1..64, each step's pitch the note (an octave up where up
        // and down cancel) clamped to a signed byte.
        std::vector<Zuz303Pattern> want(p, p + kNumPatterns);
        const std::vector<long long> numbers = leadingIntegers(s);
        for (size_t n = 0; n < std::min(numbers.size() / kNumbersPerPattern, (size_t)kNumPatterns); ++n) {
            const long long* header = &numbers[n * kNumbersPerPattern];
            want[n].setLength((int)std::clamp(header[0], 1LL, 64LL));
            for (int j = 0; j < 16; ++j) {
                const long long* v = header + 3 + 9 * j;
                const bool down = v[1], up = v[2], cancel = up && down;
                const long long note = std::clamp(v[0] + (cancel ? 12 : 0), -128LL, 127LL);
                want[n].StoreNote(j, step_t{(uint8_t)(int8_t)note,
                                            (uint8_t)((v[3] ? kStepGate : 0) | (up ? kStepUp : 0) |
                                                      (down && !cancel ? kStepDown : 0) | (v[5] ? kStepSlide : 0) |
                                                      (v[4] ? kStepAccent : 0))});
            }
        }
        spit(path, s);
        ASSERT_EQ(engine->importPhoscyonPatterns(path.c_str()), 1);
        for (int n = 0; n < kNumPatterns; ++n) {
            ASSERT_EQ(p[n].getLength(), want[n].getLength()) << "round " << round << ", pattern " << n;
            for (int j = 0; j < 64; ++j) {
                ASSERT_EQ(p[n].FetchNote(j).pitch, want[n].FetchNote(j).pitch)
                    << "round " << round << ", pattern " << n << ", step " << j << "\n" << s;
                ASSERT_EQ(p[n].FetchNote(j).flags, want[n].FetchNote(j).flags)
                    << "round " << round << ", pattern " << n << ", step " << j;
            }
        }
        for (int n = 0; n < 4; ++n) {
            ASSERT_GE(p[n].getLength(), 1);
            ASSERT_LE(p[n].getLength(), 64);
            for (int j = 0; j < 64; ++j) {
                // Imported steps carry only the five step flags; untouched ones their tie.
                const int f = p[n].FetchNote(j).flags;
                ASSERT_TRUE(f == kStepTie || (f & ~0x1F) == 0) << f;
            }
        }
    }
}
