#include "zuz303edit.h"

#include "zuz303gui.h"

Zuz303Edit::Zuz303Edit(audioMasterCallback audioMaster) : Zuz303(audioMaster)
{
    setUniqueID(CCONST('Z', 'O', 'X', '2'));
    // The base construction installed an editor already. The new one installs
    // itself as it is built; the saved one is released after, so the engine
    // owns exactly one.
    AEffEditor* previous = editor;
    new Zuz303Gui(this);
    if (previous && previous != editor)
        delete previous;
}

Zuz303Edit::~Zuz303Edit() = default;

Zuz303Gui* Zuz303Edit::getGui()
{
    return dynamic_cast<Zuz303Gui*>(editor);
}

void Zuz303Edit::setParameter(VstInt32 index, float value)
{
    Zuz303::setParameter(index, value);
    if (Zuz303Gui* gui = getGui())
        gui->setParameter(index, value);
}

void Zuz303Edit::setProgram(VstInt32 program)
{
    Zuz303::setProgram(program);
    if (Zuz303Gui* gui = getGui())
        gui->UpdateGUI();
}

VstInt32 Zuz303Edit::processEvents(VstEvents* events)
{
    const VstInt32 result = Zuz303::processEvents(events);
    Zuz303Gui* gui = getGui();
    if (!gui || !events)
        return result;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* e = events->events[i];
        if (e && e->type == kVstMidiType)
            gui->setMidiLed(true);
    }
    return result;
}

void Zuz303Edit::midiEventHandled(int status)
{
    // A controller has moved its knob or been learned by now: the idle that
    // takes these marks draws the new values.
    if ((status & 0xF0) != 0xB0)
        return;
    if (Zuz303Gui* gui = getGui()) {
        gui->UpdateMidiCCView();
        setGuiShouldUpdate(1);
    }
}
