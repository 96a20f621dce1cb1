// Receives the value changes a user makes on controls.
#pragma once

#include <cstdint>

class CControl;
class CDrawContext;

class CControlListener {
public:
    virtual ~CControlListener() {}
    virtual void valueChanged(CControl* control) = 0;
    // A press with Shift, Control, Alt or Command on a control of the older
    // toolkit's kind; non-zero takes the press away from the control.
    virtual int32_t controlModifierClicked(CDrawContext* /*context*/, CControl* /*control*/, int32_t /*buttons*/) {
        return 0;
    }
};
