/*
 * A modal analyzer dialog that loads a recording, turns it into the current pattern's notes,
 * gates, accents and slides, and shows the waveform with one red line per step. AnalyzeDialog
 * copies every pattern into backup_patterns and notes tempo and sync mode, then runs the window;
 * the "not!" command copies the backup back over the engine's patterns, while "ok  " keeps the
 * edits. Every handler and the timer first calls closed, then holds the engine's state lock, then
 * calls restored, so none of them touches an engine that has gone or been restored. The file-level
 * variables below are the state all of them share, and a non-null zuz303 marks a dialog as open.
 */
#include "analyzedialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analyzedialognib.h"
#include "carboneventloop.h"
#include "carbonwindow.h"
#include "cgcontext.h"
#include "datafolder.h"
#include "dialogrun.h"
#include "fileio.h"
#include "macdialogs.h"
#include "modalpass.h"
#include "statelock.h"
#include "wavebuffer.h"
#include "zuz303.h"
#include "zuz303pattern.h"

using namespace carbon;
using namespace analyzer;

namespace {

// One dialog at a time, as file-level state. The switches keep their values
// from one opening to the next.
Zuz303Pattern backup_patterns[kNumPatterns];
// The step shown in row 0; updateDialog clamps it to 0..kMaxNoteOffset, and every row maps to step
// noteoffset + row.
int noteoffset = 0;
// With it set, each updateDialog call sets internal sync and a tempo derived from the recording;
// with it clear, each call writes prevSyncMode and prevTempo back.
int matchTempo = 0;
int extractPitches = 1;
// Passed to setFrom for the last three arguments alike, so the one switch governs all three rhythm
// parts.
int extractRythm = 1;
int triplet = 0;  // found in the last file name; not applied
// Non-null only while AnalyzeDialog runs; it both keeps a second dialog from opening and is the
// engine every handler uses.
Zuz303* zuz303 = nullptr;
Zuz303Pattern* currentPattern = nullptr;
int prevSyncMode = 0;
double prevNoteLength = 0;
double prevTempo = 0;
int waveoffset = 0;
// The drawn span: waveoffset is its first sample and wavesamples its length; updateDialog sets
// them to the whole of buffer 0.
int wavesamples = 0;
WaveBuffer* wavebuffer = nullptr;
// The pattern length as a float: the number of red step lines the draw handler spaces across the
// view.
float wavedivide = 16;
EventLoopTimer* outTimer = nullptr;
unsigned openedAt = 0;  // the engine's restore count when the dialog opened
const modal::Work* editing = nullptr;  // the editor's, whose menu opened the dialog

// Path buffers of the file panel and the data folder.
constexpr size_t kPathSize = 256;
// The tempo range of the tempo display.
constexpr double kLowestTempo = 1.0, kHighestTempo = 999.0;

// Formats one integer into a 16-byte buffer; snprintf cuts anything longer, so the control never
// gets more than 15 characters.
void setRowText(Window* window, ControlID id, const char* format, int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), format, value);
    window->setControlText(id, text);
}

// Brings the dialog in line with the current pattern and buffer 0. It sets the tempo first, then
// the waveform span, then the controls, then each row.
void updateDialog(Window* window)
{
    noteoffset = std::clamp(noteoffset, 0, kMaxNoteOffset);
    const int length = currentPattern->getLength();
    WaveBuffer* buffer = zuz303->getWaveBuffer(0);

    // Match tempo: one pattern length lasts exactly the recording. A
    // recording shorter than the pattern has no step length to match.
    if (matchTempo) {
        if (buffer && buffer->getLength() > 0 && length > 0) {
            // Integer division: for example, 88200 samples over 16 steps gives 5512 samples per
            // step. Then the tempo is 44100 * 60 / (4 * 5512), about 120.01 bpm, because a step is
            // a sixteenth.
            const int samplesPerStep = buffer->getLength() / length;
            if (samplesPerStep > 0) {
                zuz303->setSyncMode(0);
                const double bpm = zuz303->getSampleRate() * 60.0 / (4.0 * samplesPerStep);
                zuz303->setTempo(std::clamp(bpm, kLowestTempo, kHighestTempo));
            }
        }
    } else {
        zuz303->setSyncMode(prevSyncMode);
        zuz303->setTempo(prevTempo);
    }

    waveoffset = 0;
    wavesamples = buffer ? buffer->getLength() : 0;
    wavebuffer = buffer;
    wavedivide = float(length);

    window->setControlValue(kMatchTempo, matchTempo);
    window->setControlValue(kTriplet, currentPattern->getTriplet());
    window->setControlValue(kExtractPitches, extractPitches);
    window->setControlValue(kExtractRythm, extractRythm);
    window->setControlValue(kPatternLength, length);
    setRowText(window, kPatternLengthDisp, "%02d", length);
    window->setControlText(kPlayWave, zuz303->getPlayWave() ? "Stop Wave" : "Play Wave");
    window->setControlText(kPlayPattern, zuz303->getRunStop() ? "Stop Pattern" : "Play Pattern");

    // Row i shows step noteoffset + i, labelled one-based, so step 0 reads "01".
    for (int i = 0; i < kRows; i++) {
        const int s = noteoffset + i;
        const step_t step = currentPattern->FetchNote(s);
        window->setControlValue({kGateSignature, i}, step.isGateOn());
        window->setControlValue({kSlideSignature, i}, step.isSlide());
        window->setControlValue({kAccentSignature, i}, step.isAccent());
        setRowText(window, {kStepSignature, i}, "%02d", s + 1);
        // Zeroed so the text stays terminated whatever getPitchText writes.
        char pitch[8] = {};
        step.getPitchText(pitch);
        window->setControlText({kPitchSignature, i}, pitch);
    }
}

void updateWaveformView(Window* window)
{
    window->invalidateControl(kWaveformView);
    window->drawNow();
}

// The host closed the view or the unit (from a panel's or an alert's pass):
// the dialog ends before it touches the engine again.
bool closed(Window* window)
{
    return endIfClosed(window, outTimer, *editing);
}

// A host's restore since the dialog opened ends it before it writes anything.
bool restored(Window* window)
{
    return endIfRestored(window, outTimer, *zuz303, openedAt);
}

// Scrolling rereads the slider as the new first step and refills every row.
void SliderFeedbackProc(Window* window, CControl*, int16_t)
{
    if (closed(window)) return;
    StateHold hold(&zuz303->getStateLock());
    if (restored(window)) return;
    noteoffset = window->getControlValue(kScrollSlider);
    updateDialog(window);
}

// The up and down parts change the pattern length by one step. The waveform gets redrawn too,
// because the number of step lines follows the length.
void SpinFeedbackProc(Window* window, CControl*, int16_t part)
{
    if (closed(window)) return;
    StateHold hold(&zuz303->getStateLock());
    if (restored(window)) return;
    const int length = currentPattern->getLength();
    if (part == kControlUpButtonPart)
        currentPattern->setLength(length + 1);
    else if (part == kControlDownButtonPart)
        currentPattern->setLength(length - 1);
    updateDialog(window);
    updateWaveformView(window);
}

void InitDialog(Window* window)
{
    window->setControlAction(kScrollSlider, SliderFeedbackProc);
    window->setControlAction(kPatternLength, SpinFeedbackProc);
    window->setControlValue(kScrollSlider, noteoffset);
}

// The text matrix mirrors y, and the text starts 60 points left of the view's middle, so short
// messages sit near the centre.
void MyDrawText(CGContext* context, const CGRect& rect, const char* text)
{
    context->selectFont("Arial", 12);
    context->setTextDrawingMode(kCGTextFillStroke);
    context->setRGBFillColor(0, 0, 0, 0.5);
    context->setRGBStrokeColor(0, 0, 0, 0.5);
    context->setTextMatrix({1, 0, 0, -1, 0, 0});
    context->showTextAtPoint(rect.width / 2 - 60, rect.height / 2, text, std::strlen(text));
}

OSStatus MyDrawEventHandler(const Event& event, Window*)
{
    CGContext* context = nullptr;
    const OSStatus status = getEventDrawContext(event, &context);
    if (status != noErr) return status;
    const CGRect bounds = context->getBounds();
    const double x = bounds.x, y = bounds.y;
    const int w = int(bounds.width), h = int(bounds.height);
    // A closed unit took its wave buffers with it.
    const int frames = wavebuffer && !(editing && editing->ended()) ? wavebuffer->getLength() : 0;
    if (frames <= 0 || w <= 0) {
        MyDrawText(context, bounds, "NO WAVE LOADED");
        return status;
    }
    context->setRGBStrokeColor(0, 0, 0, 1);
    context->setRGBFillColor(1, 1, 1, 0);
    context->beginPath();
    context->moveToPoint(0, h / 2);
    context->addLineToPoint(w, h / 2);
    // Samples per pixel column, rounded up: for example, 88200 samples over 400 columns gives 221.
    const int perColumn = int(std::ceil(double(wavesamples) / w));
    for (int c = 0; c < w; c++) {
        const int start = int(double(c) / w * wavesamples) + waveoffset;
        int count = perColumn;
        if (start + count > frames) count = frames - start;
        // A column that reaches the buffer's last frame gets skipped along with any past it.
        if (count <= 0 || start + count >= frames) continue;  // the end of the buffer is not drawn
        const float lo = wavebuffer->find_min(start, count) * h / 2;
        int hi = int(wavebuffer->find_max(start, count) * h / 2);
        // A flat span would give a zero-length line; one unit of height keeps it visible.
        if (lo == float(hi)) hi += 1;
        context->moveToPoint(x + c, y + h / 2 - lo);
        context->addLineToPoint(x + c, y + h / 2 - hi);
    }
    context->strokePath();

    context->setRGBStrokeColor(1, 0, 0, 0.5);
    context->beginPath();
    for (int j = 0; j < wavedivide; j++) {
        // Line j sits at j * w / wavedivide: with 16 steps on 400 pixels, every 25 pixels.
        const int px = int(j * w / wavedivide);
        context->moveToPoint(x + px, y);
        context->addLineToPoint(x + px, y + h);
    }
    context->strokePath();
    return status;
}

// Every 50 ms: the pitch fields into the steps they show.
void analyzeEventLoopTimer(Window* window)
{
    if (closed(window)) return;
    StateHold hold(&zuz303->getStateLock());
    if (restored(window)) return;
    for (int i = 0; i < kRows; i++) {
        const std::string text = window->getControlText({kPitchSignature, i}).substr(0, 4);
        const int at = noteoffset + i;
        const step_t shown = currentPattern->FetchNote(at);
        step_t typed = shown;
        // Only a field that says something else is written back: a step the
        // audio thread programmed meanwhile keeps its other bits.
        if (typed.setPitchText(text.c_str()) && (typed.pitch != shown.pitch || typed.flags != shown.flags))
            currentPattern->StoreNote(at, typed);
    }
}

// The arrays start zeroed, and the pattern changes only when audioAnalyze reports success; steps
// says how many of each it fills.
void analyseInto(WaveBuffer* buffer, int steps)
{
    int notes[kPatternMaxSteps] = {}, gates[kPatternMaxSteps] = {}, accents[kPatternMaxSteps] = {},
        slides[kPatternMaxSteps] = {};
    if (buffer && buffer->audioAnalyze(notes, gates, accents, slides, steps))
        currentPattern->setFrom(steps, notes, gates, accents, slides, extractPitches, extractRythm, extractRythm,
                                extractRythm);
}

// The load and the analysis work on buffer 1. switchWaveBuffers then exchanges the two, and
// updateDialog and the draw handler read buffer 0. A panel cancelled, or a dialog closed while the
// panel was up, returns before anything changes.
void loadRecording(Window* window)
{
    // A path that does not fit is refused whole: a cut one could name another file.
    char path[kPathSize] = {};
    if (!MacOpenSingleFile(nullptr, "wav;aif", "Select audio file", path, int(sizeof(path))) || closed(window) ||
        !path[0])
        return;
    WaveBuffer* buffer = zuz303->getWaveBuffer(1);
    if (!buffer || !buffer->load(path)) {
        myAlertBox(nullptr,
                   "Must be uncompressed 16-bit .wav or .aiff.\nPlease try opening in a sample editor and resaving.\n",
                   "Unsupported wave format");
        return;
    }
    // Sixteen steps and no triplet unless readFilenameInfo finds other values in the file name.
    int steps = 16;
    triplet = 0;
    readFilenameInfo(path, &steps, &triplet);
    buffer->normalize();
    analyseInto(buffer, steps);
    zuz303->switchWaveBuffers();
    updateDialog(window);
    updateWaveformView(window);
}

// The current pattern as "clipboard.pat" of the data folder; false when it
// could not be written.
bool saveClipboardFile(char* path, size_t size)
{
    return makeLocalPath(path, size, kClipboardFile) && currentPattern->Save(path, nullptr, nullptr);
}

// The pattern goes to the clipboard as the text of its saved file, read back whole up to
// kMaxTextFileBytes; any failure leaves the clipboard as it was.
void copyPatternText()
{
    char path[kPathSize];
    if (!saveClipboardFile(path, sizeof(path))) return;
    std::string text;
    if (!readWholeFile(path, kMaxTextFileBytes, text)) return;
    PasteTextToClipboard(text.data(), text.size());
}

// The pasted text is written to the clipboard file and loaded from there into the current pattern.
// The buffer holds kPasteLimit characters plus the zero that ends them.
void pastePatternText(Window* window)
{
    char text[kPasteLimit + 1] = {};
    CopyTextFromClipboard(text, sizeof(text));
    char path[kPathSize];
    if (!makeLocalPath(path, sizeof(path), kClipboardFile) || !saveWholeFile(path, text, std::strlen(text))) return;
    currentPattern->Load(path, nullptr, nullptr);
    updateDialog(window);
}

// 'ga07', 'sl12', 'ac00': a row's check box.
bool rowCommand(Window* window, OSType command)
{
    // The code's four bytes, most significant first: 'sl12' gives 's','l','1','2', so row 12. Two
    // digits are needed, and a row at or past kRows is refused.
    const char c[4] = {char(command >> 24), char(command >> 16), char(command >> 8), char(command)};
    if (c[2] < '0' || c[2] > '9' || c[3] < '0' || c[3] > '9') return false;
    const int row = (c[2] - '0') * 10 + (c[3] - '0');
    if (row >= kRows) return false;
    const int at = noteoffset + row;
    step_t step = currentPattern->FetchNote(at);
    if (c[0] == 'g' && c[1] == 'a')
        step.setGate(window->getControlValue({kGateSignature, row}));
    else if (c[0] == 's' && c[1] == 'l')
        step.setSlide(window->getControlValue({kSlideSignature, row}));
    else if (c[0] == 'a' && c[1] == 'c')
        step.setAccent(window->getControlValue({kAccentSignature, row}));
    else
        return false;
    currentPattern->StoreNote(at, step);
    return true;
}

// Only command events get handled. A command in the switch that breaks rather than returns falls
// through to eventNotHandledErr after it has acted.
OSStatus AnalyzeHandler(const Event& event, Window* window)
{
    if (event.kind != EventKind::Command) return eventNotHandledErr;
    if (closed(window)) return noErr;
    StateHold hold(&zuz303->getStateLock());
    if (restored(window)) return noErr;
    switch (event.command) {
        case fourCharCode("ok  "):
            endDialog(window, outTimer);
            return noErr;
        case fourCharCode("not!"):
            // Copies back the patterns saved at opening, undoing every change made in the dialog,
            // including analysis, row edits and length.
            std::copy(backup_patterns, backup_patterns + kNumPatterns, zuz303->getPatternsPtr());
            endDialog(window, outTimer);
            return noErr;
        case fourCharCode("dete"):
            loadRecording(window);
            break;
        case fourCharCode("upda"):
            analyseInto(zuz303->getWaveBuffer(0), currentPattern->getLength());
            updateDialog(window);
            break;
        case fourCharCode("plwa"):
            zuz303->setPlayWave(!zuz303->getPlayWave());
            // Playback that is now on starts again from the beginning of the wave.
            if (zuz303->getPlayWave()) zuz303->resetPlayWave();
            updateDialog(window);
            break;
        case fourCharCode("plpt"):
            // Applied by the audio thread at its next block, in this order.
            zuz303->requestRunFlag(!zuz303->getRunStop());
            if (!zuz303->getRunStop()) zuz303->requestRewind();
            updateDialog(window);
            break;
        case fourCharCode("matc"):
            matchTempo = window->getControlValue(kMatchTempo);
            updateDialog(window);
            break;
        case fourCharCode("trip"):
            currentPattern->setTriplet(window->getControlValue(kTriplet));
            updateDialog(window);
            break;
        case fourCharCode("expi"):
            extractPitches = window->getControlValue(kExtractPitches);
            break;
        case fourCharCode("exry"):
            extractRythm = window->getControlValue(kExtractRythm);
            break;
        case fourCharCode("patl"):
            return noErr;
        case fourCharCode("ptvw"): {
            char path[kPathSize];
            if (saveClipboardFile(path, sizeof(path))) myOpenTextFile(path);
            return noErr;
        }
        case fourCharCode("ptcp"):
            copyPatternText();
            return noErr;
        case fourCharCode("ptpa"):
            pastePatternText(window);
            return noErr;
        default:
            if (rowCommand(window, event.command)) return noErr;
            break;
    }
    return eventNotHandledErr;
}

}  // namespace

// Takes the lock and records the state to restore before the window exists, so the first
// updateDialog already has the backup and the previous tempo.
void AnalyzeDialog(Zuz303* engine, void* /*editor*/)
{
    // A null engine, or a dialog already open, returns at once.
    if (!engine || zuz303) return;  // one at a time
    const modal::Work work;
    // Its modal loop lets go of the lock while it runs; each of its handlers
    // and its timer hold it again.
    StateHold hold(&engine->getStateLock());
    zuz303 = engine;
    editing = &work;
    openedAt = engine->getRestoreCount();
    std::copy(engine->getPatternsPtr(), engine->getPatternsPtr() + kNumPatterns, backup_patterns);
    currentPattern = engine->getCurrentPatternPtr();
    prevNoteLength = engine->GetNoteLength();
    prevTempo = engine->getTempo();
    prevSyncMode = engine->getSyncMode();

    if (Window* window = Window::createFromNib(analyzeDialogNib(), kWindowName)) {
        InitDialog(window);
        updateDialog(window);
        window->installEventHandler(EventKind::Command | EventKind::TextInput, AnalyzeHandler);
        wavebuffer = engine->getWaveBuffer(0);
        window->installViewDrawHandler(kWaveformView, MyDrawEventHandler);
        // Runs the modal loop with analyzeEventLoopTimer as its timer; it returns when a handler
        // ends the dialog or the window could not be made.
        runDialogWindow(window, outTimer, analyzeEventLoopTimer);
    }
    // Cleared so the next call may open a dialog, and so nothing left over points at this engine's
    // patterns or buffers.
    zuz303 = nullptr;
    currentPattern = nullptr;
    wavebuffer = nullptr;
    editing = nullptr;
}
