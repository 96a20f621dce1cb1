// An open editor in an offscreen frame on a fake clock, pressed with the
// pointer like a musician does, and blocks of MIDI events for processEvents.
#pragma once

#include <memory>
#include <vector>

#include "editorrig.h"
#include "guitest.h"
#include "zuz303edit.h"

class OpenPanel {
public:
    // editing: the engine is a Zuz303Edit (the editor hears MIDI and programs).
    // The clock reads startTicks when the window opens.
    explicit OpenPanel(bool editing = false, uint64_t startTicks = 1000);
    ~OpenPanel();

    Zuz303* engine() const { return edit ? edit.get() : plain->engine.get(); }
    Zuz303Gui* gui() const;
    TestHost& host() { return edit ? editHost : plain->host; }
    CControl* control(int tag) const { return gui()->getControl(tag); }

    // Pointer actions at a control's centre (or off it by dx, dy).
    void press(int tag, int dx = 0, int dy = 0);
    void moveTo(int tag, int dx = 0, int dy = 0);
    void release(int tag, int dx = 0, int dy = 0);
    void click(int tag);
    // One idle call after the clock moved on by ms.
    void idleAfter(uint64_t ms);

    InstalledData data;
    FakeClock clock;

private:
    CPoint at(int tag, int dx, int dy) const;
    std::unique_ptr<EditorEngine> plain;
    TestHost editHost;
    std::unique_ptr<Zuz303Edit> edit;
};

// A VstEvents block that owns its events.
class EventBlock {
public:
    EventBlock& midi(unsigned char status, unsigned char data1, unsigned char data2, int delta = 0);
    EventBlock& sysex();
    VstEvents* get();

private:
    std::vector<VstMidiEvent> midiEvents;
    std::vector<VstMidiSysexEvent> sysexEvents;
    std::vector<int> order;  // >= 0 a MIDI event, < 0 a SysEx event (-1 - index)
    std::vector<char> storage;
};

// Whether a lit key shows its light.
bool isLit(CControl* key);
