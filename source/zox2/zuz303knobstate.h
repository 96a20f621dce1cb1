// The parameters and the programs. A private member of Zuz303:
// zuz303_parameters.cpp works on it; other topics go through Zuz303's methods.
#pragma once

#include "zuz303program.h"
#include <cstdint>

enum { kNumPrograms = 16, kNumParams = 13, kParameterStoreSize = 256 };

struct Zuz303KnobState {
    float parameters[kParameterStoreSize];
    Zuz303Program* programs = nullptr;
    int32_t currentProgram = 0;
};
