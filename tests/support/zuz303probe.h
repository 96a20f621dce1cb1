// The one way tests and benchmarks reach the engine's private parts: to set
// up states no public operation produces, or to look at running values.
#pragma once

#include "zuz303.h"

struct Zuz303Probe {
    static Zuz303Settings& settings(Zuz303& e) { return e.settings; }
};
