// The preferences both builds have: key, field, start value, reset value,
// range, kind. Which keys "Config.ini" is written with is each build's own.
#include "zuz303settings.h"

namespace {

using namespace settingrows;

// Float ranges keep the voice and the sequencer sound: a zero decay time or
// triplet scale would divide by zero, a negative tuning base gives NaN pitches.
const R rows[] = {
    intRow("FilterMode", &S::filterMode, 1, kReset, 1),
    intRow("VCALeveling", &S::vcaLeveling, 0, kReset, 0),
    intRow("VCANoise", &S::vcaNoise, 1, kReset, 1),
    floatRow("VcoGain", &S::vcoGain, 2.0f, kReset, 2.0f, 0.f, 16.f),
    floatRow("TM6", &S::tm6, 0.25f, kReset, 0.0f, 0.f, 1.f),
    floatRow("TM3", &S::tm3, 0.5f, kReset, 0.5f, 0.f, 1.f),
    intRow("SyncMode", &S::syncMode, kSyncInternal, kReset, kSyncInternal),
    intRow("MidiMode", &S::midiMode, kMidiModePattern, kReset, kMidiModePattern),
    intRow("TuningMode", &S::tuningMode, 0, kReset, 0),
    intRow("ClearNotes", &S::clearNotes, 1, kReset, 1),
    intRow("ProgrammingMode", &S::programmingMode, 0, kReset, 0),
    intRow("AccentVelocity", &S::accentVelocity, 100, kReset, 100, kMinAccentVelocity, 127),
    intRow("ActiveClocks", &S::activeClocks, 88200, kKept),
    intRow("GuiKnobMode", &S::guiKnobMode, 2, kReset, 2),
    intRow("MidiOutput", &S::midiOutput, 0, kReset, 0),
    intRow("MidiOutputChannel", &S::midiOutputChannel, -1, kReset, -1, -1, 15),
    intRow("LoadDefaultBank", &S::loadDefaultBank, 1, kReset, 1),
    intRow("OutputClipping", &S::outputClipping, 0, kReset, 0),
    intRow("MidiTransmitKnobs", &S::midiTransmitKnobs, 0, kKept),
    intRow("MidiKeyProgramming", &S::midiKeyProgramming, 0, kKept),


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
    floatRow("TM4", &S::tm4, 3.985f, kKept, 0, 0.f, kMaxStableTM4),
    floatRow("RelativeTuning", &S::relativeTuning, 1.0015f, kKept, 0, 0.5f, 2.f),
    floatRow("SmoothSpeed", &S::smoothSpeed, 0.002f, kKept, 0, 1e-6f, 1.f),
    floatRow("BassBoostFreq", &S::bassBoostFreq, 0.2f, kKept, 0, -1e6f, 1e6f),
    R{"TripletScale", R::kDouble, nullptr, nullptr, &S::tripletScale, 0.75, 0, 0.1, 4.0, kStart},

    alias("FilterLeveling", &S::vcaLeveling),
    action("TM5", R::kTM5),
    action("Tempo", R::kTempo),
    action("DefaultVolume", R::kVolume),
    action("PatternDir", R::kIgnored),
};

}  // namespace

// Exports the table both builds share, walked after the build's own rows. Every row made by intRow
// or floatRow carries kStart, so start-up sets each such field to its start value; the preferences
// reset touches only the rows that add kReset, and kKept rows keep their value. The TripletScale
// row is spelled out whole with kStart alone, so the reset leaves it as it is. Alias rows have
// flags 0, so only reading the key writes their field. Action rows have no field at all and get
// handled by their kind. The patternSwitchMode row has a null key, so no file key reads it, but
// start-up and reset still set it.
const Zuz303SettingRow* const kZuz303CommonSettingRows = rows;
// The count comes from the array itself at compile time, so a row added to or removed from the
// table needs no other edit here. Any code walking the table should stop at this count and not
// rely on a terminating row, since the array has none.
const size_t kZuz303CommonSettingRowCount = sizeof(rows) / sizeof(rows[0]);
