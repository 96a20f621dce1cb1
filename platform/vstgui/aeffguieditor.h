// A VST 2.4 editor drawn with the toolkit: it owns a frame while the window is
// open, sizes the window through rect, idles the frame, passes the host's keys
// and wheel to it, and the controls' edit gestures on to the host. The modal
// loops its work starts (menus, dialogs) are its own: its close, or its
// window leaving the screen, ends them and no other editor's. The host may
// close the editor, or what owns it, from inside a pass of those loops: what
// made the editor lets go of it through modal::Owner::dispose, and the work
// on the stack unwinds on a whole, closed editor.
#pragma once

#include <cstdint>
#include <vector>

#include "aeffeditor.h"
#include "modalpass.h"

class CFrame;

class AEffGUIEditor : public AEffEditor, public modal::Owner {
public:
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    bool getRect(ERect** r) override;
    // Derived editors build their frame here after calling the base.
    bool open(void* ptr) override;
    void close() override;
    void idle() override;
    bool setKnobMode(VstInt32 val) override;
    static int32_t getKnobMode() { return knobMode; }
    bool onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifier) override;
    bool onKeyUp(VstInt32 character, VstInt32 virtualKey, VstInt32 modifier) override;
    // The wheel turns under the pointer's last known place.
    bool onWheel(float distance) override;

    // A control's drag or press begins or ends: the host hears it for the
    // parameter of that index. A gesture begun and not ended as the editor
    // closes (its control held, its release never to come) ends then, for a
    // plug-in still open.
    virtual void beginEdit(VstInt32 index);
    virtual void endEdit(VstInt32 index);
    // The engine changed a parameter.
    void setParameter(VstInt32 /*index*/, float /*value*/) override {}

    // Milliseconds of a monotonic clock (see setPlatformTickSource for tests).
    uint64_t getTicks() const;
    // Runs the frame's idle work at once (events, view idle, redraw).
    void doIdleStuff();
    // The editor's idle for a caller that comes often (a 20 ms timer): runs
    // idle when at least about 50 ms passed since the last one and sets the
    // next time 100 ms on, without running any event loop. Ticks are
    // compared as signed differences, so a clock that wraps never stalls it.
    void doIdleStuffNoEventLoop();

    CFrame* getFrame() const { return frame; }

    // The frame's window, for the modal loops; shown while there is none.
    WindowState modalWindowState() override;

protected:
    // What the window runs of the editor ends as a cancel: its loops end, and
    // its controls reach the editor no more (the window stays as it is).
    void endWindowWork();

    ERect rect{};
    uint64_t nextIdleTime = 0;  // getTicks() at construction
    CFrame* frame = nullptr;

private:
    // Registered while the editor is open: the modal loops of the toolkit and
    // the desktop dialogs give the host its time through audioMasterIdle,
    // and end when a host of ours asks.
    static bool hostModalPass(void* data);
    // Whether the host names itself as ours (hostextensions.h); asked once.
    bool hostIsOurs();

    enum class HostKind { kUnknown, kOurs, kOther };
    HostKind hostKind = HostKind::kUnknown;
    // The gestures the host heard begin and not end, by index.
    std::vector<VstInt32> hostEdits;

    static int32_t knobMode;
};
