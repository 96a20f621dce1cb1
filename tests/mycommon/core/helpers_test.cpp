// The small common helpers: strings and paths, byte order, base64, the
// Scala reader, the parameter table and the settings scanner.
#include "controllist.h"
#include "cpustuff.h"
#include "inifile.h"
#include "mychunk.h"
#include "mycriticalsection.h"
#include "myplugbase.h"
#include "mystring.h"
#include "scl.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

FILE* fromText(const std::string& text)
{
    FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

TEST(Strings, PathsAndExtensions)
{
    char path[] = "a\\b\\c.pat";
    // Backslashes are rewritten to forward slashes in place and the same buffer is returned, so
    // the argument must be a writable array rather than a string literal.
    EXPECT_STREQ(check_path(path), "a/b/c.pat");

    char out[64];
    // For "x.pat.pat" the copy ends at the first ".pat", so out holds "x" and the returned pointer
    // is out + 1, where that extension began in the copy.
    const char* cut = strip_extension(out, "x.pat.pat", ".pat");
    EXPECT_STREQ(out, "x");
    EXPECT_EQ(cut, out + 1);
    // Without the extension the whole name is still copied into out, and the return value is null.
    EXPECT_EQ(strip_extension(out, "noext", ".pat"), nullptr);
    EXPECT_STREQ(out, "noext");

    const char* p = "/one/two\\three/four";
    // Counting from the end of the string, either slash kind counts as a separator: the first is
    // the "/" before "four" and the second is the backslash before "three".
    EXPECT_STREQ(find_path_seperator(p, 1), "/four");
    EXPECT_STREQ(find_path_seperator(p, 2), "\\three/four");
    EXPECT_STREQ(find_path_seperator(p, 9), p);  // fewer than asked: the last one met
    EXPECT_EQ(find_path_seperator("none", 1), nullptr);
    // get_path_seperator looks only for "/": it gives the last forward slash here, and null for a
    // name whose only separator is a backslash.
    EXPECT_STREQ(get_path_seperator(p), "/four");
    EXPECT_EQ(get_path_seperator("a\\b"), nullptr);

    char text[] = "a-b-c";
    replaceChars(text, '-', '+');
    EXPECT_STREQ(text, "a+b+c");
}

TEST(Strings, QuotedStringsAndLines)
{
    FILE* f = fromText("\"Tune\" rest of line\nplain");
    char buf[256];
    // The return value is the length of the text between the quotes. The stream is left just past
    // the closing quote, so the next character read is the space.
    EXPECT_EQ(read_quoted_string(f, buf), 4);
    EXPECT_STREQ(buf, "Tune");
    EXPECT_EQ(std::fgetc(f), ' ');
    std::fclose(f);

    f = fromText("Tune\"");
    // When the first character is not a quote, 0 is returned. Only that one character is taken
    // from the stream.
    EXPECT_EQ(read_quoted_string(f, buf), 0);
    EXPECT_EQ(std::fgetc(f), 'u');  // one character consumed
    std::fclose(f);

    // A quoted text longer than the buffer stops at its capacity.
    f = fromText("\"" + std::string(100, 'x') + "\"after");
    char small[8];
    // With a capacity of 8 bytes, seven characters and the terminator fit, so 7 is returned and
    // the buffer holds seven x's.
    EXPECT_EQ(read_quoted_string(f, small, sizeof small), 7);
    EXPECT_STREQ(small, "xxxxxxx");
    std::fclose(f);

    f = fromText(std::string(100, 'y') + "\r\nsecond\n");
    // 100 characters, "\r\n" and "second\n" make 109 bytes. The reads that follow still start at
    // the beginning of the stream.
    EXPECT_EQ(GetFileLength(f), 109);
    char line[80];
    // The first call keeps 79 characters for the 80-byte buffer. The rest of that long line, up to
    // its '\r', is not returned; the '\n' after it then reads as an empty line.
    ASSERT_NE(mygets(f, line), nullptr);
    EXPECT_EQ(std::strlen(line), 79u);
    ASSERT_NE(mygets(f, line), nullptr);  // the '\n' of "\r\n"
    EXPECT_STREQ(line, "");
    ASSERT_NE(mygets(f, line), nullptr);
    EXPECT_STREQ(line, "second");
    // At end of file mygets returns null.
    EXPECT_EQ(mygets(f, line), nullptr);
    std::fclose(f);
}

TEST(Strings, TimeUnitsAndHex)
{
    char buf[32];
    // Below one second the value is shown in milliseconds, from one second up in seconds; both
    // forms use a five-wide number with one decimal, hence the two leading spaces in "  2.0 s".
    EXPECT_STREQ(timeunits(0.25, buf), "250.0 ms");
    EXPECT_STREQ(timeunits(2, buf), "  2.0 s");

    unsigned char bytes[20];
    for (int i = 0; i < 20; ++i)
        bytes[i] = (unsigned char)(i * 13);
    FILE* f = std::tmpfile();
    // Each byte is written as two lowercase hex digits, sixteen bytes to a line. The bytes 0, 13,
    // 26 and so on thus give one full line and a second line of four bytes.
    formatted_hex_output(f, bytes, 20);
    std::rewind(f);
    char text[128] = {};
    std::fread(text, 1, sizeof text - 1, f);
    EXPECT_STREQ(text, "000d1a2734414e5b6875828f9ca9b6c3\nd0ddeaf7\n");
    std::rewind(f);
    unsigned char back[24] = {};
    // The input side returns 4 for this text, while all twenty bytes come back into the buffer.
    EXPECT_EQ(formatted_hex_input(f, back, 24), 4);
    EXPECT_EQ(0, std::memcmp(back, bytes, 20));
    std::fclose(f);
}

TEST(ByteOrder, Flips)
{
    EXPECT_EQ(check_endian(), 1);
    EXPECT_EQ(flip_short(0x1234), 0x3412);
    // flip_words reverses all four bytes of a 32-bit value.
    EXPECT_EQ(flip_words(0x11223344u), 0x44332211u);
    uint32_t words[2] = {0x01020304u, 0xC8u};
    // flip_integers swaps each word in place and returns how many words it handled.
    EXPECT_EQ(flip_integers(words, 2), 2);
    EXPECT_EQ(words[0], 0x04030201u);
    EXPECT_EQ(words[1], 0xC8000000u);
    float f = 1.5f;
    flip_floats(&f, 1);
    // Flipping twice must restore the value; that is all this checks for floats.
    flip_floats(&f, 1);
    EXPECT_EQ(f, 1.5f);
    uint16_t shorts[2] = {0x0102, 0xA0B0};
    flipShorts(shorts, 2);
    EXPECT_EQ(shorts[0], 0x0201);
    EXPECT_EQ(shorts[1], 0xB0A0);
    double d = 2.0;
    uint64_t raw;
    flip_doubles(&d, 1);
    std::memcpy(&raw, &d, 8);
    // 2.0 as an IEEE double has 0x40 in its top byte and zeros elsewhere. After the swap, read
    // back on this little-endian host, only the lowest byte holds 0x40.
    EXPECT_EQ(raw, 0x40ull);
}

TEST(ByteOrder, Base64)
{
    // Each case gives the base64 text, the expected bytes and decode64's return value: 0 when the
    // input ends on a whole group, 1 when it stops inside a four-character group.
    const struct {
        const char* in;
        const char* out;
        int result;
    } cases[] = {
        {"TWFu", "Man", 0},  {"TWE=", "Ma", 0},     {"TQ==", "M", 0},    {"TW\nF u", "Man", 0},
        {"TWFuTWE", "Man", 1},    // ends inside a group without "="
        {"TWFuT=", "Man", 1},     // one character before '='
        {"", "", 0},
    };
    for (const auto& c : cases) {
        unsigned char out[32] = {};
        // The newline and space in "TW\nF u" are passed over. Only strlen(out) bytes are compared,
        // so bytes the decoder writes beyond them go unchecked.
        EXPECT_EQ(decode64(out, c.in), c.result) << c.in;
        EXPECT_EQ(0, std::memcmp(out, c.out, std::strlen(c.out))) << c.in;
    }
    unsigned char two[2] = {};
    // The third argument bounds the output: only the first two bytes of "ManMan" are written into
    // the two-byte array.
    decode64(two, "TWFuTWFu", sizeof two);  // bounded output
    EXPECT_EQ(two[0], 'M');
    EXPECT_EQ(two[1], 'a');
}

TEST(Scala, ReadsRatiosCentsAndIntegers)
{
    TempDataFolder data;
    // Lines starting with "!" are skipped. The first other line is the description, the next is
    // the note count, and then each note is a ratio with "/", a cents value with ".", or a whole
    // number.
    data.write("a.scl", "! a comment\nMy scale\n 3\n! between\n9/8\n 701.955\n2\n");
    SCL scl;
    ASSERT_EQ(scl.read(data.file("a.scl").c_str()), 1);
    EXPECT_STREQ(scl.description, "My scale\n");
    // The count is one more than the file's 3, because ratios[0] holds the unison 1.0 ahead of the
    // listed notes.
    ASSERT_EQ(scl.count, 4);
    EXPECT_FLOAT_EQ(scl.ratios[0], 1.0f);
    EXPECT_FLOAT_EQ(scl.ratios[1], 1.125f);
    EXPECT_NEAR(scl.ratios[2], 1.5f, 1e-4);  // 701.955 cents: the just fifth
    EXPECT_FLOAT_EQ(scl.ratios[3], 2.0f);

    // result is read's return value and count is the number of notes held afterwards, unison
    // included. A read that fails on a later line keeps what it had read by then.
    const struct {
        const char* text;
        int result, count;
    } cases[] = {
        {"d\n2\n3/2\n", 1, 2},         // truncated: what was read
        {"d\n1\nabc\n", 0, 1},         // unknown line format
        {"d\n1\n3/0\n", 0, 1},         // a zero denominator is no ratio
        {"d\nx\n", 0, 0},              // no count
        {"d\n-3\n", 0, 0},
        {"d\n2000000000\n", 0, 0},     // an absurd count allocates nothing
    };
    for (const auto& c : cases) {
        data.write("b.scl", c.text);
        // Each case overwrites the same file and reads it with a fresh SCL, so no state carries
        // over between cases.
        SCL s;
        EXPECT_EQ(s.read(data.file("b.scl").c_str()), c.result) << c.text;
        EXPECT_EQ(s.count, c.count) << c.text;
    }
    SCL missing;
    // A file that does not exist makes read return 0.
    EXPECT_EQ(missing.read(data.file("none.scl").c_str()), 0);
    // is_comment allows spaces and tabs before the "!", but the "!" must be the first non-blank
    // character.
    EXPECT_TRUE(SCL::is_comment(" \t! x"));
    EXPECT_FALSE(SCL::is_comment("x !"));
}

TEST(PlugBase, TableLookups)
{
    static myPlugBase base;  // large: keep it off the stack
    // addParameter returns 1 on success. Entries get indices 0 and 1 in the order they are added.
    EXPECT_EQ(base.addParameter(202, "Cutoff", 0.5f), 1);
    EXPECT_EQ(base.addParameter(203, "Resonance", 0.f), 1);
    // Name lookups ignore case: "cutoff" finds "Cutoff" and "RESONANCE" finds "Resonance". An
    // unknown name gives -1.
    EXPECT_EQ(base.getParameterIndex("cutoff"), 0);
    EXPECT_EQ(base.getParameterIndex("Drive"), -1);
    EXPECT_EQ(base.getParameterIndexFromControlID(203), 1);
    int value = 7;
    // Only the pointer is stored, and getParameterByName hands back that same address.
    base.setParameterData(1, &value);
    EXPECT_EQ(base.getParameterByName("RESONANCE"), &value);
    // An index past the added entries yields null.
    EXPECT_EQ(base.getParameterDataPtr(5), nullptr);
    // Two entries exist already; the 1022 added here fill the table to 1024, so the next
    // addParameter returns 0.
    for (int i = 2; i < 1024; ++i)
        base.addParameter(i, "x", 0.f);
    EXPECT_EQ(base.addParameter(9999, "full", 0.f), 0);

    static myPlugExt ext("/data/");
    EXPECT_EQ(ext.addParameter(1, "Tune", 0.5f), 1);
    // The extended form also takes a minimum, a maximum and a default, and returns 2 here where
    // the first call returned 1. The entry at index 1 keeps 2.0 as its maximum, the fourth
    // argument.
    EXPECT_EQ(ext.addParameter(2, "Cutoff", 0.f, 2.f, 1.f), 2);
    EXPECT_FLOAT_EQ(ext.getExtEntry(1)->maximum, 2.f);
    char buf[64];
    // The folder given at construction is joined to the name, with backslashes turned into
    // slashes. A result that does not fit the given size yields null.
    EXPECT_STREQ(ext.makeLocalPath(buf, sizeof buf, "a\\b.ini"), "/data/a/b.ini");
    EXPECT_EQ(ext.makeLocalPath(buf, 4, "long.ini"), nullptr);

    static myControlList list;
    // The control list also holds 1024 entries and refuses the next one with 0. Null entries are
    // accepted.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(list.add(nullptr), 1);
    EXPECT_EQ(list.add(nullptr), 0);
}

TEST(Cpu, FeaturesAndLock)
{
    const int sse = hasSSE();
    EXPECT_TRUE(sse == 0 || sse == 1);
#if defined(__x86_64__)
    EXPECT_EQ(sse, 1);  // every x86-64 machine we run on has SSE3
#endif
    EXPECT_EQ(hasAltivec(), 0);

    // Two objects, one process-wide lock: while one holds it, the other's
    // Enter waits. A lock per object would let the thread in at once.
    MyCriticalSection a, b;
    std::atomic<bool> entered{false};
    a.Enter();
    std::thread other([&] {
        b.Enter();
        entered = true;
        b.Leave();
    });
    // The wait is bounded to about 40 × 5 ms = 200 ms. If the other thread gets in within that
    // time, the two objects do not share one lock.
    for (int i = 0; i < 40 && !entered; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(entered) << "the second object did not wait for the first";
    // Leaving through a releases b's waiting thread, so after the join entered must be true.
    a.Leave();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(IniScanner, Numbers)
{
    const struct {
        const char* token;
        bool ok;
        int32_t value;
    } ints[] = {{"12", true, 12}, {"0x0A", true, 10}, {"010", true, 8}, {"-3", true, -3},
                {"7abc", true, 7}, {"abc", false, 0}, {"", false, 0},
                {"99999999999", true, INT32_MAX}, {"-99999999999", true, INT32_MIN}};
    // "0x0A" is read as hex and "010" as octal. Trailing junk after the digits is ignored ("7abc"
    // gives 7). Values out of range are clamped to INT32_MAX or INT32_MIN rather than refused.
    for (const auto& c : ints) {
        // v starts at -77 so that a refused token can be seen to leave it unchanged.
        int32_t v = -77;
        EXPECT_EQ(IniScanner::toInt(c.token, &v), c.ok) << c.token;
        EXPECT_EQ(v, c.ok ? c.value : -77) << c.token;
    }
    float f = 9.f;
    EXPECT_TRUE(IniScanner::toFloat("0.125", &f));
    EXPECT_EQ(f, 0.125f);
    // NaN, infinities and values beyond float range such as 1e39 are refused, and f keeps its last
    // good value of 0.125.
    EXPECT_FALSE(IniScanner::toFloat("nan", &f));
    EXPECT_FALSE(IniScanner::toFloat("-inf", &f));
    EXPECT_FALSE(IniScanner::toFloat("1e39", &f));
    EXPECT_FALSE(IniScanner::toFloat("x", &f));
    EXPECT_EQ(f, 0.125f);
}

}  // namespace
