#include "zuz303edit.h"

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

void Zuz303Edit::setParameter(VstInt32 index, float value)
{
    Zuz303::setParameter(index, value);
    if (editorLink)
        editorLink->setParameter(index, getParameter(index));
}

void Zuz303Edit::setProgram(VstInt32 program)
{
    Zuz303::setProgram(program);
    if (editorLink)
        editorLink->UpdateGUI();
}

VstInt32 Zuz303Edit::processEvents(VstEvents* events)
{
    const VstInt32 result = Zuz303::processEvents(events);
    if (!editorLink || !events)
        return result;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* e = events->events[i];
        if (!e || e->type != kVstMidiType)
            continue;
        editorLink->setMidiLed(true);
        if (((unsigned char)((const VstMidiEvent*)e)->midiData[0] & 0xF0) == 0xB0) {
            editorLink->UpdateMidiCCView();
            setGuiShouldUpdate(1);
        }
    }
    return result;
}
