#include "inifile.h"

#include "clocale.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool isBlank(int c)
{
    return c == ' ' || c == '\t';
}
bool isSpace(int c)
{
    return isBlank(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

bool IniScanner::next(char* key, char* value)
{
    key[0] = value[0] = 0;
    if (!in)
        return false;
    int c;
    for (;;) {
        while ((c = std::fgetc(in)) != EOF && isSpace(c)) {
        }
        if (c == EOF)
            return false;
        if (c != ';')
            break;
        while ((c = std::fgetc(in)) != EOF && c != '\n' && c != '\r') {
        }
    }

    int n = 0;
    while (c != EOF && !isSpace(c) && c != '=' && n < kTokenSize - 1) {
        key[n++] = (char)c;
        c = std::fgetc(in);
    }
    key[n] = 0;
    while (c != EOF && isBlank(c))
        c = std::fgetc(in);
    if (c == '=') {
        c = std::fgetc(in);
        while (c != EOF && isBlank(c))
            c = std::fgetc(in);
    }
    n = 0;
    while (c != EOF && !isSpace(c) && n < kTokenSize - 1) {
        value[n++] = (char)c;
        c = std::fgetc(in);
    }
    value[n] = 0;
    if (c != EOF)
        std::ungetc(c, in);
    return true;
}

bool IniScanner::toInt(const char* token, int32_t* out)
{
    if (!token || !*token)
        return false;
    CLocaleScope numbers;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(token, &end, 0);
    if (end == token)
        return false;
    if (v > INT32_MAX)
        v = INT32_MAX;
    if (v < INT32_MIN)
        v = INT32_MIN;
    *out = (int32_t)v;
    return true;
}

bool IniScanner::toDouble(const char* token, double* out)
{
    if (!token || !*token)
        return false;
    CLocaleScope numbers;
    char* end = nullptr;
    const double v = std::strtod(token, &end);
    if (end == token || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

bool IniScanner::toFloat(const char* token, float* out)
{
    double v;
    if (!toDouble(token, &v) || std::fabs(v) > 3.4e38)
        return false;
    *out = (float)v;
    return true;
}

bool make_parent_folders(const char* path)
{
    if (!path)
        return false;
    char buffer[1024];
    const size_t len = std::strlen(path);
    if (len >= sizeof(buffer))
        return false;
    std::memcpy(buffer, path, len + 1);
    char* slash = std::strrchr(buffer, '/');
    if (!slash)
        return true;
    *slash = 0;
    for (char* p = buffer + 1; *p; ++p) {
        if (*p != '/')
            continue;
        *p = 0;
        if (mkdir(buffer, 0755) != 0 && errno != EEXIST)
            return false;
        *p = '/';
    }
    if (buffer[0] && mkdir(buffer, 0755) != 0 && errno != EEXIST)
        return false;
    return true;
}

ReplaceFile::~ReplaceFile()
{
    if (out) {
        std::fclose(out);
        unlink(tempPath);
    }
}

bool ReplaceFile::open(const char* path)
{
    if (out || !path || !*path)
        return false;
    const int n1 = std::snprintf(finalPath, sizeof(finalPath), "%s", path);
    const int n2 = std::snprintf(tempPath, sizeof(tempPath), "%s.XXXXXX", path);
    if (n1 < 0 || (size_t)n1 >= sizeof(finalPath) || n2 < 0 || (size_t)n2 >= sizeof(tempPath))
        return false;
    make_parent_folders(finalPath);
    const int fd = mkstemp(tempPath);
    if (fd < 0)
        return false;
    fchmod(fd, 0644);
    out = fdopen(fd, "w");
    if (!out) {
        close(fd);
        unlink(tempPath);
        return false;
    }
    return true;
}

bool ReplaceFile::commit()
{
    if (!out)
        return false;
    bool ok = !std::ferror(out) && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
    ok = std::fclose(out) == 0 && ok;
    out = nullptr;
    if (ok && std::rename(tempPath, finalPath) == 0)
        return true;
    unlink(tempPath);
    return false;
}
