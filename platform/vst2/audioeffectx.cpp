/*
 * Extends the base dispatcher with the 2.x opcodes and adds calls back to the host. The override
 * answers the opcodes it knows by forwarding to virtuals, most of which report success as 1 and
 * failure as 0. Any other opcode passes down to AudioEffect::dispatcher, so open, close, programs,
 * chunks and editor opening are handled there. The host helpers all go through audioMaster and
 * report failure when it is null, which is also the state after the effect was closed from inside
 * a host call.
 */
#include "audioeffectx.h"

#include "aeffeditor.h"

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams)
{
}

AudioEffectX::~AudioEffectX() = default;

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode) {
    case effProcessEvents:
        // Any opcode that carries a pointer answers 0 when ptr is null, without reaching the
        // virtual, so overrides may assume a valid buffer.
        return ptr ? processEvents((VstEvents*)ptr) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        return ptr ? (string2parameter(index, (char*)ptr) ? 1 : 0) : 0;
    case effGetProgramNameIndexed:
        // The host puts the category in value and the program number in index, so the arguments
        // are swapped into the virtual's order.
        return ptr ? (getProgramNameIndexed((VstInt32)value, index, (char*)ptr) ? 1 : 0) : 0;
    case effGetInputProperties:
        return ptr ? (getInputProperties(index, (VstPinProperties*)ptr) ? 1 : 0) : 0;
    case effGetOutputProperties:
        return ptr ? (getOutputProperties(index, (VstPinProperties*)ptr) ? 1 : 0) : 0;
    case effGetPlugCategory:
        return (VstIntPtr)getPlugCategory();
    case effSetBypass:
        // Any non-zero value means bypass on.
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return ptr ? (getEffectName((char*)ptr) ? 1 : 0) : 0;
    case effGetVendorString:
        return ptr ? (getVendorString((char*)ptr) ? 1 : 0) : 0;
    case effGetProductString:
        return ptr ? (getProductString((char*)ptr) ? 1 : 0) : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return ptr ? canDo((char*)ptr) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effGetParameterProperties:
        return ptr ? (getParameterProperties(index, (VstParameterProperties*)ptr) ? 1 : 0) : 0;
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
        // The third key value arrives in opt as a float and is truncated to VstInt32. With no
        // editor, the key is reported as not handled.
        return editor ? (editor->onKeyDown(index, (VstInt32)value, (VstInt32)opt) ? 1 : 0) : 0;
    case effEditKeyUp:
        return editor ? (editor->onKeyUp(index, (VstInt32)value, (VstInt32)opt) ? 1 : 0) : 0;
    case effSetEditKnobMode:
        return editor ? (editor->setKnobMode((VstInt32)value) ? 1 : 0) : 0;
    case effHasMidiProgramsChanged:
        return hasMidiProgramsChanged(index) ? 1 : 0;
    case effGetMidiKeyName:
        return ptr ? (getMidiKeyName(index, (MidiKeyName*)ptr) ? 1 : 0) : 0;
    case effBeginSetProgram:
        return beginSetProgram() ? 1 : 0;
    case effEndSetProgram:
        return endSetProgram() ? 1 : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    default:
        // Falling through here keeps effOpen, effClose, chunks and editor open/close handling in
        // the base dispatcher.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

VstPlugCategory AudioEffectX::getPlugCategory()
{
    // Derived from the synth flag alone: after isSynth(true) a host sees kPlugCategSynth,
    // otherwise kPlugCategUnknown, unless a subclass overrides this.
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter)
{
    if (!audioMaster)
        return nullptr;
    // The filter bits travel in value. The returned structure belongs to the host, and null means
    // it gave no time information.
    return (VstTimeInfo*)audioMaster(&cEffect, audioMasterGetTime, 0, filter, nullptr, 0);
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events)
{
    // Succeeds only when the host answers exactly 1, unlike the other helpers, which accept any
    // non-zero answer.
    return audioMaster && audioMaster(&cEffect, audioMasterProcessEvents, 0, 0, events, 0) == 1;
}

bool AudioEffectX::ioChanged()
{
    return audioMaster && audioMaster(&cEffect, audioMasterIOChanged, 0, 0, nullptr, 0) != 0;
}

bool AudioEffectX::updateDisplay()
{
    return audioMaster && audioMaster(&cEffect, audioMasterUpdateDisplay, 0, 0, nullptr, 0) != 0;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height)
{
    return audioMaster && audioMaster(&cEffect, audioMasterSizeWindow, width, height, nullptr, 0) != 0;
}

bool AudioEffectX::beginEdit(VstInt32 index)
{
    return audioMaster && audioMaster(&cEffect, audioMasterBeginEdit, index, 0, nullptr, 0) != 0;
}

bool AudioEffectX::endEdit(VstInt32 index)
{
    return audioMaster && audioMaster(&cEffect, audioMasterEndEdit, index, 0, nullptr, 0) != 0;
}

VstInt32 AudioEffectX::getCurrentProcessLevel()
{
    // Returns 0 when there is no host.
    return audioMaster ? (VstInt32)audioMaster(&cEffect, audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0) : 0;
}

bool AudioEffectX::canHostDo(char* text)
{
    return audioMaster && audioMaster(&cEffect, audioMasterCanDo, 0, 0, text, 0) != 0;
}

bool AudioEffectX::getHostVendorString(char* text)
{
    return audioMaster && audioMaster(&cEffect, audioMasterGetVendorString, 0, 0, text, 0) != 0;
}

bool AudioEffectX::getHostProductString(char* text)
{
    return audioMaster && audioMaster(&cEffect, audioMasterGetProductString, 0, 0, text, 0) != 0;
}

void AudioEffectX::isSynth(bool state)
{
    // These flag setters only change bits in the record the host reads; nothing is sent to the
    // host.
    if (state)
        cEffect.flags |= effFlagsIsSynth;
    else
        cEffect.flags &= ~effFlagsIsSynth;
}

void AudioEffectX::noTail(bool state)
{
    if (state)
        cEffect.flags |= effFlagsNoSoundInStop;
    else
        cEffect.flags &= ~effFlagsNoSoundInStop;
}
