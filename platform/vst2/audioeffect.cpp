/*
 * Plugs a C++ effect object into the C record a VST 2 host calls. The constructor fills the
 * AEffect with static trampolines and a back pointer to the object, and each trampoline finds the
 * object again, forwards to a virtual method and swallows any exception. The dispatcher trampoline
 * keeps a per-thread chain of running calls. An effClose arriving from inside one of those calls
 * closes the effect at once, but the object is deleted only when the outermost call on that thread
 * returns. The helpers at the end call the host through audioMaster, set flag bits in the record,
 * or format values as parameter text.
 */
#include "audioeffect.h"

#include "aeffeditor.h"

#include <cmath>
#include <cstdio>
#include <cstring>

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams)
{
    // Zeroing first leaves every field not set below at 0 until a setter changes it.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffectClass;
    cEffect.process = processClass;
    cEffect.setParameter = setParameterClass;
    cEffect.getParameter = getParameterClass;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.f;
    // The only link from the C record back to this object; objectOf reads it in every trampoline.
    cEffect.object = this;
    cEffect.uniqueID = CCONST('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processClassReplacing;
    cEffect.processDoubleReplacing = processClassDoubleReplacing;
}

AudioEffect::~AudioEffect()
{
    // The object owns whatever editor was last passed to setEditor and deletes it with itself.
    delete editor;
    editor = nullptr;
}

static AudioEffect* objectOf(AEffect* e)
{
    // A null record gives a null object, so each trampoline then answers as if nothing ran.
    return e ? static_cast<AudioEffect*>(e->object) : nullptr;
}

namespace {

// The host's dispatcher calls running on this thread, innermost first: a
// list through their frames (no thread-local object with a destructor, as
// the module may be unloaded while the host's threads live on).
struct RunningCall {
    const AudioEffect* effect;
    RunningCall* outer;
};
// Head of the chain; each entry lives in the stack frame of the dispatchEffectClass call that
// pushed it.
thread_local RunningCall* innermostCall = nullptr;

// Walks the whole chain, so a call into another effect nested between two calls into this one does
// not hide the outer call.
bool runningOnThisThread(const AudioEffect* effect)
{
    for (const RunningCall* c = innermostCall; c; c = c->outer)
        if (c->effect == effect)
            return true;
    return false;
}

}  // namespace

void AudioEffect::closeInside()
{
    // A second effClose arriving while the first is still unwinding does nothing.
    if (closedInside)
        return;
    closedInside = true;
    try {
        // Runs the effClose branch of the virtual dispatcher, so closed is set and close() runs
        // before the editor is shut. An exception from a subclass still lets the editor close and
        // the host link drop.
        dispatcher(effClose, 0, 0, nullptr, 0);
    } catch (...) {
    }
    if (editor && editor->isOpen())
        editor->close();
    // With no host callback, every helper that calls audioMaster does nothing, so nothing more
    // reaches the host from this effect.
    audioMaster = nullptr;
}

// The host calls in through C: no C++ exception may unwind into it. A call
// that throws answers like a call that did nothing; a block that throws
// leaves silence rather than what was half written.
template <typename Sample>
static void silence(AEffect* e, Sample** outputs, VstInt32 frames)
{
    // The channel count comes from the record's numOutputs, and a null channel pointer is skipped
    // rather than written.
    if (!outputs || frames <= 0)
        return;
    for (VstInt32 c = 0; c < e->numOutputs; ++c)
        if (outputs[c])
            std::memset(outputs[c], 0, sizeof(Sample) * (size_t)frames);
}

VstIntPtr AudioEffect::dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                           float opt)
{
    AudioEffect* ae = objectOf(e);
    if (!ae)
        return 0;
    // Handled apart from other opcodes because it may end with the object deleted, after which
    // nothing may touch ae.
    if (opcode == effClose) {
        // From inside a call of ours to the host (its audioMasterIdle while a
        // menu of the editor is up): what runs of that call still uses the
        // effect, so it goes once the call returned.
        if (runningOnThisThread(ae)) {
            ae->closeInside();
            // The host is told it succeeded now; deletion waits for the check after the outer
            // call's frame is popped.
            return 1;
        }
        try {
            ae->dispatcher(opcode, index, value, ptr, opt);
        } catch (...) {
        }
        // Not from inside a call, so the object goes at once, and its destructor deletes the
        // editor too.
        delete ae;
        return 1;
    }
    // Pushed before the call and popped after it; the catch below guarantees the pop is always
    // reached.
    RunningCall call{ae, innermostCall};
    innermostCall = &call;
    VstIntPtr v = 0;
    try {
        v = ae->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        v = 0;
    }
    innermostCall = call.outer;
    // Example: the host sends effEditIdle (frame A). The editor's menu calls masterIdle, and the
    // host answers audioMasterIdle by sending effClose. That effClose finds A and only closes.
    // When A returns the chain is empty, so the object is deleted here and v, already read, is
    // returned. If A were itself nested in another call on this effect, only that outermost return
    // would delete.
    if (ae->closedInside && !runningOnThisThread(ae))
        delete ae;
    return v;
}

float AudioEffect::getParameterClass(AEffect* e, VstInt32 index)
{
    AudioEffect* ae = objectOf(e);
    try {
        return ae ? ae->getParameter(index) : 0.f;
    } catch (...) {
        // A throw reads as 0, the same answer as a missing object.
        return 0.f;
    }
}

void AudioEffect::setParameterClass(AEffect* e, VstInt32 index, float value)
{
    try {
        if (AudioEffect* ae = objectOf(e))
            ae->setParameter(index, value);
    } catch (...) {
    }
}

void AudioEffect::processClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    try {
        if (AudioEffect* ae = objectOf(e))
            ae->process(inputs, outputs, sampleFrames);
    } catch (...) {
    }
}

void AudioEffect::processClassReplacing(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    try {
        if (AudioEffect* ae = objectOf(e))
            ae->processReplacing(inputs, outputs, sampleFrames);
    } catch (...) {
        // Replacing output is zeroed on a throw, so the host gets silence instead of a partly
        // written block. The accumulating process() above leaves outputs as they were.
        silence(e, outputs, sampleFrames);
    }
}

void AudioEffect::processClassDoubleReplacing(AEffect* e, double** inputs, double** outputs, VstInt32 sampleFrames)
{
    try {
        if (AudioEffect* ae = objectOf(e))
            ae->processDoubleReplacing(inputs, outputs, sampleFrames);
    } catch (...) {
        silence(e, outputs, sampleFrames);
    }
}

// Base opcodes only; an unlisted opcode returns 0. Every text query needs a non-null buffer,
// otherwise it returns 0 without calling the virtual.
VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    VstIntPtr v = 0;
    switch (opcode) {
    case effOpen:
        open();
        break;
    case effClose:
        // Set before close(), so close() and anything it triggers, such as an editor closing,
        // already see isClosed() true.
        closed = true;
        close();
        break;
    case effSetProgram:
        // Program numbers that are negative or not below numPrograms are ignored, and the current
        // program stays.
        if (value >= 0 && value < numPrograms)
            setProgram((VstInt32)value);
        break;
    case effGetProgram:
        v = getProgram();
        break;
    case effSetProgramName:
        if (ptr)
            setProgramName((char*)ptr);
        break;
    case effGetProgramName:
        if (ptr)
            getProgramName((char*)ptr);
        break;
    case effGetParamLabel:
        if (ptr)
            getParameterLabel(index, (char*)ptr);
        break;
    case effGetParamDisplay:
        if (ptr)
            getParameterDisplay(index, (char*)ptr);
        break;
    case effGetParamName:
        if (ptr)
            getParameterName(index, (char*)ptr);
        break;
    case effSetSampleRate:
        setSampleRate(opt);
        break;
    case effSetBlockSize:
        setBlockSize((VstInt32)value);
        break;
    // Value 0 means the host turned processing off; any other value turns it on.
    case effMainsChanged:
        if (!value)
            suspend();
        else
            resume();
        break;
    case effEditGetRect:
        if (editor && ptr)
            v = editor->getRect((ERect**)ptr) ? 1 : 0;
        break;
    case effEditOpen:
        if (editor)
            v = editor->open(ptr) ? 1 : 0;
        break;
    case effEditClose:
        if (editor)
            editor->close();
        break;
    case effEditIdle:
        if (editor)
            editor->idle();
        break;
    case effGetChunk:
        // A non-zero index asks for a preset rather than the whole bank. The chunk stays owned by
        // the effect, and the return is its byte size.
        if (ptr)
            v = getChunk((void**)ptr, index != 0);
        break;
    case effSetChunk:
        // A null buffer is passed on only with size 0, so an empty chunk can still be restored.
        if (ptr || value == 0)
            v = setChunk(ptr, (VstInt32)value, index != 0);
        break;
    default:
        break;
    }
    return v;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    // Applies the value here first, then tells the host, which receives the index and the value in
    // opt.
    setParameter(index, value);
    if (audioMaster)
        audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion()
{
    // Stays 1 when there is no host or when the host answers 0.
    VstInt32 version = 1;
    if (audioMaster) {
        version = (VstInt32)audioMaster(&cEffect, audioMasterVersion, 0, 0, nullptr, 0);
        if (!version)
            version = 1;
    }
    return version;
}

VstInt32 AudioEffect::getCurrentUniqueId()
{
    return audioMaster ? (VstInt32)audioMaster(&cEffect, audioMasterCurrentId, 0, 0, nullptr, 0) : 0;
}

void AudioEffect::masterIdle()
{
    if (audioMaster)
        audioMaster(&cEffect, audioMasterIdle, 0, 0, nullptr, 0);
}

void AudioEffect::canProcessReplacing(bool state)
{
    if (state)
        cEffect.flags |= effFlagsCanReplacing;
    else
        cEffect.flags &= ~effFlagsCanReplacing;
}

void AudioEffect::canDoubleReplacing(bool state)
{
    if (state)
        cEffect.flags |= effFlagsCanDoubleReplacing;
    else
        cEffect.flags &= ~effFlagsCanDoubleReplacing;
}

void AudioEffect::programsAreChunks(bool state)
{
    if (state)
        cEffect.flags |= effFlagsProgramChunks;
    else
        cEffect.flags &= ~effFlagsProgramChunks;
}

// Only records the pointer and sets or clears the editor flag; this object then owns the editor
// and deletes it in the destructor.
void AudioEffect::setEditor(AEffEditor* e)
{
    editor = e;
    if (editor)
        cEffect.flags |= effFlagsHasEditor;
    else
        cEffect.flags &= ~effFlagsHasEditor;
}

void AudioEffect::dB2string(float value, char* text, VstInt32 maxLen)
{
    char tmp[64];
    // Treats value as a linear gain: 1.0 gives "0.00", 0.5 gives "-6.02", and 0 or less gives
    // "-oo" because log10 is not defined there.
    if (value <= 0)
        std::snprintf(tmp, sizeof(tmp), "-oo");
    else
        std::snprintf(tmp, sizeof(tmp), "%.2f", 20. * std::log10(value));
    // vst_strncpy copies at most maxLen characters and then terminates, so text needs room for
    // maxLen + 1 bytes.
    vst_strncpy(text, tmp, (unsigned)maxLen);
}

void AudioEffect::Hz2string(float samples, char* text, VstInt32 maxLen)
{
    char tmp[64];
    // Samples is a period length: 441 samples at 44100 Hz gives "100", and a zero period gives "0"
    // instead of dividing by zero.
    std::snprintf(tmp, sizeof(tmp), "%d", samples != 0 ? (int)(getSampleRate() / samples) : 0);
    vst_strncpy(text, tmp, (unsigned)maxLen);
}

void AudioEffect::ms2string(float samples, char* text, VstInt32 maxLen)
{
    char tmp[64];
    // For example, 441 samples at 44100 Hz gives "10.00".
    std::snprintf(tmp, sizeof(tmp), "%.2f", samples * 1000.f / getSampleRate());
    vst_strncpy(text, tmp, (unsigned)maxLen);
}

void AudioEffect::float2string(float value, char* text, VstInt32 maxLen)
{
    char tmp[64];
    std::snprintf(tmp, sizeof(tmp), "%.2f", value);
    vst_strncpy(text, tmp, (unsigned)maxLen);
}

void AudioEffect::int2string(VstInt32 value, char* text, VstInt32 maxLen)
{
    char tmp[64];
    std::snprintf(tmp, sizeof(tmp), "%d", value);
    vst_strncpy(text, tmp, (unsigned)maxLen);
}
