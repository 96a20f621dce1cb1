// Receives the value changes a user makes on controls.
#pragma once

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() {}
    virtual void valueChanged(CControl* control) = 0;
};
