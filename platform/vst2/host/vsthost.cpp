/*
 * A minimal VST 2 host for driving one plug-in from code. load opens the shared library, calls its
 * entry point and keeps the returned AEffect. Every call the plug-in makes back lands in answer,
 * which counts and records it. The host forwards opening, rates, resumes, queued MIDI and
 * processing to the effect while advancing a sample position that also feeds the time information
 * it hands out. Callbacks find their host through the effect's resvd1 field once load has set it,
 * or through a thread-local pointer while the entry point is still running.
 */
#include "vsthost.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>

namespace {
// Set only around the entry-point call, when the effect may call the host before resvd1 points
// anywhere.
thread_local VstPluginHost* loadingHost = nullptr;
}

typedef AEffect* (*PluginEntry)(audioMasterCallback);

std::unique_ptr<VstPluginHost> VstPluginHost::load(const std::string& path, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error)
            *error = message;
        return std::unique_ptr<VstPluginHost>();
    };
    // RTLD_NOW resolves all symbols at load, so a missing one fails here; RTLD_LOCAL keeps the
    // plug-in's symbols out of the global namespace.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        return fail(std::string("cannot load ") + path + ": " + (why ? why : "unknown error"));
    }
    auto entry = (PluginEntry)dlsym(lib, "VSTPluginMain");
    // Falls back to the entry name main when VSTPluginMain is absent.
    if (!entry)
        entry = (PluginEntry)dlsym(lib, "main");
    if (!entry) {
        dlclose(lib);
        return fail(path + " exports neither VSTPluginMain nor main");
    }
    std::unique_ptr<VstPluginHost> host(new VstPluginHost());
    host->library = lib;
    // Cleared right after the call, so a later callback on this thread with no resvd1 finds no
    // host.
    loadingHost = host.get();
    AEffect* e = entry(callback);
    loadingHost = nullptr;
    if (!e || e->magic != kEffectMagic) {
        // fx stays null, so the destructor, run as host goes out of scope on this path, only
        // unloads the library and dispatches nothing.
        host->fx = nullptr;
        return fail(path + " did not return a VST effect");
    }
    host->fx = e;
    // From here on, callback finds this host through the record, on any thread.
    e->resvd1 = (VstIntPtr)host.get();
    return host;
}

VstPluginHost::~VstPluginHost()
{
    // effClose is sent while the plug-in's code is still mapped; dlclose comes after it.
    if (fx)
        fx->dispatcher(fx, effClose, 0, 0, nullptr, 0);
    fx = nullptr;
    if (library)
        dlclose(library);
}

VstIntPtr VstPluginHost::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt)
{
    VstPluginHost* host = nullptr;
    // The resvd1 set by load wins; before that, loadingHost covers calls made from inside the
    // entry point.
    if (effect && effect->resvd1)
        host = (VstPluginHost*)effect->resvd1;
    else
        host = loadingHost;
    if (!host)
        return opcode == audioMasterVersion ? kVstVersion : 0;
    return host->answer(opcode, index, value, ptr, opt);
}

VstIntPtr VstPluginHost::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Counts every callback, including those not handled below.
    ++callbacks;
    switch (opcode) {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterAutomate:
        automation.emplace_back(index, opt);
        return 0;
    case audioMasterGetTime:
        ++timeInfoRequests;
        if (!provideTimeInfo)
            return 0;
        refreshTimeInfo();
        // Points at a member, so the structure stays valid until the next request overwrites it.
        return (VstIntPtr)&timeInfo;
    case audioMasterProcessEvents: {
        auto* events = (VstEvents*)ptr;
        if (!events)
            return 0;
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            VstEvent* ev = events->events[i];
            // Only MIDI events are kept; null entries and other event types are skipped, yet the
            // call still answers 1.
            if (!ev || ev->type != kVstMidiType)
                continue;
            auto* me = (VstMidiEvent*)ev;
            SentEvent s;
            s.deltaFrames = me->deltaFrames;
            // blockStart is the position of the block being processed, since advance runs only
            // after processReplacing.
            s.blockStart = samplePosition;
            std::memcpy(s.data, me->midiData, 3);
            eventsFromPlugin.push_back(s);
        }
        return 1;
    }
    case audioMasterIdle:
        ++idleRequests;
        if (onIdle)
            onIdle();
        return 1;
    case audioMasterVendorSpecific:
        // Answers 1 only when the plug-in asks about kHostAsksModalEnd and modalEnd is set.
        return index == kHostAsksModalEnd && modalEnd ? 1 : 0;
    case audioMasterGetSampleRate:
        // Cast to an integer, so a rate of 44100.5 would answer 44100.
        return (VstIntPtr)sampleRate;
    case audioMasterGetCurrentProcessLevel:
        return 0;
    case audioMasterBeginEdit:
        ++beginEdits;
        return 1;
    case audioMasterEndEdit:
        ++endEdits;
        return 1;
    case audioMasterGetVendorString:
        if (ptr)
            vst_strncpy((char*)ptr, "ZOX2 tools", kVstMaxVendorStrLen - 1);
        return 1;
    case audioMasterGetProductString:
        if (ptr)
            vst_strncpy((char*)ptr, kOurHostProduct, kVstMaxProductStrLen - 1);
        return 1;
    case audioMasterCanDo:
        if (ptr) {
            const char* t = (const char*)ptr;
            if (!std::strcmp(t, "sendVstEvents") || !std::strcmp(t, "sendVstMidiEvent") ||
                !std::strcmp(t, "sendVstTimeInfo") || !std::strcmp(t, "receiveVstEvents") ||
                !std::strcmp(t, "receiveVstMidiEvent"))
                return 1;
        }
        return 0;
    default:
        (void)value;
        return 0;
    }
}

void VstPluginHost::refreshTimeInfo()
{
    // Example: samplePosition 88200 at 44100 Hz and tempo 120 gives seconds 2, ppq 4 and
    // barStartPos 4. At 130000 samples, ppq is about 5.90 and the bar still starts at 4.
    const double seconds = samplePosition / (double)sampleRate;
    const double ppq = seconds * tempo / 60.0;
    timeInfo.samplePos = (double)samplePosition;
    timeInfo.sampleRate = sampleRate;
    timeInfo.nanoSeconds = seconds * 1e9;
    timeInfo.ppqPos = ppq;
    timeInfo.tempo = tempo;
    // Bars are taken as four quarter notes, matching the fixed 4/4 signature set below.
    timeInfo.barStartPos = std::floor(ppq / 4.0) * 4.0;
    timeInfo.cycleStartPos = 0;
    timeInfo.cycleEndPos = 0;
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    timeInfo.flags = kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    if (playing)
        timeInfo.flags |= kVstTransportPlaying;
    // advance clears this flag, so only requests made within the current block see it.
    if (transportChanged)
        timeInfo.flags |= kVstTransportChanged;
}

VstIntPtr VstPluginHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return fx ? fx->dispatcher(fx, opcode, index, value, ptr, opt) : 0;
}

void VstPluginHost::open()
{
    dispatch(effOpen);
}

void VstPluginHost::close()
{
    AEffect* closing = fx;
    // fx is cleared before effClose because a plug-in built on the base class deletes itself on
    // that call. A callback from inside it then finds dispatch a no-op, and the destructor does
    // not close a second time.
    fx = nullptr;
    if (closing)
        closing->dispatcher(closing, effClose, 0, 0, nullptr, 0);
}

void VstPluginHost::setSampleRate(float rate)
{
    // Kept here too, so time information and audioMasterGetSampleRate agree with what the plug-in
    // was told.
    sampleRate = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void VstPluginHost::setBlockSize(VstInt32 frames)
{
    dispatch(effSetBlockSize, 0, frames);
}

void VstPluginHost::resume()
{
    // Processing is switched on before it starts; suspend stops it before switching off.
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
}

void VstPluginHost::suspend()
{
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
}

void VstPluginHost::addMidi(VstInt32 deltaFrames, unsigned char status, unsigned char data1, unsigned char data2)
{
    VstMidiEvent e;
    // Zeroing leaves every field not set below at 0.
    std::memset(&e, 0, sizeof(e));
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.deltaFrames = deltaFrames;
    e.midiData[0] = (char)status;
    e.midiData[1] = (char)data1;
    e.midiData[2] = (char)data2;
    pending.push_back(e);
}

void VstPluginHost::process(float** outputs, VstInt32 frames)
{
    if (!pending.empty()) {
        // VstEvents ends in a pointer array of any length.
        std::vector<char> storage(sizeof(VstEvents) + pending.size() * sizeof(VstEvent*));
        auto* list = (VstEvents*)storage.data();
        list->numEvents = (VstInt32)pending.size();
        list->reserved = 0;
        // Each pointer refers into pending, which must stay unchanged until processReplacing below
        // has run; it is cleared only afterward.
        for (size_t i = 0; i < pending.size(); ++i)
            list->events[i] = (VstEvent*)&pending[i];
        dispatch(effProcessEvents, 0, 0, list);
        if (fx)
            fx->processReplacing(fx, nullptr, outputs, frames);
        pending.clear();
    } else if (fx) {
        fx->processReplacing(fx, nullptr, outputs, frames);
    }
    // Advances even when no effect is loaded, so the transport keeps moving.
    advance(frames);
}

void VstPluginHost::advance(VstInt32 frames)
{
    samplePosition += frames;
    transportChanged = false;
}

static std::string textQuery(VstPluginHost& h, VstInt32 opcode, VstInt32 index = 0)
{
    char text[256];
    std::memset(text, 0, sizeof(text));
    h.dispatch(opcode, index, 0, text);
    // Forcing the last byte to 0 bounds the string even if the plug-in filled the whole buffer.
    text[sizeof(text) - 1] = 0;
    return text;
}

std::string VstPluginHost::parameterName(VstInt32 index) { return textQuery(*this, effGetParamName, index); }
std::string VstPluginHost::parameterLabel(VstInt32 index) { return textQuery(*this, effGetParamLabel, index); }
std::string VstPluginHost::parameterDisplay(VstInt32 index) { return textQuery(*this, effGetParamDisplay, index); }
std::string VstPluginHost::programName() { return textQuery(*this, effGetProgramName); }
std::string VstPluginHost::effectName() { return textQuery(*this, effGetEffectName); }
std::string VstPluginHost::vendorString() { return textQuery(*this, effGetVendorString); }
std::string VstPluginHost::productString() { return textQuery(*this, effGetProductString); }

std::string VstPluginHost::programNameIndexed(VstInt32 index, bool* ok)
{
    char text[256];
    std::memset(text, 0, sizeof(text));
    VstIntPtr r = dispatch(effGetProgramNameIndexed, index, 0, text);
    if (ok)
        *ok = r != 0;
    text[sizeof(text) - 1] = 0;
    return text;
}

VstInt32 VstPluginHost::canDo(const char* text)
{
    char copy[256];
    // Copied into a writable buffer because the dispatcher takes a non-const pointer; text longer
    // than 255 characters is cut.
    vst_strncpy(copy, text, sizeof(copy) - 1);
    return (VstInt32)dispatch(effCanDo, 0, 0, copy);
}

float VstPluginHost::getParameter(VstInt32 index)
{
    return fx ? fx->getParameter(fx, index) : 0.f;
}

void VstPluginHost::setParameter(VstInt32 index, float value)
{
    if (fx)
        fx->setParameter(fx, index, value);
}

std::vector<unsigned char> VstPluginHost::getChunk(bool isPreset)
{
    void* data = nullptr;
    // Index 1 asks for a preset, 0 for the bank. The plug-in keeps ownership of data, so the bytes
    // are copied out at once.
    VstIntPtr size = dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
    if (size <= 0 || !data)
        return {};
    auto* bytes = (const unsigned char*)data;
    return std::vector<unsigned char>(bytes, bytes + size);
}

VstIntPtr VstPluginHost::setChunk(const std::vector<unsigned char>& data, bool isPreset)
{
    // The copy gives the plug-in a writable buffer without touching data; an empty chunk goes as
    // null with size 0.
    std::vector<unsigned char> copy(data);
    return dispatch(effSetChunk, isPreset ? 1 : 0, (VstIntPtr)copy.size(), copy.empty() ? nullptr : copy.data());
}
