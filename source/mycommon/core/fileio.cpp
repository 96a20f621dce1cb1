#include "fileio.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<unsigned> gTempCounter{0};

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable; a folder that cannot be synced does not
// undo a save that already took place.
void syncFolder(const std::string& path)
{
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}
}  // namespace

AtomicFileWriter::AtomicFileWriter(const char* path)
{
    if (!path || !*path)
        return;
    target = path;
    // An existing target must be a plain file, reached through any links: a
    // rename over a device, a pipe or the link itself would replace it.
    struct stat old;
    const bool replacing = ::stat(path, &old) == 0;
    if (replacing) {
        char* resolved = realpath(path, nullptr);
        if (!S_ISREG(old.st_mode) || !resolved) {
            std::free(resolved);
            return;
        }
        target = resolved;
        std::free(resolved);
    }
    for (int attempt = 0; attempt < 16 && !stream; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof(suffix), ".tmp%ld.%u", (long)getpid(), gTempCounter.fetch_add(1));
        temporary = target + suffix;
        // 0666 so a new file gets the umask-based mode a plain fopen gives it.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;  // no folder, no right to write there: retrying changes nothing
        }
        // A replaced file keeps its mode, as it would when rewritten in place.
        if (replacing)
            fchmod(fd, old.st_mode & 07777);
        stream = fdopen(fd, "w");
        if (!stream) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
    }
    if (!stream)
        temporary.clear();
}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

void AtomicFileWriter::discard()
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

bool AtomicFileWriter::commit()
{
    if (!stream)
        return false;
    bool ok = std::fflush(stream) == 0 && !std::ferror(stream) && fsync(fileno(stream)) == 0;
    ok = std::fclose(stream) == 0 && ok;
    stream = nullptr;
    if (ok && std::rename(temporary.c_str(), target.c_str()) == 0) {
        temporary.clear();
        syncFolder(target);
        return true;
    }
    discard();
    return false;
}

bool saveWholeFile(const char* path, const void* data, size_t size)
{
    AtomicFileWriter out(path);
    if (!out.file())
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, out.file()) == size;
    return written && out.commit();
}

FILE* openFileForReading(const char* path, const char* mode)
{
    if (!path || !*path)
        return nullptr;
    FILE* f = std::fopen(path, mode);
    if (!f)
        return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}
