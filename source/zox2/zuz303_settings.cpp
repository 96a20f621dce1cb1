// Preferences: their start values, "Config.ini" / "User.ini" reading and
// writing, and the reset of the preferences dialog.
#include "zuz303.h"

#include "clocale.h"
#include "datafolder.h"
#include "fileio.h"
#include "inifile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Checks the low bound first, so if lo were above hi the result would be lo.
int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

float clampFloat(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Compares the whole value without regard to case: "on" and "ON" match "On", but "1" or "Yes" do
// not.
bool isWord(const char* value, const char* word)
{
    return !strcasecmp(value, word);
}

// Sets the row's field to v (start and reset values).
void assign(Zuz303Settings& s, const Zuz303SettingRow& row, double v)
{
    // Only the first member pointer that is set is written, and a row with none is left untouched.
    // A double going into an int field is truncated toward zero, so 2.9 stores 2.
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
        // The !row test keeps the first match. A build row therefore shadows a shared row with the
        // same key, even though the loop still visits every row.
        if (!row && r.key && !strcasecmp(key, r.key))
            row = &r;
    });
    return row;
}

}  // namespace

void Zuz303Settings::setStartValues()
{
    // Rows without kStart keep their current value. When two flagged rows point at one field, the
    // shared row runs later and its value wins.
    forEachRow([this](const Zuz303SettingRow& row) {
        if (row.flags & Zuz303SettingRow::kStart)
            assign(*this, row, row.start);
    });
}

void Zuz303Settings::setResetValues()
{
    // Only kReset rows change, so settings outside the reset set survive a reset. As with start
    // values, a later row writing the same field overrides an earlier one.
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
    // RunSequencer sends accentVelocity - 1 for unaccented notes, so the lower bound decides the
    // quietest velocity it can send.
    settings.accentVelocity = clampInt(v, kMinAccentVelocity, 127);
}

void Zuz303::setVcoGain(float v)
{
    // Non-finite values are ignored and the old value stays. There is no range clamp here, unlike
    // the TM5 key from a config file, which is held to 0..16.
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

// Only syncMode goes through relaxedStore; the setters below are plain stores with no range check.
void Zuz303::setSyncMode(int mode) { relaxedStore(settings.syncMode, (int32_t)mode); }
void Zuz303::setClearNotes(int v) { settings.clearNotes = v; }
void Zuz303::setFilterMode(int v) { settings.filterMode = v; }
void Zuz303::setVCALeveling(int v) { settings.vcaLeveling = v; }
void Zuz303::setVCANoise(int v) { settings.vcaNoise = v; }
void Zuz303::setTuningMode(int v) { settings.tuningMode = v; }
void Zuz303::setClockSync(int v) { settings.clockSync = v; }
void Zuz303::setHighpass(int v) { settings.highpass = v; }
void Zuz303::setLoadParameters(int v) { settings.loadParameters = v; }
void Zuz303::setLoadDefaultBank(int v) { settings.loadDefaultBank = v; }
void Zuz303::setOutputClipping(int v) { settings.outputClipping = v; }
void Zuz303::setMidiTransmitKnobs(int v) { settings.midiTransmitKnobs = v; }
void Zuz303::setRelativeTuning(float v) { settings.relativeTuning = v; }
void Zuz303::setProgrammingMode(int mode) { settings.programmingMode = mode; }
void Zuz303::setMidiKeyProgramming(int on) { settings.midiKeyProgramming = on; }
void Zuz303::setMidiOutputFlag(int on) { settings.midiOutput = on; }
void Zuz303::setMidiModeSetting(int mode) { settings.midiMode = mode; }

void Zuz303::turnMidiOutputOff()
{
    // The channel is cleared to -1 as well as the flag, so setting the output flag again on its
    // own does not bring back the earlier channel.
    settings.midiOutput = 0;
    settings.midiOutputChannel = -1;
    settings.midiTransmitKnobs = 0;
}

void Zuz303::fillChunkSettings(Zuz303State& state) const
{
    const Zuz303Settings& s = settings;
    state.midiMode = s.midiMode;
    state.syncMode = s.syncMode;
    // Each flag is masked to its low bit before being placed, so a highpass of 2 is stored as 0.
    // filterMode keeps two bits, shifted by kChunkOptionFilterModeShift.
    state.options = (s.filterSlope & 1) * kChunkOptionFilterSlope | (s.tuningMode & 1) * kChunkOptionTuningMode |
                    (s.highpass & 1) * kChunkOptionHighpass | (s.filterMode & 3) << kChunkOptionFilterModeShift |
                    (s.midiOutput & 1) * kChunkOptionMidiOutput | (s.patternSwitchMode & 1) * kChunkOptionPatternSwitch |
                    (s.clockSync & 1) * kChunkOptionClockSync | (s.midiTransmitKnobs & 1) * kChunkOptionTransmitKnobs;
}

void Zuz303::applyChunkSettings(const Zuz303State& state)
{
    Zuz303Settings& s = settings;
    // midiMode and syncMode are taken unchecked. The option bits below are turned back into 0 or
    // 1, and filterMode into 0..3.
    s.midiMode = state.midiMode;
    s.syncMode = state.syncMode;
    // The filter slope flag and the tuning mode stay as the settings files gave them.
    const int32_t o = state.options;
    s.highpass = (o & kChunkOptionHighpass) ? 1 : 0;
    s.filterMode = (o >> kChunkOptionFilterModeShift) & 3;
    s.midiOutput = (o & kChunkOptionMidiOutput) ? 1 : 0;
    s.patternSwitchMode = (o & kChunkOptionPatternSwitch) ? 1 : 0;
    s.clockSync = (o & kChunkOptionClockSync) ? 1 : 0;
    s.midiTransmitKnobs = (o & kChunkOptionTransmitKnobs) ? 1 : 0;
}

void Zuz303::applyConfigValue(const char* key, const char* value)
{
    using R = Zuz303SettingRow;
    // Key lookup ignores case and prefers the build's rows, the same lookup the writers use.
    const R* row = findRow(key);
    if (!row)
        return;  // unknown keys: nothing to store

    Zuz303Settings& s = settings;
    int32_t i;
    float f;
    double d;
    switch (row->kind) {
    case R::kInt:
        // A value that does not parse leaves the field unchanged. A parsed value is clamped to the
        // row's lo..hi, converted to int.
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
        // Word kinds always write, so any value other than "On" (for example "1") stores 0.
        s.*row->intField = isWord(value, "On");
        break;
    case R::kLinearWord:
        s.*row->intField = isWord(value, "Linear");
        break;
    case R::kLowByte:
        // Keeps the low eight bits only: 300 stores 44 and -1 stores 255.
        if (IniScanner::toInt(value, &i))
            s.*row->intField = i & 0xFF;
        break;
    case R::kSmoothing:
        // "On" stores 65535 and "Off" stores 0. Any other integer is stored unclamped.
        if (isWord(value, "On"))
            s.*row->intField = 65535;
        else if (isWord(value, "Off"))
            s.*row->intField = 0;
        else if (IniScanner::toInt(value, &i))
            s.*row->intField = i;
        break;
    case R::kFilterSlope:
        if (IniScanner::toInt(value, &i)) {
            // 18 sets the slope flag and filterMode 1, and 24 sets both to 0. Any other number,
            // such as 2, clears the slope flag and goes into filterMode as it is.
            s.filterSlope = i == 18;
            s.filterMode = i == 18 ? 1 : (i == 24 ? 0 : i);
        }
        break;
    case R::kTM5:
        if (IniScanner::toFloat(value, &f)) {
            // The gain is clamped to 0..16, and filterTuning takes its integer part, so 3.7 gives
            // 3.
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
    // Pairs are applied in file order, so a key that appears again later overrides its earlier
    // value.
    while (scanner.next(key, value))
        applyConfigValue(key, value);
    std::fclose(file);
    return 1;
}

namespace {
// The line WriteConfig gives a written key, without its line end; empty for
// a key without a field. The caller holds the C locale.
std::string configLine(const Zuz303Settings& s, const char* key)
{
    // Returns an empty string for an unknown key or a row with no field. Floats and doubles print
    // with %f, six decimals, under the caller's C locale, so the decimal mark is '.'.
    const Zuz303SettingRow* row = findRow(key);
    char line[IniScanner::kTokenSize * 2 + 8];
    if (!row)
        return "";
    if (row->intField)
        std::snprintf(line, sizeof line, "%s = %d", key, (int)(s.*row->intField));
    else if (row->floatField)
        std::snprintf(line, sizeof line, "%s = %f", key, s.*row->floatField);
    else if (row->doubleField)
        std::snprintf(line, sizeof line, "%s = %f", key, s.*row->doubleField);
    else
        return "";
    return line;
}

// The index in kZuz303WrittenKeys of the written key whose setting key sets
// (the key itself, in any case, or another name of it); -1 for none.
int writtenKeyIndex(const std::string& key)
{
    // Matching is done by the field a key writes, not by its name. An alias line in the old file
    // therefore maps to the written key that shares its field and is replaced by that key's line.
    const Zuz303SettingRow* row = findRow(key.c_str());
    if (!row)
        return -1;
    // kZuz303WrittenKeys ends with a null entry, which stops the loop.
    for (int i = 0; kZuz303WrittenKeys[i]; ++i) {
        const Zuz303SettingRow* own = findRow(kZuz303WrittenKeys[i]);
        if (own && ((own->intField && own->intField == row->intField) ||
                    (own->floatField && own->floatField == row->floatField) ||
                    (own->doubleField && own->doubleField == row->doubleField)))
            return i;
    }
    return -1;
}
}  // namespace

int Zuz303::WriteConfig(const char* fileName)
{
    char path[kDataPathSize];
    if (!makeLocalPath(path, sizeof(path), fileName ? fileName : "Config.ini"))
        return 0;
    AtomicFileWriter out(path);
    if (!out.file())
        return 0;
    // Held until the function returns, so every number in the file uses '.' whatever the user's
    // locale.
    CLocaleScope numbers;
    FILE* f = out.file();
    std::fprintf(f, "; ZOX2 Configuration\n");
    // Keys are written in table order, and a key with no field is left out.
    for (const char* const* key = kZuz303WrittenKeys; *key; ++key) {
        const std::string line = configLine(settings, *key);
        if (!line.empty())
            std::fprintf(f, "%s\n", line.c_str());
    }
    // The return value is the result of commit(), so a write that fails at commit reports 0.
    return out.commit() ? 1 : 0;
}

int Zuz303::UpdateConfig(const char* fileName)
{
    char path[kDataPathSize];
    if (!makeLocalPath(path, sizeof(path), fileName ? fileName : "Config.ini"))
        return 0;
    std::string old;
    if (!readWholeFile(path, kMaxTextFileBytes, old)) {
        // A file that is there but cannot be read is not replaced by one
        // without its lines.
        struct stat st;
        if (lstat(path, &st) == 0 || errno != ENOENT)
            return 0;
        // Only a path that does not exist at all gets a fresh file written by WriteConfig.
        return WriteConfig(fileName);
    }
    CLocaleScope numbers;
    size_t keyCount = 0;
    while (kZuz303WrittenKeys[keyCount])
        ++keyCount;
    // Marks which written keys already have their line, so repeats can be dropped and missing keys
    // appended at the end.
    std::vector<bool> done(keyCount, false);
    std::string text;
    size_t pos = 0;
    while (pos < old.size()) {
        // Lines end in "\n", "\r\n" or a lone "\r", as the reader takes them.
        size_t end = old.find_first_of("\r\n", pos);
        // next points past the line ending, and a "\r\n" pair counts as one ending. In "a=1\r\nb",
        // end is 3 and next becomes 5.
        size_t next = end == std::string::npos ? old.size() : end + 1;
        if (end != std::string::npos && old[end] == '\r' && next < old.size() && old[next] == '\n')
            ++next;
        if (end == std::string::npos)
            end = old.size();
        // On a blank line start lands on the line ending itself, and on a whitespace-only tail it
        // is npos. Either way start < end fails and the line is kept as it is.
        const size_t start = old.find_first_not_of(" \t", pos);
        int index = -1;
        if (start < end && old[start] != ';') {
            // The key ends at a space, tab, '=' or the line end, so "Key=5" and "Key = 5" both
            // give "Key".
            const size_t keyEnd = old.find_first_of(" \t=\r\n", start);
            index = writtenKeyIndex(old.substr(start, (keyEnd < end ? keyEnd : end) - start));
        }
        if (index < 0) {
            // Comments, blank lines and unknown keys are copied byte for byte.
            text.append(old, pos, next - pos);
        } else if (!done[(size_t)index]) {
            // The first line of a setting takes its new value; later ones
            // would override it when read, so they go.
            text += configLine(settings, kZuz303WrittenKeys[index]);
            // Keeps the line's own ending. A last line that had none (next equals end) gets "\n".
            text.append(next > end ? old.substr(end, next - end) : std::string("\n"));
            done[(size_t)index] = true;
        }
        pos = next;
    }
    // Without this, the first appended key would join the file's last line.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        text += '\n';
    // Written keys the old file never mentioned are appended in table order.
    for (size_t i = 0; i < keyCount; ++i) {
        const std::string line = done[i] ? "" : configLine(settings, kZuz303WrittenKeys[i]);
        if (!line.empty())
            text += line + "\n";
    }
    return saveWholeFile(path, text.data(), text.size()) ? 1 : 0;
}
