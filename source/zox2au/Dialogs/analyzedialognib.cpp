/*
 * Builds the nib "AnalyzeDialog" as static tables holding two windows, the pattern analyzer and
 * the preferences. Each window is a list of WindowRow entries, and each entry gives a row kind, a
 * control ID, a command, a text and a frame. analyzerRows assembles the analyzer's list, with a
 * loop for its 16 step rows, while the preferences list is written out whole. The row vectors are
 * filled during static initialization and then wrapped by WindowTable entries that point into
 * their storage. analyzeDialogNib hands out the nib that holds both tables.
 */
#include "analyzedialognib.h"

#include <cstdio>
#include <string>
#include <vector>

#include "analyzedialog.h"
#include "preferencesdialog.h"

using namespace carbon;

namespace {

// Row kinds of the table-built dialogs.
enum : int32_t {
    // Row kinds read by the window builder; kRowArrows, kRowCustom and kRowPopup, used below, are
    // not among these.
    kCheck = 0,
    kSlider = 1,  // its label first, the slider 100 px to the right
    kButton = 4,
    kBoxedText = 5,
    kText = 6,
    kEdit = 8,
    kTitle = 9,
    kSection = 10,
    kLabel = 11,
};

// Accepts only a four-character literal (five chars with its zero), so a command of any other
// length fails to compile.
constexpr OSType code(const char (&text)[5]) { return fourCharCode(text); }

// "ga07" and the like.
OSType rowCommand(const char* prefix, int row)
{
    // Room for the two prefix characters, the number and the zero; only the first four characters
    // are packed.
    char text[8];
    std::snprintf(text, sizeof(text), "%.2s%02d", prefix, row);
    // The first character goes in the highest byte; rows 0 to 15 always print two digits, so the
    // commands of one column differ only in their last two characters.
    return OSType(uint8_t(text[0])) << 24 | OSType(uint8_t(text[1])) << 16 | OSType(uint8_t(text[2])) << 8 |
           OSType(uint8_t(text[3]));
}

std::vector<WindowRow> analyzerRows()
{
    using namespace analyzer;
    // Eighteen fixed rows above the grid. The arrows' numbers 1, 64, 16 agree with the "16" shown
    // in the boxed step count beside them, and Extract Pitches and Extract Rhythm carry 1 in the
    // last field where the other checks carry 0.
    std::vector<WindowRow> rows = {
        {kTitle, {0, 0}, 0, "Pattern Analyzer", 20, 8, 400, 32, 0, 0, 0},
        {kButton, {code("dete"), 0}, code("dete"), "Load Audio...", 20, 50, 120, 22, 0, 0, 0},
        {kButton, {code("upda"), 0}, code("upda"), "Detect", 150, 50, 120, 22, 0, 0, 0},
        {kButton, kPlayWave, code("plwa"), "Play Wave", 280, 50, 120, 22, 0, 0, 0},
        {kButton, kPlayPattern, code("plpt"), "Play Pattern", 410, 50, 120, 22, 0, 0, 0},
        {kCheck, kMatchTempo, code("matc"), "Match Tempo", 20, 82, 120, 18, 0, 1, 0},
        {kCheck, kTriplet, code("trip"), "Triplet", 150, 82, 120, 18, 0, 1, 0},
        {kCheck, kExtractPitches, code("expi"), "Extract Pitches", 280, 82, 120, 18, 0, 1, 1},
        {kCheck, kExtractRythm, code("exry"), "Extract Rhythm", 410, 82, 120, 18, 0, 1, 1},
        {kLabel, {0, 0}, 0, "Steps", 560, 82, 50, 18, 0, 0, 0},
        {kBoxedText, kPatternLengthDisp, 0, "16", 616, 82, 36, 18, 0, 0, 0},
        {kRowArrows, kPatternLength, code("patl"), "", 656, 78, 16, 26, 1, 64, 16},
        {kRowCustom, kWaveformView, 0, "", 20, 112, 680, 130, 0, 0, 0},
        {kText, {0, 0}, 0, "Step", 20, 250, 40, 16, 0, 0, 0},
        {kText, {0, 0}, 0, "Gate", 64, 250, 40, 16, 0, 0, 0},
        {kText, {0, 0}, 0, "Slide", 114, 250, 40, 16, 0, 0, 0},
        {kText, {0, 0}, 0, "Accent", 164, 250, 50, 16, 0, 0, 0},
        {kText, {0, 0}, 0, "Pitch", 224, 250, 50, 16, 0, 0, 0},
    };
    // One grid row per visible step, each made of five controls whose IDs share the index i; for
    // example kGateSignature with index 3 names row 3's gate check.
    for (int i = 0; i < kRows; i++) {
        // Rows are 18 px apart: row 0 sits at y 268 and row 15 at y 538, ending at 554, just above
        // the OK and Cancel buttons at y 560.
        const int y = 268 + 18 * i;
        // The step number and the pitch start as the placeholders "01" and "C-3" and send no
        // command (0); only the three checks send the per-row commands from rowCommand.
        rows.push_back({kText, {kStepSignature, i}, 0, "01", 24, y, 36, 16, 0, 0, 0});
        rows.push_back({kCheck, {kGateSignature, i}, rowCommand("ga", i), " ", 70, y, 30, 16, 0, 1, 0});
        rows.push_back({kCheck, {kSlideSignature, i}, rowCommand("sl", i), " ", 120, y, 30, 16, 0, 1, 0});
        rows.push_back({kCheck, {kAccentSignature, i}, rowCommand("ac", i), " ", 170, y, 30, 16, 0, 1, 0});
        rows.push_back({kEdit, {kPitchSignature, i}, 0, "C-3", 224, y, 50, 16, 0, 0, 0});
    }
    // Appended after the grid. The scroll slider shares the first grid row's y and runs 0 to
    // kScrollMaximum, and OK and Cancel send "ok  " and "not!", as in the preferences window.
    const std::vector<WindowRow> right = {
        {kSlider, kScrollSlider, 0, "Scroll", 300, 268, 100, 16, 0, kScrollMaximum, 0},
        {kSection, {0, 0}, 0, "Pattern text", 320, 310, 200, 16, 0, 0, 0},
        {kButton, {code("ptvw"), 0}, code("ptvw"), "View Pattern Text", 320, 334, 180, 22, 0, 0, 0},
        {kButton, {code("ptcp"), 0}, code("ptcp"), "Copy Pattern", 320, 364, 180, 22, 0, 0, 0},
        {kButton, {code("ptpa"), 0}, code("ptpa"), "Paste Pattern", 320, 394, 180, 22, 0, 0, 0},
        {kButton, {code("not!"), 0}, code("not!"), "Cancel", 480, 560, 100, 24, 0, 0, 0},
        {kButton, {code("ok  "), 0}, code("ok  "), "OK", 600, 560, 100, 24, 0, 0, 0},
    };
    // The table ends with 18 + 80 + 7 = 105 rows.
    rows.insert(rows.end(), right.begin(), right.end());
    return rows;
}

// The lambda is called at once, so the table is one initialized constant. Popup items are
// separated by '|', and the preferences dialog uses 1-based popup values: MIDI output channel -1
// shows as item 1, "None", and channel 0 as item 2, "Channel 1".
const std::vector<WindowRow> kPreferencesRows = [] {
    using namespace preferences;
    return std::vector<WindowRow>{
        {kTitle, {0, 0}, 0, "Preferences", 20, 8, 400, 32, 0, 0, 0},
        {kSection, {0, 0}, 0, "Sound", 20, 48, 200, 16, 0, 0, 0},
        {kSlider, kFilterPregain, 0, "Filter pre-gain", 20, 72, 100, 16, 0, 100, 0},
        {kSlider, kTM6, 0, "Filter Vcc", 20, 94, 100, 16, 0, 100, 0},
        {kSlider, kTM3, 0, "VCF frequency", 20, 116, 100, 16, 0, 100, 0},
        {kLabel, {0, 0}, 0, "Filter", 20, 142, 90, 18, 0, 0, 0},
        {kRowPopup, kFilter, code("filt"), "24dB (less overtone)|18dB (303 emulated)|18dB Pure (more overtone)",
         120, 142, 200, 18, 0, 0, 1},
        {kLabel, {0, 0}, 0, "Tuning", 20, 166, 90, 18, 0, 0, 0},
        {kRowPopup, kTuning, code("tune"), "Equal tempered|Stretched", 120, 166, 200, 18, 0, 0, 1},
        {kCheck, kFilterLeveling, code("vole"), "Volume leveling", 20, 194, 200, 16, 0, 1, 0},
        {kCheck, kVCANoises, code("vcan"), "VCA clicks", 20, 214, 200, 16, 0, 1, 0},
        {kCheck, kOutputClipping, code("oucl"), "Output clipping", 20, 234, 200, 16, 0, 1, 0},
        {kSection, {0, 0}, 0, "Sequencer and MIDI", 350, 48, 250, 16, 0, 0, 0},
        {kLabel, {0, 0}, 0, "Tempo", 350, 72, 90, 18, 0, 0, 0},
        {kRowPopup, kSync, code("sync"), "Internal|Host", 450, 72, 170, 18, 0, 0, 1},
        {kLabel, {0, 0}, 0, "MIDI notes", 350, 96, 90, 18, 0, 0, 0},
        {kRowPopup, kMidi, code("midi"), "Select patterns|Play notes", 450, 96, 170, 18, 0, 0, 1},
        {kLabel, {0, 0}, 0, "MIDI output", 350, 120, 90, 18, 0, 0, 0},
        {kRowPopup, kMidiOutputChannel, code("miou"),
         "None|Channel 1|Channel 2|Channel 3|Channel 4|Channel 5|Channel 6|Channel 7|Channel 8|Channel 9|"
         "Channel 10|Channel 11|Channel 12|Channel 13|Channel 14|Channel 15|Channel 16",
         450, 120, 170, 18, 0, 0, 1},
        {kLabel, {0, 0}, 0, "Accent velocity", 340, 144, 100, 18, 0, 0, 0},
        {kEdit, kAccentVelocity, 0, "100", 450, 144, 60, 18, 0, 0, 0},
        {kCheck, kClearNotes, code("clno"), "Clear notes on", 350, 174, 250, 16, 0, 1, 0},
        {kCheck, kProgrammingMode, code("303s"), "303 style programming", 350, 194, 250, 16, 0, 1, 0},
        {kCheck, kLoadDefaultBank, code("loba"), "Load default bank on start", 350, 214, 250, 16, 0, 1, 0},
        {kCheck, kLoadKnobs, code("lokn"), "Load knobs with pattern", 350, 234, 250, 16, 0, 1, 0},
        {kSection, {0, 0}, 0, "Editor", 20, 268, 200, 16, 0, 0, 0},
        {kCheck, kClearConfirm, code("clco"), "Confirm pattern clear", 20, 292, 200, 16, 0, 1, 0},
        {kCheck, kAuditionNotes, code("audi"), "Audition notes", 20, 312, 200, 16, 0, 1, 0},
        {kLabel, {0, 0}, 0, "Knob mode", 20, 336, 90, 18, 0, 0, 0},
        {kRowPopup, kGuiKnobMode, code("knob"), "Circular|Relative circular|Linear|Host's choice", 120, 336, 200,
         18, 0, 0, 1},
        {kButton, {code("skin"), 0}, code("skin"), "Default Skin", 350, 292, 160, 22, 0, 0, 0},
        {kButton, {code("lode"), 0}, code("lode"), "Load Defaults", 20, 376, 130, 24, 0, 0, 0},
        {kButton, {code("save"), 0}, code("save"), "Save", 160, 376, 100, 24, 0, 0, 0},
        {kButton, {code("not!"), 0}, code("not!"), "Cancel", 400, 376, 100, 24, 0, 0, 0},
        {kButton, {code("ok  "), 0}, code("ok  "), "OK", 520, 376, 100, 24, 0, 0, 0},
    };
}();

// Defined before kAnalyzerWindow, which keeps a pointer into its storage. Definitions in one file
// are initialized in order, and the vector is const, so that pointer stays valid.
const std::vector<WindowRow> kAnalyzerRows = analyzerRows();

const WindowTable kAnalyzerWindow{analyzer::kWindowName, "Pattern Analyzer", 720, 600, kAnalyzerRows.data(),
                                  int(kAnalyzerRows.size())};
const WindowTable kPreferencesWindow{preferences::kWindowName, "Preferences", 640, 412, kPreferencesRows.data(),
                                     int(kPreferencesRows.size())};
// Windows are looked up by name; for example PreferencesDialog asks this nib for "Preferences".
const WindowTable* const kWindows[] = {&kAnalyzerWindow, &kPreferencesWindow};
// The count 2 must match the entries of kWindows.
const Nib kNib{"AnalyzeDialog", kWindows, 2};

}  // namespace

// Every call returns the same static nib.
const Nib& analyzeDialogNib() { return kNib; }
