// The 32-bit engine's rows of the settings table: no VCO tuning base and no
// "LoadParameters", "SaveKnobPositions" beside "LoadKnobPositions" among the
// written keys, a start value of 5 seconds for the amplifier decay, and the
// MIDI output channel stored as given.
#include "zuz303.h"

namespace {

using namespace settingrows;

const R rows[] = {
    intRow("FilterMode", &S::filterMode, 1, kWritten | kReset, 1),
    intRow("VCALeveling", &S::vcaLeveling, 0, kWritten | kReset, 0),
    intRow("VCANoise", &S::vcaNoise, 1, kWritten | kReset, 1),
    floatRow("VcoGain", &S::vcoGain, 2.0f, kWritten | kReset, 2.0f, 0.f, 16.f),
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
    intRow("LoadKnobPositions", &S::loadParameters, 1, kWritten | kReset, 1),
    intRow("SaveKnobPositions", &S::saveKnobPositions, 1, kWritten | kReset, 1),
    intRow("LoadDefaultBank", &S::loadDefaultBank, 1, kWritten | kReset, 1),
    intRow("OutputClipping", &S::outputClipping, 0, kWritten | kReset, 0),
    intRow("MidiTransmitKnobs", &S::midiTransmitKnobs, 0, kWritten),
    intRow("MidiKeyProgramming", &S::midiKeyProgramming, 0, kWritten),


    floatRow("VcaDecay", &S::vcaDecay, 5.0f, kKept, 0, 0.001f, 60.f),
    action("VCOTuning", R::kIgnored),
    action("LoadParameters", R::kIgnored),
};

}  // namespace

const Zuz303SettingRow* const kZuz303SettingRows = rows;
const size_t kZuz303SettingRowCount = sizeof(rows) / sizeof(rows[0]);

// Stored as given; a channel outside 0..15 sends nothing (outputChannelValid).
void Zuz303::setMidiOutputChannel(int channel)
{
    settings.midiOutputChannel = channel;
}
