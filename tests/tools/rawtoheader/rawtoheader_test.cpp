// The raw-image converter, run as a program in a folder of its own.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

CommandRun convert(const std::string& folder, const std::string& args)
{
    return runCommand("cd '" + folder + "' && " RAWTOHEADER_COMMAND " " + args + " 2>&1");
}

TEST(RawToHeader, WritesTheBytesAsACArray)
{
    TempDataFolder dir;
    // 13 x 1 pixels: the line break falls after twelve pixels.
    std::string raw;
    for (int i = 0; i < 13 * 3; ++i)
        raw += (char)(i * 7);
    dir.write("knob.strip.raw", raw);
    const CommandRun r = convert(dir.path(), "knob.strip.raw 13 1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "Converting...\nWriting knob.strip.h\nDone!\n");
    std::string want = "unsigned char knob_strip[] = {\n";
    for (int i = 0; i < 13 * 3; ++i) {
        char hex[16];
        std::snprintf(hex, sizeof(hex), "0x%.2x, ", (unsigned char)(i * 7));
        want += hex;
        if (i == 35)
            want += "\n";
    }
    want += "};\n";
    EXPECT_EQ(dir.read("knob.strip.h"), want);
}

TEST(RawToHeader, NamesAndUsage)
{
    TempDataFolder dir;
    dir.write("2 bits", std::string(6, '\xff'));
    CommandRun r = convert(dir.path(), "'2 bits' 1 2");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.read("2 bits.h"), "unsigned char _2_bits[] = {\n0xff, 0xff, 0xff, 0xff, 0xff, 0xff, };\n");

    r = convert(dir.path(), "only.raw 4");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("Usage: "), std::string::npos);
    EXPECT_NE(r.output.find(" filename.raw width height\n"), std::string::npos);
}

TEST(RawToHeader, RefusesSizesThatDoNotMatchTheFile)
{
    TempDataFolder dir;
    dir.write("img.raw", std::string(2 * 2 * 3, 'x'));
    ASSERT_EQ(mkfifo(dir.file("pipe.raw").c_str(), 0600), 0);
    const char* refused[] = {
        "img.raw 2 3",                    // more pixels than the file holds
        "img.raw 1 2",                    // fewer
        "img.raw 0 2",                    // no width
        "img.raw -2 -2",                  // negative sizes multiply to the file's length
        "img.raw 2x 2",                   // not a number
        "img.raw 4294967296 4294967296",  // wraps a 64-bit product
        "missing.raw 2 2",                // cannot be read
        "pipe.raw 2 2",                   // a pipe: passed over, never waited on
    };
    for (const char* args : refused) {
        SCOPED_TRACE(args);
        const CommandRun r = convert(dir.path(), args);
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_FALSE(dir.exists("img.h"));
        EXPECT_FALSE(dir.exists("missing.h"));
        EXPECT_FALSE(dir.exists("pipe.h"));
    }
}

}  // namespace
