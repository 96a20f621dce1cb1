// Settings of the 32-bit engine: no VCO tuning base and no "LoadParameters",
// "SaveKnobPositions" besides "LoadKnobPositions", a longer start value of
// the amplifier decay, and the MIDI output channel stored as given.
#include "zuz303.h"

#include "inifile.h"

#include <strings.h>

const char* const* Zuz303::configWriteOrder()
{
    static const char* const keys[] = {
        "FilterMode",     "VCALeveling",     "VCANoise",          "VcoGain",           "TM6",
        "TM3",            "SyncMode",        "MidiMode",          "TuningMode",        "ClearNotes",
        "ProgrammingMode", "AccentVelocity", "ActiveClocks",      "GuiKnobMode",       "MidiOutput",
        "MidiOutputChannel", "LoadKnobPositions", "SaveKnobPositions", "LoadDefaultBank", "OutputClipping",
        "MidiTransmitKnobs", "MidiKeyProgramming", nullptr};
    return keys;
}

bool Zuz303::applyBuildConfigValue(const char* key, const char* value)
{
    if (!strcasecmp(key, "VCOTuning") || !strcasecmp(key, "LoadParameters"))
        return true;  // settings this build does not have
    if (!strcasecmp(key, "SaveKnobPositions")) {
        int32_t v;
        if (IniScanner::toInt(value, &v))
            saveKnobPositions = v;
        return true;
    }
    return false;
}

bool Zuz303::writeBuildConfigValue(FILE* f, const char* key)
{
    if (strcasecmp(key, "SaveKnobPositions"))
        return false;
    std::fprintf(f, "%s = %d\n", key, (int)saveKnobPositions);
    return true;
}

void Zuz303::setBuildPreferenceDefaults()
{
    vcaDecay = 5.0f;
    saveKnobPositions = 1;
}

// Stored as given; a channel outside 0..15 sends nothing (outputChannelValid).
void Zuz303::setMidiOutputChannel(int channel)
{
    midiOutputChannel = channel;
}
