// Parameter storage of this build: a 256-entry store behind the 13 host
// parameters; programs keep their values by parameter number and selecting
// one re-announces the store without applying them.
#include "zuz303.h"

#include "aeffeditor.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr unsigned kParamTextMax = 23;  // as the displays

const char* const kParameterNames[kNumParams] = {
    "Tune", "Cutoff", "Resonance", "Envmod",   "Decay",           "Accent",         "Drive",
    "Distortion", "Volume", "",    "Waveform", "Distortion Type", "Highpass Filter",
};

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
    value = markParameterTouched(index, value);
    if (index < 0 || index >= kParameterStoreSize || std::isnan(value))  // not a number keeps the value
        return;
    // Host, editor and audio thread all set and read values: each one whole.
    __atomic_store(&knobs.parameters[index], &value, __ATOMIC_RELAXED);

    echoParameter(index, value);
    // The editor is told so its control follows.
    if (AEffEditor* e = editor)
        e->setParameter(index, value);
}

float Zuz303::getParameter(VstInt32 index)
{
    if (index < 0 || index >= kParameterStoreSize)
        return 0.f;
    float value;
    __atomic_load(&knobs.parameters[index], &value, __ATOMIC_RELAXED);
    return value;
}

void Zuz303::copyParameterStore(float* values)
{
    for (int i = 0; i < kParameterStoreSize; ++i)
        __atomic_load(&knobs.parameters[i], &values[i], __ATOMIC_RELAXED);
}

void Zuz303::restoreParameterStore(const float* values)
{
    for (int i = 0; i < kParameterStoreSize; ++i) {
        float value = values[i];  // the generic store takes a pointer to non-const
        __atomic_store(&knobs.parameters[i], &value, __ATOMIC_RELAXED);
    }
}

void Zuz303::setProgram(VstInt32 program)
{
    StateChange change(*this);
    program = clampProgram(program);
    knobs.currentProgram = program;
    // Re-announce every value: moves the editor's controls and re-sends the echo.
    for (int i = 0; i < kParameterStoreSize; ++i)
        setParameter(i, getParameter(i));
}

void Zuz303::applyStartValues()
{
    for (float& p : knobs.parameters)
        p = 1.0f;
    for (const auto& d : kProgramDefaults)
        setParameter(d.index, d.value);
}

void Zuz303::getParameterName(VstInt32 index, char* text)
{
    vst_strncpy(text, (index >= 0 && index < kNumParams) ? kParameterNames[index] : "", kParamTextMax);
}

void Zuz303::applyKnobSnapshotValue(int index, float value)
{
    setParameter(index, value);
}
