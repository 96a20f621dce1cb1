#include "zuz303patternmetadata.h"

#include "clocale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

const char meta_tag_table[meta_tag_count][kMetaTagNameSize] = {
    "Tune:",    "Cutoff:", "Resonance:", "Envmod:",   "Decay:",    "Accent:", "Waveform:",
    "Distort:", "Drive:",  "Volume:",    "DistType:", "HighPass:", "Tempo:",  "Version:",
};

void Zuz303PatternMetaData::Clear()
{
    for (int i = 0; i < kMetaTagSlots; ++i) {
        value[i] = -1.0f;
        isSet[i] = 0;
    }
}

int Zuz303PatternMetaData::findTag(const char* tag)
{
    if (!tag)
        return -1;
    for (int i = 0; i < meta_tag_count; ++i)
        if (!std::strcmp(tag, meta_tag_table[i]))
            return i;
    return -1;
}

int Zuz303PatternMetaData::setValue(const char* tag, float v)
{
    const int i = findTag(tag);
    if (i < 0)
        return 0;
    value[i] = v;
    isSet[i] = 1;
    return 1;
}

int Zuz303PatternMetaData::getValue(const char* tag, float& v) const
{
    const int i = findTag(tag);
    if (i < 0 || !isSet[i])
        return 0;
    v = value[i];
    return 1;
}

int Zuz303PatternMetaData::isTagSet(int index) const
{
    return index >= 0 && index < meta_tag_count && isSet[index];
}

float Zuz303PatternMetaData::getTagValue(int index) const
{
    return (index >= 0 && index < meta_tag_count) ? value[index] : -1.0f;
}

void Zuz303PatternMetaData::Write(FILE* stream) const
{
    if (!stream)
        return;
    CLocaleScope c;
    std::fputs("; ", stream);
    for (int i = 0; i < meta_tag_count; ++i)
        if (isSet[i])
            std::fprintf(stream, "%s %f ", meta_tag_table[i], value[i]);
    std::fputc('\n', stream);
}

namespace {
// Next token: skips blanks and tabs, then runs to a blank, line feed or the
// end, at most kMetaTagNameSize characters (a longer word goes on as the
// next token). Returns false when no token is left.
bool nextToken(const char*& p, char (&token)[kMetaTagNameSize + 1])
{
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p || *p == '\n')
        return false;
    int n = 0;
    while (*p && *p != ' ' && *p != '\n' && n < kMetaTagNameSize)
        token[n++] = *p++;
    token[n] = 0;
    return true;
}
}  // namespace

void Zuz303PatternMetaData::Parse(const char* text)
{
    if (!text)
        return;
    CLocaleScope c;
    const char* p = text;
    char name[kMetaTagNameSize + 1];
    char number[kMetaTagNameSize + 1];
    while (nextToken(p, name) && nextToken(p, number)) {
        const double v = std::strtod(number, nullptr);  // not a number: 0
        // A snapshot value is a knob position or a tempo; nothing else is kept.
        if (!std::isfinite(v) || std::fabs(v) > 1e6)
            continue;
        setValue(name, (float)v);
    }
}
