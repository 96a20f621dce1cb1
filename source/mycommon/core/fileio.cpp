#include "fileio.h"

#include <atomic>
#include <cstdint>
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

bool AtomicFileWriter::finish()
{
    if (finished)
        return true;
    if (!stream)
        return false;
    bool ok = std::fflush(stream) == 0 && !std::ferror(stream) && fsync(fileno(stream)) == 0;
    ok = std::fclose(stream) == 0 && ok;
    stream = nullptr;
    if (!ok) {
        discard();
        return false;
    }
    finished = true;
    return true;
}

bool AtomicFileWriter::commit()
{
    if (!finish())
        return false;
    finished = false;
    if (std::rename(temporary.c_str(), target.c_str()) == 0) {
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

namespace {
// An open regular file read no further than the size it had when opened.
struct BoundedFile {
    int fd;
    off64_t size;
    off64_t position;
};

ssize_t boundedRead(void* cookie, char* buffer, size_t size)
{
    auto* file = static_cast<BoundedFile*>(cookie);
    if (file->position >= file->size)
        return 0;
    const off64_t left = file->size - file->position;
    if ((off64_t)size > left)
        size = (size_t)left;
    ssize_t got;
    do
        got = ::pread64(file->fd, buffer, size, file->position);
    while (got < 0 && errno == EINTR);
    if (got > 0)
        file->position += got;
    return got;
}

int boundedSeek(void* cookie, off64_t* offset, int whence)
{
    auto* file = static_cast<BoundedFile*>(cookie);
    off64_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->size;
    else if (whence != SEEK_SET)
        return -1;
    if (*offset < -base || *offset > INT64_MAX - base) {
        errno = EINVAL;
        return -1;
    }
    file->position = base + *offset;
    *offset = file->position;
    return 0;
}

int boundedClose(void* cookie)
{
    auto* file = static_cast<BoundedFile*>(cookie);
    const int result = ::close(file->fd);
    delete file;
    return result;
}

// Opens a regular file of at most maxBytes without blocking; -1 otherwise,
// with tooLarge set when it was a regular file of more.
int openRegularFile(const char* path, size_t maxBytes, off64_t& size, FileIdentity* identity = nullptr,
                    bool* tooLarge = nullptr)
{
    if (tooLarge)
        *tooLarge = false;
    if (!path || !*path)
        return -1;
    // O_NONBLOCK makes a pipe without writer or a device open at once, so it
    // can be looked at and refused; it means nothing for a regular file.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat64 st;
    const bool regular = fstat64(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0;
    if (!regular || (unsigned long long)st.st_size > (unsigned long long)maxBytes) {
        if (tooLarge)
            *tooLarge = regular;
        ::close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        ::close(fd);
        return -1;
    }
    size = st.st_size;
    if (identity) {
        identity->device = (unsigned long long)st.st_dev;
        identity->inode = (unsigned long long)st.st_ino;
    }
    return fd;
}
}  // namespace

FILE* openFileForReading(const char* path, size_t maxBytes)
{
    off64_t size = 0;
    const int fd = openRegularFile(path, maxBytes, size);
    if (fd < 0)
        return nullptr;
    auto* cookie = new BoundedFile{fd, size, 0};
    cookie_io_functions_t functions{};
    functions.read = boundedRead;
    functions.seek = boundedSeek;
    functions.close = boundedClose;
    FILE* f = fopencookie(cookie, "r", functions);
    if (!f) {
        ::close(fd);
        delete cookie;
    }
    return f;
}

bool readWholeFile(const char* path, size_t maxBytes, std::string& out)
{
    RegularFile file(path, maxBytes);
    return file.readAll(out);
}

RegularFile::RegularFile(const char* path, size_t maxBytes)
{
    off64_t size = 0;
    fd = openRegularFile(path, maxBytes, size, &id, &large);
    bytes = fd >= 0 ? (size_t)size : 0;
}

RegularFile::~RegularFile()
{
    if (fd >= 0)
        ::close(fd);
}

bool RegularFile::readAll(std::string& out)
{
    out.clear();
    if (fd < 0)
        return false;
    out.resize(bytes);
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::read(fd, &out[done], out.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += (size_t)got;
    }
    // A file cut short while read gives what it still held.
    out.resize(done);
    ::close(fd);
    fd = -1;
    return true;
}
