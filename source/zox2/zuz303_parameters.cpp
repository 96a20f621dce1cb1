// Program names, parameter labels and displays; how values are stored is the build's own.
#include "zuz303.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Host text buffers for names and displays are nominally 8 characters; most
// hosts give more. Ours stay within the longest text the table holds.
constexpr unsigned kParamTextMax = 23;
}  // namespace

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

void Zuz303::restoreProgram(int i, const Zuz303Program& program)
{
    knobs.programs[i] = program;
}

void Zuz303::restoreCurrentProgram(int program)
{
    knobs.currentProgram = program;
}

void Zuz303::getParameterLabel(VstInt32 /*index*/, char* label)
{
    vst_strncpy(label, " ", kParamTextMax);
}

void Zuz303::getParameterDisplay(VstInt32 index, char* text)
{
    formatParameterDisplay(index, getParameter(index), text);
}

void Zuz303::formatParameterDisplay(VstInt32 index, float value, char* text)
{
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

float Zuz303::cleanParameterValue(float value)
{
    // The infinities are the ends; not a number stays so (the caller keeps its value).
    return value < 0.f ? 0.f : (value > 1.f ? 1.f : value);
}

float Zuz303::markParameterTouched(VstInt32 index, float value)
{
    // In learn mode only the user's own touch (touchParameter, a button)
    // picks the learn target; automation and controllers must not move it.
    if (!getMidiLearn())
        touchParameter(index);
    // Host input is untrusted: what a store sees is within 0..1, or NaN for none.
    return cleanParameterValue(value);
}

void Zuz303::echoParameter(VstInt32 index, float value)
{
    if (settings.midiOutput && settings.midiTransmitKnobs && outputChannelValid()) {
        const int cc = LookupCC(index);
        if (cc >= 0 && cc < 128)
            sendMidiMessage(0, (char)(0xB0 | (settings.midiOutputChannel & 0x0F)), (char)cc, (char)(int)(value * 127.f));
    }
}

VstInt32 Zuz303::clampProgram(VstInt32 program)
{
    return program < 0 ? 0 : (program > kNumPrograms - 1 ? kNumPrograms - 1 : program);
}
