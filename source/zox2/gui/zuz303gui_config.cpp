// "Gui.ini": the editor's own settings file in the data folder, written whole
// (a key only the other deliverable's editor writes keeps its line) and read
// key by key. Values are checked where they are read: a value that is
// no number, or one the editor cannot use, leaves the setting as it was.
#include "zuz303gui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "clocale.h"
#include "datafolder.h"
#include "fileio.h"
#include "inifile.h"
#include "mystring.h"
#include "zuz303.h"

namespace {

// Pattern-menu positions that hold a command a function button can run
// (the others are the library sub-menu and separators).
bool isPatternMenuCommand(int position)
{
    switch (position) {
    case 0: case 1: case 4: case 9: case 12: case 16: case 20: case 25:
        return false;
    default:
        return position >= 0 && position < Zuz303Gui::kPatternMenuEntries;
    }
}

// The last line of text that sets key (in any case; comments skipped),
// without its line end; empty when none does. The reader takes the last one.
std::string lastLineSetting(const std::string& text, const char* key)
{
    std::string found;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const size_t start = text.find_first_not_of(" \t", pos);
        if (start < end && text[start] != ';') {
            const size_t keyEnd = std::min(text.find_first_of(" \t=", start), end);
            if (!strcasecmp(text.substr(start, keyEnd - start).c_str(), key))
                found = text.substr(pos, end - pos);
        }
        pos = end + 1;
    }
    return found;
}

bool readInt(IniScanner& in, int32_t* out)
{
    char value[IniScanner::kTokenSize];
    in.readValue(value);
    return IniScanner::toInt(value, out);
}

}  // namespace

void Zuz303Gui::ResetGuiConfig()
{
    setSkinName(kDefaultSkinName);
    skinShowDialog = 1;
    useKeyboard = 0;
    programmingMode = 0;
    functionButton1 = -1;
    functionButton2 = -1;
    clearConfirm = 0;
    knobMode = 2;
    auditionNotes = 1;
    knobSensitivity = 300.f;
}

void Zuz303Gui::setFunctionButton(int which, int entry)
{
    if (entry != -2 && !isPatternMenuCommand(entry))
        entry = -1;
    (which == 2 ? functionButton2 : functionButton1) = entry;
}

bool Zuz303Gui::ReadGuiConfig(const char* fileName)
{
    char path[kDataPathSize];
    if (!fileName || !makeLocalPath(path, sizeof path, fileName))
        return false;
    FILE* file = openFileForReading(path, kMaxTextFileBytes);
    if (!file)
        return false;
    IniScanner in(file);
    char key[IniScanner::kTokenSize];
    int32_t v = 0;
    while (in.nextKey(key)) {
        if (!strcasecmp(key, "Skin")) {
            // Only a quoted name counts; one too long for the field is refused
            // rather than cut into another name.
            const int c = std::fgetc(file);
            if (c != EOF)
                std::ungetc(c, file);
            char name[1024];
            if (c == '"') {
                const int n = read_quoted_string(file, name, sizeof name);
                if (n < (int)sizeof skinName)
                    setSkinName(name);
            }
        } else if (!strcasecmp(key, "SkinShowDialog")) {
            if (readInt(in, &v))
                skinShowDialog = v;
        } else if (!strcasecmp(key, "UseKeyboard")) {
            if (readInt(in, &v))
                useKeyboard = v & 1;
        } else if (!strcasecmp(key, "ProgrammingMode")) {
            if (readInt(in, &v))
                programmingMode = v & 1;
        } else if (!strcasecmp(key, "FunctionButton1") || !strcasecmp(key, "FunctionButton2")) {
            const bool first = !strcasecmp(key, "FunctionButton1");
            // A pick still pending when the file was written counts as none.
            if (readInt(in, &v) && (v == -1 || v == -2 || isPatternMenuCommand(v)))
                (first ? functionButton1 : functionButton2) = v == -2 ? -1 : v;
        } else if (!strcasecmp(key, "ClearConfirm")) {
            if (readInt(in, &v))
                clearConfirm = v;
        } else if (!strcasecmp(key, "KnobMode")) {
            if (readInt(in, &v) && v >= 0 && v <= 3)
                knobMode = v;
        } else if (!strcasecmp(key, "AuditionNotes")) {
            if (readInt(in, &v))
                auditionNotes = v;
        } else if (kGuiIniKnobSensitivity && !strcasecmp(key, "KnobSensitivity")) {
            if (readInt(in, &v))
                knobSensitivity = (float)(v < 1 ? 1 : v > 5000 ? 5000 : v);
        }
        // Unknown keys are skipped; their values read as the next key and are skipped too.
    }
    std::fclose(file);
    return true;
}

bool Zuz303Gui::WriteGuiConfig(const char* fileName)
{
    char path[kDataPathSize];
    if (!fileName || !makeLocalPath(path, sizeof path, fileName))
        return false;
    // Both editors share the data folder: a key only the other one writes
    // keeps the line it had, or the other editor's setting would be lost.
    std::string kept;
    if (!kGuiIniKnobSensitivity) {
        std::string old;
        if (readWholeFile(path, kMaxTextFileBytes, old))
            kept = lastLineSetting(old, "KnobSensitivity");
    }
    AtomicFileWriter out(path);
    if (!out.file())
        return false;
    CLocaleScope numbers;
    FILE* f = out.file();
    std::fprintf(f, "; ZOX2 GUI configuration\n");
    std::fprintf(f, "; Value of \"\" means default (built-in) skin\n");
    std::fprintf(f, "Skin = \"%s\"\n", skinName);
    std::fprintf(f, "SkinShowDialog = %d\n", (int)skinShowDialog);
    std::fprintf(f, "ClearConfirm = %d\n", (int)clearConfirm);
    std::fprintf(f, "AuditionNotes = %d\n", (int)auditionNotes);
    std::fprintf(f, "KnobMode = %d\n", (int)knobMode);
    if (kGuiIniKnobSensitivity)
        std::fprintf(f, "KnobSensitivity = %d\n", (int)knobSensitivity);
    else if (!kept.empty())
        std::fprintf(f, "%s\n", kept.c_str());
    std::fprintf(f, ";\n");
    std::fprintf(f, "FunctionButton1 = %d\n", (int)functionButton1);
    std::fprintf(f, "FunctionButton2 = %d\n", (int)functionButton2);
    return out.commit();
}
