// Front-panel step programming in both button layouts, from the buttons and
// from MIDI keys with key programming on.
#include "recordingengine.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expected step after a sequence: its index, pitch and flag byte.
struct Step {
    int index, pitch, flags;
};

// One scenario: the button codes pressed in order, and the pattern length, edit step and pitch
// mode expected afterwards.
struct Sequence {
    const char* name;
    int layout;  // ProgrammingMode
    std::vector<int> codes;
    int length;
    int editStep;
    int pitchMode;
    std::vector<Step> steps;  // every other step stays as start-up left it
};

// Each row starts from the cleared start-up pattern (pitch 0, gate only, 16 steps).
const std::vector<Sequence> kSequences = {
    {"standard pitch entry with flags", 0,
     {13, 15, 0, 19, 7, 20, 21, 3, 18, 17, 12, 22, 20, 16, 21, 15},
     16, 0, 0,
     {{0, 0, 0x09}, {1, 7, 0x03}, {2, 3, 0x19}, {3, 12, 0x14}}},
    {"standard without advance, moving by hand", 0,
     {5, 23, 23, 11, 18, 22, 22, 22, 12, 20},
     16, 15, 0,
     {{0, 5, 0x01}, {2, 11, 0x05}, {15, 12, 0x11}}},
    {"standard advance wraps at the length", 0,
     {25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 15, 0, 1, 2, 3, 4},
     4, 1, 1,
     {{0, 4, 0x01}, {1, 1, 0x01}, {2, 2, 0x01}, {3, 3, 0x01}}},
    {"device pitch then time entry", 1,
     {13, 15, 0, 19, 7, 20, 21, 3, 18, 12, 17, 16, 18, 19, 18, 20},
     16, 4, 0,
     {{0, 0, 0x81}, {1, 7, 0x23}, {2, 3, 0x99}, {3, 12, 0x44}}},
    {"device pitch entry stops on the last step", 1,
     {15, 22, 9, 10, 5},
     16, 15, 1,
     {{15, 5, 0x01}}},
    {"device time mode from the time button", 1,
     {23, 23, 17, 17, 19, 19, 20, 21, 18},
     16, 4, 0,
     {{0, 0, 0x21}, {1, 0, 0x21}, {2, 0, 0x40}, {3, 0, 0x81}}},
    {"device gate, gate off and slide-in buttons", 1,
     {15, 26, 27, 28, 16, 28},
     16, 1, 1,
     {{0, 0, 0x00}, {1, 0, 0x08}, {2, 0, 0x00}, {15, 0, 0x09}}},
};

// The default key map: the key that presses each code, or -1.
int keyForCode(int code)
{
    // Codes 0 to 12 are the note buttons, played by keys 48 to 60.
    if (code >= 0 && code <= 12)
        return 48 + code;
    // Codes 13 to 23 use this table; for example, code 15 maps to keys[2], which is 38. Codes 24
    // and above have no key, so they return -1.
    static const int keys[] = {39, 36, 38, 82, 78, 72, 74, 76, 77, 83, 84};
    if (code >= 13 && code <= 23)
        return keys[code - 13];
    return -1;
}

void expectPattern(const Zuz303& e, const Sequence& s, const std::string& how)
{
    // Checks whichever pattern the sequencer currently points at, which at start-up is pattern 0.
    const Zuz303Pattern& p = Zuz303Probe::bank(e).patterns[Zuz303Probe::sequencer(e).currentPattern];
    EXPECT_EQ(p.getLength(), s.length) << s.name << how;
    EXPECT_EQ(Zuz303Probe::sequencer(e).editStep, s.editStep) << s.name << how;
    EXPECT_EQ(Zuz303Probe::sequencer(e).pitchMode, s.pitchMode) << s.name << how;
    // All 64 steps are checked, so a sequence that changes a step it does not list fails.
    for (int i = 0; i < 64; ++i) {
        int pitch = 0, flags = i < 16 ? 1 : 0;  // start-up clears the first 16 steps
        // When several Step entries share an index, the last one wins.
        for (const Step& st : s.steps)
            if (st.index == i) {
                pitch = st.pitch;
                flags = st.flags;
            }
        EXPECT_EQ((int)p.FetchNote(i).pitch, pitch) << s.name << how << " step " << i;
        EXPECT_EQ((int)p.FetchNote(i).flags, flags) << s.name << how << " step " << i;
    }
}

TEST(SwitchBoard, SequencesProgramTheExpectedPatterns)
{
    TempDataFolder data;
    for (const Sequence& s : kSequences) {
        RecordingEngine e;
        // The layout must be set before any code is pressed, because it decides how each code is
        // handled.
        e.setProgrammingMode(s.layout);
        for (int code : s.codes)
            e.SwitchBoard(code);
        expectPattern(e, s, " (buttons)");
    }
}

TEST(SwitchBoard, SameSequencesAsMidiKeys)
{
    TempDataFolder data;
    int rows = 0;
    for (const Sequence& s : kSequences) {
        bool allKeys = true;
        for (int code : s.codes)
            allKeys = allKeys && keyForCode(code) >= 0;
        if (!allKeys)
            continue;
        ++rows;
        RecordingEngine e;
        e.setProgrammingMode(s.layout);
        // Key programming takes effect only with pattern MIDI mode and the key-programming flag
        // both set.
        e.setMidiMode(kMidiModePattern);
        e.setMidiKeyProgramming(1);
        for (int code : s.codes) {
            // Each key press is followed by its release, as a player would send them.
            e.HandleMidi(0, 0x90, keyForCode(code), 100);
            e.HandleMidi(0, 0x80, keyForCode(code), 0);
        }
        expectPattern(e, s, " (keys)");
        EXPECT_EQ(Zuz303Probe::sequencer(e).currentPattern, 0) << s.name << ": programming keys select no pattern";
        EXPECT_EQ(Zuz303Probe::sequencer(e).running, 0) << s.name;
    }
    // Guards against the filter silently dropping most rows; five of the seven rows qualify.
    EXPECT_GE(rows, 4);
}

TEST(SwitchBoard, EditStepAtTheEndOfThePattern)
{
    TempDataFolder data;
    for (int layout : {0, 1}) {
        RecordingEngine e;
        e.setProgrammingMode(layout);
        // Pitch mode on the last of 16 steps, then note code 7.
        Zuz303Probe::sequencer(e).pitchMode = 1;
        Zuz303Probe::sequencer(e).editStep = 15;
        e.SwitchBoard(7);
        EXPECT_EQ(Zuz303Probe::bank(e).patterns[0].FetchNote(15).pitch, 7) << layout;
        // The standard layout wraps the edit step to 0, while the device layout stays on 15.
        EXPECT_EQ(Zuz303Probe::sequencer(e).editStep, layout == 0 ? 0 : 15) << layout;
    }
    // A shrunk pattern leaves the edit step behind; the next wrapping advance brings it back.
    RecordingEngine e;
    Zuz303Probe::sequencer(e).editStep = 10;
    // Twelve presses bring the length from 16 down to 4, and edit step 10 is left outside the
    // pattern.
    for (int i = 0; i < 12; ++i)
        e.SwitchBoard(Zuz303::kSwitchLengthDown);
    EXPECT_EQ(Zuz303Probe::sequencer(e).editStep, 10);
    // Step forward from 10 wraps to 0, and step back from 0 wraps to the length minus one, which
    // is 3.
    e.SwitchBoard(Zuz303::kSwitchStepForward);
    EXPECT_EQ(Zuz303Probe::sequencer(e).editStep, 0);
    e.SwitchBoard(Zuz303::kSwitchStepBack);
    EXPECT_EQ(Zuz303Probe::sequencer(e).editStep, 3);
}

TEST(SwitchBoard, TimeEntryOnAnEmptyPattern)
{
    TempDataFolder data;
    RecordingEngine e;
    Zuz303Probe::settings(e).clearNotes = 0;
    e.SwitchBoard(Zuz303::kSwitchClear);  // standard clear honours ClearNotes: flags 0
    for (int i = 0; i < 12; ++i)
        e.SwitchBoard(Zuz303::kSwitchLengthDown);
    e.setProgrammingMode(1);
    // In the device layout these four codes fill steps 0 to 3 of the 4-step pattern. The edit step
    // stops on the last step rather than wrapping.
    for (int code : {18, 19, 20, 18})
        e.SwitchBoard(code);
    const int expected[4] = {0x81, 0x20, 0x40, 0x81};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Zuz303Probe::bank(e).patterns[0].FetchNote(i).flags, expected[i]) << i;
    EXPECT_EQ(Zuz303Probe::sequencer(e).editStep, 3);
}

TEST(SwitchBoard, ClearKeepsStepsBeyondTheLength)
{
    TempDataFolder data;
    for (int layout : {0, 1}) {
        RecordingEngine e;
        Zuz303Probe::settings(e).clearNotes = 0;
        Zuz303Pattern& p = Zuz303Probe::bank(e).patterns[0];
        // Every step is filled with pitch 5 and flags 0x1E, so any step the clear touches stands
        // out.
        for (int i = 0; i < kPatternMaxSteps; ++i)
            p.StoreNote(i, step_t{5, 0x1E});
        // With length 8 and triplet on, the clear must reset only steps 0 to 7, keep the length,
        // turn triplet off and move the edit step to 0.
        p.setLength(8);
        p.setTriplet(1);
        Zuz303Probe::sequencer(e).editStep = 6;
        e.setProgrammingMode(layout);
        e.SwitchBoard(Zuz303::kSwitchClear);
        // The device-style clear always leaves the gate on; the standard one follows ClearNotes.
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(p.FetchNote(i).pitch, 0);
            EXPECT_EQ(p.FetchNote(i).flags, layout == 1 ? 0x01 : 0x00);
        }
        EXPECT_EQ(p.FetchNote(8).pitch, 5);
        EXPECT_EQ(p.FetchNote(63).flags, 0x1E);
        EXPECT_EQ(p.getLength(), 8);
        EXPECT_EQ(p.getTriplet(), 0);
        EXPECT_EQ(Zuz303Probe::sequencer(e).editStep, 0);
    }
}

TEST(SwitchBoard, ModeButtons)
{
    TempDataFolder data;
    struct Row {
        int layout, pitchMode, editStep, code, pitchModeAfter, editAfter;
    } rows[] = {
        {0, 0, 5, 15, 1, 5},  // standard: toggle on keeps the step
        {0, 1, 5, 15, 0, 0},  // toggle off goes to step 0
        {1, 1, 5, 15, 1, 0},  // device: pitch button in pitch mode restarts entry
        {1, 0, 5, 15, 1, 5},
        {1, 1, 5, 17, 0, 5},  // time button from pitch mode keeps the step
        {1, 0, 5, 17, 0, 0},
        {0, 1, 5, 16, 1, 0},
        {1, 0, 5, 16, 0, 0},
    };
    // A fresh engine for each row, so each mode button is tested from exactly the stated start.
    for (const Row& r : rows) {
        RecordingEngine e;
        e.setProgrammingMode(r.layout);
        Zuz303Probe::sequencer(e).pitchMode = r.pitchMode;
        Zuz303Probe::sequencer(e).editStep = r.editStep;
        e.SwitchBoard(r.code);
        EXPECT_EQ(Zuz303Probe::sequencer(e).pitchMode, r.pitchModeAfter) << r.layout << " " << r.code << " from " << r.pitchMode;
        EXPECT_EQ(Zuz303Probe::sequencer(e).editStep, r.editAfter) << r.layout << " " << r.code << " from " << r.pitchMode;
    }
}

TEST(SwitchBoard, LengthStaysWithinOneToSixtyFour)
{
    TempDataFolder data;
    for (int layout : {0, 1}) {
        RecordingEngine e;
        e.setProgrammingMode(layout);
        for (int i = 0; i < 20; ++i)
            e.SwitchBoard(Zuz303::kSwitchLengthDown);
        EXPECT_EQ(Zuz303Probe::bank(e).patterns[0].getLength(), 1);
        for (int i = 0; i < 70; ++i)
            e.SwitchBoard(Zuz303::kSwitchLengthUp);
        EXPECT_EQ(Zuz303Probe::bank(e).patterns[0].getLength(), 64);
    }
}

TEST(SwitchBoard, UnknownCodesAndLearnModeChangeNothing)
{
    TempDataFolder data;
    struct Row {
        int layout, code;
    } rows[] = {{0, -1}, {0, 26}, {0, 28}, {0, 29}, {0, 999}, {1, -5}, {1, 29}, {1, 1000}, {0, -1000000}};
    for (const Row& r : rows) {
        RecordingEngine e;
        e.setProgrammingMode(r.layout);
        Zuz303Probe::sequencer(e).editStep = 3;
        e.SwitchBoard(r.code);
        e.SwitchBoard(Zuz303::kSwitchNoteFirst + 12);  // marks step 3 only if nothing moved it
        EXPECT_EQ(Zuz303Probe::bank(e).patterns[0].FetchNote(3).pitch, 12) << r.code;
        EXPECT_EQ(Zuz303Probe::sequencer(e).editStep, 3) << r.code;
        // The default tuning factor is 1.0015, so a change here would mean the unknown code had
        // been taken for the detune button.
        EXPECT_FLOAT_EQ(e.getSettings().relativeTuning, 1.0015f) << r.code;
    }

    RecordingEngine e;
    e.setMidiLearn(1);
    e.touchParameter(kParamCutoff);
    // In learn mode the gate button only records itself as touched (30) and clears the touched
    // parameter to -1.
    e.SwitchBoard(Zuz303::kSwitchGate);
    EXPECT_EQ(Zuz303Probe::midiIn(e).touchedButton, 30);
    EXPECT_EQ(Zuz303Probe::midiIn(e).touchedParameter, -1);
    EXPECT_EQ(Zuz303Probe::bank(e).patterns[0].FetchNote(0).flags, 0x01) << "learn mode programs nothing";
    e.setProgrammingMode(1);
    e.SwitchBoard(Zuz303::kSwitchNoteFirst + 4);
    // Note button 4 records 17 as touched, and step 0's pitch stays 0.
    EXPECT_EQ(Zuz303Probe::midiIn(e).touchedButton, 13 + 4);
    EXPECT_EQ(Zuz303Probe::bank(e).patterns[0].FetchNote(0).pitch, 0);
}

TEST(SwitchBoard, DetuneButtonFlipsTheTuningFactor)
{
    TempDataFolder data;
    RecordingEngine e;
    // Starting from 1.0015, each press switches between 1.0 and 1.0015.
    e.SwitchBoard(Zuz303::kSwitchDetune);
    EXPECT_FLOAT_EQ(e.getSettings().relativeTuning, 1.0f);
    e.SwitchBoard(Zuz303::kSwitchDetune);
    EXPECT_FLOAT_EQ(e.getSettings().relativeTuning, 1.0015f);
}

TEST(SwitchBoard, RunStopStartsAndStopsWithOutputNoteOff)
{
    TempDataFolder data;
    for (int layout : {0, 1}) {
        RecordingEngine e;
        e.setProgrammingMode(layout);
        // Output is on channel 2 and the last note is 45, so the stop's note-off can be predicted
        // exactly.
        Zuz303Probe::settings(e).midiOutput = 1;
        Zuz303Probe::settings(e).midiOutputChannel = 2;
        Zuz303Probe::voice(e).lastNote = 45;
        e.SwitchBoard(Zuz303::kSwitchRunStop);
        EXPECT_EQ(Zuz303Probe::sequencer(e).running, 1);
        // Starting sends nothing.
        EXPECT_TRUE(e.sentNow.empty());
        e.SwitchBoard(Zuz303::kSwitchRunStop);
        EXPECT_EQ(Zuz303Probe::sequencer(e).running, 0);
        using M = RecordingEngine::Msg;
        // The stop sends note-off 0x82 (0x80 plus channel 2) for note 45 at once, and queues
        // controller 123 with value 0 on that channel.
        ASSERT_EQ(e.sentNow.size(), 1u);
        EXPECT_EQ(e.sentNow[0], (M{0, 0x82, 45, 0}));
        ASSERT_EQ(e.queued.size(), 1u);
        EXPECT_EQ(e.queued[0], (M{0, 0xB2, 123, 0}));
    }
    // No output channel: a stop sends nothing.
    RecordingEngine e;
    Zuz303Probe::settings(e).midiOutput = 1;
    // Channel -1 turns off the stop's MIDI entirely, even with output enabled.
    Zuz303Probe::settings(e).midiOutputChannel = -1;
    e.SwitchBoard(Zuz303::kSwitchRunStop);
    e.SwitchBoard(Zuz303::kSwitchRunStop);
    EXPECT_TRUE(e.sentNow.empty());
    EXPECT_TRUE(e.queued.empty());
}

TEST(SwitchBoard, WildEditStepNeverLeavesThePattern)
{
    TempDataFolder data;
    for (int layout : {0, 1})
        for (int step : {-7, 64, 1000}) {
            RecordingEngine e;
            e.setProgrammingMode(layout);
            Zuz303Probe::sequencer(e).editStep = step;
            // Every code from 0 to 28 is pressed starting from an out-of-range edit step, and
            // afterwards the edit step must lie within 0 to 63.
            for (int code = 0; code <= 28; ++code)
                e.SwitchBoard(code);
            EXPECT_GE(Zuz303Probe::sequencer(e).editStep, 0);
            EXPECT_LT(Zuz303Probe::sequencer(e).editStep, 64);
        }
}

}  // namespace
