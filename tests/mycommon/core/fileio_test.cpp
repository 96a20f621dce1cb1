// The one writer every save goes through: a target is replaced whole or not
// at all, nothing is left behind on failure, and no folder is ever made.
#include "fileio.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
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

// Everything but a regular file within the cap is refused at once: a pipe
// without writer and an endless device must not block or be read forever.
TEST(OpenFileForReading, TakesOnlyRegularFilesWithinTheCap)
{
    TempDataFolder files;
    const std::string& dir = files.path();
    files.write("f", "text");
    files.write("big", std::string(100, 'x'));
    ASSERT_EQ(mkfifo((dir + "fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink((dir + "fifo").c_str(), (dir + "fifolink").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir + "zero").c_str()), 0);
    ASSERT_EQ(symlink("/dev/urandom", (dir + "random").c_str()), 0);
    ASSERT_EQ(symlink((dir + "f").c_str(), (dir + "filelink").c_str()), 0);
    {
        // A huge sparse file costs no disk and must not be walked.
        FILE* sparse = std::fopen((dir + "sparse").c_str(), "w");
        ASSERT_NE(sparse, nullptr);
        ASSERT_EQ(ftruncate(fileno(sparse), 1LL << 30), 0);
        std::fclose(sparse);
    }
    // tooLarge: a regular file refused for its size only, which a reader
    // may tell from one that is missing.
    const struct {
        const char* name;
        size_t cap;
        bool opens, tooLarge;
    } cases[] = {
        {"f", 4, true, false},           {"filelink", 100, true, false}, {"big", 100, true, false},
        {"big", 99, false, true},        {"", 100, false, false},        {"none", 100, false, false},
        {"fifo", 100, false, false},     {"fifolink", 100, false, false}, {"zero", 1 << 20, false, false},
        {"random", 1 << 20, false, false}, {"sparse", 1 << 20, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.cap));
        const std::string path = dir + c.name;
        FILE* f = openFileForReading(path.c_str(), c.cap);
        EXPECT_EQ(f != nullptr, c.opens);
        if (f)
            std::fclose(f);
        std::string content = "stale";
        EXPECT_EQ(readWholeFile(path.c_str(), c.cap, content), c.opens);
        if (!c.opens) {
            EXPECT_TRUE(content.empty());
        }
        RegularFile file(path.c_str(), c.cap);
        EXPECT_EQ(file.isOpen(), c.opens);
        EXPECT_EQ(file.tooLarge(), c.tooLarge);
        std::string again = "stale";
        EXPECT_EQ(file.readAll(again), c.opens);
        EXPECT_EQ(again, content);
        EXPECT_FALSE(file.readAll(again));  // read once, then closed
    }
    EXPECT_EQ(openFileForReading(nullptr, 100), nullptr);
    std::string content;
    EXPECT_FALSE(readWholeFile(nullptr, 100, content));
    ASSERT_TRUE(readWholeFile((dir + "f").c_str(), 4, content));
    EXPECT_EQ(content, "text");
    files.write("empty", "");
    ASSERT_TRUE(readWholeFile((dir + "empty").c_str(), 0, content));
    EXPECT_TRUE(content.empty());
}

// One file under any name (a link, another spelling of its path, a second
// hard link) is known as one; another file with the same bytes is not.
TEST(RegularFile, TellsWhichFileAPathLeadsTo)
{
    TempDataFolder files;
    const std::string& dir = files.path();
    files.write("x", "same");
    files.write("copy", "same");
    ASSERT_EQ(symlink((dir + "x").c_str(), (dir + "link").c_str()), 0);
    ASSERT_EQ(link((dir + "x").c_str(), (dir + "hard").c_str()), 0);
    RegularFile x((dir + "x").c_str(), 100);
    ASSERT_TRUE(x.isOpen());
    EXPECT_EQ(x.size(), 4u);
    for (const char* name : {"./x", "././x", ".//x", "link", "hard"}) {
        RegularFile other((dir + name).c_str(), 100);
        ASSERT_TRUE(other.isOpen()) << name;
        EXPECT_TRUE(other.identity() == x.identity()) << name;
    }
    RegularFile copy((dir + "copy").c_str(), 100);
    ASSERT_TRUE(copy.isOpen());
    EXPECT_FALSE(copy.identity() == x.identity());
}

// A file that grows while read is read only as far as it reached at the open;
// seeking works as on any stream.
TEST(OpenFileForReading, StreamEndsAtTheSizeSeenAtTheOpen)
{
    TempDataFolder files;
    files.write("grows", "0123456789");
    FILE* f = openFileForReading(files.file("grows").c_str(), 1000);
    ASSERT_NE(f, nullptr);
    FILE* more = std::fopen(files.file("grows").c_str(), "a");
    ASSERT_NE(more, nullptr);
    std::fputs("appended later", more);
    std::fclose(more);
    char buffer[64];
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    ASSERT_EQ(std::fseek(f, -4, SEEK_END), 0);
    EXPECT_EQ(std::ftell(f), 6);
    EXPECT_EQ(std::fgetc(f), '6');
    ASSERT_EQ(std::fseek(f, 2, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(f), '2');
    EXPECT_NE(std::fseek(f, -20, SEEK_CUR), 0);
    std::fclose(f);
}

}  // namespace
