// Pattern text files (one pattern or a bank of 128), the knob snapshot that
// goes with a single pattern, and ".param" knob files.
#include "zuz303.h"

#include "clocale.h"
#include "fileio.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
const char kNoteNames[] = "c-c#d-d#e-f-f#g-g#a-a#b-";
const char kNoteNamesUpper[] = "C-C#D-D#E-F-F#G-G#A-A#B-";
const char kMarker[] = "ZOX2 Meta tag: ";
constexpr int kCommentKeep = 255;
constexpr int kPitchMax = 0x1F;  // the sequencer reads the low five bits only

// Parameter each of the first twelve meta tags drives.
const int kMetaParameter[12] = {
    kParamTune,     kParamCutoff,     kParamResonance, kParamEnvmod, kParamDecay,          kParamAccent,
    kParamWaveform, kParamDistortion, kParamDrive,     kParamVolume, kParamDistortionType, kParamHighpassFilter,
};

// A tempo from a file is applied only within a range a sequencer can run.
constexpr double kMetaTempoMin = 1.0;
constexpr double kMetaTempoMax = 999.0;

bool isLineSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads the rest of a line (up to a line feed, carriage return, NUL or end of
// input; the line end is consumed) keeping at most keep characters.
void readRestOfLine(FILE* f, char* out, int keep)
{
    int n = 0;
    for (;;) {
        const int c = std::fgetc(f);
        if (c == EOF || c == '\n' || c == '\r' || c == 0)
            break;
        if (n < keep)
            out[n++] = (char)c;
    }
    out[n] = 0;
}

// The flags word of a marker, with only the fields a pattern has: length,
// shuffle (at most 127, where the sequencer's swing is full) and triplet.
uint32_t sanitizeMarkerFlags(uint32_t word)
{
    uint32_t shuffle = (word & kPatternShuffleMask) >> 8;
    if (shuffle > 127)
        shuffle = 127;
    return (word & kPatternLengthMask) | (shuffle << 8) | (word & kPatternTripletBit);
}

// "<digits>" after the marker text: false when there are none or they do not
// fit 32 bits.
bool parseMarkerNumber(const char* p, uint32_t& word)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (uint64_t)(*p - '0');
        if (v > 0xFFFFFFFFull)
            return false;
    }
    word = (uint32_t)v;
    return true;
}

int noteIndex(char a, char b, const char* table)
{
    for (int k = 0; k < 12; ++k)
        if (table[2 * k] == a && table[2 * k + 1] == b)
            return k;
    return -1;
}

// One step line: two name characters, the octave digit, then gate, slide and
// accent digits (blanks between them optional). False when it is not one.
bool parseStepLine(const char* line, int& lastNote, step_t& step)
{
    if (!line[0] || !line[1] || !line[2])
        return false;
    const char octave = line[2];
    const char* p = line + 3;
    char bits[3];
    for (char& b : bits) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p < '0' || *p > '9')
            return false;
        b = *p++;
    }
    if (octave < '0' || octave > '9')
        return false;

    const int k = noteIndex(line[0], line[1], kNoteNames);
    if (k >= 0)
        lastNote = k;
    int pitch = lastNote;
    if (octave == '5')
        pitch += 12;
    else if (octave == '6')
        pitch += 24;
    if (pitch > kPitchMax)
        pitch = kPitchMax;

    uint8_t flags = 0;
    flags |= (uint8_t)(((bits[0] - '0') & 1) * kStepGate);
    flags |= (uint8_t)(((bits[1] - '0') & 1) * kStepSlide);
    flags |= (uint8_t)(((bits[2] - '0') & 1) * kStepAccent);
    if (octave > '3')
        flags |= kStepUp;
    if (octave <= '2')
        flags |= kStepDown;
    step.pitch = (uint8_t)pitch;
    step.flags = flags;
    return true;
}

// Reads one block into pattern. A block that brings neither a marker nor a
// step line leaves the pattern as it was and returns false.
bool loadBlock(FILE* f, Zuz303Pattern& pattern, Zuz303PatternMetaData* meta)
{
    if (meta)
        meta->Clear();
    Zuz303Pattern work = pattern;  // steps not read keep their content
    int i = 0;
    int expected = 0;
    int lastNote = 0;
    bool marker = false;
    for (;;) {
        int c;
        do
            c = std::fgetc(f);
        while (isLineSpace(c));
        if (c == EOF)
            break;
        if (c == ';') {
            char text[kCommentKeep + 1];
            readRestOfLine(f, text, kCommentKeep);
            uint32_t word = 0;
            const char* m = std::strstr(text, kMarker);
            if (m && parseMarkerNumber(m + sizeof(kMarker) - 1, word)) {
                work.flags = sanitizeMarkerFlags(word);
                expected = (int)(word & kPatternLengthMask);
                marker = true;
            }
            if (meta)
                meta->Parse(text);
        } else {
            char line[kCommentKeep + 1];
            line[0] = (char)c;
            readRestOfLine(f, line + 1, kCommentKeep - 1);
            step_t step;
            if (!parseStepLine(line, lastNote, step))
                break;  // a damaged line ends the block; the good lines stay
            if (i < kPatternMaxSteps)
                work.steps[i++] = step;
        }
        if (expected > 0 && i >= expected)
            break;
    }
    if (!marker && i == 0)
        return false;
    work.setLength(i < 1 ? 1 : i);
    pattern = work;
    return true;
}

void writeBlock(FILE* f, const Zuz303Pattern& pattern, const Zuz303PatternMetaData* meta)
{
    const uint32_t word = Zuz303Pattern::clampFlagsLength(pattern.getPatternFlags());
    std::fprintf(f, "; %s%u\n", kMarker, (unsigned)word);
    if (meta)
        meta->Write(f);
    const int length = (int)(word & kPatternLengthMask);
    for (int i = 0; i < length; ++i) {
        const step_t& s = pattern.steps[i];
        // What the sequencer plays: the low five bits of the pitch.
        const int pitch = s.pitch & kPitchMax;
        const int k = pitch % 12;
        const char octave = (char)('3' + s.isUp() - s.isDown() + pitch / 12);
        std::fprintf(f, "%c%c%c %d %d %d\n", kNoteNames[2 * k], kNoteNames[2 * k + 1], octave, s.isGateOn(),
                     s.isSlide(), s.isAccent());
    }
}
}  // namespace

// ---- step_t pitch text ----

void step_t::getPitchText(char* text) const
{
    const int p = (int8_t)pitch;
    int k = p % 12;
    if (k < 0)
        k = 0;
    text[0] = kNoteNamesUpper[2 * k];
    text[1] = kNoteNamesUpper[2 * k + 1];
    text[2] = (char)('3' + isUp() - isDown() + p / 12);
    text[3] = 0;
}

int step_t::setPitchText(const char* text)
{
    if (!text || !text[0] || !text[1])
        return 0;
    char first = text[0];
    if (first >= 'a' && first <= 'z')
        first = (char)(first - 'a' + 'A');
    const int k = noteIndex(first, text[1], kNoteNamesUpper);
    if (k < 0)
        return 0;
    int p = k;
    const char o = text[2];
    if (o >= '0' && o <= '9') {
        const int d = o - '0';
        setUp(d > 3);
        setDown(d < 3);
        if (d == 5)
            p += 12;
        else if (d == 6)
            p += 24;
    }
    pitch = (uint8_t)p;
    return 1;
}

// ---- Zuz303Pattern files ----

int Zuz303Pattern::Save(const char* path, FILE* stream, const Zuz303PatternMetaData* meta) const
{
    if (path) {
        AtomicFileWriter out(path);
        if (!out.file())
            return 0;
        writeBlock(out.file(), *this, meta);
        return out.commit() ? 1 : 0;
    }
    if (!stream)
        return 0;
    writeBlock(stream, *this, meta);
    return std::ferror(stream) ? 0 : 1;
}

int Zuz303Pattern::Load(const char* path, FILE* stream, Zuz303PatternMetaData* meta)
{
    if (path) {
        FILE* f = openFileForReading(path, "r");
        if (!f)
            return 0;
        loadBlock(f, *this, meta);
        std::fclose(f);
        return 1;
    }
    if (!stream)
        return 0;
    loadBlock(stream, *this, meta);
    return 1;
}

// ---- engine: banks, patches, knob files ----

int Zuz303::exportPatterns(const char* path)
{
    AtomicFileWriter out(path);
    if (!out.file())
        return 0;
    for (int i = 0; i < kNumPatterns; ++i)
        writeBlock(out.file(), patterns[i], nullptr);
    return out.commit() ? 1 : 0;
}

int Zuz303::importPatterns(const char* path)
{
    if (!path)
        return 0;
    FILE* f = openFileForReading(path, "r");
    if (!f)
        return 0;
    // Read into a copy so the sequencer never plays a pattern half read.
    std::unique_ptr<Zuz303Pattern[]> work(new Zuz303Pattern[kNumPatterns]);
    int blocks = 0;
    for (; blocks < kNumPatterns; ++blocks) {
        work[blocks] = patterns[blocks];
        if (!loadBlock(f, work[blocks], nullptr))
            break;
    }
    std::fclose(f);
    for (int i = 0; i < blocks; ++i)
        patterns[i] = work[i];
    if (blocks)
        setGuiShouldUpdate(1);
    return 1;
}

void Zuz303::makeParameterPath(char* out, size_t size, const char* path)
{
    if (!out || !size)
        return;
    std::string p = path ? path : "";
    const size_t slash = p.find_last_of('/');
    const size_t dot = p.find_last_of('.');
    // Only a dot in the file name starts an extension, not one in a folder name.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        p.erase(dot);
    p += ".param";
    if (p.size() >= size) {
        out[0] = 0;
        return;
    }
    std::memcpy(out, p.c_str(), p.size() + 1);
}

int Zuz303::savePatch(int pattern, const char* path)
{
    if (pattern < 0 || pattern >= kNumPatterns || !path)
        return 0;
    const int result = patterns[pattern].Save(path, nullptr, nullptr);
    char parameterPath[kDataPathSize + 8];
    makeParameterPath(parameterPath, sizeof(parameterPath), path);
    if (*parameterPath)
        saveParameters(parameterPath);
    return result ? 1 : 0;
}

int Zuz303::loadPatch(int pattern, const char* path)
{
    if (pattern < 0 || pattern >= kNumPatterns || !path)
        return 0;
    const int result = patterns[pattern].Load(path, nullptr, &patternMetaData);
    if (!result)
        return 0;
    setGuiShouldUpdate(1);
    if (settings.loadParameters) {
        char parameterPath[kDataPathSize + 8];
        makeParameterPath(parameterPath, sizeof(parameterPath), path);
        if (*parameterPath)
            loadParameters(parameterPath);
    }
    return result;
}

int Zuz303::saveParameters(const char* path)
{
    AtomicFileWriter out(path);
    if (!out.file())
        return 0;
    CLocaleScope c;
    for (int i = 0; i < kNumParams; ++i) {
        char name[64] = {};
        getParameterName(i, name);
        std::fprintf(out.file(), "\"%s\" = %f\n", name, getParameter(i));
    }
    return out.commit() ? 1 : 0;
}

int Zuz303::loadParameters(const char* path)
{
    if (!path)
        return 0;
    FILE* f = openFileForReading(path, "r");
    if (!f)
        return 0;
    CLocaleScope cLocale;
    for (;;) {
        int c;
        do
            c = std::fgetc(f);
        while (isLineSpace(c));
        if (c == EOF)
            break;
        char line[1024];
        line[0] = (char)c;
        readRestOfLine(f, line + 1, (int)sizeof(line) - 2);
        // "Name" = value; lines of any other form are skipped.
        if (line[0] != '"')
            continue;
        const char* close = std::strchr(line + 1, '"');
        if (!close)
            continue;
        char name[256];
        size_t n = (size_t)(close - (line + 1));
        if (n > 255)
            n = 255;
        std::memcpy(name, line + 1, n);
        name[n] = 0;
        const char* p = close + 1;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p != '=')
            continue;
        char* end = nullptr;
        const double value = std::strtod(p + 1, &end);
        if (end == p + 1 || !std::isfinite(value))
            continue;
        for (int i = 0; i < kNumParams; ++i) {
            char candidate[64] = {};
            getParameterName(i, candidate);
            if (!std::strcmp(candidate, name)) {
                setParameter(i, (float)value);
                break;
            }
        }
    }
    std::fclose(f);
    return 1;
}

void Zuz303::getPatternMetaData()
{
    if (!settings.loadParameters)
        return;
    for (int t = 0; t < 12; ++t)
        if (patternMetaData.isTagSet(t))
            applyKnobSnapshotValue(kMetaParameter[t], patternMetaData.getTagValue(t));
    if (patternMetaData.isTagSet(kMetaTempo) && settings.syncMode == kSyncInternal) {
        const double bpm = patternMetaData.getTagValue(kMetaTempo);
        if (bpm >= kMetaTempoMin && bpm <= kMetaTempoMax)
            setTempo(bpm);
    }
}

void Zuz303::setPatternMetaData()
{
    for (int t = 0; t < 12; ++t)
        patternMetaData.setValue(meta_tag_table[t], getParameter(kMetaParameter[t]));
    patternMetaData.setValue(meta_tag_table[kMetaTempo], (float)getTempo());
}

void Zuz303::setCurrentPatchFilename(const char* path)
{
    if (!path)
        return;
    std::strncpy(currentPatchFile, path, 255);
    currentPatchFile[255] = 0;
}
