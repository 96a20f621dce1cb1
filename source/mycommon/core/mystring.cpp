/*
 * Implements the C-string, path and stdio helpers declared in mystring.h. Each function stands
 * alone and writes only into buffers the caller owns. Null arguments are treated as empty input or
 * turn the call into a no-op.
 */
#include "mystring.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

char* strip_extension(char* dst, const char* src, const char* pattern)
{
    if (!dst)
        return nullptr;
    // memmove lets dst and src overlap; a null src gives an empty dst.
    if (dst != src)
        std::memmove(dst, src ? src : "", std::strlen(src ? src : "") + 1);
    // With no pattern the copy is still made, but nullptr is returned as when nothing matched.
    if (!pattern || !*pattern)
        return nullptr;
    // Cuts at the first occurrence, not the last: "a.wav.wav" with ".wav" becomes "a".
    char* at = std::strstr(dst, pattern);
    if (at)
        *at = 0;
    return at;
}

bool has_extension(const char* path, const char* extension)
{
    if (!path || !extension)
        return false;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const size_t nameLength = std::strlen(name), extensionLength = std::strlen(extension);
    // The name must hold the dot plus the extension: "wav" fails for extension "wav", while ".wav"
    // passes.
    if (nameLength < extensionLength + 1)
        return false;
    const char* dot = name + nameLength - extensionLength - 1;
    // Only '/' separates directories here; a path using backslashes is examined whole.
    return *dot == '.' && strncasecmp(dot + 1, extension, extensionLength) == 0;
}

int read_quoted_string(FILE* file, char* buffer, size_t size)
{
    if (!file || !buffer || !size)
        return 0;
    int c = std::fgetc(file);
    if (c != '"')
        return 0;
    size_t n = 0;
    while ((c = std::fgetc(file)) != EOF && c != '"') {
        // Characters past size - 1 are read and dropped, so the file still advances to the closing
        // quote or EOF.
        if (n + 1 < size)
            buffer[n++] = (char)c;
    }
    buffer[n] = 0;
    return (int)n;
}

const char* find_path_seperator(const char* text, int n)
{
    if (!text)
        return nullptr;
    const char* found = nullptr;
    int count = 0;
    // Scans backward while found keeps the latest hit. For "a/b/c/d", n 2 gives the '/' before
    // "c", and n 5 gives the first '/'.
    for (const char* p = text + std::strlen(text); p > text;) {
        --p;
        if (*p == '/' || *p == '\\') {
            found = p;
            if (++count >= n)
                break;
        }
    }
    return found;
}

const char* get_path_seperator(const char* text)
{
    return text ? std::strrchr(text, '/') : nullptr;
}

void replaceChars(char* text, char from, char to)
{
    for (char* p = text; p && *p; ++p)
        if (*p == from)
            *p = to;
}

long GetFileLength(FILE* file)
{
    if (!file || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long length = std::ftell(file);
    // Rewinds in every case where the end was reached, so later reads start at the beginning.
    std::fseek(file, 0, SEEK_SET);
    return length < 0 ? 0 : length;
}

char* mygets(FILE* file, char* buffer, size_t size)
{
    if (!file || !buffer || !size)
        return nullptr;
    // Caps at 79 characters even in larger buffers, and the rest of the line is consumed and
    // dropped. With a "\r\n" ending the call stops at '\r', so the next call returns an empty
    // line.
    const size_t limit = size - 1 < 79 ? size - 1 : 79;
    size_t n = 0;
    int c = std::fgetc(file);
    // EOF before any character returns nullptr; an empty line returns an empty string.
    if (c == EOF)
        return nullptr;
    while (c != EOF && c != '\n' && c != '\r') {
        if (n < limit)
            buffer[n++] = (char)c;
        c = std::fgetc(file);
    }
    buffer[n] = 0;
    return buffer;
}

char* timeunits(double seconds, char* buffer, size_t size)
{
    if (!buffer || !size)
        return buffer;
    // E.g. 0.25 gives "250.0 ms" and 2 gives "  2.0 s".
    if (seconds < 1.0)
        std::snprintf(buffer, size, "%5.1f ms", seconds * 1000.0);
    else
        std::snprintf(buffer, size, "%5.1f s", seconds);
    return buffer;
}

void formatted_hex_output(FILE* file, const unsigned char* bytes, int n)
{
    if (!file || !bytes)
        return;
    for (int i = 0; i < n; ++i) {
        std::fprintf(file, "%.2x", bytes[i]);
        // Sixteen bytes per line, two lowercase hex digits each, with no separators; a final
        // partial line also ends with a newline.
        if (i % 16 == 15 || i == n - 1)
            std::fputc('\n', file);
    }
}

namespace {
int hexDigit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Only lowercase digits are accepted, matching the "%.2x" output.
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
}  // namespace

int formatted_hex_input(FILE* file, unsigned char* bytes, int n)
{
    if (!file || !bytes)
        return n;
    int filled = 0;
    char token[64];
    // Reads whitespace-separated tokens of up to 63 characters and decodes up to 16 byte pairs
    // from each; a token stops at its first non-hex pair, such as its terminating zero.
    while (filled < n && std::fscanf(file, " %63s", token) == 1) {
        for (int k = 0; k < 16 && filled < n; ++k) {
            const int hi = hexDigit(token[2 * k]);
            if (hi < 0)
                break;
            const int lo = hexDigit(token[2 * k + 1]);
            if (lo < 0)
                break;
            bytes[filled++] = (unsigned char)(hi * 16 + lo);
        }
    }
    // 0 means all n bytes were filled; null arguments report all n as missing.
    return n - filled;
}
