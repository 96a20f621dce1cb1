// The one writer every save goes through: a target is replaced whole or not
// at all, nothing is left behind on failure, and no folder is ever made.
#include "fileio.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

bool save(const std::string& path, const std::string& text)
{
    return saveWholeFile(path.c_str(), text.data(), text.size());
}

TEST(AtomicFileWriter, ReplacesTheTargetWholeAndKeepsItsMode)
{
    TempDataFolder files;
    const std::string& dir = files.path();
    EXPECT_TRUE(save(dir + "a.txt", "first"));
    EXPECT_EQ(files.read("a.txt"), "first");
    chmod((dir + "a.txt").c_str(), 0600);
    EXPECT_TRUE(save(dir + "a.txt", "second, longer"));
    EXPECT_EQ(files.read("a.txt"), "second, longer");
    struct stat st;
    ASSERT_EQ(stat((dir + "a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(folderEntries(dir), std::vector<std::string>{"a.txt"});
}

TEST(AtomicFileWriter, ALinkIsFollowedToItsFile)
{
    TempDataFolder files;
    const std::string& dir = files.path();
    files.write("real.txt", "old");
    ASSERT_EQ(symlink((dir + "real.txt").c_str(), (dir + "link.txt").c_str()), 0);
    EXPECT_TRUE(save(dir + "link.txt", "new"));
    struct stat st;
    ASSERT_EQ(lstat((dir + "link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(files.read("real.txt"), "new");
}

// Every way a save can fail: false, no folder made, the old file as it was,
// and no temporary file left.
TEST(AtomicFileWriter, FailedSavesLeaveEverythingAsItWas)
{
    TempDataFolder files;
    const std::string& dir = files.path();
    files.write("blocker", "x");
    ASSERT_EQ(mkdir((dir + "folder").c_str(), 0755), 0);
    const struct {
        const char* name;
        const char* target;
    } cases[] = {
        {"missing folder", "missing/file.txt"},
        {"missing folders", "missing/deeper/file.txt"},
        {"a file in place of the folder", "blocker/file.txt"},
        {"the target is a folder", "folder"},
        {"empty name", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = *c.target ? dir + c.target : std::string();
        EXPECT_FALSE(save(path, "text"));
        EXPECT_EQ(folderEntries(dir), (std::vector<std::string>{"blocker", "folder"}));
        EXPECT_EQ(files.read("blocker"), "x");
        EXPECT_TRUE(folderEntries(dir + "folder").empty());
    }
    AtomicFileWriter none(nullptr);
    EXPECT_EQ(none.file(), nullptr);
    EXPECT_FALSE(none.commit());
    if (access("/dev/null", W_OK) == 0) {
        EXPECT_FALSE(save("/dev/null", "text"));  // a device is never replaced
        struct stat st;
        ASSERT_EQ(stat("/dev/null", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

TEST(AtomicFileWriter, AWriteFailingHalfwayKeepsTheOldFile)
{
    TempDataFolder files;
    const std::string& dir = files.path();
    files.write("keep.txt", "old content");
    const std::string big(64 * 1024, 'z');
    {
        FileSizeLimit limit(1000);
        EXPECT_FALSE(save(dir + "keep.txt", big));
    }
    EXPECT_EQ(files.read("keep.txt"), "old content");
    EXPECT_EQ(folderEntries(dir), std::vector<std::string>{"keep.txt"});
}

TEST(AtomicFileWriter, WithoutCommitNothingIsWritten)
{
    TempDataFolder files;
    const std::string& dir = files.path();
    files.write("keep.txt", "old");
    {
        AtomicFileWriter out((dir + "keep.txt").c_str());
        ASSERT_NE(out.file(), nullptr);
        std::fputs("abandoned", out.file());
    }
    EXPECT_EQ(files.read("keep.txt"), "old");
    EXPECT_EQ(folderEntries(dir), std::vector<std::string>{"keep.txt"});
}

TEST(OpenFileForReading, RefusesFoldersAndMissingFiles)
{
    TempDataFolder files;
    const std::string& dir = files.path();
    files.write("f", "x");
    FILE* f = openFileForReading((dir + "f").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(openFileForReading(dir.c_str(), "r"), nullptr);
    EXPECT_EQ(openFileForReading((dir + "none").c_str(), "r"), nullptr);
    EXPECT_EQ(openFileForReading(nullptr, "r"), nullptr);
}

}  // namespace
