// File access shared by every part of the plug-in: the one writer each save
// goes through, and a reading open that refuses folders.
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
    // Flushes, syncs, closes and renames over the target. False, with the
    // target untouched and the temporary file gone, when any step failed.
    bool commit();

private:
    void discard();

    FILE* stream = nullptr;
    std::string target;
    std::string temporary;
};

// Saves size bytes as the whole file at path through an AtomicFileWriter.
bool saveWholeFile(const char* path, const void* data, size_t size);

// fopen for reading that refuses folders (which open but read nothing), so a
// folder picked by mistake fails like a missing file.
FILE* openFileForReading(const char* path, const char* mode);
