// A fixed list of controls (no feature uses it).
#pragma once

#include <cstdint>

class CControl;

class myControlList {
public:
    enum { kMaxControls = 1024 };
    myControlList() = default;
    explicit myControlList(int /*unused*/) {}

    int add(CControl* control);  // 0 when full
    int getCount() const { return count; }
    CControl* get(int i) const { return i >= 0 && i < count ? controls[i] : nullptr; }

    int32_t count = 0;
    CControl* controls[kMaxControls] = {};
};
