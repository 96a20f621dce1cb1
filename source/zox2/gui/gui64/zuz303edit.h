// The engine with a closer link to its editor: the editor hears about every
// MIDI message, controller, parameter write and program change.
#pragma once

#include "zuz303.h"

class Zuz303Gui;

class Zuz303Edit : public Zuz303 {
public:
    explicit Zuz303Edit(audioMasterCallback audioMaster);
    ~Zuz303Edit() override;

    void setParameter(VstInt32 index, float value) override;
    void setProgram(VstInt32 program) override;
    VstInt32 processEvents(VstEvents* events) override;
    void midiEventHandled(int status) override;

    Zuz303Gui* getGui();
};
