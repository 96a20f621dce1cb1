// Skins that are broken or hostile load without a crash and skip what they
// cannot use; bitmaps are loaded once per file name, matched without case.
#include "cbitmap.h"
#include "pngfiles.h"
#include "skinfolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class BrokenSkins : public SkinFolder {
protected:
    void png(const std::string& name, int w, int h)
    {
        fs::create_directories(fs::path(dir + name).parent_path());
        CBitmap b(w, h);
        ASSERT_TRUE(b.savePNG((dir + name).c_str()));
    }
    int load(const std::string& name)
    {
        const int ok = skin.Parse((dir + name).c_str());
        if (ok)
            skin.loadBitmaps(dir.c_str());
        return ok;
    }
    // Parses path and loads its pictures in a child process given a minute:
    // false when that ended any other way than by finishing, so a skin read
    // without end fails the test instead of hanging it.
    bool loadsWithinAMinute(const std::string& path)
    {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(60);
            if (skin.Parse(path.c_str()))
                skin.loadBitmaps(dir.c_str());
            _exit(0);
        }
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

std::string repeated(const std::string& line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

TEST_F(BrokenSkins, SelfIncludeAndCyclesStopAtTheDepthLimit)
{
    write("self.skn", "CUTOFFKNOB \"k\", 1, 1, 1, 1\nINCLUDE \"self.skn\"\nDECAYKNOB \"d\", 1, 1, 1, 1\n");
    ASSERT_EQ(load("self.skn"), 1);
    // Each level resets, then the deepest one keeps its first element and
    // every level on the way back appends its last.
    EXPECT_EQ(skin.getElementCount(), 1 + Skin::kMaxIncludeDepth + 1);
    EXPECT_EQ(skin.getElement(0)->id, 202);
    EXPECT_GE(skin.getProblemCount(), 1);
    EXPECT_NE(std::string(skin.getProblem()).find("include"), std::string::npos);

    write("a.skn", "INCLUDE \"b.skn\"\nACCENTKNOB \"a\", 1, 1, 1, 1\n");
    write("b.skn", "INCLUDE \"A.SKN\"\nVOLUMEKNOB \"b\", 1, 1, 1, 1\n");
    ASSERT_EQ(load("a.skn"), 1);
    EXPECT_EQ(skin.getElementCount(), Skin::kMaxIncludeDepth + 1);
    EXPECT_GE(skin.getProblemCount(), 1);
}

// What a skin may cost is bounded: the files and bytes its text reads (each
// INCLUDE line reads its file again, so a few lines nested would read
// millions), the names of missing files it tries, and the pixels of its
// pictures, each and together. A skin past a bound is unreadable whole: it
// leaves the skin as an unreadable file does, empty, with the settings a
// reset keeps as they were and no bitmaps. Up to the bounds a skin loads,
// and each picture file is decoded once, however many names it goes by.
TEST_F(BrokenSkins, SkinsPastABoundAreUnreadableAndOthersLoadWhole)
{
    const std::string good = "VERSION 2\nLEDCOLOR 5, 0.25, 0.5, 0.75\nTRANSPARENTCOLOR 1, 2, 3\nCABLETYPE 4\n"
                             "CABLETINT 5, 6, 7\nCUTOFFKNOB \"k\", 1, 1, 1, 1\n";
    const std::string settings = "VERSION 3\nLEDCOLOR 5, 1, 1, 1\nTRANSPARENTCOLOR 9, 9, 9\nCABLETYPE 9\n"
                                 "CABLETINT 9, 9, 9\nDECAYKNOB \"\", 1, 1, 1, 1\n";
    auto writeChain = [&] {
        for (int i = 1; i <= Skin::kMaxIncludeDepth; ++i)
            write("chain" + std::to_string(i) + ".skn",
                  settings + repeated("INCLUDE \"chain" + std::to_string(i + 1) + ".skn\"\n", 12));
        write("chain" + std::to_string(Skin::kMaxIncludeDepth + 1) + ".skn", settings);
    };
    auto comments = [](size_t bytes) { return repeated("; " + std::string(1021, 'x') + "\n", (int)(bytes >> 10)); };
    auto element = [](const char* name, const std::string& file) {
        return std::string(name) + " \"" + file + "\", 0, 0, 10, 10\n";
    };
    // A picture of exactly as many pixels as one may have.
    const unsigned boundRows = (unsigned)(Skin::kMaxPicturePixels / 4096);
    static_assert(Skin::kMaxPicturePixels % 4096 == 0, "the picture below stands at the bound");
    const std::string atTheBound = blackPng(4096, boundRows);
    struct Row {
        const char* what;
        std::function<void()> make;  // writes the files; the skin is "skin.skn"
        std::vector<int> ids = {};   // the elements of a skin that loads; none: unreadable
    } rows[] = {
        {"a file including itself twelve times",
         [&] { write("skin.skn", settings + repeated("INCLUDE \"Skin.skn\"\n", 12)); }},
        {"files including the next one twelve times, none twice on a chain",
         [&] {
             writeChain();
             write("skin.skn", settings + "INCLUDE \"chain1.skn\"\n");
         }},
        {"a file of three quarters of what a parse reads including itself twice",
         [&] {
             write("skin.skn", settings + repeated("INCLUDE \"skin.skn\"\n", 2) + comments(Skin::kMaxBytesRead * 3 / 4));
         }},
        {"a file of more text than a parse reads",
         [&] { write("skin.skn", settings + comments(Skin::kMaxBytesRead)); }},
        {"one file included more often than a parse reads",
         [&] {
             write("skin.skn", settings + repeated("INCLUDE \"leaf.skn\"\n", Skin::kMaxFilesRead));
             write("leaf.skn", settings);
         }},
        // A missing file is skipped (after the reset of its INCLUDE), not
        // read: it does not count, and is not tried again.
        {"lines including a missing file, as many as a parse reads, before the skin",
         [&] {
             std::string lines;
             while (lines.size() < Skin::kMaxBytesRead - 1024)
                 lines += "INCLUDE \"gone.skn\"\n";
             write("skin.skn", settings + lines + element("VOLUMEKNOB", "") + element("ACCENTKNOB", ""));
         },
         {209, 206}},
        {"more missing files to include than a parse tries",
         [&] {
             std::string lines;
             for (int i = 0; i <= Skin::kMaxFilesMissing; ++i)
                 lines += "INCLUDE \"gone" + std::to_string(i) + ".skn\"\n";
             write("skin.skn", settings + lines + element("VOLUMEKNOB", ""));
         }},
        {"one picture at the bound, named by six spellings of its path and a link",
         [&] {
             write("art/x.png", atTheBound);
             ASSERT_EQ(symlink((dir + "art/x.png").c_str(), (dir + "link.png").c_str()), 0);
             write("skin.skn", settings + element("VOLUMEKNOB", "art/x.png") + element("ACCENTKNOB", "./art/x.png") +
                                   element("DRIVEKNOB", "././art/x.png") + element("TUNINGKNOB", "art//x.png") +
                                   element("ENVMODKNOB", "art/./x.png") + element("SHUFFLEKNOB", ".\\art\\x.png") +
                                   element("CUTOFFKNOB", "link.png"));
         },
         {205, 209, 206, 207, 201, 204, 212, 202}},
        {"a picture one row past the bound",
         [&] {
             write("big.png", blackPng(4096, boundRows + 1));
             write("skin.skn", settings + element("VOLUMEKNOB", "big.png"));
         }},
        {"pictures one pixel past the bound together",
         [&] {
             static_assert(2 * Skin::kMaxPicturePixels == Skin::kMaxPicturesPixels, "two fill the bound");
             write("one.png", atTheBound);
             write("two.png", atTheBound);
             write("three.png", blackPng(1, 1));
             write("skin.skn", settings + element("VOLUMEKNOB", "one.png") + element("ACCENTKNOB", "three.png") +
                                   element("DRIVEKNOB", "two.png"));
         }},
        {"a picture file larger than a picture's",
         [&] {
             std::ofstream(dir + "huge.png", std::ios::binary) << atTheBound;
             fs::resize_file(dir + "huge.png", CBitmap::kMaxPngFileBytes + 1);  // sparse: no disk
             write("skin.skn", settings + element("VOLUMEKNOB", "huge.png"));
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.make();
        write("good.skn", good);
        ASSERT_EQ(load("good.skn"), 1);
        const std::string path = dir + "skin.skn";
        ASSERT_TRUE(loadsWithinAMinute(path));
        const bool loads = !r.ids.empty();
        const bool parsed = skin.Parse(path.c_str()) != 0;
        EXPECT_EQ(parsed && skin.loadBitmaps(dir.c_str()), loads);
        std::vector<int> ids;
        for (int i = 0; i < skin.getElementCount(); ++i)
            ids.push_back(skin.getElement(i)->id);
        EXPECT_EQ(ids, r.ids);
        if (loads) {
            EXPECT_EQ(skin.getProblemCount(), 0) << skin.getProblem();
            EXPECT_EQ(skin.getVersion(), 3);
            // One bitmap, decoded once, for every name of the one picture.
            std::set<CBitmap*> pictures;
            for (int i = 0; i < skin.getElementCount(); ++i)
                if (skin.getElement(i)->bitmap[0])
                    pictures.insert(skin.getBitmap(skin.getElement(i)->id));
            EXPECT_LE(pictures.size(), 1u);
            if (pictures.size() == 1) {
                EXPECT_EQ((*pictures.begin())->getWidth(), 4096);
                // held once for each name's record
                EXPECT_EQ((*pictures.begin())->getNbReference(), skin.getBitmapCount());
            }
        } else {
            EXPECT_STREQ(skin.getName(), "Default");
            EXPECT_GE(skin.getProblemCount(), 1);
            // Text refused leaves the bitmaps loaded before, as a file that
            // cannot be opened does; pictures refused are all let go.
            EXPECT_EQ(skin.getBitmapCount(), parsed ? 0 : 1);
            EXPECT_EQ(skin.getVersion(), 2);
            float rgb[3];
            skin.getColor(5, &rgb[0], &rgb[1], &rgb[2]);
            EXPECT_EQ(rgb[0], 0.25f);
            EXPECT_EQ(rgb[2], 0.75f);
            EXPECT_EQ(skin.getTransparentColor(), CColor(1, 2, 3, 255));
            EXPECT_EQ(skin.getCableTint(), CColor(5, 6, 7, 255));
            EXPECT_EQ(skin.getCableType(), 4);
        }
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    // Up to what a parse reads, a skin including one file from many places
    // loads as ever: every INCLUDE resets, the last one's elements stay.
    write("leaf.skn", "ACCENTKNOB \"a\", 1, 1, 1, 1\n");
    write("fits.skn", "DECAYKNOB \"d\", 1, 1, 1, 1\n" + repeated("INCLUDE \"leaf.skn\"\n", Skin::kMaxFilesRead - 1) +
                          "VOLUMEKNOB \"v\", 1, 1, 1, 1\n");
    ASSERT_EQ(skin.Parse((dir + "fits.skn").c_str()), 1);
    ASSERT_EQ(skin.getElementCount(), 2);
    EXPECT_EQ(skin.getElement(0)->id, 206);
    EXPECT_EQ(skin.getElement(1)->id, 209);
    EXPECT_EQ(skin.getProblemCount(), 0);
}

TEST_F(BrokenSkins, IncludesMayNotLeaveTheSkinFolder)
{
    write("outside.skn", "DECAYKNOB \"d\", 1, 1, 1, 1\n");
    skin.set_base_dir((dir + "skins/").c_str());
    write("skins/main.skn", "CUTOFFKNOB \"k\", 1, 1, 1, 1\nINCLUDE \"../outside.skn\"\nINCLUDE \"/etc/passwd\"\n");
    ASSERT_EQ(skin.Parse((dir + "skins/main.skn").c_str()), 1);
    ASSERT_EQ(skin.getElementCount(), 1);  // refused includes do not reset either
    EXPECT_EQ(skin.getElement(0)->id, 202);
    EXPECT_EQ(skin.getProblemCount(), 2);
}

TEST_F(BrokenSkins, TablesAndFieldsAreBounded)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "NOTEBUTTON1 \"b" + std::to_string(i) + ".png\", " + std::to_string(i % 300) + ", 1, 2, 3\n";
    const std::string longName(400, 'x');
    text += "NAME \"" + longName + "\"\n";
    text += longName + " " + longName + " \"z\", 1, 1, 1, 1\n";
    write("huge.skn", text);
    ASSERT_EQ(load("huge.skn"), 1);
    EXPECT_EQ(skin.getElementCount(), Skin::kMaxElements);
    EXPECT_EQ(skin.getBitmapCount(), Skin::kMaxBitmaps);
    EXPECT_EQ(std::string(skin.getName()), longName.substr(0, 255));
    EXPECT_GE(skin.getProblemCount(), 2000 - Skin::kMaxElements);
    // none of the files exists: records without images
    ASSERT_NE(skin.getBitmap(300), nullptr);
    EXPECT_EQ(skin.getBitmap(300)->getHeight(), 0);

    Skin named;
    named.set_token_tab(token_tab, token_count);
    write("names.skn", "VERSION 2\n" + longName + " DECAYKNOB \"" + longName + "\", 1, 2, 3, 4, 5, 6, 7\n");
    ASSERT_EQ(named.Parse((dir + "names.skn").c_str()), 1);
    ASSERT_EQ(named.getElementCount(), 1);
    EXPECT_EQ(std::string(named.getElement(0)->name), longName.substr(0, 255));
    EXPECT_EQ(std::string(named.getElement(0)->bitmap), longName.substr(0, 255));
    named.loadBitmaps(dir.c_str());  // a path that long is refused, not overrun
    ASSERT_NE(named.getBitmap(205), nullptr);
    EXPECT_EQ(named.getBitmap(205)->getWidth(), 0);
}

// Every element that names a file gets its bitmap record, whatever the file
// and the element's size: the control builders decide what a frame is.
TEST_F(BrokenSkins, MissingAndShortBitmapsStillGiveTheirRecords)
{
    png("art/knob.png", 20, 60);
    png("art/flat.png", 20, 0 + 5);
    write("art/garbage.png", "not a picture at all");
    write("frames.skn",
          "CUTOFFKNOB \"art/knob.png\", 0, 0, 20, 20\n"      // 3 frames
          "DECAYKNOB \"art/knob.png\", 0, 0, 20, 0\n"        // zero height
          "ACCENTKNOB \"art/knob.png\", 0, 0, 20, -4\n"      // negative height
          "VOLUMEKNOB \"art/knob.png\", 0, 0, 0, 20\n"       // zero width
          "RESONANCEKNOB \"art/flat.png\", 0, 0, 20, 20\n"   // shorter than one frame
          "ENVMODKNOB \"art/missing.png\", 0, 0, 20, 20\n"   // no file
          "DRIVEKNOB \"art/garbage.png\", 0, 0, 20, 20\n"    // unreadable
          "TUNINGKNOB \"../outside.png\", 0, 0, 20, 20\n"    // refused
          "SPLASH \"\", 1, 2, 3, 4\n");                      // no bitmap wanted
    ASSERT_EQ(load("frames.skn"), 1);
    struct Case {
        int id;
        int height;
    };
    for (Case c : {Case{202, 60}, Case{205, 60}, Case{206, 60}, Case{209, 60}, Case{203, 5}, Case{204, 0},
                   Case{207, 0}, Case{201, 0}}) {
        CBitmap* b = skin.getBitmap(c.id);
        ASSERT_NE(b, nullptr) << c.id;
        EXPECT_EQ(b->getHeight(), c.height) << c.id;
        EXPECT_EQ(b->getWidth(), c.height ? 20 : 0) << c.id;
    }
    EXPECT_EQ(skin.getBitmap(205), skin.getBitmap(202));
    EXPECT_EQ(skin.getBitmap(100), nullptr);
    EXPECT_EQ(skin.getRect(205), CRect(0, 0, 20, 0));  // the rectangle is still there
    EXPECT_EQ(skin.getRect(100), CRect(1, 2, 4, 6));
    // knob.png once, then flat, missing, garbage and the refused name: a record each
    EXPECT_EQ(skin.getBitmapCount(), 5);
    EXPECT_NE(std::string(skin.getProblem()).find("missing"), std::string::npos);
}

// The preview builds the window as the editor would: an element whose
// picture is missing or cannot hold one frame is outlined, never divided by.
// The folder is named with or without its final slash.
TEST_F(BrokenSkins, PreviewOutlinesElementsWithoutAFrame)
{
    png("bg.png", 100, 60);
    png("flat.png", 20, 5);
    png("k.png", 20, 60);
    write("broken.skn", "BACKGROUND \"bg.png\", 0, 0, 100, 60\n"
                        "CUTOFFKNOB \"missing.png\", 10, 10, 20, 20\n"
                        "DECAYKNOB \"flat.png\", 40, 10, 20, 20\n"
                        "VOLUMEKNOB \"k.png\", 70, 10, 20, 0\n");
    const std::string out = dir + "preview.png", slashless = dir + "slashless.png";
    for (const auto& [folder, png] : {std::pair(dir, out), std::pair(dir.substr(0, dir.size() - 1), slashless)}) {
        const std::string command =
            "ASAN_OPTIONS=detect_leaks=0 " ZOX2_SKINPREVIEW_COMMAND " '" + folder + "' broken '" + png + "'";
        const CommandRun run = runCommand(command + " 2>&1");
        ASSERT_EQ(run.status, 0) << folder << "\n" << run.output;
    }
    EXPECT_TRUE(readFileBytes(slashless) == readFileBytes(out)) << "the folder named without its slash";
    CBitmap preview(out.c_str());
    ASSERT_EQ(preview.getWidth(), 100);
    auto outlined = [&](int left) {
        int cyan = 0;
        for (int x = left; x < left + 20; ++x) {
            const CColor c = preview.getPixel(x, 10);
            cyan += c.blue > 200 && c.green > 150 && c.red < 100;
        }
        return cyan > 0;
    };
    EXPECT_TRUE(outlined(10)) << "missing picture";
    EXPECT_TRUE(outlined(40)) << "shorter than a frame";
}

TEST_F(BrokenSkins, FileNamesMatchWithoutCase)
{
    png("Art/Knob.PNG", 10, 30);
    write("Parts/Common.skn", "DECAYKNOB \"art/KNOB.png\", 0, 0, 10, 10\n");
    write("Main.skn", "INCLUDE \"parts/common.SKN\"\nCUTOFFKNOB \"ART/knob.png\", 0, 0, 10, 10\n"
                      "ACCENTKNOB \"art\\Knob.PNG\", 0, 0, 10, 10\n");
    ASSERT_EQ(load("main.skn"), 1);
    ASSERT_EQ(skin.getElementCount(), 3);
    for (int id : {202, 205, 206}) {
        ASSERT_NE(skin.getBitmap(id), nullptr) << id;
        EXPECT_EQ(skin.getBitmap(id)->getHeight(), 30);
    }
    // three spellings of one file name, one shared bitmap
    EXPECT_EQ(skin.getBitmapCount(), 2);  // the backslash spelling differs as text
    EXPECT_EQ(skin.getBitmap(202), skin.getBitmap(205));
    EXPECT_EQ(skin.getProblemCount(), 0);
}

TEST_F(BrokenSkins, GarbageAndFoldersParseWithoutHarm)
{
    // Bytes weighted toward what the parser cares about: quotes, commas,
    // digits, semicolons, line ends and vocabulary words.
    static const char* const pieces[] = {"\"", ",", "-", "7", "12345678901", " ", "\n", ";", "CUTOFFKNOB",
                                         "VERSION 2", "INCLUDE", "OFFSET", "LEDCOLOR", "NAME", "\t", "x"};
    unsigned seed = 1;
    for (int round = 0; round < 20; ++round) {
        std::string text;
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            if (seed >> 28 == 0)
                text += (char)(seed >> 16);
            else
                text += pieces[(seed >> 12) % (sizeof pieces / sizeof *pieces)];
        }
        write("junk.skn", text);
        Skin s;
        s.set_token_tab(token_tab, token_count);
        s.set_base_dir(dir.c_str());
        ASSERT_EQ(s.Parse((dir + "junk.skn").c_str()), 1);
        s.loadBitmaps(dir.c_str());
        EXPECT_LE(s.getElementCount(), Skin::kMaxElements);
        for (int i = 0; i < s.getElementCount(); ++i)
            s.getBitmap(s.getElement(i)->id);
    }
    fs::create_directories(dir + "folder.skn");
    EXPECT_EQ(skin.Parse((dir + "folder.skn").c_str()), 0);
}

TEST_F(BrokenSkins, ReloadingReleasesTheOldBitmaps)
{
    png("k.png", 10, 20);
    write("s.skn", "CUTOFFKNOB \"k.png\", 0, 0, 10, 10\n");
    ASSERT_EQ(load("s.skn"), 1);
    CBitmap* first = skin.getBitmap(202);
    ASSERT_NE(first, nullptr);
    first->remember();  // a control holding the bitmap
    ASSERT_EQ(load("s.skn"), 1);
    EXPECT_EQ(first->getNbReference(), 1);  // only ours is left
    EXPECT_NE(skin.getBitmap(202), nullptr);
    first->forget();

    const std::string dump = dir + "dump.txt";
    EXPECT_EQ(skin.dumpSkinBitmaps(dump.c_str()), 1);
    std::ifstream in(dump);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "cp \"k.png\" archive/");
    EXPECT_EQ(skin.dumpSkinBitmaps((dir + "no/such/dir/x").c_str()), 0);

    // Letting go of the images keeps the records; nothing is released twice.
    skin.forgetBitmaps();
    EXPECT_EQ(skin.getBitmap(202), nullptr);
    EXPECT_EQ(skin.getBitmapCount(), 1);
    skin.deleteBitmaps();
    EXPECT_EQ(skin.getBitmapCount(), 0);
}

}  // namespace

namespace {

TEST(SkinTables, ReadyMadeRecordsAndBuiltInImages)
{
    skin_entry_t table[3] = {};
    table[0].id = 212;
    std::snprintf(table[0].bitmap, sizeof table[0].bitmap, "trimknob.png");
    table[0].w = 24;
    table[0].h = 24;
    table[0].resourceId = 7;
    table[1] = table[0];
    table[1].id = 205;  // same picture: loaded once
    table[2].id = 0;    // no resource: not loaded
    std::snprintf(table[2].bitmap, sizeof table[2].bitmap, "background.png");
    table[2].w = table[2].h = 10;

    Skin skin;
    skin.setSkin(table, 3, "Built In");
    EXPECT_STREQ(skin.getName(), "Built In");
    ASSERT_EQ(skin.getElementCount(), 3);
    EXPECT_EQ(skin.loadResources(), 1);
    EXPECT_EQ(skin.getBitmapCount(), 1);
    ASSERT_NE(skin.getBitmap(212), nullptr);
    EXPECT_EQ(skin.getBitmap(212), skin.getBitmap(205));
    EXPECT_EQ(skin.getBitmap(0), nullptr);

    skin.setSkin(table, -5, "Empty");
    EXPECT_EQ(skin.getElementCount(), 0);
}

}  // namespace
