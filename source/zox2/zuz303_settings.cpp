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

// The lowest accent threshold that keeps the plain velocity (threshold - 1)
// a valid note-on velocity.
constexpr int kMinAccentVelocity = 2;

int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

float clampFloat(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

struct IntKey {
    const char* key;
    int32_t Zuz303::*field;
    int32_t lo, hi;
};

constexpr int32_t kAny = 0x7FFFFFFF;

const IntKey intKeys[] = {
    {"FilterMode", &Zuz303::filterMode, -kAny, kAny},
    {"FilterLeveling", &Zuz303::vcaLeveling, -kAny, kAny},
    {"VCALeveling", &Zuz303::vcaLeveling, -kAny, kAny},
    {"VCANoise", &Zuz303::vcaNoise, -kAny, kAny},
    {"TuningMode", &Zuz303::tuningMode, -kAny, kAny},
    {"SyncMode", &Zuz303::syncMode, -kAny, kAny},
    {"MidiMode", &Zuz303::midiMode, -kAny, kAny},
    {"Firststep", &Zuz303::firstStep, -kAny, kAny},
    {"ProgrammingMode", &Zuz303::programmingMode, -kAny, kAny},
    {"ClearNotes", &Zuz303::clearNotes, -kAny, kAny},
    {"AccentVelocity", &Zuz303::accentVelocity, kMinAccentVelocity, 127},
    {"GuiKnobMode", &Zuz303::guiKnobMode, -kAny, kAny},
    {"Eggs", &Zuz303::easterEggs, -kAny, kAny},
    {"EmulationMode", &Zuz303::emulationMode, -kAny, kAny},
    {"DeltaFrames", &Zuz303::deltaFrames, -kAny, kAny},
    {"WaveformExclusive", &Zuz303::waveformExclusive, -kAny, kAny},
    {"BassBoostSaw", &Zuz303::bassBoostSaw, -kAny, kAny},
    {"BassBoostSqu", &Zuz303::bassBoostSqu, -kAny, kAny},
    {"VolumeSaw", &Zuz303::volumeSaw, -kAny, kAny},
    {"VolumeSqu", &Zuz303::volumeSqu, -kAny, kAny},
    {"ActiveClocks", &Zuz303::activeClocks, -kAny, kAny},
    {"GuiUpdate", &Zuz303::guiUpdate, -kAny, kAny},
    {"MidiOutput", &Zuz303::midiOutput, -kAny, kAny},
    {"MidiOutputChannel", &Zuz303::midiOutputChannel, -1, 15},
    {"FilterTuning", &Zuz303::filterTuning, -kAny, kAny},
    {"ResonanceKnob", &Zuz303::resonanceKnob, -kAny, kAny},
    {"ClockSync", &Zuz303::clockSync, -kAny, kAny},
    {"CapNotes", &Zuz303::capNotes, -kAny, kAny},
    {"LoadKnobPositions", &Zuz303::loadParametersOption, -kAny, kAny},
    {"LoadDefaultBank", &Zuz303::loadDefaultBank, -kAny, kAny},
    {"OutputClipping", &Zuz303::outputClipping, -kAny, kAny},
    {"AntiLogVolume", &Zuz303::antiLogVolume, -kAny, kAny},
    {"CutoffKnob", &Zuz303::cutoffKnob, -kAny, kAny},
    {"ResetOscillator", &Zuz303::resetOscillator, -kAny, kAny},
    {"MidiTransmitKnobs", &Zuz303::midiTransmitKnobs, -kAny, kAny},
    {"MidiKeyProgramming", &Zuz303::midiKeyProgramming, -kAny, kAny},
};

// Float settings with the range that keeps the voice and the sequencer sound
// (a zero decay time or triplet scale would divide by zero, a negative
// tuning base gives NaN pitches).
struct FloatKey {
    const char* key;
    float Zuz303::*field;
    float lo, hi;
};

const FloatKey floatKeys[] = {
    {"VcoGain", &Zuz303::vcoGain, 0.f, 16.f},
    {"TM6", &Zuz303::tm6, 0.f, 1.f},
    {"TM3", &Zuz303::tm3, 0.f, 1.f},
    {"TM2", &Zuz303::tm2, -1e6f, 1e6f},
    {"TM4", &Zuz303::tm4, 0.f, 10.f},
    {"RelativeTuning", &Zuz303::relativeTuning, 0.5f, 2.f},
    {"SmoothSpeed", &Zuz303::smoothSpeed, 1e-6f, 1.f},
    {"BassBoostFreq", &Zuz303::bassBoostFreq, -1e6f, 1e6f},
    {"VcaDecay", &Zuz303::vcaDecay, 0.001f, 60.f},
};

constexpr double kMinTripletScale = 0.1, kMaxTripletScale = 4.0;

bool isWord(const char* value, const char* word)
{
    return !strcasecmp(value, word);
}

}  // namespace

void Zuz303::setPreferenceDefaults()
{
    filterMode = 1;
    filterSlope = 0;
    vcaLeveling = 0;
    vcaNoise = 1;
    vcoGain = 2.0f;
    vcoTuning = 0.5f;
    tm6 = 0.25f;
    tm3 = 0.5f;
    tuningMode = 0;
    syncMode = kSyncInternal;
    midiMode = kMidiModePattern;
    highpass = 0;
    distortionLinear = 0;
    firstStep = 1;
    programmingMode = 0;
    clearNotes = 1;
    accentVelocity = 100;
    guiKnobMode = 2;
    easterEggs = 1;
    tm2 = 0.52f;
    tm4 = 3.985f;
    relativeTuning = 1.0015f;
    emulationMode = 3;
    parameterSmoothing = 1048575;
    smoothSpeed = 0.002f;
    deltaFrames = 1;
    waveformExclusive = 0;
    bassBoostSaw = 100;
    bassBoostSqu = 20;
    bassBoostFreq = 0.2f;
    volumeSaw = 100;
    volumeSqu = 127;
    activeClocks = 88200;
    guiUpdate = 1;
    midiOutput = 0;
    midiOutputChannel = -1;
    envmodKnob = 1;
    filterTuning = 0;
    resonanceKnob = 1;
    clockSync = 0;
    tripletScale = 0.75;
    capNotes = 0;
    vcaDecay = 3.8953f;
    loadParametersOption = 1;
    loadDefaultBank = 1;
    outputClipping = 0;
    antiLogVolume = 1;
    cutoffKnob = 1;
    resetOscillator = 0;
    midiTransmitKnobs = 0;
    midiKeyProgramming = 0;
    patternSwitchMode = 0;
    setBuildPreferenceDefaults();
}

void Zuz303::ResetConfig()
{
    filterMode = 1;
    filterSlope = 0;
    vcaLeveling = 0;
    vcaNoise = 1;
    vcoGain = 2.0f;
    vcoTuning = 0.5f;
    tm6 = 0.0f;
    tm3 = 0.5f;
    tuningMode = 0;
    highpass = 0;
    firstStep = 1;
    programmingMode = 0;
    clearNotes = 1;
    accentVelocity = 100;
    guiKnobMode = 2;
    easterEggs = 1;
    emulationMode = 3;
    midiOutput = 0;
    midiOutputChannel = -1;
    loadParametersOption = 1;
    loadDefaultBank = 1;
    outputClipping = 0;
    resetOscillator = 0;
    patternSwitchMode = 0;
    setSyncMode(kSyncInternal);
    setMidiMode(kMidiModePattern);
}

void Zuz303::setAccentVelocity(int v)
{
    accentVelocity = clampInt(v, kMinAccentVelocity, 127);
}

void Zuz303::setVcoGain(float v)
{
    if (std::isfinite(v))
        vcoGain = v;
}

void Zuz303::setTM6(float v)
{
    if (std::isfinite(v))
        tm6 = v;
}

void Zuz303::setTM3(float v)
{
    if (std::isfinite(v))
        tm3 = v;
}

void Zuz303::setVcoTuning(float v)
{
    if (std::isfinite(v))
        vcoTuning = v;
}

void Zuz303::applyConfigValue(const char* key, const char* value)
{
    if (applyBuildConfigValue(key, value))
        return;
    for (const IntKey& k : intKeys)
        if (!strcasecmp(key, k.key)) {
            int32_t v;
            if (IniScanner::toInt(value, &v))
                this->*k.field = clampInt(v, k.lo, k.hi);
            return;
        }
    for (const FloatKey& k : floatKeys)
        if (!strcasecmp(key, k.key)) {
            float v;
            if (IniScanner::toFloat(value, &v))
                this->*k.field = clampFloat(v, k.lo, k.hi);
            return;
        }

    int32_t i;
    float f;
    double d;
    if (!strcasecmp(key, "Filterslope")) {
        if (IniScanner::toInt(value, &i)) {
            filterSlope = i == 18;
            filterMode = i == 18 ? 1 : (i == 24 ? 0 : i);
        }
    } else if (!strcasecmp(key, "TM5")) {
        if (IniScanner::toFloat(value, &f)) {
            vcoGain = clampFloat(f, 0.f, 16.f);
            filterTuning = (int32_t)vcoGain;
        }
    } else if (!strcasecmp(key, "Tempo")) {
        if (IniScanner::toInt(value, &i))
            setParameter(kParamTempo, clampFloat((float)(i - 25.0) / 225.f, 0.f, 1.f));
    } else if (!strcasecmp(key, "DefaultVolume")) {
        if (IniScanner::toInt(value, &i))
            setParameter(kParamVolume, clampFloat((float)i / 127.f, 0.f, 1.f));
    } else if (!strcasecmp(key, "Highpass")) {
        highpass = isWord(value, "On");
    } else if (!strcasecmp(key, "Distortion")) {
        distortionLinear = isWord(value, "Linear");
    } else if (!strcasecmp(key, "ParameterSmoothing")) {
        if (isWord(value, "On"))
            parameterSmoothing = 65535;
        else if (isWord(value, "Off"))
            parameterSmoothing = 0;
        else if (IniScanner::toInt(value, &i))
            parameterSmoothing = i;
    } else if (!strcasecmp(key, "EnvmodKnob")) {
        if (IniScanner::toInt(value, &i))
            envmodKnob = i & 0xFF;
    } else if (!strcasecmp(key, "TripletScale")) {
        if (IniScanner::toDouble(value, &d))
            tripletScale = d < kMinTripletScale ? kMinTripletScale : (d > kMaxTripletScale ? kMaxTripletScale : d);
    }
    // "PatternDir" and unknown keys: nothing to store.
}

void Zuz303::writeConfigValue(FILE* f, const char* key)
{
    if (writeBuildConfigValue(f, key))
        return;
    for (const IntKey& k : intKeys)
        if (!strcasecmp(key, k.key)) {
            std::fprintf(f, "%s = %d\n", key, (int)(this->*k.field));
            return;
        }
    for (const FloatKey& k : floatKeys)
        if (!strcasecmp(key, k.key)) {
            std::fprintf(f, "%s = %f\n", key, this->*k.field);
            return;
        }
}

int Zuz303::ReadConfig(const char* fileName)
{
    char path[kDataPathSize];
    if (!fileName || !makeLocalPath(path, sizeof(path), fileName))
        return 1;
    FILE* file = std::fopen(path, "r");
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
    for (const char* const* key = configWriteOrder(); *key; ++key)
        writeConfigValue(f, *key);
    return out.commit() ? 1 : 0;
}
