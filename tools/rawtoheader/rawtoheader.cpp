// Turns a raw RGB image (three bytes a pixel, no header) into a C header that
// holds the bytes as an array, for pictures compiled into a skin.
//
// usage: rawtoheader filename.raw width height
// writes filename.h beside the input; the array is named after the input path
// without its extension, with characters a C name cannot hold turned into '_'.
#include "fileio.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A whole decimal number from 1 to max, or 0.
long parseSize(const char* text, long max)
{
    if (!text || !*text)
        return 0;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno || *end || v < 1 || v > max)
        return 0;
    return v;
}

// The position of the file name's last '.', or npos when the name has none.
size_t extensionDot(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return std::string::npos;
    return dot;
}

std::string arrayName(const std::string& stem)
{
    std::string name;
    for (unsigned char c : stem)
        name += (std::isalnum(c) || c == '_') ? (char)c : '_';
    if (name.empty() || std::isdigit((unsigned char)name[0]))
        name.insert(0, "_");
    return name;
}

// A regular file of at most maxBytes, never waited on.
bool readFile(const char* path, size_t maxBytes, std::vector<unsigned char>& out)
{
    FILE* f = openFileForReading(path, maxBytes);
    if (!f)
        return false;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
        out.insert(out.end(), buf, buf + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::printf("Usage: %s filename.raw width height\n", argc > 0 ? argv[0] : "rawtoheader");
        return 0;
    }
    std::printf("Converting...\n");
    const long width = parseSize(argv[2], 1 << 16);
    const long height = parseSize(argv[3], 1 << 16);
    if (!width || !height) {
        std::fprintf(stderr, "width and height must be whole numbers from 1 to 65536\n");
        return 1;
    }
    const uint64_t expected = (uint64_t)width * (uint64_t)height * 3;
    std::vector<unsigned char> pixels;
    if (expected >= SIZE_MAX || !readFile(argv[1], (size_t)expected, pixels)) {
        std::fprintf(stderr, "cannot read %s as %ld x %ld RGB pixels (missing, not a plain file, or larger)\n",
                     argv[1], width, height);
        return 1;
    }
    if (pixels.size() != expected) {
        std::fprintf(stderr, "%s holds %zu bytes, but %ld x %ld RGB pixels take %llu\n", argv[1], pixels.size(),
                     width, height, (unsigned long long)expected);
        return 1;
    }

    const std::string input = argv[1];
    const size_t dot = extensionDot(input);
    const std::string stem = dot == std::string::npos ? input : input.substr(0, dot);
    const std::string output = stem + ".h";
    std::printf("Writing %s\n", output.c_str());
    FILE* f = std::fopen(output.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "cannot create %s\n", output.c_str());
        return 1;
    }
    std::fprintf(f, "unsigned char %s[] = {\n", arrayName(stem).c_str());
    for (size_t i = 0; i < pixels.size(); ++i) {
        std::fprintf(f, "0x%.2x, ", pixels[i]);
        if ((i + 1) % 36 == 0)  // twelve pixels a line
            std::fprintf(f, "\n");
    }
    std::fprintf(f, "};\n");
    if (std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("Done!\n");
    return 0;
}
