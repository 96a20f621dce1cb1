// This build's part of the settings: the VCO tuning base and "LoadParameters",
// the keys "Config.ini" is written with, the amplifier decay's start value,
// and the clamped MIDI output channel.
#include "zuz303.h"

namespace {

using namespace settingrows;

const R rows[] = {
    floatRow("VcoTuning", &S::vcoTuning, 0.5f, kReset, 0.5f, 0.f, 1.f),
    intRow("LoadParameters", &S::loadParameters, 1, kReset, 1),
    alias("LoadKnobPositions", &S::loadParameters),
    floatRow("VcaDecay", &S::vcaDecay, 3.8953f, kKept, 0, 0.001f, 60.f),
};

}  // namespace

const Zuz303SettingRow* const kZuz303SettingRows = rows;
const size_t kZuz303SettingRowCount = sizeof(rows) / sizeof(rows[0]);

const char* const kZuz303WrittenKeys[] = {
    "FilterMode", "VCALeveling", "VCANoise", "VcoGain", "VcoTuning", "TM6", "TM3", "SyncMode", "MidiMode",
    "TuningMode", "ClearNotes", "ProgrammingMode", "AccentVelocity", "ActiveClocks", "GuiKnobMode", "MidiOutput",
    "MidiOutputChannel", "LoadParameters", "LoadDefaultBank", "OutputClipping", "MidiTransmitKnobs",
    "MidiKeyProgramming", nullptr};

void Zuz303::setMidiOutputChannel(int channel)
{
    settings.midiOutputChannel = channel < -1 ? -1 : (channel > 15 ? 15 : channel);
}
