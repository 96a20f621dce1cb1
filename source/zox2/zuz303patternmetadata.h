// The knob snapshot that travels with a single-pattern file: named values in
// the pattern block's meta comment line ("; Tune: 0.500000 Cutoff: ...").
#pragma once

#include <cstdint>
#include <cstdio>

enum { kMetaTagNameSize = 40, kMetaTagSlots = 128, meta_tag_count = 14 };

// Tag names compare exactly (case and colon included).
extern const char meta_tag_table[meta_tag_count][kMetaTagNameSize];

enum MetaTag {
    kMetaTune = 0,
    kMetaCutoff,
    kMetaResonance,
    kMetaEnvmod,
    kMetaDecay,
    kMetaAccent,
    kMetaWaveform,
    kMetaDistort,
    kMetaDrive,
    kMetaVolume,
    kMetaDistType,
    kMetaHighPass,
    kMetaTempo,
    kMetaVersion,
};

class Zuz303PatternMetaData {
public:
    Zuz303PatternMetaData() { Clear(); }

    void Clear();
    // 1 when tag names a table entry (value stored and marked set), else 0.
    int setValue(const char* tag, float value);
    // 1 and the value only when the tag is in the table and set.
    int getValue(const char* tag, float& value) const;
    int isTagSet(int index) const;
    float getTagValue(int index) const;

    // The meta line: "; " then "Tag: value " for every set tag, then a line feed.
    void Write(FILE* stream) const;
    // Applies every name/value pair of one comment line (without the ';').
    void Parse(const char* text);

    static int findTag(const char* tag);

    float value[kMetaTagSlots];
    int32_t isSet[kMetaTagSlots];
};
