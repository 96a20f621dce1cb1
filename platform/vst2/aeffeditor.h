// Base of a plug-in's editor: the host opens it into a native window
// (an X11 window id on Linux), idles it, and asks for its size.
#pragma once

#include "aeffectx.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
    virtual ~AEffEditor() {}

    virtual AudioEffect* getEffect() { return effect; }
    virtual bool getRect(ERect** rect) { *rect = nullptr; return false; }
    virtual bool open(void* ptr) { systemWindow = ptr; return false; }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool setKnobMode(VstInt32 /*val*/) { return false; }
    virtual bool onKeyDown(VstInt32 /*character*/, VstInt32 /*virtualKey*/, VstInt32 /*modifier*/) { return false; }
    virtual bool onKeyUp(VstInt32 /*character*/, VstInt32 /*virtualKey*/, VstInt32 /*modifier*/) { return false; }
    virtual bool onWheel(float /*distance*/) { return false; }
    // The plug-in changed a parameter (from any thread, the audio thread
    // included): an editor marks its control for the next idle.
    virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
