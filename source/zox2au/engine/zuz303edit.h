// The engine as the 32-bit build makes it: Zuz303 with a link to an editor
// that may be attached later (the Audio Unit view attaches one; a VST host of
// this build gets none).
#pragma once

#include <atomic>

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
    // The engine is being deleted with the editor still attached: the last
    // call it makes; the editor must not reach the engine afterwards.
    virtual void engineClosing() {}
};

class Zuz303Edit : public Zuz303 {
public:
    // The engine only: no editor is made, the unique id stays "ZOX3".
    explicit Zuz303Edit(audioMasterCallback audioMaster);
    ~Zuz303Edit() override;

    // Main thread. The engine's calls to the editor come on any thread; a
    // detach returns only once no call into the old editor is running, so
    // the editor may be deleted right after.
    void attachEditor(Zuz303EditorLink* link);
    void detachEditor() { attachEditor(nullptr); }
    Zuz303EditorLink* getEditorLink() { return editorLink.load(); }

    void setParameter(VstInt32 index, float value) override;
    void setProgram(VstInt32 program) override;
    VstInt32 processEvents(VstEvents* events) override;
    void midiEventHandled(int status) override;

private:
    // Runs call on the attached editor, if any, under the hand-off.
    template <class Call>
    void toEditor(Call call)
    {
        callsInFlight.fetch_add(1);
        if (Zuz303EditorLink* link = editorLink.load())
            call(link);
        callsInFlight.fetch_sub(1);
    }
    void waitForEditorCalls();

    std::atomic<Zuz303EditorLink*> editorLink{nullptr};
    std::atomic<int> callsInFlight{0};
};
