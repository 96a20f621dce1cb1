// MIDI input on the engine itself: the event queue, notes in both modes,
// controllers, learn, key programming and key names.
#include "recordingengine.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A host-side block of events that owns its records.
struct EventBlock {
    // Owns the event records; the pointers and the header storage are rebuilt from them by
    // events().
    std::vector<VstMidiEvent> records;
    std::vector<VstEvent*> pointers;
    std::vector<char> storage;

    // byteSize is set to the full record size. The status and data bytes are stored as char, so
    // values of 0x80 and above keep their bit pattern.
    void add(int delta, unsigned char status, unsigned char d1, unsigned char d2, int type = kVstMidiType)
    {
        VstMidiEvent e{};
        e.type = type;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = delta;
        e.midiData[0] = (char)status;
        e.midiData[1] = (char)d1;
        e.midiData[2] = (char)d2;
        records.push_back(e);
    }
    // Rebuilds the pointer list on every call, because adding records may reallocate the vector
    // and leave older pointers dangling. The returned block stays valid until the next call or the
    // next add.
    VstEvents* events()
    {
        pointers.clear();
        for (auto& r : records)
            pointers.push_back((VstEvent*)&r);
        // Zero-filled, so any slot past numEvents reads as null.
        storage.assign(sizeof(VstEvents) + sizeof(VstEvent*) * (pointers.size() + 2), 0);
        auto* ev = (VstEvents*)storage.data();
        ev->numEvents = (VstInt32)pointers.size();
        std::memcpy(ev->events, pointers.data(), sizeof(VstEvent*) * pointers.size());
        return ev;
    }
};

// With offsets 300, 100, 100, 0 and 100, the queue must come out as 0, 100, 100, 100, 300. The
// three events at 100 keep their arrival order 60, 61, 62, so the sort is stable.
TEST(MidiQueue, SortsByOffsetAndKeepsArrivalOrderOfEqualOffsets)
{
    TempDataFolder data;
    RecordingEngine e;
    EventBlock b;
    b.add(300, 0x80, 60, 0);
    b.add(100, 0x90, 60, 100);
    b.add(100, 0x90, 61, 100);
    b.add(0, 0xB0, 74, 1);
    b.add(100, 0x90, 62, 100);
    EXPECT_EQ(e.processEvents(b.events()), 1);
    ASSERT_EQ(Zuz303Probe::midiIn(e).midiInQueueCount, 5);
    const int expected[5][2] = {{0, 74}, {100, 60}, {100, 61}, {100, 62}, {300, 60}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Zuz303Probe::midiIn(e).midiInQueue[i].deltaFrames, expected[i][0]) << i;
        EXPECT_EQ(Zuz303Probe::midiIn(e).midiInQueue[i].midiData[1], expected[i][1]) << i;
    }
}

// Both batches land in the same queue. Of the two events at offset 10, the one from the first
// batch (key 2) stays ahead of the one from the second (key 4), giving key order 2, 4, 3, 1.
TEST(MidiQueue, SecondBatchInOneBlockIsAddedAndTheQueueStopsAtSixtyFour)
{
    TempDataFolder data;
    RecordingEngine e;
    EventBlock first, second;
    first.add(200, 0x90, 1, 1);
    first.add(10, 0x90, 2, 1);
    second.add(50, 0x90, 3, 1);
    second.add(10, 0x90, 4, 1);
    e.processEvents(first.events());
    e.processEvents(second.events());
    ASSERT_EQ(Zuz303Probe::midiIn(e).midiInQueueCount, 4);
    const int order[4] = {2, 4, 3, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Zuz303Probe::midiIn(e).midiInQueue[i].midiData[1], order[i]) << i;

    EventBlock many;
    for (int i = 0; i < 100; ++i)
        many.add(i, 0x90, (unsigned char)(i & 0x7F), 1);
    // The queue already holds 4 events, so only the first 60 of the 100 new ones (offsets 0..59)
    // fit. Offsets 60..99 are dropped, and the merged 64 end with 59 followed by 200.
    e.processEvents(many.events());
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiInQueueCount, 64);
    // The first 60 of the new batch (offsets 0..59) joined the 4 queued.
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiInQueue[62].deltaFrames, 59);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiInQueue[63].deltaFrames, 200);
}

// The event at index 1 is replaced by a null pointer, so the SysEx record is never read. Only the
// note at -40 is queued, moved to offset 0, and processEvents still returns 1.
TEST(MidiQueue, HostBlocksThatLie)
{
    TempDataFolder data;
    RecordingEngine e;
    EventBlock b;
    b.add(-40, 0x90, 60, 100);
    b.add(5, 0xF0, 1, 2, kVstSysExType);
    VstEvents* ev = b.events();
    ev->events[1] = nullptr;  // a hole in the list
    EXPECT_EQ(e.processEvents(ev), 1);
    ASSERT_EQ(Zuz303Probe::midiIn(e).midiInQueueCount, 1);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiInQueue[0].deltaFrames, 0) << "a negative offset plays at the block start";

    // A negative count adds nothing and leaves the queued note in place.
    ev->numEvents = -3;
    EXPECT_EQ(e.processEvents(ev), 1);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiInQueueCount, 1);
    EXPECT_EQ(e.processEvents(nullptr), 1);
    Zuz303Probe::midiIn(e).midiInQueueCount = 1000;  // a wild count is treated as empty
    // Keeps only the note at -40, so the batch after the wild count queues exactly one event.
    b.records.resize(1);
    e.processEvents(b.events());
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiInQueueCount, 1);
}

// Synth mode plays keys directly and stops the sequencer. A second key pressed while the first is
// still held slides. Velocity 101 sets the accent and 90 does not. Releasing a key other than the
// newest one leaves the gate open.
TEST(MidiSynthMode, SecondKeySlidesAndOnlyTheCurrentNoteEnds)
{
    TempDataFolder data;
    RecordingEngine e;
    e.setMidiMode(kMidiModeSynth);
    Zuz303Probe::sequencer(e).running = 1;
    e.note(48, 90);
    EXPECT_EQ(Zuz303Probe::sequencer(e).running, 0) << "a note in synth mode stops the sequencer";
    EXPECT_EQ(Zuz303Probe::voice(e).lastNote, 48);
    EXPECT_TRUE(Zuz303Probe::voice(e).noteHeld);
    EXPECT_EQ(Zuz303Probe::voice(e).slideActive, 0);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceAccent, 0);

    e.note(55, 101);
    EXPECT_EQ(Zuz303Probe::voice(e).lastNote, 55);
    EXPECT_EQ(Zuz303Probe::voice(e).slideActive, 1);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceAccent, 1) << "above AccentVelocity";

    e.note(48, 0);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceGate, 1) << "releasing the older key does nothing";
    EXPECT_TRUE(Zuz303Probe::voice(e).noteHeld);
    e.HandleMidi(0, 0x90, 55, 0);  // note-on with velocity 0 ends it too
    EXPECT_EQ(Zuz303Probe::voice(e).voiceGate, 0);
    EXPECT_FALSE(Zuz303Probe::voice(e).noteHeld);
}

// Pattern mode is the default here, since no mode is set. Each key selects the pattern of the same
// number, and the newest held key wins. Releasing it falls back to the key still held, 60. Only
// the last release stops the sequencer and closes the gate.
TEST(MidiPatternMode, HeldKeysSelectPatternsAndTheLastReleaseStops)
{
    TempDataFolder data;
    RecordingEngine e;
    Zuz303Probe::settings(e).midiOutput = 1;
    Zuz303Probe::settings(e).midiOutputChannel = 5;
    e.note(60, 100);
    EXPECT_EQ(Zuz303Probe::sequencer(e).currentPattern, 60);
    EXPECT_EQ(Zuz303Probe::sequencer(e).running, 1);
    e.note(62, 100);
    EXPECT_EQ(Zuz303Probe::sequencer(e).currentPattern, 62);
    e.note(62, 0);
    EXPECT_EQ(Zuz303Probe::sequencer(e).currentPattern, 60);
    EXPECT_EQ(Zuz303Probe::sequencer(e).running, 1);
    EXPECT_TRUE(e.sentNow.empty());
    Zuz303Probe::voice(e).voiceGate = 1;
    e.note(60, 0);
    EXPECT_EQ(Zuz303Probe::sequencer(e).running, 0);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceGate, 0);
    using M = RecordingEngine::Msg;
    // The stop sends one CC 123 (all notes off) value 0 on channel 5 as status 0xB5. It appears
    // once in sentNow and once in queued, and nothing is sent before it.
    ASSERT_EQ(e.sentNow.size(), 1u);
    EXPECT_EQ(e.sentNow[0], (M{0, 0xB5, 123, 0}));
    ASSERT_EQ(e.queued.size(), 1u);
    EXPECT_EQ(e.queued[0], (M{0, 0xB5, 123, 0}));
}

TEST(MidiPatternMode, KeyWhileRunningTrimsTheStepAndAStartKeepsAPendingSlide)
{
    TempDataFolder data;
    RecordingEngine e;
    Zuz303Probe::bank(e).patterns[3].setLength(4);
    Zuz303Probe::sequencer(e).running = 1;
    Zuz303Probe::sequencer(e).sequencerStep = 10;
    // Pattern 3 is 4 steps long, so step 10 is brought into range as 10 mod 4 = 2.
    e.note(3, 100);
    EXPECT_EQ(Zuz303Probe::sequencer(e).sequencerStep, 2);
    e.note(3, 0);

    Zuz303Probe::voice(e).slideActive = 1;
    // Releasing key 3 stopped the sequencer, so key 5 starts it again, and the slide set just
    // before stays active.
    e.note(5, 100);
    EXPECT_EQ(Zuz303Probe::sequencer(e).running, 1);
    EXPECT_EQ(Zuz303Probe::voice(e).slideActive, 1);
}

// CC 123 and CC 126 both act as all notes off, in the way that fits each mode. In synth mode the
// gate closes. In pattern mode play stops and keys 50 and 51 no longer count as held, so releasing
// 52 stops play again. In mode 2 keys neither select nor stop.
TEST(MidiControllers, AllNotesOffByMode)
{
    TempDataFolder data;
    for (int number : {123, 126}) {
        RecordingEngine synth;
        synth.setMidiMode(kMidiModeSynth);
        synth.note(50, 100);
        synth.cc(number, 0);
        EXPECT_EQ(Zuz303Probe::voice(synth).voiceGate, 0) << number;

        RecordingEngine pattern;
        pattern.note(50, 100);
        pattern.note(51, 100);
        pattern.cc(number, 0);
        EXPECT_EQ(Zuz303Probe::sequencer(pattern).running, 0) << number;
        pattern.note(52, 100);
        pattern.note(52, 0);
        EXPECT_EQ(Zuz303Probe::sequencer(pattern).running, 0) << number << ": the held keys were forgotten";

        RecordingEngine other;
        other.setMidiMode(2);
        Zuz303Probe::sequencer(other).running = 1;
        other.note(50, 100);
        other.cc(number, 0);
        EXPECT_EQ(Zuz303Probe::sequencer(other).running, 1) << number;
        EXPECT_EQ(Zuz303Probe::sequencer(other).currentPattern, 0) << number;
    }
}

// The 11 default controllers map to parameters 0..8, 10 and 11. A value of 127 gives 1.0 and 0
// gives 0.0 in modes 0, 1 and 2. Tempo and the highpass filter have no controller.
TEST(MidiControllers, MapMovesParametersInAnyMode)
{
    TempDataFolder data;
    struct Row {
        int cc, parameter;
    } rows[] = {{71, 0}, {74, 1}, {76, 2}, {77, 3}, {78, 4}, {79, 5}, {92, 6}, {91, 7}, {7, 8}, {70, 10}, {80, 11}};
    for (int mode : {0, 1, 2}) {
        RecordingEngine e;
        e.setMidiMode(mode);
        for (const Row& r : rows) {
            e.cc(r.cc, 127);
            EXPECT_FLOAT_EQ(e.getParameter(r.parameter), 1.f) << r.cc;
            e.cc(r.cc, 0);
            EXPECT_FLOAT_EQ(e.getParameter(r.parameter), 0.f) << r.cc;
        }
        EXPECT_EQ(e.LookupCC(kParamTempo), -1);
        EXPECT_EQ(e.LookupCC(kParamHighpassFilter), -1);
    }
}

TEST(MidiControllers, EntriesOutsideTheParametersAndHighNumbersAreIgnored)
{
    TempDataFolder data;
    RecordingEngine e;
    float before[kParameterStoreSize];
    // The map entries 13, 200 and -7 all fall outside the parameter range, and none of them may
    // move a parameter.
    Zuz303Probe::midiIn(e).midiCCMap[20] = 13;
    Zuz303Probe::midiIn(e).midiCCMap[21] = 200;
    Zuz303Probe::midiIn(e).midiCCMap[22] = -7;
    Zuz303Probe::midiIn(e).midiCCMap[120] = 1;  // 120 and up are channel-mode messages
    Zuz303Probe::midiIn(e).midiCCMap[127] = 1;
    for (int i = 0; i < kParameterStoreSize; ++i)
        before[i] = e.getParameter(i);
    // 123 and 126 are left out of this list because they end notes rather than being ignored.
    for (int number : {20, 21, 22, 120, 121, 122, 124, 125, 127})
        e.cc(number, 99);
    for (int i = 0; i < kParameterStoreSize; ++i)
        EXPECT_FLOAT_EQ(e.getParameter(i), before[i]) << i;
}

// ReplaceCC binds the new controller and frees the old one. With several controllers bound,
// LookupCC answers the lowest. Numbers outside 0..127 change nothing.
TEST(MidiControllers, ReplaceAndLookup)
{
    TempDataFolder data;
    RecordingEngine e;
    EXPECT_EQ(e.LookupCC(kParamCutoff), 74);
    e.ReplaceCC(20, kParamCutoff);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiCCMap[20], kParamCutoff);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiCCMap[74], -1);
    // A file may give one parameter several controllers; a replace frees only the lowest.
    Zuz303Probe::midiIn(e).midiCCMap[30] = kParamCutoff;
    e.ReplaceCC(40, kParamCutoff);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiCCMap[20], -1);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiCCMap[30], kParamCutoff);
    EXPECT_EQ(e.LookupCC(kParamCutoff), 30);
    for (int bad : {-1, 128, 100000}) {
        e.ReplaceCC(bad, kParamCutoff);
        EXPECT_EQ(e.LookupCC(kParamCutoff), 30) << bad;
    }
}

// In learn mode the touched parameter binds to the next controller, its previous controller 74 is
// freed, and the controller's value is applied at once (64/127). The touch is then used up.
TEST(MidiLearn, TouchedParameterTakesTheNextController)
{
    TempDataFolder data;
    RecordingEngine e;
    e.setMidiLearn(1);
    e.touchParameter(kParamCutoff);
    e.cc(20, 64);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiCCMap[20], kParamCutoff);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiCCMap[74], -1);
    EXPECT_FLOAT_EQ(e.getParameter(kParamCutoff), 64.f / 127.f);
    EXPECT_EQ(e.getTouchedParameter(), -1);

    e.setMidiLearn(0);
    e.cc(20, 127);
    EXPECT_FLOAT_EQ(e.getParameter(kParamCutoff), 1.f);
    e.cc(74, 0);
    EXPECT_FLOAT_EQ(e.getParameter(kParamCutoff), 1.f) << "the old controller is free";
}

// A host setParameter call does not change the touched parameter. Once the touch is used, a
// controller only plays, and unmapped ones like 22 stay unmapped.
TEST(MidiLearn, OnlyTheUsersTouchPicksTheTarget)
{
    TempDataFolder data;
    RecordingEngine e;
    e.setMidiLearn(1);
    e.touchParameter(kParamResonance);
    // Host automation moves another parameter meanwhile.
    e.setParameter(kParamVolume, 0.3f);
    EXPECT_EQ(e.getTouchedParameter(), kParamResonance);
    e.cc(21, 127);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiCCMap[21], kParamResonance);
    EXPECT_EQ(e.LookupCC(kParamVolume), 7);

    // Without a target, controllers only play.
    e.cc(74, 20);
    EXPECT_FLOAT_EQ(e.getParameter(kParamCutoff), 20.f / 127.f);
    EXPECT_EQ(e.getTouchedParameter(), -1);
    e.cc(22, 50);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiCCMap[22], -1);
    EXPECT_EQ(e.LookupCC(kParamCutoff), 74);

    // A touch outside the host parameters is no target.
    e.touchParameter(40);
    e.cc(23, 50);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiCCMap[23], -1);

    // Switching learn on or off forgets the targets.
    e.touchParameter(kParamDecay);
    e.setMidiLearn(0);
    EXPECT_EQ(e.getTouchedParameter(), -1);
    EXPECT_EQ(e.getTouchedButton(), -1);
}

// SwitchBoard code 0 targets the base-key slot and codes 13..23 target the 11 other slots; codes
// 1, 12, 24 and 28 target none. In every case key 100 is consumed: it selects no pattern, it
// clears the touched button and it flags the GUI for an update. Only the targeted slot changes.
TEST(MidiLearn, TouchedButtonTakesTheNextKey)
{
    struct Row {
        int code;      // SwitchBoard code pressed in learn mode
        int slot;      // slot that learns the key, -1 none
    } rows[] = {
        {0, kKeySlotBase},       {13, kKeySlotClear},  {14, kKeySlotRunStop}, {15, kKeySlotPitchMode},
        {16, kKeySlotEditZero},  {17, kKeySlotGate},   {18, kKeySlotDown},    {19, kKeySlotUp},
        {20, kKeySlotAccent},    {21, kKeySlotSlide},  {22, kKeySlotBack},    {23, kKeySlotForward},
        {1, -1},                 {12, -1},             {24, -1},              {28, -1},
    };
    for (const Row& r : rows) {
        TempDataFolder data;  // each engine writes MidiCC.ini at shutdown; start each row clean
        RecordingEngine e;
        e.setMidiKeyProgramming(1);
        e.setMidiLearn(1);
        MidiKeyMapping before = *e.getMidiKeyMapping();
        e.SwitchBoard(r.code);
        Zuz303Probe::life(e).guiShouldUpdate = 0;
        e.note(100, 90);
        EXPECT_EQ(Zuz303Probe::sequencer(e).currentPattern, 0) << r.code << ": the key is used up";
        EXPECT_EQ(e.getTouchedButton(), -1) << r.code;
        EXPECT_EQ(Zuz303Probe::life(e).guiShouldUpdate, 1) << r.code;
        for (int s = 0; s < kNumKeySlots; ++s) {
            EXPECT_EQ(e.getMidiKeyMapping()->getMapping(s), s == r.slot ? 100 : before.getMapping(s))
                << r.code << " slot " << s;
        }
        if (r.slot >= 0) {
            // The learn id of a slot is its SwitchBoard code plus 13; for example code 20 gives id
            // 33, the accent key.
            EXPECT_EQ(e.LookupMidiKey(r.code + 13), 100) << r.code;
        }
    }

    // A key moves out of the slot it had.
    RecordingEngine e;
    e.setMidiKeyProgramming(1);
    e.setMidiLearn(1);
    // Key 77 is the default slide key. Learning it for accent takes it out of the slide slot,
    // which becomes -1.
    e.SwitchBoard(Zuz303::kSwitchAccent);
    e.note(77, 90);  // the slide key
    EXPECT_EQ(e.getMidiKeyMapping()->getMapping(kKeySlotAccent), 77);
    EXPECT_EQ(e.getMidiKeyMapping()->getMapping(kKeySlotSlide), -1);
    // In learn mode with no touched button a key selects a pattern.
    e.note(90, 90);
    EXPECT_EQ(Zuz303Probe::sequencer(e).currentPattern, 90);
}

// Ids 13..25 answer base + (id - 13), so with base 48, id 20 gives 55. Ids 26..37 answer the fixed
// key slots. Any other id gives -1.
TEST(MidiKeys, LookupByLearnId)
{
    TempDataFolder data;
    RecordingEngine e;
    const int expected[26] = {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
                              39, 36, 38, 82, 78, 72, 74, 76, 77, 83, 84, 37};
    for (int id = 13; id <= 37; ++id)
        EXPECT_EQ(e.LookupMidiKey(id), expected[id - 13]) << id;
    for (int id : {-1, 0, 12, 38, 1013})
        EXPECT_EQ(e.LookupMidiKey(id), -1) << id;
    e.getMidiKeyMapping()->key[kKeySlotBase] = -1;
    // The note ids still follow the base when the base is -1, so id 14 gives -1 + 1 = 0.
    EXPECT_EQ(e.LookupMidiKey(13), -1);
    EXPECT_EQ(e.LookupMidiKey(14), 0);
}

TEST(MidiKeys, RunStopKeyStartsAndItsOwnReleaseStops)
{
    TempDataFolder data;
    RecordingEngine e;
    e.setMidiKeyProgramming(1);
    // Key 36 is the default run/stop key.
    e.note(36, 100);
    // The key toggles run on, then counts as released: no key is held, so play stops.
    EXPECT_EQ(Zuz303Probe::sequencer(e).running, 0);
    EXPECT_EQ(Zuz303Probe::sequencer(e).currentPattern, 0);
    e.note(36, 0);
    EXPECT_EQ(Zuz303Probe::sequencer(e).running, 0);
}

TEST(MidiKeys, LatchKeyHandsEveryKeyBackToPatternSelect)
{
    TempDataFolder data;
    RecordingEngine e;
    e.setMidiKeyProgramming(1);
    // With base 48, key 50 is note button 3, so pitch 2 (50 - 48) is written to step 0 of pattern
    // 0 and no pattern is selected.
    e.note(50, 100);  // D: a note button
    EXPECT_EQ(Zuz303Probe::sequencer(e).currentPattern, 0);
    EXPECT_EQ(Zuz303Probe::bank(e).patterns[0].FetchNote(0).pitch, 2);
    e.note(50, 0);
    // Key 37 sets the latch, and from then on keys select and start patterns, beginning with 37
    // itself.
    e.note(37, 100);
    EXPECT_EQ(Zuz303Probe::midiIn(e).keyProgrammingLatch, 1);
    EXPECT_EQ(Zuz303Probe::sequencer(e).currentPattern, 37);
    EXPECT_EQ(Zuz303Probe::sequencer(e).running, 1);
    e.note(37, 0);
    // Turning key programming off and on leaves the latch set, so key 50 now selects pattern 50
    // and step 0 keeps pitch 2.
    e.setMidiKeyProgramming(0);
    e.setMidiKeyProgramming(1);
    e.note(50, 100);
    EXPECT_EQ(Zuz303Probe::sequencer(e).currentPattern, 50) << "the latch stays until the engine is made again";
    EXPECT_EQ(Zuz303Probe::bank(e).patterns[0].FetchNote(0).pitch, 2);
}

TEST(MidiKeys, NoteWindowComesFirstAndFollowsTheBase)
{
    TempDataFolder data;
    RecordingEngine e;
    e.setMidiKeyProgramming(1);
    MidiKeyMapping* map = e.getMidiKeyMapping();
    map->key[kKeySlotBase] = 70;  // the window 70..82 now covers Down, Up, Accent, Slide and Gate
    // The note window is checked before the fixed slots. With base 70, key 76 is note button 7
    // rather than the accent key, and it writes pitch 6 with gate flag 0x01.
    e.note(76, 100);
    EXPECT_EQ(Zuz303Probe::bank(e).patterns[0].FetchNote(0).pitch, 6);
    EXPECT_EQ(Zuz303Probe::bank(e).patterns[0].FetchNote(0).flags, 0x01);
    map->key[kKeySlotBase] = -1;  // keys 0..11 act as note buttons 1..12
    e.note(11, 100);
    EXPECT_EQ(Zuz303Probe::bank(e).patterns[0].FetchNote(0).pitch, 12);
    map->key[kKeySlotBase] = 0x7FFFFFF8;  // from a file: no window, no overflow
    // With a base this large base + 12 would overflow an int, so no window matches and key 3 falls
    // through to pattern selection.
    e.note(3, 100);
    EXPECT_EQ(Zuz303Probe::sequencer(e).currentPattern, 3);
}

TEST(MidiKeys, KeyNamesFollowTheMapInUse)
{
    TempDataFolder data;
    RecordingEngine e;
    auto name = [&](int key, bool* answered = nullptr) {
        MidiKeyName n{};
        n.thisKeyNumber = key;
        std::strcpy(n.keyName, "untouched");
        const bool ok = e.getMidiKeyName(0, &n);
        if (answered)
            *answered = ok;
        return std::string(n.keyName);
    };
    // Without key programming, pattern mode names every key "Pattern n".
    EXPECT_EQ(name(64), "Pattern 64");
    e.setMidiKeyProgramming(1);
    struct Row {
        int key;
        const char* text;
    } rows[] = {{36, "Run/Stop"}, {37, "Pattern"}, {38, "Pitch Mode"}, {39, "Clear"}, {48, "C"},
                {49, "C#"},       {59, "B"},       {60, "C"},          {72, "Down"},  {74, "Up"},
                {76, "Accent"},   {77, "Slide"},   {78, "Gate"},       {82, "Zero"},  {83, "Back"},
                {84, "Next"},     {40, "untouched"}, {0, "untouched"}, {127, "untouched"}};
    // Keys the map does not assign keep their name, and are still answered.
    for (const Row& r : rows) {
        bool answered = false;
        EXPECT_EQ(name(r.key, &answered), r.text) << r.key;
        EXPECT_TRUE(answered) << r.key;
    }

    // Moving the base to 24 moves the note names with it: 26 is base + 2, "D". Key 48 becomes
    // unassigned and loses its name. The accent name moves to key 100.
    e.getMidiKeyMapping()->setMapping(kKeySlotBase, 24);
    e.getMidiKeyMapping()->setMapping(kKeySlotAccent, 100);
    EXPECT_EQ(name(26), "D");
    EXPECT_EQ(name(48), "untouched");
    EXPECT_EQ(name(100), "Accent");
    EXPECT_EQ(name(76), "untouched");

    // With the latch set, keys are named as pattern selectors again.
    Zuz303Probe::midiIn(e).keyProgrammingLatch = 1;
    EXPECT_EQ(name(26), "Pattern 26");

    bool answered = true;
    // Synth mode answers no names. Keys outside 0..127 and a null name record are refused as well.
    e.setMidiMode(kMidiModeSynth);
    EXPECT_EQ(name(26, &answered), "untouched");
    EXPECT_FALSE(answered);
    e.setMidiMode(kMidiModePattern);
    EXPECT_EQ(name(128, &answered), "untouched");
    EXPECT_FALSE(answered);
    EXPECT_EQ(name(-1, &answered), "untouched");
    EXPECT_FALSE(answered);
    EXPECT_FALSE(e.getMidiKeyName(0, nullptr));
}

TEST(MidiModes, SettingSynthModeEndsTheNote)
{
    TempDataFolder data;
    RecordingEngine e;
    Zuz303Probe::voice(e).voiceGate = 1;
    Zuz303Probe::voice(e).noteHeld = true;
    // Switching to pattern mode leaves a sounding note alone; only switching to synth mode ends
    // it.
    e.setMidiMode(kMidiModePattern);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceGate, 1);
    e.setMidiMode(kMidiModeSynth);
    EXPECT_EQ(Zuz303Probe::voice(e).voiceGate, 0);
    EXPECT_FALSE(Zuz303Probe::voice(e).noteHeld);
    EXPECT_EQ(e.getMidiMode(), kMidiModeSynth);
}

TEST(MidiInput, StartUpState)
{
    TempDataFolder data;
    RecordingEngine e;
    EXPECT_EQ(e.getMidiLearn(), 0);
    EXPECT_EQ(e.getMidiKeyProgramming(), 0);
    EXPECT_EQ(Zuz303Probe::midiIn(e).keyProgrammingLatch, 0);
    EXPECT_EQ(Zuz303Probe::midiIn(e).midiInQueueCount, 0);
    // Default keys for the 13 slots in slot order, starting with base 48.
    const int keys[kNumKeySlots] = {48, 72, 74, 76, 77, 36, 38, 84, 83, 82, 37, 39, 78};
    for (int s = 0; s < kNumKeySlots; ++s)
        EXPECT_EQ(e.getMidiKeyMapping()->getMapping(s), keys[s]) << s;
    int mapped = 0;
    for (int cc = 0; cc < 128; ++cc)
        mapped += Zuz303Probe::midiIn(e).midiCCMap[cc] >= 0;
    // The defaults bind exactly 11 controllers, the ones listed in MapMovesParametersInAnyMode.
    EXPECT_EQ(mapped, 11);
}

}  // namespace
