/*
 * Reads settings as tokens from a FILE stream: nextKey skips whitespace and ';' comment lines,
 * takes the key up to whitespace or '=', then consumes the '=' and blanks so readValue starts on
 * the value. Each reader pushes back the character that stopped it. The number converters parse a
 * token under a C-locale scope.
 */
#include "inifile.h"

#include "clocale.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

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
    value[0] = 0;
    if (!nextKey(key))
        return false;
    readValue(value);
    return true;
}

bool IniScanner::nextKey(char* key)
{
    key[0] = 0;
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
    // Only blanks are skipped here, never newlines, so a key with nothing after it stays on its
    // own line and readValue finds an empty value.
    while (c != EOF && isBlank(c))
        c = std::fgetc(in);
    if (c == '=') {
        c = std::fgetc(in);
        while (c != EOF && isBlank(c))
            c = std::fgetc(in);
    }
    if (c != EOF)
        std::ungetc(c, in);
    return true;
}

void IniScanner::readValue(char* value)
{
    int n = 0;
    int c = in ? std::fgetc(in) : EOF;
    // A value ends at its first whitespace: "key = a b" gives "a", and "b" is then read as the
    // next key.
    while (c != EOF && !isSpace(c) && n < kTokenSize - 1) {
        value[n++] = (char)c;
        c = std::fgetc(in);
    }
    value[n] = 0;
    if (c != EOF)
        std::ungetc(c, in);
}

bool IniScanner::toInt(const char* token, int32_t* out)
{
    if (!token || !*token)
        return false;
    CLocaleScope numbers;
    char* end = nullptr;
    errno = 0;
    // Base 0 reads "0x1F" as 31 and "017" as 15; trailing text is accepted, so "12abc" gives 12.
    long long v = std::strtoll(token, &end, 0);
    if (end == token)
        return false;
    // Out-of-range numbers are clamped, not refused: "3000000000" gives 2147483647.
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
    // Values beyond float's range are refused rather than turned into infinity.
    if (!toDouble(token, &v) || std::fabs(v) > 3.4e38)
        return false;
    *out = (float)v;
    return true;
}
