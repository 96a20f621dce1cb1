// Reading and writing the settings files: one "key = value" a line, ';'
// starts a comment, keys compare without case. Numbers always use the C
// locale's rules, whatever locale the host set.
#pragma once

#include <cstdint>
#include <cstdio>

class IniScanner {
public:
    enum { kTokenSize = 80 };  // 79 characters and the terminator

    explicit IniScanner(FILE* file) : in(file) {}

    // The next key and its value. "key=value", "key =value" and "key = value"
    // read alike; the value is taken from the key's own line only, so a
    // missing value never swallows the next line (value is then empty).
    // Returns false at the end of the file.
    bool next(char* key, char* value);
    // The two halves of next: the key and its "=" (the reader then stands on
    // the value), and the value token, for readers with a value of their own form.
    bool nextKey(char* key);
    void readValue(char* value);
    FILE* file() const { return in; }

    // Token to number. Integers take a C prefix (0x hex, leading 0 octal);
    // both return false, leaving *out alone, when the token is no number or
    // not finite.
    static bool toInt(const char* token, int32_t* out);
    static bool toFloat(const char* token, float* out);
    static bool toDouble(const char* token, double* out);

private:
    FILE* in;
};
