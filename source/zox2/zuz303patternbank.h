// The 128 patterns, the file of the last single pattern and its knob snapshot.
// A private member of Zuz303: zuz303_patternfiles.cpp works on it; other
// topics go through Zuz303's methods.
#pragma once

#include "zuz303pattern.h"
#include "zuz303patternmetadata.h"
#include "zuz303lifestate.h"

enum { kNumPatterns = 128 };
struct Zuz303PatternBank {
    Zuz303Pattern* patterns = nullptr;
    char currentPatchFile[kDataPathSize];
    Zuz303PatternMetaData patternMetaData;
};
