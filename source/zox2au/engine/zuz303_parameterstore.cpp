// Parameter storage of the 32-bit engine: each parameter in a field of its
// own, written through to the current program, which holds its values at
// fixed places; selecting a program applies its values.
#include "zuz303.h"

#include "programlayout.h"

#include <cmath>
#include <cstring>

namespace {
constexpr unsigned kParamTextMax = 23;  // as the displays

const char* const kParameterNames[kNumParams] = {
    "Tune     ", "Cutoff   ", "Resonance", "Env.mod  ", "Decay    ",      "Accent   ",     "Drive    ",
    "Distortion", "Volume   ", "Reserved  ", "Waveform ", "DistortionType", "HighpassFilter",
};

// New programs, by fixed place: Cutoff, Resonance, Envmod, Decay, Accent,
// Volume, Tune, Waveform, Distortion, Drive, Tempo, Distortion Type, Highpass Filter.
const float kProgramStart[kFixedSlotCount] = {0.5f, 0.f, 0.2f, 0.1f, 0.f,         0.75f, 0.5f,
                                              0.f,  0.f, 0.25f, 0.42222223f, 0.f, 0.f};

float onOff(float value)
{
    return value > 0.5f ? 1.f : 0.f;
}
}  // namespace

Zuz303Program::Zuz303Program()
{
    std::memset(name, 0, sizeof(name));
    std::strcpy(name, "Default");
    std::memset(values, 0, sizeof(values));
    std::memcpy(values, kProgramStart, sizeof(kProgramStart));
}

float* Zuz303::parameterField(int index)
{
    switch (index) {
    case kParamTune: return &own.tune;
    case kParamCutoff: return &own.cutoff;
    case kParamResonance: return &own.resonance;
    case kParamEnvmod: return &own.envmod;
    case kParamDecay: return &own.decay;
    case kParamAccent: return &own.accent;
    case kParamDrive: return &own.drive;
    case kParamDistortion: return &own.distortion;
    case kParamVolume: return &own.volume;
    case kParamWaveform: return &own.waveform;
    case kParamDistortionType: return &own.distortionType;
    case kParamHighpassFilter: return &own.highpassFilter;
    default: return nullptr;
    }
}

int Zuz303::programSlot(int index)
{
    for (int s = 0; s < kFixedSlotCount; ++s)
        if (kFixedSlotParameter[s] == index)
            return s;
    return -1;
}

// The one write of a parameter field from outside the voice: the voice reads
// the fields as plain floats wherever it needs them, so a value set from
// another thread lands whole at some sample (tests/tsan.supp names this).
// The store is atomic, and so is getParameter's load: the editor reads a
// field whole while a controller on the audio thread sets it.
static __attribute__((noinline)) void storeParameterField(float* field, float value)
{
    __atomic_store(field, &value, __ATOMIC_RELAXED);
}

void Zuz303::setParameter(VstInt32 index, float value)
{
    value = markParameterTouched(index, value);
    if (std::isnan(value))  // not a number keeps the value
        return;

    float* field = parameterField(index);
    if (field) {
        float* stored = &knobs.programs[knobs.currentProgram].values[programSlot(index)];
        switch (index) {
        case kParamWaveform:
        case kParamHighpassFilter:
            storeParameterField(field, *stored = onOff(value));
            break;
        case kParamDistortionType:
            storeParameterField(field, value);
            *stored = onOff(value);
            break;
        default:
            storeParameterField(field, *stored = value);
            break;
        }
    }

    echoParameter(index, value);
}

float Zuz303::getParameter(VstInt32 index)
{
    const float* field = parameterField(index);
    if (!field)
        return 0.f;
    float value;
    __atomic_load(field, &value, __ATOMIC_RELAXED);
    return value;
}

void Zuz303::setProgram(VstInt32 program)
{
    StateChange change(*this);
    program = clampProgram(program);
    knobs.currentProgram = program;
    for (int i = 0; i < kNumParams; ++i)
        setParameter(i, knobs.programs[program].values[programSlot(i)]);
}

void Zuz303::getParameterName(VstInt32 index, char* text)
{
    vst_strncpy(text, (index >= 0 && index < kNumParams) ? kParameterNames[index] : "", kParamTextMax);
}

void Zuz303::applyStartValues()
{
    setParameter(kParamTempo, 0.42222223f);  // no field: the tempo lives apart
    setProgram(knobs.currentProgram);
}

void Zuz303::applyKnobSnapshotValue(int index, float value)
{
    // Straight into the field: no program update, no echo, no learn marker.
    float* field = parameterField(index);
    if (field && std::isfinite(value))
        storeParameterField(field, cleanParameterValue(value));
}
