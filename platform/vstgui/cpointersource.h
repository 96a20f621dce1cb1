// Where the pointer is and which buttons and modifier keys are held, read on
// demand: the older toolkit's controls follow a drag by polling this until
// the button is let go. The X11 window reads the server's pointer; tests
// play a scripted track.
#pragma once

#include <cstdint>
#include <deque>

#include "crect.h"

class IPointerSource {
public:
    virtual ~IPointerSource() {}
    // Frame coordinates, and CButton bits of the buttons and modifiers held.
    virtual void readPointer(CPoint& where, int32_t& buttons) = 0;
};

// Each read takes the next sample of the track; once the track is used up
// the pointer stays at its last place with no button held, so every drag
// comes to an end.
class CScriptedPointer : public IPointerSource {
public:
    void readPointer(CPoint& where, int32_t& buttons) override;

    void add(const CPoint& where, int32_t buttons) { track.push_back({where, buttons}); }
    // Samples from `from` to `to` (frame coordinates) in `steps` even steps.
    void addLine(const CPoint& from, const CPoint& to, int steps, int32_t buttons);
    bool finished() const { return track.empty(); }
    int getReads() const { return reads; }

private:
    struct Sample {
        CPoint where;
        int32_t buttons;
    };
    std::deque<Sample> track;
    CPoint last;
    int reads = 0;
};
