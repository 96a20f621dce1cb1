// One program: a name for the host's list and a row of parameter values that
// travels in the host chunk. Stored raw, so the layout is fixed.
#pragma once

class Zuz303Program {
public:
    Zuz303Program();
    void setParameter(int index, float value);

    char name[24];
    float values[43];
};

static_assert(sizeof(Zuz303Program) == 196, "Zuz303Program is stored raw");
