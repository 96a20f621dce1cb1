// The key map on its own: one slot per key, note texts and its file lines.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// There are 13 slots, all starting at -1; assigning a key to a new slot clears it from its old
// one, and isMapped returns the slot or -1.
TEST(MidiKeyMapping, AKeyLivesInOneSlot)
{
    MidiKeyMapping m;
    EXPECT_EQ(m.getCount(), 13);
    for (int s = 0; s < 13; ++s)
        EXPECT_EQ(m.getMapping(s), -1);
    m.setMapping(3, 60);
    m.setMapping(7, 60);
    EXPECT_EQ(m.getMapping(3), -1);
    EXPECT_EQ(m.getMapping(7), 60);
    EXPECT_EQ(m.isMapped(60), 7);
    EXPECT_EQ(m.isMapped(61), -1);
    // Slots outside the map are refused rather than written past it.
    m.setMapping(13, 61);
    m.setMapping(-1, 61);
    EXPECT_EQ(m.isMapped(61), -1);
    EXPECT_EQ(m.getMapping(13), -1);
    EXPECT_EQ(m.getMapping(-100), -1);
}

TEST(MidiKeyMapping, NoteText)
{
    struct Row {
        int key;
        const char* text;
    } rows[] = {{0, "C-0"}, {48, "C-4"}, {61, "C#5"}, {127, "G-10"}, {70, "A#5"}, {-1, "---"}, {128, "---"},
                {-2147483647 - 1, "---"}};
    // The text is the note name, with '-' or '#', followed by key / 12: 61 gives C# and octave 5,
    // 127 gives G and octave 10, and any key outside 0..127 gives "---".
    for (const Row& r : rows) {
        char text[16] = "x";
        MidiKeyMapping::getMappingNoteText(r.key, text);
        EXPECT_STREQ(text, r.text) << r.key;
    }
}

TEST(MidiKeyMapping, StreamRoundTripAndCounts)
{
    TempDataFolder data;
    MidiKeyMapping m;
    for (int s = 0; s < 13; ++s)
        m.key[s] = s == 4 ? -1 : 20 + s;
    FILE* f = std::fopen(data.file("keys.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // On success it returns 1 and writes a header line with the slot count, then one value per
    // line.
    EXPECT_EQ(m.writeToStream(f), 1);
    std::fclose(f);
    EXPECT_EQ(data.read("keys.txt"),
              "MidiKeyMapping = 13\n20\n21\n22\n23\n-1\n25\n26\n27\n28\n29\n30\n31\n32\n");

    // readFromStream starts after the header line, as the settings reader leaves it.
    data.write("body.txt", "5\n6\n  7\n99999\n-3\n");
    struct Row {
        int count, read;
    } rows[] = {{5, 5}, {3, 3}, {13, 5}, {0, 0}, {14, 0}, {-1, 0}};
    for (const Row& r : rows) {
        MidiKeyMapping n;
        f = std::fopen(data.file("body.txt").c_str(), "r");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(n.readFromStream(f, r.count), r.read) << r.count;
        std::fclose(f);
        const int values[5] = {5, 6, 7, 99999, -3};
        for (int s = 0; s < 13; ++s)
            EXPECT_EQ(n.key[s], s < r.read ? values[s] : -1) << r.count << " slot " << s;
    }
    MidiKeyMapping n;
    // A null stream returns 0 for both reading and writing.
    EXPECT_EQ(n.readFromStream(nullptr, 3), 0);
    EXPECT_EQ(n.writeToStream(nullptr), 0);
}

}  // namespace
