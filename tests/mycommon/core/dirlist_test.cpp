// Folder listing: which files and folders are listed, where each folder's
// contents go, and what stops the scan (links to folders, depth, long names).
#include "dirlist.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One listed entry copied out of the list, so rows can still be compared after the cursor has
// moved on; the tests below show that index counts the matching files of one folder.
struct Row {
    std::string name, path;
    int level;
    bool folder;
    int index;
};

// Refreshes the list first, then walks the cursor from getFirstEntry through nextEntry until it
// returns null. Each call rescans, so calling it twice also checks that a refresh does not add to
// the entries of the one before.
std::vector<Row> listAll(dirList& list)
{
    std::vector<Row> rows;
    list.refresh();
    for (dirEntry* e = list.getFirstEntry(); e; e = list.nextEntry())
        rows.push_back({e->getFilename(), e->getPath(), e->getSubLevel(), e->isDirectory(), e->index});
    return rows;
}

// Makes any missing parent folders, then a file of one byte; only the name matters to the listing.
void touch(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

// Each test gets its own temporary folder. root ends in '/' and base does not, so the tests can
// check that listed paths never carry the final slash.
class DirListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = makeTempDir("zox2dirs");
        base = root.substr(0, root.size() - 1);  // without the final '/'
    }
    void TearDown() override
    {
        // The error_code form keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string root, base;
};

TEST_F(DirListTest, ListsMatchingFilesAndEachFolderFollowedByItsContents)
{
    // Both spellings of Acid match because the filter ignores case. "pat" has no dot and
    // "x.pat.bak" ends otherwise, so neither matches, and b.skn fails the filter.
    for (const char* f : {"Acid.pat", "ACID.PAT", "x.y.pat", "pat", "x.pat.bak", "notes.txt", "Classics/a.pat",
                          "Classics/b.skn", "Classics/Deep/c.pat"})
        touch(root + f);
    fs::create_directories(root + "Empty");

    dirList list;
    list.setDirectory(root.c_str());  // a final '/' is not repeated in the paths
    list.setExtensionFilter("pat");
    const std::vector<Row> rows = listAll(list);

    // Top-level files go into a set because their order is only checked after sort().
    std::set<std::string> top;
    for (const Row& r : rows)
        if (r.level == 0 && !r.folder) {
            top.insert(r.name);
            EXPECT_EQ(r.path, base);
        }
    EXPECT_EQ(top, (std::set<std::string>{"Acid.pat", "ACID.PAT", "x.y.pat"}));

    // Every folder entry is followed at once by its own contents, one level deeper.
    auto at = [&](const std::string& name) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name)
                return (int)i;
        return -1;
    };
    const int classics = at("Classics");
    ASSERT_GE(classics, 0);
    EXPECT_TRUE(rows[classics].folder);
    EXPECT_EQ(rows[classics].level, 0);
    EXPECT_EQ(rows[classics].path, base + "/Classics");
    const int a = at("a.pat"), deep = at("Deep"), c = at("c.pat");
    ASSERT_GE(a, 0);
    ASSERT_GE(deep, 0);
    ASSERT_GE(c, 0);
    EXPECT_EQ(rows[a].level, 1);
    EXPECT_EQ(rows[a].path, base + "/Classics");
    EXPECT_EQ(rows[deep].level, 1);
    EXPECT_EQ(rows[c].level, 2);
    EXPECT_EQ(rows[c].path, base + "/Classics/Deep");
    // Deep holds only c.pat, so its contents are exactly the next row.
    EXPECT_EQ(c, deep + 1);
    // Classics' block holds exactly a.pat, Deep and c.pat, in some order.
    std::set<int> block{a, deep, c};
    // Together with the next check, the three entries fill the three rows right after Classics.
    EXPECT_EQ(*block.begin(), classics + 1);
    EXPECT_EQ(*block.rbegin(), classics + 3);
    EXPECT_EQ(at("b.skn"), -1);

    const int empty = at("Empty");
    ASSERT_GE(empty, 0);
    EXPECT_TRUE(rows[empty].folder);
    // Empty may be the last row; if it is not, the next row is back at level 0, so no child rows
    // were listed for it.
    if (empty + 1 < (int)rows.size()) {
        EXPECT_EQ(rows[empty + 1].level, 0);
    }

    // Indexes count the matching files of one folder.
    std::set<int> indexes;
    for (const Row& r : rows)
        if (r.level == 0 && !r.folder)
            indexes.insert(r.index);
    // The three matching top-level files are numbered 0, 1 and 2.
    EXPECT_EQ(indexes, (std::set<int>{0, 1, 2}));
    // Counting from the first entry covers the whole chain, folders included.
    EXPECT_EQ(dirList::getCount(list.getFirstEntry()), (int)rows.size());

    // A second refresh starts afresh.
    EXPECT_EQ(listAll(list).size(), rows.size());
}

// With no filter set no file matches, yet Sub is still listed as a folder.
TEST_F(DirListTest, WithoutExtensionListsFoldersOnly)
{
    touch(root + "a.pat");
    touch(root + "Sub/b.pat");
    dirList list;
    list.setDirectory(base.c_str());
    const std::vector<Row> rows = listAll(list);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Sub");
    EXPECT_TRUE(rows[0].folder);
}

TEST_F(DirListTest, LinksToFoldersAreNotFollowedAndDepthIsBounded)
{
    touch(root + "Sub/a.pat");
    touch(root + "real.pat");
    // This link points back at the root, so following it would list the same tree again and again.
    ASSERT_EQ(symlink(base.c_str(), (root + "Sub/loop").c_str()), 0);
    ASSERT_EQ(symlink((root + "real.pat").c_str(), (root + "alias.pat").c_str()), 0);
    ASSERT_EQ(symlink((root + "nowhere").c_str(), (root + "dangling.pat").c_str()), 0);
    // kMaxDepth + 5 nested folders put bottom.pat below the depth where the scan stops.
    std::string deep = root;
    for (int i = 0; i < dirList::kMaxDepth + 5; ++i)
        deep += "d/";
    touch(deep + "bottom.pat");

    dirList list;
    list.setDirectory(base.c_str());
    // The filter is given in upper case and still matches the lower-case names.
    list.setExtensionFilter("PAT");
    const std::vector<Row> rows = listAll(list);
    std::multiset<std::string> names;
    int maxLevel = 0;
    for (const Row& r : rows) {
        names.insert(r.name);
        maxLevel = std::max(maxLevel, r.level);
    }
    EXPECT_EQ(names.count("loop"), 0u);
    EXPECT_EQ(names.count("a.pat"), 1u);
    EXPECT_EQ(names.count("alias.pat"), 1u);  // a link to a file is a file
    EXPECT_EQ(names.count("dangling.pat"), 0u);
    EXPECT_EQ(names.count("bottom.pat"), 0u);
    EXPECT_LE(maxLevel, dirList::kMaxDepth);
}

TEST_F(DirListTest, MissingFolderAndOverlongNamesGiveNoEntries)
{
    // 240 characters plus ".pat" makes 244, and the temporary folder's path in front takes the
    // full name past 255.
    const std::string longName = std::string(240, 'n') + ".pat";
    touch(root + longName);  // folder + "/" + name no longer fits 255 characters
    touch(root + "ok.pat");

    dirList list;
    list.setDirectory(base.c_str());
    list.setExtensionFilter("pat");
    std::vector<Row> rows = listAll(list);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "ok.pat");

    // The same list is reused. After refreshing on a missing folder the cursor returns null and
    // keeps none of the old entries.
    list.setDirectory((root + "missing").c_str());
    EXPECT_TRUE(listAll(list).empty());
    EXPECT_EQ(list.getFirstEntry(), nullptr);
    EXPECT_EQ(list.nextEntry(), nullptr);
}

TEST_F(DirListTest, CursorStopsAtTheEnd)
{
    touch(root + "a.pat");
    dirList list;
    list.setDirectory(base.c_str());
    list.setExtensionFilter("pat");
    list.refresh();
    ASSERT_NE(list.getFirstEntry(), nullptr);
    // With one file, the first nextEntry is already past the end. Further calls stay null, and
    // getFirstEntry rewinds the cursor.
    EXPECT_EQ(list.nextEntry(), nullptr);
    EXPECT_EQ(list.nextEntry(), nullptr);
    EXPECT_EQ(list.getCurrentEntry(), nullptr);
    EXPECT_NE(list.getFirstEntry(), nullptr);
}

TEST_F(DirListTest, SortOrdersFilesOfEachLevelAndKeepsFolders)
{
    for (const char* f : {"c.pat", "a.pat", "b.pat", "Sub/z.pat", "Sub/y.pat"})
        touch(root + f);
    dirList list;
    list.setDirectory(base.c_str());
    list.setExtensionFilter("pat");
    list.refresh();
    list.sort();
    std::vector<std::string> top, sub;
    std::string before;
    // Folders are skipped, and the files are split by level so each level's order is checked on
    // its own.
    for (dirEntry* e = list.getFirstEntry(); e; e = list.nextEntry()) {
        if (e->isDirectory())
            continue;
        (e->getSubLevel() ? sub : top).push_back(e->getFilename());
    }
    EXPECT_EQ(top, (std::vector<std::string>{"a.pat", "b.pat", "c.pat"}));
    EXPECT_EQ(sub, (std::vector<std::string>{"y.pat", "z.pat"}));
    // Six entries are the five files plus the Sub folder.
    EXPECT_EQ(dirList::getCount(list.getFirstEntry()), 6);
}

}  // namespace
