// Preferences: their start values, "Config.ini" / "User.ini" reading and
// writing, and the reset of the preferences dialog.
#include "zuz303.h"

#include "clocale.h"
#include "datafolder.h"
#include "fileio.h"
#include "inifile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

float clampFloat(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

bool isWord(const char* value, const char* word)
{
    return !strcasecmp(value, word);
}

// Sets the row's field to v (start and reset values).
void assign(Zuz303Settings& s, const Zuz303SettingRow& row, double v)
{
    if (row.intField)
        s.*row.intField = (int32_t)v;
    else if (row.floatField)
        s.*row.floatField = (float)v;
    else if (row.doubleField)
        s.*row.doubleField = v;
}

// The build's rows first, then the shared ones.
template <typename Visit>
void forEachRow(Visit visit)
{
    for (size_t i = 0; i < kZuz303SettingRowCount; ++i)
        visit(kZuz303SettingRows[i]);
    for (size_t i = 0; i < kZuz303CommonSettingRowCount; ++i)
        visit(kZuz303CommonSettingRows[i]);
}

// The row of a key (any case); the build's rows come first.
const Zuz303SettingRow* findRow(const char* key)
{
    const Zuz303SettingRow* row = nullptr;
    forEachRow([&row, key](const Zuz303SettingRow& r) {
        if (!row && r.key && !strcasecmp(key, r.key))
            row = &r;
    });
    return row;
}

}  // namespace

void Zuz303Settings::setStartValues()
{
    forEachRow([this](const Zuz303SettingRow& row) {
        if (row.flags & Zuz303SettingRow::kStart)
            assign(*this, row, row.start);
    });
}

void Zuz303Settings::setResetValues()
{
    forEachRow([this](const Zuz303SettingRow& row) {
        if (row.flags & Zuz303SettingRow::kReset)
            assign(*this, row, row.reset);
    });
}

void Zuz303::setPreferenceDefaults()
{
    settings.setStartValues();
}

void Zuz303::ResetConfig()
{
    settings.setResetValues();
}

void Zuz303::setAccentVelocity(int v)
{
    settings.accentVelocity = clampInt(v, kMinAccentVelocity, 127);
}

void Zuz303::setVcoGain(float v)
{
    if (std::isfinite(v))
        settings.vcoGain = v;
}

void Zuz303::setTM6(float v)
{
    if (std::isfinite(v))
        settings.tm6 = v;
}

void Zuz303::setTM3(float v)
{
    if (std::isfinite(v))
        settings.tm3 = v;
}

void Zuz303::setVcoTuning(float v)
{
    if (std::isfinite(v))
        settings.vcoTuning = v;
}

void Zuz303::applyConfigValue(const char* key, const char* value)
{
    using R = Zuz303SettingRow;
    const R* row = findRow(key);
    if (!row)
        return;  // unknown keys: nothing to store

    Zuz303Settings& s = settings;
    int32_t i;
    float f;
    double d;
    switch (row->kind) {
    case R::kInt:
        if (IniScanner::toInt(value, &i))
            s.*row->intField = clampInt(i, (int)row->lo, (int)row->hi);
        break;
    case R::kFloat:
        if (IniScanner::toFloat(value, &f))
            s.*row->floatField = clampFloat(f, (float)row->lo, (float)row->hi);
        break;
    case R::kDouble:
        if (IniScanner::toDouble(value, &d))
            s.*row->doubleField = d < row->lo ? row->lo : (d > row->hi ? row->hi : d);
        break;
    case R::kOnWord:
        s.*row->intField = isWord(value, "On");
        break;
    case R::kLinearWord:
        s.*row->intField = isWord(value, "Linear");
        break;
    case R::kLowByte:
        if (IniScanner::toInt(value, &i))
            s.*row->intField = i & 0xFF;
        break;
    case R::kSmoothing:
        if (isWord(value, "On"))
            s.*row->intField = 65535;
        else if (isWord(value, "Off"))
            s.*row->intField = 0;
        else if (IniScanner::toInt(value, &i))
            s.*row->intField = i;
        break;
    case R::kFilterSlope:
        if (IniScanner::toInt(value, &i)) {
            s.filterSlope = i == 18;
            s.filterMode = i == 18 ? 1 : (i == 24 ? 0 : i);
        }
        break;
    case R::kTM5:
        if (IniScanner::toFloat(value, &f)) {
            s.vcoGain = clampFloat(f, 0.f, 16.f);
            s.filterTuning = (int32_t)s.vcoGain;
        }
        break;
    case R::kTempo:
        if (IniScanner::toInt(value, &i))
            setParameter(kParamTempo, clampFloat((float)(i - 25.0) / 225.f, 0.f, 1.f));
        break;
    case R::kVolume:
        if (IniScanner::toInt(value, &i))
            setParameter(kParamVolume, clampFloat((float)i / 127.f, 0.f, 1.f));
        break;
    case R::kIgnored:
        break;
    }
}

int Zuz303::ReadConfig(const char* fileName)
{
    char path[kDataPathSize];
    if (!fileName || !makeLocalPath(path, sizeof(path), fileName))
        return 1;
    FILE* file = openFileForReading(path, kMaxTextFileBytes);
    if (!file)
        return 1;
    IniScanner scanner(file);
    char key[IniScanner::kTokenSize], value[IniScanner::kTokenSize];
    while (scanner.next(key, value))
        applyConfigValue(key, value);
    std::fclose(file);
    return 1;
}

int Zuz303::WriteConfig(const char* fileName)
{
    char path[kDataPathSize];
    if (!makeLocalPath(path, sizeof(path), fileName ? fileName : "Config.ini"))
        return 0;
    AtomicFileWriter out(path);
    if (!out.file())
        return 0;
    CLocaleScope numbers;
    FILE* f = out.file();
    std::fprintf(f, "; ZOX2 Configuration\n");
    for (const char* const* key = kZuz303WrittenKeys; *key; ++key) {
        const Zuz303SettingRow* row = findRow(*key);
        if (!row)
            continue;
        if (row->intField)
            std::fprintf(f, "%s = %d\n", *key, (int)(settings.*row->intField));
        else if (row->floatField)
            std::fprintf(f, "%s = %f\n", *key, settings.*row->floatField);
        else if (row->doubleField)
            std::fprintf(f, "%s = %f\n", *key, settings.*row->doubleField);
    }
    return out.commit() ? 1 : 0;
}
