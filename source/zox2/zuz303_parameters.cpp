// The 13 host parameters (and the wider store behind them) and the 16 programs.
#include "zuz303.h"

#include "aeffeditor.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
const char* const kParameterNames[kNumParams] = {
    "Tune", "Cutoff", "Resonance", "Envmod",   "Decay",           "Accent",         "Drive",
    "Distortion", "Volume", "",    "Waveform", "Distortion Type", "Highpass Filter",
};

// Host text buffers for names and displays are nominally 8 characters; most
// hosts give more. Ours stay within the longest text the table holds.
constexpr unsigned kParamTextMax = 23;

const struct {
    int index;
    float value;
} kProgramDefaults[] = {{9, 0.42222223f}, {0, 0.5f}, {1, 0.5f}, {2, 0.f},  {3, 0.1f},  {4, 0.1f},  {5, 0.f},    {10, 0.f},
                        {7, 0.f},         {6, 0.25f}, {8, 1.0f}, {11, 0.f}, {12, 0.f}, {18, 0.5f}, {33, 0.25f}};
}  // namespace

Zuz303Program::Zuz303Program()
{
    std::memset(name, 0, sizeof(name));
    std::strcpy(name, "Default");
    std::memset(values, 0, sizeof(values));
    for (const auto& d : kProgramDefaults)
        setParameter(d.index, d.value);
}

void Zuz303Program::setParameter(int index, float value)
{
    if (index >= 0 && index < 43)
        values[index] = value;
}

void Zuz303::setParameter(VstInt32 index, float value)
{
    // In learn mode only the user's own touch (touchParameter, a button)
    // picks the learn target; automation and controllers must not move it.
    if (!getMidiLearn()) {
        touchParameter(index);
    }
    if (index < 0 || index >= kParameterStoreSize)
        return;
    // Host input is untrusted: nothing past this point ever sees NaN or a
    // value outside 0..1. Not a number keeps the value; the infinities are the ends.
    if (std::isnan(value))
        return;
    value = value < 0.f ? 0.f : (value > 1.f ? 1.f : value);
    knobs.parameters[index] = value;

    if (settings.midiOutput && settings.midiTransmitKnobs && settings.midiOutputChannel >= 0) {
        const int cc = LookupCC(index);
        if (cc >= 0 && cc < 128)
            sendMidiMessage(0, (char)(0xB0 | (settings.midiOutputChannel & 0x0F)), (char)cc, (char)(int)(value * 127.f));
    }
    // The editor is told so its control follows.
    if (AEffEditor* e = editor)
        e->setParameter(index, value);
}

float Zuz303::getParameter(VstInt32 index)
{
    if (index < 0 || index >= kParameterStoreSize)
        return 0.f;
    return knobs.parameters[index];
}

void Zuz303::setProgram(VstInt32 program)
{
    if (program < 0)
        program = 0;
    if (program > kNumPrograms - 1)
        program = kNumPrograms - 1;
    knobs.currentProgram = program;
    // Re-announce every value: moves the editor's controls and re-sends the echo.
    for (int i = 0; i < kParameterStoreSize; ++i)
        setParameter(i, getParameter(i));
}

void Zuz303::setProgramName(char* name)
{
    if (!name)
        return;
    vst_strncpy(knobs.programs[knobs.currentProgram].name, name, kVstMaxProgNameLen - 1);
}

void Zuz303::getProgramName(char* name)
{
    vst_strncpy(name, knobs.programs[knobs.currentProgram].name, kVstMaxProgNameLen - 1);
}

bool Zuz303::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text)
{
    if (index < 0 || index >= kNumPrograms)
        return false;
    vst_strncpy(text, knobs.programs[index].name, kVstMaxProgNameLen - 1);
    return true;
}

bool Zuz303::copyProgram(VstInt32 destination)
{
    if (destination < 0 || destination >= kNumPrograms)
        return false;
    knobs.programs[destination] = knobs.programs[knobs.currentProgram];
    return true;
}

void Zuz303::getParameterLabel(VstInt32 /*index*/, char* label)
{
    vst_strncpy(label, " ", kParamTextMax);
}

void Zuz303::getParameterDisplay(VstInt32 index, char* text)
{
    const float value = getParameter(index);
    char tmp[64];
    switch (index) {
    case kParamTempo:
        std::snprintf(tmp, sizeof(tmp), "N/A");
        break;
    case kParamWaveform:
        std::snprintf(tmp, sizeof(tmp), "%s", value < 0.5f ? "Sawtooth" : "Square");
        break;
    case kParamDistortionType:
        std::snprintf(tmp, sizeof(tmp), "%s", value < 0.5f ? "Saturate" : "Foldback");
        break;
    case kParamHighpassFilter:
        std::snprintf(tmp, sizeof(tmp), "%s", value > 0.5f ? "On" : "Off");
        break;
    default:
        std::snprintf(tmp, sizeof(tmp), "%3.1f%%", value * 100.f);
        break;
    }
    vst_strncpy(text, tmp, kParamTextMax);
}

void Zuz303::getParameterName(VstInt32 index, char* text)
{
    vst_strncpy(text, (index >= 0 && index < kNumParams) ? kParameterNames[index] : "", kParamTextMax);
}
