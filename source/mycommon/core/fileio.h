// File access shared by every part of the plug-in: the one writer each save
// goes through, and the one bounded reading open every reader goes through.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Writes a file under a temporary name in the target's own folder and renames
// it over the target only once every byte was written, flushed and synced, so
// a failed save (full disk, lost folder, crash) leaves the previous file as it
// was. It creates no folder: a missing folder is a failed write. A link is
// followed to its file; an existing target that is no plain file (a folder,
// a device, a pipe) is refused.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const char* path);
    ~AtomicFileWriter();  // without a successful commit the temporary file goes
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // The open temporary file, or nullptr when it could not be created.
    FILE* file() const { return stream; }
    // The temporary file's path while it exists; empty otherwise.
    const std::string& temporaryPath() const { return temporary; }
    // Flushes, syncs and closes the temporary file without putting it in
    // place, so that files saved together are all written before any of them
    // replaces its target. False, with the temporary file gone, on failure.
    bool finish();
    // Finishes when not done yet, then renames over the target. False, with
    // the target untouched and the temporary file gone, when any step failed.
    bool commit();

private:
    void discard();

    FILE* stream = nullptr;
    bool finished = false;
    std::string target;
    std::string temporary;
};

// Saves size bytes as the whole file at path through an AtomicFileWriter.
bool saveWholeFile(const char* path, const void* data, size_t size);

// Settings, controller maps, patterns and knob files are text of a few
// kilobytes; one larger than this is no such file.
constexpr size_t kMaxTextFileBytes = 1024 * 1024;

// The one way every reader opens a file. Only a regular file is taken, reached
// through any links: the open does not block, so a pipe or device is refused
// rather than waited on, and so is a folder. A file larger than maxBytes is
// refused, and the stream ends at the size the file had when it was opened, so
// a reader never takes more than its format can hold however the file changes.
// The stream supports fseek and ftell but has no descriptor (fileno is -1).
FILE* openFileForReading(const char* path, size_t maxBytes);

// Reads a whole regular file of at most maxBytes bytes, opened as above. False,
// with out empty, for anything else (missing, not a plain file, too large).
bool readWholeFile(const char* path, size_t maxBytes, std::string& out);

// Which file a path leads to: the same under every name, link and spelling
// of it.
struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    bool operator==(const FileIdentity& o) const { return device == o.device && inode == o.inode; }
};

// A regular file opened as readWholeFile opens it, to be looked at before it
// is read: what is read is the file that was looked at.
class RegularFile {
public:
    RegularFile(const char* path, size_t maxBytes);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // False for anything readWholeFile refuses.
    bool isOpen() const { return fd >= 0; }
    // A regular file refused for being larger than maxBytes.
    bool tooLarge() const { return large; }
    const FileIdentity& identity() const { return id; }
    size_t size() const { return bytes; }
    // The whole file, as readWholeFile gives it; the file is closed after.
    // False, with out empty, when it is not open.
    bool readAll(std::string& out);

private:
    int fd = -1;
    bool large = false;
    size_t bytes = 0;
    FileIdentity id;
};
