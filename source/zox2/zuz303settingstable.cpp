// Every preference once: key, field, start value, reset value, range, kind.
// The written keys come first, in the order WriteConfig writes them.
#include "zuz303settings.h"

namespace {

using S = Zuz303Settings;
using R = Zuz303SettingRow;

constexpr double kAny = 0x7FFFFFFF;
constexpr int kStart = R::kStart, kReset = R::kReset, kWritten = R::kWritten;
constexpr int kKept = 0;  // the reset leaves it alone

constexpr R intRow(const char* key, int32_t S::*field, double start, int flags, double reset = 0, double lo = -kAny,
                   double hi = kAny, R::Kind kind = R::kInt)
{
    return R{key, kind, field, nullptr, nullptr, start, reset, lo, hi, kStart | flags};
}

constexpr R floatRow(const char* key, float S::*field, double start, int flags, double reset, double lo, double hi)
{
    return R{key, R::kFloat, nullptr, field, nullptr, start, reset, lo, hi, kStart | flags};
}

// A further key for a setting a row above already starts and writes.
constexpr R alias(const char* key, int32_t S::*field)
{
    return R{key, R::kInt, field, nullptr, nullptr, 0, 0, -kAny, kAny, 0};
}

// A key that acts on more than one field, or on something other than a setting.
constexpr R action(const char* key, R::Kind kind)
{
    return R{key, kind, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0};
}

// Float ranges keep the voice and the sequencer sound: a zero decay time or
// triplet scale would divide by zero, a negative tuning base gives NaN pitches.
const R rows[] = {
    intRow("FilterMode", &S::filterMode, 1, kWritten | kReset, 1),
    intRow("VCALeveling", &S::vcaLeveling, 0, kWritten | kReset, 0),
    intRow("VCANoise", &S::vcaNoise, 1, kWritten | kReset, 1),
    floatRow("VcoGain", &S::vcoGain, 2.0f, kWritten | kReset, 2.0f, 0.f, 16.f),
    floatRow("VcoTuning", &S::vcoTuning, 0.5f, kWritten | kReset, 0.5f, 0.f, 1.f),
    floatRow("TM6", &S::tm6, 0.25f, kWritten | kReset, 0.0f, 0.f, 1.f),
    floatRow("TM3", &S::tm3, 0.5f, kWritten | kReset, 0.5f, 0.f, 1.f),
    intRow("SyncMode", &S::syncMode, kSyncInternal, kWritten | kReset, kSyncInternal),
    intRow("MidiMode", &S::midiMode, kMidiModePattern, kWritten | kReset, kMidiModePattern),
    intRow("TuningMode", &S::tuningMode, 0, kWritten | kReset, 0),
    intRow("ClearNotes", &S::clearNotes, 1, kWritten | kReset, 1),
    intRow("ProgrammingMode", &S::programmingMode, 0, kWritten | kReset, 0),
    intRow("AccentVelocity", &S::accentVelocity, 100, kWritten | kReset, 100, kMinAccentVelocity, 127),
    intRow("ActiveClocks", &S::activeClocks, 88200, kWritten),
    intRow("GuiKnobMode", &S::guiKnobMode, 2, kWritten | kReset, 2),
    intRow("MidiOutput", &S::midiOutput, 0, kWritten | kReset, 0),
    intRow("MidiOutputChannel", &S::midiOutputChannel, -1, kWritten | kReset, -1, -1, 15),
    intRow("LoadParameters", &S::loadParameters, 1, kWritten | kReset, 1),
    intRow("LoadDefaultBank", &S::loadDefaultBank, 1, kWritten | kReset, 1),
    intRow("OutputClipping", &S::outputClipping, 0, kWritten | kReset, 0),
    intRow("MidiTransmitKnobs", &S::midiTransmitKnobs, 0, kWritten),
    intRow("MidiKeyProgramming", &S::midiKeyProgramming, 0, kWritten),

    intRow("Firststep", &S::firstStep, 1, kReset, 1),
    intRow("Eggs", &S::easterEggs, 1, kReset, 1),
    intRow("EmulationMode", &S::emulationMode, 3, kReset, 3),
    intRow("ResetOscillator", &S::resetOscillator, 0, kReset, 0),
    intRow("Highpass", &S::highpass, 0, kReset, 0, 0, 1, R::kOnWord),
    intRow("Filterslope", &S::filterSlope, 0, kReset, 0, 0, 1, R::kFilterSlope),
    intRow(nullptr, &S::patternSwitchMode, 0, kReset, 0),

    intRow("Distortion", &S::distortionLinear, 0, kKept, 0, 0, 1, R::kLinearWord),
    intRow("ParameterSmoothing", &S::parameterSmoothing, 1048575, kKept, 0, -kAny, kAny, R::kSmoothing),
    intRow("EnvmodKnob", &S::envmodKnob, 1, kKept, 0, 0, 255, R::kLowByte),
    intRow("DeltaFrames", &S::deltaFrames, 1, kKept),
    intRow("WaveformExclusive", &S::waveformExclusive, 0, kKept),
    intRow("BassBoostSaw", &S::bassBoostSaw, 100, kKept),
    intRow("BassBoostSqu", &S::bassBoostSqu, 20, kKept),
    intRow("VolumeSaw", &S::volumeSaw, 100, kKept),
    intRow("VolumeSqu", &S::volumeSqu, 127, kKept),
    intRow("GuiUpdate", &S::guiUpdate, 1, kKept),
    intRow("FilterTuning", &S::filterTuning, 0, kKept),
    intRow("ResonanceKnob", &S::resonanceKnob, 1, kKept),
    intRow("ClockSync", &S::clockSync, 0, kKept),
    intRow("CapNotes", &S::capNotes, 0, kKept),
    intRow("AntiLogVolume", &S::antiLogVolume, 1, kKept),
    intRow("CutoffKnob", &S::cutoffKnob, 1, kKept),
    floatRow("TM2", &S::tm2, 0.52f, kKept, 0, -1e6f, 1e6f),
    floatRow("TM4", &S::tm4, 3.985f, kKept, 0, 0.f, 10.f),
    floatRow("RelativeTuning", &S::relativeTuning, 1.0015f, kKept, 0, 0.5f, 2.f),
    floatRow("SmoothSpeed", &S::smoothSpeed, 0.002f, kKept, 0, 1e-6f, 1.f),
    floatRow("BassBoostFreq", &S::bassBoostFreq, 0.2f, kKept, 0, -1e6f, 1e6f),
    floatRow("VcaDecay", &S::vcaDecay, 3.8953f, kKept, 0, 0.001f, 60.f),
    R{"TripletScale", R::kDouble, nullptr, nullptr, &S::tripletScale, 0.75, 0, 0.1, 4.0, kStart},

    alias("FilterLeveling", &S::vcaLeveling),
    alias("LoadKnobPositions", &S::loadParameters),
    action("TM5", R::kTM5),
    action("Tempo", R::kTempo),
    action("DefaultVolume", R::kVolume),
    action("PatternDir", R::kIgnored),
};

}  // namespace

const Zuz303SettingRow* const kZuz303SettingRows = rows;
const size_t kZuz303SettingRowCount = sizeof(rows) / sizeof(rows[0]);
