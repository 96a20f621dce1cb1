// Front-panel step programming. A private member of Zuz303:
// zuz303_switchboard.cpp works on it; other topics go through Zuz303's
// methods.
#pragma once

#include <cstdint>

struct Zuz303PanelState {
    int32_t detuneFlag = 1;
};
