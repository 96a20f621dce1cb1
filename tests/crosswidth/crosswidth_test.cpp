// The plug-ins of this build and of a build of the other width (the 32-bit
// build compares itself with the 64-bit one) go through the same scripted
// edits in their command-line hosts: their chunks must match byte for byte,
// and a chunk written by either width must restore alike in both.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Width {
    const char* name;
    std::string host;        // a shell command starting zox2-host of this width
    std::string plugin;      // the plug-in of this width
    std::string wavetables;  // the wavetable files its build wrote
    bool narrow;             // a 32-bit build
};

struct Plugin {
    const char* name;
    Width own;
    Width other;
};

void PrintTo(const Plugin& p, std::ostream* os)
{
    *os << p.name;
}

constexpr bool kOwnNarrow = sizeof(void*) == 4;
const std::string kOwnWavetables = std::string(ZOX2_BINARY_DIR) + "/Data";

const Plugin kPlugins[] = {
    {"zox2.so",
     {"own", ZOX2_HOST_COMMAND, ZOX2_SO_PATH, kOwnWavetables, kOwnNarrow},
     {"other", ZOX2_OTHER_HOST_COMMAND, ZOX2_OTHER_SO_PATH, ZOX2_OTHER_WAVETABLES, !kOwnNarrow}},
    {"zox2au.so",
     {"own", ZOX2_HOST_COMMAND, ZOX2AU_SO_PATH, kOwnWavetables, kOwnNarrow},
     {"other", ZOX2_OTHER_HOST_COMMAND, ZOX2AU_OTHER_SO_PATH, ZOX2_OTHER_WAVETABLES, !kOwnNarrow}},
};

// Each step starts from the chunk the previous one saved: knobs on two
// programs, a tempo, a pattern selected and run from a key, back to the first
// program.
const char* const kEdits[] = {
    "--program 3 --set 0=0.61 --set 1=0.27 --set 2=0.83 --set 3=0.44 --set 4=0.12 --set 5=0.9 --set 6=0.33"
    " --set 7=0.71 --set 8=0.66 --set 10=1 --set 11=0.7 --set 12=1 --seconds 0.1",
    "--program 9 --set 1=0.125 --set 8=0.5 --set 3=0.0625 --tempo 133 --note 5:0:0.6 --seconds 1",
    "--program 3 --set 2=0.3 --note 2:0.1:0.4 --seconds 0.5",
};

std::vector<unsigned char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A data folder with the shipped files and the wavetables the width's build
// wrote, as run.sh installs them; one per run so that no width sees what
// another wrote.
std::string shippedDataFolder(const Width& w)
{
    const std::string dir = makeTempDir("zox2crosswidth");
    std::filesystem::copy(std::string(ZOX2_SOURCE_DIR) + "/data", dir, std::filesystem::copy_options::recursive);
    std::filesystem::copy(w.wavetables, dir + "Data", std::filesystem::copy_options::recursive);
    return dir;
}

// Runs the host of one width; returns what it printed (the parameter list).
std::string runWidth(const Width& w, const std::string& data, const std::string& arguments)
{
    const std::string cmd = "ZOX2_DATA_FOLDER='" + data + "' " + w.host + " '" + w.plugin + "' --quiet --out '" +
                            data + "out.wav' " + arguments + " 2>&1";
    const CommandRun run = runCommand(cmd);
    EXPECT_EQ(run.status, 0) << w.name << ": " << cmd << "\n" << run.output;
    return run.output;
}

// Plays the scripted edits in one width and returns the final chunk's file.
std::string editedChunk(const Width& w, const std::string& data)
{
    std::string previous;
    for (size_t i = 0; i < std::size(kEdits); ++i) {
        const std::string chunk = data + "edit" + std::to_string(i) + ".chunk";
        std::string args = kEdits[i];
        if (!previous.empty())
            args += " --load-chunk '" + previous + "'";
        runWidth(w, data, args + " --save-chunk '" + chunk + "'");
        previous = chunk;
    }
    return previous;
}

class CrossWidth : public ::testing::TestWithParam<Plugin> {};

TEST_P(CrossWidth, SameEditsWriteTheSameChunk)
{
    const Plugin& p = GetParam();
    ASSERT_TRUE(std::filesystem::exists(p.other.plugin)) << p.other.plugin;
    const std::string ownData = shippedDataFolder(p.own), otherData = shippedDataFolder(p.other);

    const auto own = readBytes(editedChunk(p.own, ownData));
    const auto other = readBytes(editedChunk(p.other, otherData));
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.size(), other.size());
    EXPECT_TRUE(own == other) << p.name << ": the chunks differ";

    // The edits reached the chunk: an untouched plug-in writes another one.
    runWidth(p.own, ownData, "--seconds 0.1 --save-chunk '" + ownData + "fresh.chunk'");
    EXPECT_FALSE(readBytes(ownData + "fresh.chunk") == own);
}

TEST_P(CrossWidth, ChunkOfEitherWidthRestoresAlikeInBoth)
{
    const Plugin& p = GetParam();
    ASSERT_TRUE(std::filesystem::exists(p.other.plugin)) << p.other.plugin;
    for (const Width* writer : {&p.own, &p.other}) {
        SCOPED_TRACE(std::string("written by the ") + writer->name + " width");
        const std::string written = editedChunk(*writer, shippedDataFolder(*writer));
        const auto bytes = readBytes(written);

        // Restored in each width, the chunk gives the same parameters and is
        // written back unchanged.
        std::string params[2];
        int k = 0;
        for (const Width* reader : {&p.own, &p.other}) {
            const std::string data = shippedDataFolder(*reader);
            // --params prints and stops: the chunk is written back by a run of its own.
            params[k++] = runWidth(*reader, data, "--load-chunk '" + written + "' --params");
            runWidth(*reader, data,
                     "--load-chunk '" + written + "' --seconds 0.1 --save-chunk '" + data + "again.chunk'");
            EXPECT_TRUE(readBytes(data + "again.chunk") == bytes) << "restored by the " << reader->name << " width";
        }
        EXPECT_NE(params[0].find("parameters"), std::string::npos) << params[0];
        EXPECT_EQ(params[0], params[1]);
    }
}

// Each width's build leaves a plug-in of its own word size, as `file` sees it.
TEST_P(CrossWidth, EachWidthBuildsItsOwnWordSize)
{
    const Plugin& p = GetParam();
    for (const Width* w : {&p.own, &p.other}) {
        const CommandRun run = runCommand("file -b '" + w->plugin + "' 2>&1");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.rfind(w->narrow ? "ELF 32-bit LSB shared object" : "ELF 64-bit LSB shared object", 0), 0u)
            << w->name << " width: " << w->plugin << ": " << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, CrossWidth, ::testing::ValuesIn(kPlugins),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == '.')
                                     c = '_';
                             return n;
                         });

}  // namespace
