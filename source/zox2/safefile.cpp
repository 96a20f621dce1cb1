/*
 * Writes go to a uniquely named temporary file beside the target, which is renamed over the target
 * only on commit; otherwise the temporary is closed and deleted. The constructor tries up to 16
 * names from the process id and a counter, and O_EXCL means an existing file is never reused.
 * Destruction discards, so the target changes only after a successful commit().
 */
#include "safefile.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Atomic so writers on different threads in one process never get the same suffix.
std::atomic<unsigned> gTempCounter{0};
}

SafeFileWriter::SafeFileWriter(const char* path)
{
    if (!path || !*path)
        return;
    target = path;
    // A name that is taken fails open with O_EXCL and the next counter value is tried, for example
    // ".tmp1234.0" then ".tmp1234.1".
    for (int attempt = 0; attempt < 16 && !stream; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof(suffix), ".tmp%ld.%u", (long)getpid(), gTempCounter.fetch_add(1));
        temporary = target + suffix;
        // 0666 so the new file gets the same umask-based mode as a plain fopen.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            continue;
        stream = fdopen(fd, "w");
        if (!stream) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
    }
    if (!stream)
        temporary.clear();
}

SafeFileWriter::~SafeFileWriter()
{
    discard();
}

void SafeFileWriter::discard()
{
    if (stream) {
        std::fclose(stream);
        stream = nullptr;
    }
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
        temporary.clear();
    }
}

bool SafeFileWriter::commit()
{
    if (!stream)
        return false;
    bool ok = std::fflush(stream) == 0 && !std::ferror(stream);
    // The stream is closed even when the flush failed, and a failed close also counts as a failed
    // write.
    ok = (std::fclose(stream) == 0) && ok;
    stream = nullptr;
    if (ok && std::rename(temporary.c_str(), target.c_str()) == 0) {
        temporary.clear();
        return true;
    }
    // When the rename fails, discard deletes the temporary and leaves the target as it was.
    discard();
    return false;
}

FILE* openFileForReading(const char* path, const char* mode)
{
    if (!path || !*path)
        return nullptr;
    FILE* f = std::fopen(path, mode);
    if (!f)
        return nullptr;
    struct stat st;
    // Checking the opened descriptor tests the same file that fopen opened.
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}
