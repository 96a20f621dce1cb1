// The 32-bit editor as the Audio Unit view runs it: the editor's knob and
// switch edits become the unit's parameter changes with their notifications
// and edit gestures, and the engine reaches it through its editor link.
#pragma once

#include <cstdint>
#include <vector>

#include "audiounit.h"
#include "zuz303edit.h"
#include "zuz303gui.h"

class ZOX2AUGui : public Zuz303Gui {
public:
    ZOX2AUGui(Zuz303Edit* engine, AudioUnit unit);
    ~ZOX2AUGui() override;

    // The unit hears each gesture begin and end; one still open as the view
    // closes the editor (its control held) ends then, the unit open.
    void beginEdit(VstInt32 tag) override;
    void endEdit(VstInt32 tag) override;
    void close() override;
    // The editor's own knob update, then the unit's parameter as an edit
    // would set it. The engine does not call it.
    void setParameter(VstInt32 id, float value) override;
    void valueChanged(CControl* control) override;
    void setParameterAutomated(int id, float value) override;

    // The learn id of the first control of the learn table with that tag:
    // 0..12 a parameter, 13 and above a programming key; -1 for none.
    int getParameterIndexFromControlID(int tag) const;

    // The unit and its engine are gone, or the view lets go of them: the
    // editor reaches neither again, and what its window was doing ends as a
    // cancel.
    void forgetEngine();

    AudioUnit getAudioUnit() const { return audioUnit; }
    Zuz303Edit* getEditEngine() const { return editEngine; }
    // What the engine calls; the view attaches it to the engine.
    Zuz303EditorLink* getEngineLink() { return &link; }

private:
    // The engine's calls, passed to the editor (which marks them for its idle
    // when they come off the window's thread). Parameter writes are not
    // passed: knobs follow the unit's parameter listener.
    class EngineLink : public Zuz303EditorLink {
    public:
        explicit EngineLink(ZOX2AUGui* gui) : gui(gui) {}
        void UpdateGUI() override { gui->UpdateGUI(); }
        void setMidiLed(bool on) override { gui->setMidiLed(on); }
        void UpdateMidiCCView() override { gui->UpdateMidiCCView(); }
        void engineClosing() override { gui->forgetEngine(); }

    private:
        ZOX2AUGui* gui;
    };
    void postParameterEvent(uint32_t type, int id);

    EngineLink link{this};
    AudioUnit audioUnit;
    Zuz303Edit* editEngine;
    float lastValue = -1.f;
    int32_t lastTag = -1;
    std::vector<int> openGestures;  // the ids the unit heard begin and not end
};
