// Writes a file under a temporary name in the same folder and renames it
// over the target only when everything was written, so a failed save (full
// disk, lost folder) never leaves the previous file truncated.
#pragma once

#include <cstdio>
#include <string>

class SafeFileWriter {
public:
    explicit SafeFileWriter(const char* path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // The open temporary file, or nullptr when it could not be created.
    FILE* file() const { return stream; }
    // Closes and renames over the target; false (target untouched) when any
    // write failed.
    bool commit();

private:
    void discard();

    FILE* stream = nullptr;
    std::string target;
    std::string temporary;
};

// fopen for reading that refuses folders (which open but read nothing), so a
// folder picked by mistake fails like a missing file.
FILE* openFileForReading(const char* path, const char* mode);
