// Reader of Scala tuning files (".scl"): a description and a list of ratios.
#pragma once

#include <cstdint>
#include <cstdio>

class SCL {
public:
    enum { kLineSize = 1024, kMaxNotes = 65536 };
    SCL() = default;
    ~SCL();
    SCL(const SCL&) = delete;
    SCL& operator=(const SCL&) = delete;

    int read(const char* path);  // 1, or 0 when the file cannot be read as a scale
    int read_line(char* buffer);  // next line that is not a comment; 0 at the end
    static bool is_comment(const char* text);
    void print() const;

    char description[kLineSize] = {};
    int32_t count = 0;  // ratios including the leading 1/1
    float* ratios = nullptr;
    FILE* file = nullptr;
};
