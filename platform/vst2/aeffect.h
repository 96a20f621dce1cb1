// Binary interface between a VST 2.4 host and a plug-in: the effect record,
// its callbacks, and the numbers both sides agree on. Written for Linux
// hosts, where the calling convention is the platform's default one.
#pragma once

#include <cstdint>

// Fixed-width types keep the record's layout the same as the host's, whatever size the platform
// gives int and long.
typedef int32_t VstInt32;
typedef intptr_t VstIntPtr;
typedef int16_t VstInt16;

#define VSTCALLBACK

struct AEffect;

// The plug-in calls the host through audioMasterCallback, and the host calls the plug-in through
// the dispatcher. Both share one signature, so every opcode's arguments travel in index, value,
// ptr and opt.
typedef VstIntPtr (VSTCALLBACK *audioMasterCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                     VstIntPtr value, void* ptr, float opt);
typedef VstIntPtr (VSTCALLBACK *AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                       VstIntPtr value, void* ptr, float opt);
typedef void (VSTCALLBACK *AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                               VstInt32 sampleFrames);
typedef void (VSTCALLBACK *AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                     VstInt32 sampleFrames);
typedef void (VSTCALLBACK *AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float parameter);
typedef float (VSTCALLBACK *AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

// The first character goes in the top byte. The uint8_t cast stops a character above 127 from
// sign-extending into the upper bits.
constexpr VstInt32 vstFourCC(char a, char b, char c, char d)
{
    return (VstInt32)(((uint32_t)(uint8_t)a << 24) | ((uint32_t)(uint8_t)b << 16) |
                      ((uint32_t)(uint8_t)c << 8) | (uint32_t)(uint8_t)d);
}
#define CCONST(a, b, c, d) vstFourCC(a, b, c, d)

constexpr VstInt32 kEffectMagic = vstFourCC('V', 's', 't', 'P');
constexpr VstInt32 kVstVersion = 2400;

// Field order and sizes are the interface: hosts read this record directly.
struct AEffect {
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // accumulating form, unused by 2.4 hosts
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// On 64-bit, magic plus padding takes 8 bytes and four pointers reach 40. Five VstInt32 fields
// reach 60, padded to 64. The reserved pair reaches 80, four 4-byte fields 96, object and user
// 112, uniqueID and version 120, the two process pointers 136, and future adds 56 for 192.
static_assert(sizeof(void*) != 8 || sizeof(AEffect) == 192, "AEffect layout");

enum VstAEffectFlags {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// These are numbered implicitly from 0, so each opcode's value is its position. Inserting or
// reordering an entry changes what hosts send. effNumOpcodes equals the count of entries before
// it.
enum AEffectOpcodes {
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate,
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop,
    effEditSleep,
    effIdentify,
    effGetChunk,
    effSetChunk,
    effNumOpcodes
};

enum AudioMasterOpcodes {
    audioMasterAutomate = 0,
    audioMasterVersion,
    audioMasterCurrentId,
    audioMasterIdle,
    audioMasterPinConnected,
};

enum VstStringConstants {
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
};

// Copies at most maxLen characters and always terminates.
inline char* vst_strncpy(char* dst, const char* src, unsigned maxLen)
{
    // dst needs maxLen + 1 bytes. With maxLen 8 and src "Frequency", eight characters are copied
    // and the terminator lands at dst[8].
    unsigned i = 0;
    for (; i < maxLen && src[i]; ++i)
        dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

inline char* vst_strncat(char* dst, const char* src, unsigned maxLen)
{
    // maxLen bounds the whole result, not just the appended part. For example, dst "ab", src
    // "cdef" and maxLen 4 give "abcd" with the terminator at dst[4], so dst needs maxLen + 1
    // bytes.
    unsigned n = 0;
    while (n < maxLen && dst[n])
        ++n;
    unsigned i = 0;
    for (; n + i < maxLen && src[i]; ++i)
        dst[n + i] = src[i];
    dst[n + i] = 0;
    return dst;
}
