// End to end through the command-line host: in host sync mode the pattern
// takes the host's tempo block by block; relocation and transport stop/start
// do not move it (a held key runs it).
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs zox2-host on the plug-in with the given options and returns the
// sample positions of the note-ons the plug-in sent.
std::vector<long> noteOns(const TempDataFolder& data, const std::string& options)
{
    const std::string cmd = "ZOX2_DATA_FOLDER='" + data.path() + "' " + ZOX2_HOST_COMMAND + " '" + ZOX2_SO_PATH +
                            "' --rate 44100 --block 256 --print-midi --quiet --out '" + data.file("out.wav") + "' " +
                            options;
    const CommandRun run = runCommand(cmd);
    EXPECT_EQ(run.status, 0) << cmd;
    std::vector<long> ons;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        long at = 0;
        unsigned status = 0;
        int d1 = 0, d2 = 0;
        if (std::sscanf(line.c_str(), "midi %ld %x %d %d", &at, &status, &d1, &d2) == 4 && (status & 0xF0) == 0x90 &&
            d2 > 0)
            ons.push_back(at);
    }
    return ons;
}

const char* const kTransport = "--seconds 9 --tempo 120 --note 0:0:9 --tempo-at 3:150 --ppq-jump 5:100 "
                               "--stop-at 6 --start-at 7";
constexpr long kTempoBlock = 132352;  // first 256-sample block at or after 3 s

TEST(HostSync, PatternFollowsTheHostTempoOnly)
{
    TempDataFolder data;
    data.write("Config.ini", "SyncMode = 1\nMidiOutput = 1\nMidiOutputChannel = 0\n");
    const auto ons = noteOns(data, kTransport);
    ASSERT_GT(ons.size(), 80u);
    EXPECT_EQ(ons[0], 0);
    int before = 0, after = 0;
    for (size_t k = 1; k < ons.size(); ++k) {
        const long gap = ons[k] - ons[k - 1];
        if (ons[k] < kTempoBlock) {
            EXPECT_TRUE(gap == 5512 || gap == 5513) << "step " << k << " gap " << gap;
            ++before;
        } else if (ons[k - 1] >= kTempoBlock) {
            // 150 BPM: 4410 samples a step, through the relocation at 5 s and
            // the stop and start at 6 and 7 s.
            EXPECT_EQ(gap, 4410) << "step " << k << " at " << ons[k];
            ++after;
        }
    }
    EXPECT_EQ(before, 24);
    EXPECT_GE(after, 55);
}

TEST(HostSync, InternalTempoIgnoresTheHost)
{
    TempDataFolder data;
    data.write("Config.ini", "SyncMode = 0\nMidiOutput = 1\nMidiOutputChannel = 0\n");
    const auto ons = noteOns(data, kTransport);
    ASSERT_GT(ons.size(), 60u);
    for (size_t k = 1; k < ons.size(); ++k) {
        const long gap = ons[k] - ons[k - 1];
        EXPECT_TRUE(gap == 5512 || gap == 5513) << "step " << k << " gap " << gap;
    }
}

}  // namespace
