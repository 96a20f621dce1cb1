// The 2.x plug-in base: events, time information, MIDI key names, pins
// and the text queries a host makes.
#pragma once

#include "audioeffect.h"

// Adds the 2.x opcodes: its dispatcher override routes them to the virtuals below and hands every
// other opcode to AudioEffect.
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    ~AudioEffectX() override;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // The returned value goes back to the host unchanged as the answer to effProcessEvents.
    virtual VstInt32 processEvents(VstEvents* /*events*/) { return 0; }
    // By default every parameter is reported as automatable.
    virtual bool canParameterBeAutomated(VstInt32 /*index*/) { return true; }
    virtual bool string2parameter(VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool getParameterProperties(VstInt32 /*index*/, VstParameterProperties* /*p*/) { return false; }
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }
    virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual VstInt32 getNumMidiInputChannels() { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() { return 0; }
    virtual bool setBypass(bool /*onOff*/) { return false; }
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }
    virtual VstInt32 canDo(char* /*text*/) { return 0; }
    virtual VstInt32 getGetTailSize() { return 0; }
    // Not inline: it reads the synth flag that isSynth sets in the record.
    virtual VstPlugCategory getPlugCategory();
    // Answers effGetVstVersion with the version constant from the SDK header.
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual bool hasMidiProgramsChanged(VstInt32 /*channel*/) { return false; }
    virtual bool getMidiKeyName(VstInt32 /*channel*/, MidiKeyName* /*keyName*/) { return false; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }

    // Host-facing helpers.
    virtual VstTimeInfo* getTimeInfo(VstInt32 filter);
    // Each host helper below returns false, 0 or null when there is no host callback, including
    // after the effect was closed from inside a host call.
    virtual bool sendVstEventsToHost(VstEvents* events);
    virtual bool ioChanged();
    virtual bool updateDisplay();
    virtual bool sizeWindow(VstInt32 width, VstInt32 height);
    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);
    virtual VstInt32 getCurrentProcessLevel();
    virtual bool canHostDo(char* text);
    virtual bool getHostVendorString(char* text);
    virtual bool getHostProductString(char* text);

    virtual void isSynth(bool state = true);
    virtual void noTail(bool state = true);
    // Empty here: the filter is neither stored nor sent to the host.
    virtual void wantEvents(VstInt32 /*filter*/ = 1) {}
};
