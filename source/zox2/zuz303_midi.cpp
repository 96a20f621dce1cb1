// MIDI input: the event queue, notes in synth and pattern mode, controllers
// through the controller map, MIDI learn and key programming.
#include "zuz303.h"

#include <cstdio>
#include <cstring>

namespace {
// Slot of each programming key and the SwitchBoard code it presses, in the
// order keys are matched (a key in two slots acts as the first).
const struct {
    // Index into the MIDI key map; the key stored in that slot presses code.
    int slot;
    int code;
} kKeyButtons[] = {
    {kKeySlotDown, Zuz303::kSwitchDown},         {kKeySlotUp, Zuz303::kSwitchUp},
    {kKeySlotAccent, Zuz303::kSwitchAccent},     {kKeySlotSlide, Zuz303::kSwitchSlide},
    {kKeySlotGate, Zuz303::kSwitchGate},         {kKeySlotRunStop, Zuz303::kSwitchRunStop},
    {kKeySlotClear, Zuz303::kSwitchClear},       {kKeySlotPitchMode, Zuz303::kSwitchPitchMode},
    {kKeySlotForward, Zuz303::kSwitchStepForward}, {kKeySlotBack, Zuz303::kSwitchStepBack},
    {kKeySlotEditZero, Zuz303::kSwitchEditZero},
};

// Learn id 13..37 -> key slot; -1 where the id has no slot of its own (the
// note keys above the base follow slot 0).
int learnSlot(int id)
{
    // Only the ids listed map to a slot. Ids 14 to 25 and anything outside 13..37 fall to -1, so
    // for example id 30 gives kKeySlotGate and id 20 gives nothing.
    switch (id) {
    case 13: return kKeySlotBase;
    case 26: return kKeySlotClear;
    case 27: return kKeySlotRunStop;
    case 28: return kKeySlotPitchMode;
    case 29: return kKeySlotEditZero;
    case 30: return kKeySlotGate;
    case 31: return kKeySlotDown;
    case 32: return kKeySlotUp;
    case 33: return kKeySlotAccent;
    case 34: return kKeySlotSlide;
    case 35: return kKeySlotBack;
    case 36: return kKeySlotForward;
    case 37: return kKeySlotPatternLatch;
    default: return -1;
    }
}

// Position of a key in the 13-key note window, or -1. Slot 0 comes from a
// file unchecked, so the window is computed without overflow.
int noteWindowIndex(int base, int key)
{
    // The subtraction is done in long long, so a base near INT_MIN cannot overflow. With base 48,
    // key 55 gives 7 ("G"), and key 61 gives 13, which is outside the window, so the result is -1.
    const long long n = (long long)key - (long long)base;
    return (n >= 0 && n < 13) ? (int)n : -1;
}

// Indexed by the note window position. Entry 12 is the C one octave above the base key.
const char* const kNoteButtonNames[13] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B", "C"};
}  // namespace

void Zuz303::resetMidiInput()
{
    // Drops the queued events and every held key, so releaseKey finds nothing held afterwards.
    midiIn.midiInQueueCount = 0;
    std::memset(midiIn.heldKeys, 0, sizeof(midiIn.heldKeys));
}

VstInt32 Zuz303::processEvents(VstEvents* events)
{
    // A null list still reports success, the same as a normal call.
    if (!events)
        return 1;
    // A host may deliver one block's events in several calls: each call adds
    // to what is queued, up to the queue size.
    int count = midiIn.midiInQueueCount;
    // A stored count outside the queue range is treated as empty rather than used as an index.
    if (count < 0 || count > kMidiInQueueSize)
        count = 0;
    // Once the queue is full, the rest of this call's events are dropped.
    for (int i = 0; i < events->numEvents && count < kMidiInQueueSize; ++i) {
        const VstEvent* e = events->events[i];
        if (!e)
            continue;
        // Each event is copied as a VstMidiEvent-sized record. A negative offset is moved to the
        // start of the block.
        std::memcpy(&midiIn.midiInQueue[count], e, sizeof(VstMidiEvent));
        if (midiIn.midiInQueue[count].deltaFrames < 0)
            midiIn.midiInQueue[count].deltaFrames = 0;
        ++count;
    }
    // Stable insertion sort by offset: equal offsets keep their arrival order.
    for (int i = 1; i < count; ++i) {
        VstMidiEvent e = midiIn.midiInQueue[i];
        int j = i;
        // The strict comparison is what keeps the sort stable. Offsets 5, 0, 5 become 0, 5, 5,
        // with the first 5 still ahead of the second.
        while (j > 0 && midiIn.midiInQueue[j - 1].deltaFrames > e.deltaFrames) {
            midiIn.midiInQueue[j] = midiIn.midiInQueue[j - 1];
            --j;
        }
        midiIn.midiInQueue[j] = e;
    }
    // Storing the count lets the next call in the same block append after these events.
    midiIn.midiInQueueCount = count;
    return 1;
}

void Zuz303::setMidiMode(int mode)
{
    setMidiModeSetting(mode);
    // Once the mode is stored, a mode that plays notes starts silent: NoteOff ends any sounding
    // note.
    if (midiModePlaysNotes())
        NoteOff();
}

void Zuz303::setMidiLearn(int on)
{
    // Turning learn on or off forgets any earlier touch, so a stale touch is never bound.
    midiIn.midiLearn = on;
    midiIn.touchedParameter = -1;
    midiIn.touchedButton = -1;
}

void Zuz303::touchParameter(int parameter)
{
    // Touching a parameter clears any touched button, so the next learn event binds only the
    // latest touch.
    midiIn.touchedParameter = parameter;
    midiIn.touchedButton = -1;
}

void Zuz303::touchButton(int id)
{
    midiIn.touchedButton = id;
    midiIn.touchedParameter = -1;
}

// Undoes the latch set by the pattern-latch key. Until then, every key passes through to pattern
// selection.
void Zuz303::clearKeyProgrammingLatch() { midiIn.keyProgrammingLatch = 0; }

void Zuz303::setDefaultKeyMap()
{
    static const struct {
        int slot, key;
    } defaults[] = {{kKeySlotBase, 48},      {kKeySlotDown, 72},      {kKeySlotUp, 74},         {kKeySlotAccent, 76},
                    {kKeySlotSlide, 77},     {kKeySlotGate, 78},      {kKeySlotRunStop, 36},    {kKeySlotPitchMode, 38},
                    {kKeySlotForward, 84},   {kKeySlotBack, 83},      {kKeySlotEditZero, 82},   {kKeySlotPatternLatch, 37},
                    {kKeySlotClear, 39}};
    // Only these thirteen slots are set; any other slot keeps its mapping.
    for (const auto& d : defaults)
        midiIn.midiKeyMapping.setMapping(d.slot, d.key);
}

void Zuz303::setDefaultControllerMap()
{
    // Every controller is unassigned first, so only the eleven defaults below stay bound.
    for (SharedValue<int32_t>& p : midiIn.midiCCMap)
        p = -1;
    static const struct {
        int cc, parameter;
    } defaults[] = {{71, kParamTune},  {74, kParamCutoff},     {76, kParamResonance}, {77, kParamEnvmod},
                    {78, kParamDecay}, {79, kParamAccent},     {92, kParamDrive},     {91, kParamDistortion},
                    {7, kParamVolume}, {70, kParamWaveform},   {80, kParamDistortionType}};
    for (const auto& d : defaults)
        midiIn.midiCCMap[d.cc] = d.parameter;
}

int Zuz303::LookupCC(int parameter)
{
    // When a parameter sits on several controllers, the lowest controller number is the one
    // returned.
    for (int cc = 0; cc < kMidiCCMapSize; ++cc)
        if (midiIn.midiCCMap[cc] == parameter)
            return cc;
    return -1;
}

void Zuz303::ReplaceCC(int cc, int parameter)
{
    if (cc < 0 || cc >= kMidiCCMapSize)
        return;
    // The parameter leaves only its lowest controller. For example, with cutoff on 74,
    // ReplaceCC(20, cutoff) clears map[74] and sets map[20]. Whatever parameter held cc before is
    // overwritten.
    const int old = LookupCC(parameter);
    if (old >= 0)
        midiIn.midiCCMap[old] = -1;
    midiIn.midiCCMap[cc] = parameter;
}

int Zuz303::LookupMidiKey(int id)
{
    if (id < kLearnButtonOffset || id > kLearnPatternLatch)
        return -1;
    // The twelve ids above the offset are not stored; they are the base key plus the id's distance
    // from the offset. A sum above INT_MAX gives -1.
    if (id > kLearnButtonOffset && id <= kLearnButtonOffset + 12) {
        const long long k = (long long)midiIn.midiKeyMapping.getMapping(kKeySlotBase) + (id - kLearnButtonOffset);
        return k > 0x7FFFFFFF ? -1 : (int)k;
    }
    return midiIn.midiKeyMapping.getMapping(learnSlot(id));
}

int Zuz303::MidiKeyProgramming(int key, int velocity)
{
    if (midiIn.midiLearn) {
        // With no button touched, the note passes on unchanged.
        if (midiIn.touchedButton <= 0)
            return velocity;
        const int id = midiIn.touchedButton;
        // The note keys above the base only follow slot 0; they take no key of their own.
        if (!(id > kLearnButtonOffset && id <= kLearnButtonOffset + 12) && id != kLearnPatternLatch) {
            // An id with no slot stores nothing, but the touch is still cleared and the key still
            // consumed.
            const int slot = learnSlot(id);
            if (slot >= 0)
                midiIn.midiKeyMapping.setMapping(slot, key);
        }
        midiIn.touchedButton = -1;
        setGuiShouldUpdate(1);
        // Returning -1 tells HandleMidi the key was consumed, so no pattern is selected for it.
        return -1;
    }
    // While latched, every key goes to pattern selection.
    if (midiIn.keyProgrammingLatch)
        return velocity;

    // The note window is checked before the buttons, so a key that falls in both acts as a note.
    int code = noteWindowIndex(midiIn.midiKeyMapping.getMapping(kKeySlotBase), key);
    if (code < 0) {
        for (const auto& b : kKeyButtons)
            if (midiIn.midiKeyMapping.getMapping(b.slot) == key) {
                code = b.code;
                break;
            }
    }
    if (code < 0) {
        // The pattern-latch key is not consumed: it still selects a pattern, and the latch applies
        // from the next key.
        if (midiIn.midiKeyMapping.getMapping(kKeySlotPatternLatch) == key)
            midiIn.keyProgrammingLatch = 1;
        return velocity;
    }
    // The code is either a window position 0..12 or a button code from kKeyButtons.
    SwitchBoard(code);
    setGuiShouldUpdate(1);
    return -1;
}

bool Zuz303::getMidiKeyName(VstInt32 /*channel*/, MidiKeyName* keyName)
{
    // Key names are given only in the mode where keys select patterns.
    if (!keyName || !midiModeSelectsPatterns())
        return false;
    const int key = keyName->thisKeyNumber;
    if (key < 0 || key > 127)
        return false;
    char* text = keyName->keyName;
    const size_t size = sizeof(keyName->keyName);
    // Names follow the key map in use and the order keys are matched in.
    if (settings.midiKeyProgramming && !midiIn.keyProgrammingLatch) {
        const int n = noteWindowIndex(midiIn.midiKeyMapping.getMapping(kKeySlotBase), key);
        if (n >= 0) {
            std::snprintf(text, size, "%s", kNoteButtonNames[n]);
            return true;
        }
        static const struct {
            int slot;
            const char* name;
        } names[] = {{kKeySlotDown, "Down"},       {kKeySlotUp, "Up"},          {kKeySlotAccent, "Accent"},
                     {kKeySlotSlide, "Slide"},     {kKeySlotGate, "Gate"},      {kKeySlotRunStop, "Run/Stop"},
                     {kKeySlotClear, "Clear"},     {kKeySlotPitchMode, "Pitch Mode"}, {kKeySlotForward, "Next"},
                     {kKeySlotBack, "Back"},       {kKeySlotEditZero, "Zero"},  {kKeySlotPatternLatch, "Pattern"}};
        for (const auto& nm : names)
            if (midiIn.midiKeyMapping.getMapping(nm.slot) == key) {
                std::snprintf(text, size, "%s", nm.name);
                return true;
            }
        // A key the map does not assign keeps the name the host gave it.
        return true;
    }
    // Otherwise each key number is the pattern it selects, just as HandleMidi calls
    // setPattern(data1).
    std::snprintf(text, size, "Pattern %d", key);
    return true;
}

void Zuz303::HandleMidiSelectingPatterns(int channel, int type, int data1, int data2)
{
    // Raising the flag makes HandleMidi skip key programming for this one event; it is lowered
    // again right after.
    midiIn.keyProgrammingHeldOff = true;
    HandleMidi(channel, type, data1, data2);
    midiIn.keyProgrammingHeldOff = false;
}

void Zuz303::HandleMidi(int /*channel*/, int type, int data1, int data2)
{
    // Masking to seven bits keeps data1 a valid heldKeys index and a valid key.
    data1 &= 0x7F;
    data2 &= 0x7F;
    // Only the status nibble is examined; the channel plays no part.
    switch (type & 0xF0) {
    case 0x90:
        midiIn.lastKeyIn = data1;
        midiIn.lastVelocityIn = data2;
        // A note-on stops the sequencer. While a note is held, a new key slides to it. A velocity
        // 0 note-on ends the note only if it is the last note played.
        if (midiModePlaysNotes()) {
            setRunStop(0);
            if (data2 > 0) {
                if (isNoteHeld())
                    SlideTo(data1, data2);
                else
                    NoteOn(data1, data2);
            } else if (data1 == getLastNote()) {
                NoteOff();
            }
        } else if (midiModeSelectsPatterns()) {
            int velocity = data2;
            // A velocity of -1 here means key programming consumed the key.
            if (velocity > 0 && settings.midiKeyProgramming && !midiIn.keyProgrammingHeldOff)
                velocity = MidiKeyProgramming(data1, velocity);
            if (velocity > 0) {
                // Held keys are remembered so that a release can fall back to another held key.
                midiIn.heldKeys[data1] = 1;
                setPattern(data1);
                // While running, wrapSequencerStep is given the new pattern's length; a length
                // below 1 skips the call.
                if (isRunning()) {
                    const int length = getCurrentPatternPtr()->getLength();
                    if (length > 0)
                        wrapSequencerStep(length);
                } else {
                    // A start keeps a pending slide.
                    const int32_t slide = getSlideActive();
                    startSequencer();
                    setSlideActive(slide);
                }
            } else {
                // Velocity 0 and consumed keys both come here, so a consumed key with nothing else
                // held stops pattern play.
                releaseKey(data1);
            }
        }
        break;
    case 0x80:
        if (midiModePlaysNotes()) {
            if (data1 == getLastNote())
                NoteOff();
        } else if (midiModeSelectsPatterns()) {
            releaseKey(data1);
        }
        break;
    case 0xB0:
        handleController(data1, data2);
        break;
    case 0xE0:
        // Gives a 14-bit bend with data2 as the high part. For example, data1 = 0 and data2 = 64
        // gives 8192.
        midiIn.pitchBendIn = data2 * 128 + data1;
        break;
    default:
        break;
    }
}

void Zuz303::releaseKey(int key)
{
    // Falls back to the highest key still held, not the most recent one. With 40 and 60 held,
    // releasing 60 selects pattern 40.
    midiIn.heldKeys[key & 0x7F] = 0;
    for (int k = 127; k >= 0; --k)
        if (midiIn.heldKeys[k]) {
            setPattern(k);
            return;
        }
    stopPatternPlay();
}

void Zuz303::stopPatternPlay()
{
    setRunStop(0);
    setVoiceGate(0);
    // Controller 123 is sent on the output channel twice, through sendMidiMessage and through
    // addMidiOutEvent.
    if (settings.midiOutput && outputChannelValid()) {
        const char status = (char)(0xB0 | (settings.midiOutputChannel & 0x0F));
        sendMidiMessage(0, status, 123, 0);
        addMidiOutEvent(0, status, 123, 0);
    }
}

void Zuz303::handleController(int cc, int value)
{
    // The sustain state is recorded with no return, so controller 64 also goes on through learn
    // and the map.
    if (cc == 64)
        midiIn.sustainPedal = value > 63;
    // Controllers 123 and 126 end sound in both modes and never reach learn or the map.
    if (cc == 123 || cc == 126) {
        if (midiModePlaysNotes()) {
            NoteOff();
        } else if (midiModeSelectsPatterns()) {
            std::memset(midiIn.heldKeys, 0, sizeof(midiIn.heldKeys));
            stopPatternPlay();
        }
        return;
    }
    // Controllers 120 to 127 are neither learned nor mapped.
    if (cc > 119)
        return;

    // Scales 0..127 onto 0..1; for example, 64 gives about 0.504.
    const float v = (float)value / 127.f;
    const int target = midiIn.touchedParameter;
    // In learn mode, the touched parameter takes this controller, gets its value at once, and is
    // then released so later controller messages follow the map.
    if (midiIn.midiLearn && target >= 0 && target < kNumParams) {
        ReplaceCC(cc, target);
        setParameter(target, v);
        midiIn.touchedParameter = -1;
        return;
    }
    const int p = midiIn.midiCCMap[cc];
    // Controllers mapped to -1, or to anything outside the parameter range, are ignored.
    if (p >= 0 && p < kNumParams)
        setParameter(p, v);
}
