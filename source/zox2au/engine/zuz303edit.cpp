#include "zuz303edit.h"

#include <thread>

#include "editorlink.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new Zuz303Edit(audioMaster);
}

// Through its VST entry this engine has no editor; the Audio Unit view
// attaches one through the editor link.
AEffEditor* createEditor(AudioEffectX*)
{
    return nullptr;
}

Zuz303Edit::Zuz303Edit(audioMasterCallback audioMaster) : Zuz303(audioMaster) {}

Zuz303Edit::~Zuz303Edit()
{
    // Closed before its view: the view's editor hears it and lets go of the engine.
    Zuz303EditorLink* link = editorLink.exchange(nullptr);
    waitForEditorCalls();
    if (link)
        link->engineClosing();
}

void Zuz303Edit::attachEditor(Zuz303EditorLink* link)
{
    editorLink.store(link);
    waitForEditorCalls();
}

void Zuz303Edit::waitForEditorCalls()
{
    // A call that counted itself before the store may still hold the old
    // link; one that counts itself after it reads the new one.
    while (callsInFlight.load() != 0)
        std::this_thread::yield();
}

void Zuz303Edit::setParameter(VstInt32 index, float value)
{
    Zuz303::setParameter(index, value);
    toEditor([&](Zuz303EditorLink* link) { link->setParameter(index, getParameter(index)); });
}

void Zuz303Edit::setProgram(VstInt32 program)
{
    Zuz303::setProgram(program);
    toEditor([](Zuz303EditorLink* link) { link->UpdateGUI(); });
}

VstInt32 Zuz303Edit::processEvents(VstEvents* events)
{
    const VstInt32 result = Zuz303::processEvents(events);
    if (!events)
        return result;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* e = events->events[i];
        if (!e || e->type != kVstMidiType)
            continue;
        toEditor([](Zuz303EditorLink* link) { link->setMidiLed(true); });
    }
    return result;
}

void Zuz303Edit::midiEventHandled(int status)
{
    // A controller has moved its knob or been learned by now: the idle that
    // takes these marks draws the new values.
    if ((status & 0xF0) != 0xB0)
        return;
    toEditor([](Zuz303EditorLink* link) { link->UpdateMidiCCView(); });
    setGuiShouldUpdate(1);
}
