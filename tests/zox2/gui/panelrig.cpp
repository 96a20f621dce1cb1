/*
 * Drives a Zuz303 editor through its frame's mouse entry points, with no X server, and builds
 * VstEvents blocks for processEvents. OpenPanel owns either a Zuz303Edit with its own TestHost or
 * a plain editor engine. It sets the fake clock, then opens the editor; each pointer action finds
 * a control by tag and aims at its centre.
 */
#include "panelrig.h"

#include <cstring>

#include "mycontrols.h"

OpenPanel::OpenPanel(bool editing, uint64_t startTicks)
{
    // Set before the editor opens, so the opening already reads startTicks.
    clock.now() = startTicks;
    if (editing)
        edit = std::make_unique<Zuz303Edit>(&TestHost::callback);
    else
        plain = makeEditorEngine();
    if (edit)
        edit->getAeffect()->resvd1 = (VstIntPtr)&editHost;
    EXPECT_TRUE(gui()->open(nullptr));
}

OpenPanel::~OpenPanel()
{
    // Closes only a window still open, so a test that closed the editor itself is not closed a
    // second time.
    if (gui()->isEditorOpen())
        gui()->close();
}

Zuz303Gui* OpenPanel::gui() const
{
    return dynamic_cast<Zuz303Gui*>(engine()->getEditor());
}

CPoint OpenPanel::at(int tag, int dx, int dy) const
{
    CControl* c = control(tag);
    EXPECT_NE(c, nullptr) << "no control " << tag;
    if (!c)
        return CPoint();
    const CRect r = c->getViewSize();
    // For a control spanning (10, 20)-(30, 60) the centre is (20, 40); dx = 3 moves it to (23,
    // 40).
    return CPoint(r.left + r.getWidth() / 2 + dx, r.top + r.getHeight() / 2 + dy);
}

void OpenPanel::press(int tag, int dx, int dy)
{
    gui()->getFrame()->platformOnMouseDown(at(tag, dx, dy), CButtonState(kLButton));
}

void OpenPanel::moveTo(int tag, int dx, int dy)
{
    gui()->getFrame()->platformOnMouseMoved(at(tag, dx, dy), CButtonState(kLButton));
}

void OpenPanel::release(int tag, int dx, int dy)
{
    gui()->getFrame()->platformOnMouseUp(at(tag, dx, dy), CButtonState(kLButton));
}

void OpenPanel::click(int tag)
{
    press(tag);
    release(tag);
}

void OpenPanel::idleAfter(uint64_t ms)
{
    clock.advance(ms);
    gui()->idle();
}

EventBlock& EventBlock::midi(unsigned char status, unsigned char data1, unsigned char data2, int delta)
{
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof e;
    e.deltaFrames = delta;
    e.midiData[0] = (char)status;
    e.midiData[1] = (char)data1;
    e.midiData[2] = (char)data2;
    // The index is taken before the push, so the first MIDI event is 0, the second 1.
    order.push_back((int)midiEvents.size());
    midiEvents.push_back(e);
    return *this;
}

EventBlock& EventBlock::sysex()
{
    // Static, so every SysEx event of every block points at these same three bytes, which outlive
    // the block.
    static char dump[] = {(char)0xF0, 0x7E, (char)0xF7};
    VstMidiSysexEvent e{};
    e.type = kVstSysExType;
    e.byteSize = sizeof e;
    e.dumpBytes = sizeof dump;
    e.sysexDump = dump;
    // SysEx index 0 is stored as -1 and index 1 as -2, so SysEx entries never collide with MIDI
    // indices, which are >= 0.
    order.push_back(-1 - (int)sysexEvents.size());
    sysexEvents.push_back(e);
    return *this;
}

VstEvents* EventBlock::get()
{
    // The block points into midiEvents and sysexEvents, so get belongs after the last midi or
    // sysex call, because a later push_back may move them. Each call also refills storage, so any
    // block returned before is no longer valid.
    storage.assign(sizeof(VstEvents) + order.size() * sizeof(VstEvent*), 0);
    auto* events = reinterpret_cast<VstEvents*>(storage.data());
    events->numEvents = (VstInt32)order.size();
    for (size_t i = 0; i < order.size(); ++i) {
        const int k = order[i];
        events->events[i] = k >= 0 ? reinterpret_cast<VstEvent*>(&midiEvents[(size_t)k])
                                   : reinterpret_cast<VstEvent*>(&sysexEvents[(size_t)(-1 - k)]);
    }
    return events;
}

bool isLit(CControl* key)
{
    auto* k = dynamic_cast<CIlluButton*>(key);
    // False both for null and for a control that is not a CIlluButton.
    return k && k->getLighten();
}
