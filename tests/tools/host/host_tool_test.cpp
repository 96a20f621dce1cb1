// The command-line host, run as a program: it loads our plug-in and another
// maker's, renders to WAV, and prints parameters.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the 16-bit stereo files the host writes; left channel as floats.
std::vector<float> readLeft(const std::string& path, int* rate)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    if (b.size() < 44)
        return out;
    *rate = b[24] | b[25] << 8 | b[26] << 16 | b[27] << 24;
    for (size_t i = 44; i + 3 < b.size(); i += 4)
        out.push_back((int16_t)(b[i] | b[i + 1] << 8) / 32768.f);
    return out;
}

TEST(HostTool, RendersAnotherMakersInstrument)
{
    TempDataFolder data;
    const std::string wav = data.file("sine.wav");
    CommandRun r = runHost(std::string(TESTSYNTH_PATH) + " --rate 48000 --block 300 --seconds 1 --note 69:0:2 --quiet --out " + wav);
    ASSERT_EQ(r.status, 0) << r.output;
    int rate = 0;
    auto left = readLeft(wav, &rate);
    EXPECT_EQ(rate, 48000);
    ASSERT_EQ(left.size(), 48000u);
    int crossings = 0;
    for (size_t i = 1; i < left.size(); ++i)
        crossings += left[i - 1] <= 0 && left[i] > 0;
    EXPECT_NEAR(crossings, 440, 2);
}

TEST(HostTool, PrintsOurParameters)
{
    TempDataFolder data;
    CommandRun r = runHost(std::string(ZOX2_SO_PATH) + " --params --seconds 0.1 --quiet --out " + data.file("p.wav"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ZOX2 by Kelvarin: 16 programs, 13 parameters, 0 inputs, 2 outputs"), std::string::npos)
        << r.output;
    for (const char* line : {"Cutoff", "Distortion Type", "Highpass Filter", "Sawtooth", "N/A"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line;
}

TEST(HostTool, RefusesWhatIsNotAPlugin)
{
    TempDataFolder data;
    data.write("junk.so", "not a library");
    CommandRun r = runHost(data.file("junk.so") + " --quiet");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("cannot load"), std::string::npos) << r.output;
    EXPECT_NE(runHost("--bogus").status, 0);
}

// Audio and chunk files go to folders that exist; a missing one is an error
// and nothing is made.
TEST(HostTool, AMissingOutputFolderIsAnError)
{
    TempDataFolder data;
    for (const char* option : {"--out", "--save-chunk"}) {
        SCOPED_TRACE(option);
        const std::string extra = std::string(option) == "--out" ? "" : " --out " + data.file("ok.wav");
        CommandRun r = runHost(std::string(ZOX2_SO_PATH) + " --seconds 0.1 --quiet" + extra + " " + option + " " +
                               data.file("missing/file"));
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find("cannot write"), std::string::npos) << r.output;
        EXPECT_FALSE(data.exists("missing"));
    }
}

}  // namespace
