// The engine's pattern files (one pattern or a bank of 128), the knob
// snapshot that goes with a single pattern, and ".param" knob files.
#include "zuz303.h"

#include "clocale.h"
#include "fileio.h"
#include "textlines.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
// Parameter each of the first twelve meta tags drives.
const int kMetaParameter[12] = {
    kParamTune,     kParamCutoff,     kParamResonance, kParamEnvmod, kParamDecay,          kParamAccent,
    kParamWaveform, kParamDistortion, kParamDrive,     kParamVolume, kParamDistortionType, kParamHighpassFilter,
};

// A tempo from a file is applied only within a range a sequencer can run.
constexpr double kMetaTempoMin = 1.0;
constexpr double kMetaTempoMax = 999.0;

}  // namespace

// ---- engine: banks, patches, knob files ----

void Zuz303::restorePattern(int n, const Zuz303Pattern& pattern)
{
    bank.patterns[n] = pattern;
}

int Zuz303::exportPatterns(const char* path)
{
    AtomicFileWriter out(path);
    if (!out.file())
        return 0;
    for (int i = 0; i < kNumPatterns; ++i)
        bank.patterns[i].writeBlock(out.file(), nullptr);
    return out.commit() ? 1 : 0;
}

int Zuz303::importPatterns(const char* path)
{
    if (!path)
        return 0;
    FILE* f = openFileForReading(path, kMaxTextFileBytes);
    if (!f)
        return 0;
    // Read into a copy so the sequencer never plays a pattern half read.
    std::unique_ptr<Zuz303Pattern[]> work(new Zuz303Pattern[kNumPatterns]);
    int blocks = 0;
    for (; blocks < kNumPatterns; ++blocks) {
        work[blocks] = bank.patterns[blocks];
        if (!work[blocks].readBlock(f, nullptr))
            break;
    }
    std::fclose(f);
    for (int i = 0; i < blocks; ++i)
        bank.patterns[i] = work[i];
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
    char parameterPath[kDataPathSize + 8];
    makeParameterPath(parameterPath, sizeof(parameterPath), path);
    if (!*parameterPath || !std::strcmp(parameterPath, path))
        return 0;
    // Both files are written in full before either replaces its old one, so
    // a failure leaves the old pair (or none) rather than a new pattern
    // beside old knobs.
    AtomicFileWriter patternOut(path), parameterOut(parameterPath);
    if (!patternOut.file() || !parameterOut.file())
        return 0;
    if (!bank.patterns[pattern].Save(nullptr, patternOut.file(), nullptr))
        return 0;
    writeParameters(parameterOut.file());
    if (!patternOut.finish() || !parameterOut.finish())
        return 0;
    return parameterOut.commit() && patternOut.commit() ? 1 : 0;
}

int Zuz303::loadPatch(int pattern, const char* path)
{
    if (pattern < 0 || pattern >= kNumPatterns || !path)
        return 0;
    const int result = bank.patterns[pattern].Load(path, nullptr, &bank.patternMetaData);
    if (!result)
        return 0;
    if (settings.loadParameters) {
        char parameterPath[kDataPathSize + 8];
        makeParameterPath(parameterPath, sizeof(parameterPath), path);
        if (*parameterPath)
            loadParameters(parameterPath);
    }
    setGuiShouldUpdate(1);  // after the knobs too: the idle draws them all
    return result;
}

void Zuz303::writeParameters(FILE* out)
{
    CLocaleScope c;
    for (int i = 0; i < kNumParams; ++i) {
        char name[64] = {};
        getParameterName(i, name);
        std::fprintf(out, "\"%s\" = %f\n", name, getParameter(i));
    }
}

int Zuz303::saveParameters(const char* path)
{
    AtomicFileWriter out(path);
    if (!out.file())
        return 0;
    writeParameters(out.file());
    return out.commit() ? 1 : 0;
}

int Zuz303::loadParameters(const char* path)
{
    if (!path)
        return 0;
    FILE* f = openFileForReading(path, kMaxTextFileBytes);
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
        if (bank.patternMetaData.isTagSet(t))
            applyKnobSnapshotValue(kMetaParameter[t], bank.patternMetaData.getTagValue(t));
    if (bank.patternMetaData.isTagSet(kMetaTempo) && settings.syncMode == kSyncInternal) {
        const double bpm = bank.patternMetaData.getTagValue(kMetaTempo);
        if (bpm >= kMetaTempoMin && bpm <= kMetaTempoMax)
            setTempo(bpm);
    }
}

void Zuz303::setPatternMetaData()
{
    for (int t = 0; t < 12; ++t)
        bank.patternMetaData.setValue(meta_tag_table[t], getParameter(kMetaParameter[t]));
    bank.patternMetaData.setValue(meta_tag_table[kMetaTempo], (float)getTempo());
}

void Zuz303::setCurrentPatchFilename(const char* path)
{
    if (!path)
        return;
    std::strncpy(bank.currentPatchFile, path, 255);
    bank.currentPatchFile[255] = 0;
}
