#include "zuz303patternmetadata.h"

#include "cnumber.h"

#include <cmath>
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
    std::fputs("; ", stream);
    for (int i = 0; i < meta_tag_count; ++i) {
        if (!isSet[i])
            continue;
        char number[400];
        if (formatCFloat(number, sizeof(number), value[i]) < 0)
            std::strcpy(number, "0.000000");
        std::fprintf(stream, "%s %s ", meta_tag_table[i], number);
    }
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
    const char* p = text;
    char name[kMetaTagNameSize + 1];
    char number[kMetaTagNameSize + 1];
    while (nextToken(p, name) && nextToken(p, number)) {
        double v = 0.0;
        if (!parseCFloat(number, v))
            v = 0.0;
        // A snapshot value is a knob position or a tempo; nothing else is kept.
        if (!std::isfinite(v) || std::fabs(v) > 1e6)
            continue;
        setValue(name, (float)v);
    }
}
