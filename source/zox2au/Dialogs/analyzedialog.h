// The 32-bit build's pattern analyzer: a modal window that loads a one-bar
// recording, transcribes it into the engine's current pattern, shows the
// waveform with the step grid, lets the user correct gate, slide, accent and
// pitch of each step, plays the recording or the pattern, copies the pattern
// as text to and from the clipboard, and keeps the edits (OK) or restores
// every pattern (Cancel).
#pragma once

#include <cstddef>

#include "carbontypes.h"

class Zuz303;

namespace analyzer {

using carbon::ControlID;
using carbon::fourCharCode;

constexpr ControlID kScrollSlider{fourCharCode("scrl"), 0};
constexpr ControlID kPatternLength{fourCharCode("patl"), 0};
constexpr ControlID kWaveformView{fourCharCode("wavf"), 0};
constexpr ControlID kMatchTempo{fourCharCode("matc"), 0};
constexpr ControlID kTriplet{fourCharCode("trip"), 0};
constexpr ControlID kExtractPitches{fourCharCode("expi"), 0};
constexpr ControlID kExtractRythm{fourCharCode("exry"), 0};
constexpr ControlID kPatternLengthDisp{fourCharCode("stps"), 0};
constexpr ControlID kPlayWave{fourCharCode("plwa"), 0};
constexpr ControlID kPlayPattern{fourCharCode("plpt"), 0};
// The 16 visible rows: row i shows step noteoffset + i.
constexpr carbon::OSType kGateSignature = fourCharCode("gate");
constexpr carbon::OSType kSlideSignature = fourCharCode("slid");
constexpr carbon::OSType kAccentSignature = fourCharCode("acce");
constexpr carbon::OSType kStepSignature = fourCharCode("step");
constexpr carbon::OSType kPitchSignature = fourCharCode("pitc");
constexpr int kRows = 16;
// The scroll slider's range; the rows' first step stays within 0..48.
constexpr int kScrollMaximum = 63;
constexpr int kMaxNoteOffset = 48;

constexpr const char* kWindowName = "AnalyzeDialog";
// The pattern text the clipboard commands go through, in the data folder.
constexpr const char* kClipboardFile = "clipboard.pat";
// Clipboard text beyond this is not pasted.
constexpr size_t kPasteLimit = 1023;

// The system clipboard's text: buffer gets at most size - 1 bytes and a zero
// (an empty text when there is none); true when the clipboard was reached.
bool CopyTextFromClipboard(char* buffer, size_t size);
// Puts length bytes of text on the clipboard; true when an error occurred.
bool PasteTextToClipboard(const char* text, size_t length);

}  // namespace analyzer

// Runs the dialog until OK, Cancel or the window's close. The editor is not
// used by the dialog itself.
void AnalyzeDialog(Zuz303* engine, void* editor);
