// The 32-bit engine's part of the settings: no VCO tuning base and no
// "LoadParameters", "SaveKnobPositions" beside "LoadKnobPositions", the keys
// "Config.ini" is written with, a start value of 5 seconds for the amplifier
// decay, and the MIDI output channel stored as given.
#include "zuz303.h"

namespace {

using namespace settingrows;

const R rows[] = {
    intRow("LoadKnobPositions", &S::loadParameters, 1, kReset, 1),
    intRow("SaveKnobPositions", &S::saveKnobPositions, 1, kReset, 1),
    floatRow("VcaDecay", &S::vcaDecay, 5.0f, kKept, 0, 0.001f, 60.f),
    action("VCOTuning", R::kIgnored),
    action("LoadParameters", R::kIgnored),
};

}  // namespace

const Zuz303SettingRow* const kZuz303SettingRows = rows;
const size_t kZuz303SettingRowCount = sizeof(rows) / sizeof(rows[0]);

const char* const kZuz303WrittenKeys[] = {
    "FilterMode", "VCALeveling", "VCANoise", "VcoGain", "TM6", "TM3", "SyncMode", "MidiMode", "TuningMode",
    "ClearNotes", "ProgrammingMode", "AccentVelocity", "ActiveClocks", "GuiKnobMode", "MidiOutput",
    "MidiOutputChannel", "LoadKnobPositions", "SaveKnobPositions", "LoadDefaultBank", "OutputClipping",
    "MidiTransmitKnobs", "MidiKeyProgramming", nullptr};

// Stored as given; a channel outside 0..15 sends nothing (outputChannelValid).
void Zuz303::setMidiOutputChannel(int channel)
{
    settings.midiOutputChannel = channel;
}

void Zuz303::overwriteResonanceKnob()
{
    settings.resonanceKnob = 2;
}
