// Mouse buttons and modifier keys of one event. The command key of the
// original platform is Control on Linux.
#pragma once

#include <cstdint>

enum CButton : int32_t {
    kLButton = 1 << 0,
    kMButton = 1 << 1,
    kRButton = 1 << 2,
    kShift = 1 << 3,
    kControl = 1 << 4,
    kAlt = 1 << 5,
    kApple = 1 << 6,
    kDoubleClick = 1 << 7,
};

// Command-click resets a control to its default value; Shift drags finer.
const int32_t kDefaultValueModifier = kControl;
const int32_t kZoomModifier = kShift;

class CButtonState {
public:
    CButtonState(int32_t state = 0) : state(state) {}

    int32_t getButtonState() const { return state & (kLButton | kMButton | kRButton); }
    int32_t getModifierState() const { return state & (kShift | kControl | kAlt | kApple); }
    bool isLeftButton() const { return (state & kLButton) != 0; }
    bool isRightButton() const { return (state & kRButton) != 0; }
    bool isDoubleClick() const { return (state & kDoubleClick) != 0; }

    operator int32_t() const { return state; }
    int32_t operator&(int32_t mask) const { return state & mask; }
    int32_t operator|(int32_t mask) const { return state | mask; }
    bool operator==(const CButtonState& o) const { return state == o.state; }
    bool operator!=(const CButtonState& o) const { return state != o.state; }

private:
    int32_t state;
};
