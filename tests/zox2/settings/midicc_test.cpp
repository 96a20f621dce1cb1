// "MidiCC.ini" and ".map" files: the controller map and the key map.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

// Builds the exact text a written map is expected to have: a "MidiMapSize = N" line with N values
// one per line, then "MidiKeyMapping = M" with M values. For example, mapText({5}, {}) gives
// "MidiMapSize = 1\n5\nMidiKeyMapping = 0\n".
std::string mapText(const std::vector<int>& cc, const std::vector<int>& keys)
{
    std::ostringstream s;
    s << "MidiMapSize = " << cc.size() << "\n";
    for (int v : cc)
        s << v << "\n";
    s << "MidiKeyMapping = " << keys.size() << "\n";
    for (int v : keys)
        s << v << "\n";
    return s.str();
}

// Copies all 128 controller entries into a vector, so whole maps can be compared with one
// EXPECT_EQ.
std::vector<int> ccMap(const Zuz303& e)
{
    return std::vector<int>(Zuz303Probe::midiIn(e).midiCCMap, Zuz303Probe::midiIn(e).midiCCMap + 128);
}

// Copies the 13 key slots the same way as ccMap copies the controller entries.
std::vector<int> keyMap(const Zuz303& e)
{
    return std::vector<int>(Zuz303Probe::midiIn(e).midiKeyMapping.key, Zuz303Probe::midiIn(e).midiKeyMapping.key + 13);
}

TEST(MidiCC, ShutdownWritesBothMapsAndAFreshEngineReadsThem)
{
    TempDataFolder data;
    TestHost host;
    std::vector<int> cc, keys;
    {
        // The engine lives only in this inner scope: its destruction is the shutdown that writes
        // MidiCC.ini, so the maps are captured before the scope closes.
        auto e = makeEngine(host);
        e->ReplaceCC(20, kParamCutoff);
        // Sets the last controller directly, so the round trip also covers index 127.
        Zuz303Probe::midiIn(*e).midiCCMap[127] = kParamHighpassFilter;
        Zuz303Probe::midiIn(*e).midiKeyMapping.setMapping(0, 60);
        cc = ccMap(*e);
        keys = keyMap(*e);
    }
    ASSERT_TRUE(data.exists("MidiCC.ini"));
    // The shutdown file must match mapText byte for byte, including the header lines.
    EXPECT_EQ(data.read("MidiCC.ini"), mapText(cc, keys));
    // A fresh engine reads MidiCC.ini at start-up and must rebuild both maps from it.
    auto e = makeEngine(host);
    EXPECT_EQ(ccMap(*e), cc);
    EXPECT_EQ(keyMap(*e), keys);
}

TEST(MidiCC, ShortMapChangesOnlyItsEntries)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    const std::vector<int> before = ccMap(*e);
    const std::vector<int> keysBefore = keyMap(*e);
    // The header announces only 4 entries, so controllers 4 to 127 and the whole key map must keep
    // their start-up values.
    data.write("mine.map", "MidiMapSize = 4\n3\n2\n1\n0\n");
    EXPECT_EQ(e->ReadMidiCC(data.file("mine.map").c_str()), 1);
    std::vector<int> want = before;
    want[0] = 3;
    want[1] = 2;
    want[2] = 1;
    want[3] = 0;
    EXPECT_EQ(ccMap(*e), want);
    EXPECT_EQ(keyMap(*e), keysBefore);
}

TEST(MidiCC, OldSingleControllerKeys)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    // Cutoff starts on controller 74, so the check below shows that the old entry is cleared and
    // not merely joined by a second one.
    ASSERT_EQ(Zuz303Probe::midiIn(*e).midiCCMap[74], kParamCutoff);
    // The key names are matched regardless of case, and a hex value works (0x15 is 21). The value
    // 128 is out of range, so Tune stays on 71. An unknown name such as Bogus leaves controller 3
    // alone.
    data.write("old.map", "MidiCC.Cutoff = 20\nmidicc.highpassfilter = 0x15\nMidiCC.Tune = 128\nMidiCC.Bogus = 3\n");
    EXPECT_EQ(e->ReadMidiCC(data.file("old.map").c_str()), 1);
    EXPECT_EQ(Zuz303Probe::midiIn(*e).midiCCMap[20], kParamCutoff);
    // Giving cutoff controller 20 removes it from 74, so the parameter sits on one controller
    // only.
    EXPECT_EQ(Zuz303Probe::midiIn(*e).midiCCMap[74], -1);
    EXPECT_EQ(Zuz303Probe::midiIn(*e).midiCCMap[21], kParamHighpassFilter);
    EXPECT_EQ(Zuz303Probe::midiIn(*e).midiCCMap[71], kParamTune);  // 128 is no controller
    EXPECT_EQ(Zuz303Probe::midiIn(*e).midiCCMap[3], -1);
}

TEST(MidiCC, BadFilesLeaveTheMapsSound)
{
    // Each case checks only the entries it lists; any others in the map go unchecked.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::pair<int, int>> cc;    // (controller, expected entry)
        std::vector<std::pair<int, int>> keys;  // (slot, expected key)
    } cases[] = {
        {"sizes out of range are ignored",
         "MidiMapSize = 200\n5\n5\nMidiKeyMapping = 14\n1\n",
         {{0, -1}, {74, kParamCutoff}},
         {{0, 48}}},
        {"entries that name nothing become -1",
         "MidiMapSize = 3\n999\n-7\n12\nMidiKeyMapping = 2\n300\n-2\n",
         {{0, -1}, {1, -1}, {2, 12}},
         {{0, -1}, {1, -1}}},
        {"a truncated block keeps what it gave",
         "MidiMapSize = 128\n1\n2\n",
         {{0, 1}, {1, 2}, {2, -1}, {74, kParamCutoff}},
         {{0, 48}}},
        {"junk where numbers belong",
         "MidiMapSize = 2\nabc\nMidiKeyMapping = 1\n61\n",
         {{0, -1}, {74, kParamCutoff}},
         {{0, 61}}},
        {"binary junk", std::string("\0\xff\x01=;=\n\x80", 8), {{74, kParamCutoff}}, {{0, 48}}},
    };
    // A new folder, host and engine for each case keep one bad file from affecting the next.
    // ReadMidiCC returns 1 for every case, because a file that opens counts as read even when its
    // lines are rejected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder data;
        TestHost host;
        auto e = makeEngine(host);
        data.write("bad.map", c.text);
        EXPECT_EQ(e->ReadMidiCC(data.file("bad.map").c_str()), 1);
        for (auto [cc, want] : c.cc)
            EXPECT_EQ(Zuz303Probe::midiIn(*e).midiCCMap[cc], want) << "cc " << cc;
        for (auto [slot, want] : c.keys)
            EXPECT_EQ(Zuz303Probe::midiIn(*e).midiKeyMapping.key[slot], want) << "slot " << slot;
    }
}

TEST(MidiCC, MissingFileAndFailedWrite)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    const std::vector<int> before = ccMap(*e);
    // A missing file and a null path both return 0 and leave the map as it was.
    EXPECT_EQ(e->ReadMidiCC(data.file("nothing.map").c_str()), 0);
    EXPECT_EQ(e->ReadMidiCC(nullptr), 0);
    EXPECT_EQ(ccMap(*e), before);

    // A user map in a folder that does not exist, or with a file in the way
    // of its folder: 0, no folder made and no stray temporary file.
    data.write("file", "x");
    const std::vector<std::string> onlyTheFile{"file"};
    // The writes to a missing folder, through a regular file, and with a null or empty path must
    // all fail without creating anything.
    EXPECT_EQ(e->WriteMidiCC(data.file("maps/user.map").c_str()), 0);
    EXPECT_EQ(e->WriteMidiCC(data.file("file/user.map").c_str()), 0);
    EXPECT_EQ(e->WriteMidiCC(nullptr), 0);
    EXPECT_EQ(e->WriteMidiCC(""), 0);
    EXPECT_EQ(folderEntries(data.path()), onlyTheFile);
    // A write failing halfway keeps the old map.
    const std::string old = mapText({5}, {});
    data.write("user.map", old);
    {
        // A 128-entry map runs well past 100 bytes (two bytes per line at least), so the write
        // must fail partway. The limit ends with this scope.
        FileSizeLimit limit(100);
        EXPECT_EQ(e->WriteMidiCC(data.file("user.map").c_str()), 0);
    }
    // After the failed write, user.map still holds the old text, and no temporary file is left
    // next to it.
    EXPECT_EQ(data.read("user.map"), old);
    EXPECT_EQ(folderEntries(data.path()), (std::vector<std::string>{"file", "user.map"}));
}

// The engine writes "MidiCC.ini" when it goes; with the data folder missing
// that write fails quietly and makes neither the folder nor the file.
TEST(MidiCC, ShutdownWithoutTheDataFolderMakesNothing)
{
    TempDataFolder data;
    // A folder path inside the temporary folder that is never created.
    const std::string missing = data.path() + "gone/ZOX2/";
    setenv("ZOX2_DATA_FOLDER", missing.c_str(), 1);
    {
        TestHost host;
        // The temporary engine is destroyed at the end of this statement, which is the shutdown
        // under test.
        makeEngine(host);
    }
    EXPECT_TRUE(folderEntries(data.path()).empty());
    // The same shutdown with the folder in place does write the map.
    setenv("ZOX2_DATA_FOLDER", data.path().c_str(), 1);
    {
        TestHost host;
        makeEngine(host);
    }
    // With the folder present, the same shutdown produces exactly one file.
    EXPECT_EQ(folderEntries(data.path()), std::vector<std::string>{"MidiCC.ini"});
}

}  // namespace
