// This build's own settings: the VCO tuning base and "LoadParameters", the
// keys "Config.ini" is written with, and the clamped MIDI output channel.
#include "zuz303.h"

#include "inifile.h"

#include <strings.h>

const char* const* Zuz303::configWriteOrder()
{
    static const char* const keys[] = {
        "FilterMode",  "VCALeveling",       "VCANoise",       "VcoGain",         "VcoTuning",    "TM6",
        "TM3",         "SyncMode",          "MidiMode",       "TuningMode",      "ClearNotes",   "ProgrammingMode",
        "AccentVelocity", "ActiveClocks",   "GuiKnobMode",    "MidiOutput",      "MidiOutputChannel",
        "LoadParameters", "LoadDefaultBank", "OutputClipping", "MidiTransmitKnobs", "MidiKeyProgramming", nullptr};
    return keys;
}

bool Zuz303::applyBuildConfigValue(const char* key, const char* value)
{
    if (!strcasecmp(key, "VCOTuning")) {
        float v;
        if (IniScanner::toFloat(value, &v))
            vcoTuning = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
        return true;
    }
    if (!strcasecmp(key, "LoadParameters")) {
        int32_t v;
        if (IniScanner::toInt(value, &v))
            loadParametersOption = v;
        return true;
    }
    return false;
}

bool Zuz303::writeBuildConfigValue(FILE* f, const char* key)
{
    if (!strcasecmp(key, "VcoTuning"))
        std::fprintf(f, "%s = %f\n", key, vcoTuning);
    else if (!strcasecmp(key, "LoadParameters"))
        std::fprintf(f, "%s = %d\n", key, (int)loadParametersOption);
    else
        return false;
    return true;
}

void Zuz303::setBuildPreferenceDefaults() {}

void Zuz303::setMidiOutputChannel(int channel)
{
    midiOutputChannel = channel < -1 ? -1 : (channel > 15 ? 15 : channel);
}
