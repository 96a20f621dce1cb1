// The engine as the 32-bit build makes it: Zuz303 with a link to an editor
// that may be attached later (the Audio Unit view attaches one; a VST host of
// this build gets none).
#pragma once

#include "zuz303.h"

// What the engine needs of an attached editor. The calls come on whatever
// thread the engine runs on (MIDI ones on the audio thread): an editor only
// marks what changed and redraws on its own idle call.
class Zuz303EditorLink {
public:
    virtual ~Zuz303EditorLink() = default;
    virtual void UpdateGUI() = 0;                    // every control from the engine
    virtual void setParameter(int /*index*/, float /*value*/) {}
    virtual void setMidiLed(bool /*on*/) {}          // the MIDI light, off again by itself
    virtual void UpdateMidiCCView() {}               // the controller-learn display
};

class Zuz303Edit : public Zuz303 {
public:
    // The engine only: no editor is made, the unique id stays "ZOX3".
    explicit Zuz303Edit(audioMasterCallback audioMaster);

    void attachEditor(Zuz303EditorLink* link) { editorLink = link; }
    Zuz303EditorLink* getEditorLink() { return editorLink; }

    void setParameter(VstInt32 index, float value) override;
    void setProgram(VstInt32 program) override;
    VstInt32 processEvents(VstEvents* events) override;

private:
    Zuz303EditorLink* editorLink = nullptr;
};
