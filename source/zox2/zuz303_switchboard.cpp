// The front-panel programming buttons: one code per button, two layouts.
// The editor presses them on the main thread, MIDI key programming on the
// audio thread; each step edit stores both step bytes at once. The editor's
// Run/Stop goes to the audio thread as a request.
#include "zuz303.h"

namespace {
// The step under edit, kept inside the pattern's 64 steps whatever the field holds.
int editIndex(int step)
{
    return step < 0 ? 0 : (step > 63 ? 63 : step);
}
}  // namespace

void Zuz303::SwitchBoard(int code)
{
    if (getMidiLearn()) {
        // A code that names no button leaves no target (and cannot overflow).
        touchButton((code >= 0 && code <= kSwitchDetune) ? code + kLearnButtonOffset : -1);
        return;
    }
    if (settings.programmingMode == 1) {
        SwitchBoard303(code);
        return;
    }

    Zuz303Pattern* pattern = getCurrentPatternPtr();
    const int at = editIndex(getEditNote());
    step_t step = pattern->FetchNote(at);

    // The thirteen note codes set pitch 0..12 and leave the flags alone.
    if (code >= kSwitchNoteFirst && code <= kSwitchNoteFirst + 12) {
        step.pitch = (uint8_t)(code - kSwitchNoteFirst);
        pattern->StoreNote(at, step);
        if (getPitchMode())
            advanceEditStep(true);
        return;
    }
    switch (code) {
    case kSwitchClear:
        pattern->Clear(settings.clearNotes);
        setEditNote(0);
        break;
    case kSwitchRunStop:
        toggleRunStop();
        break;
    case kSwitchPitchMode:
        setPitchMode(getPitchMode() ? 0 : 1);
        if (!getPitchMode())
            setEditNote(0);
        break;
    case kSwitchEditZero:
        setEditNote(0);
        break;
    case kSwitchGate:
    case kSwitchDown:
    case kSwitchUp:
    case kSwitchAccent:
    case kSwitchSlide: {
        // Indexed by code - kSwitchGate, so the five codes must run consecutively in the order
        // Gate, Down, Up, Accent, Slide.
        static const uint8_t bits[] = {0x01, 0x04, 0x02, 0x10, 0x08};
        step.flags ^= bits[code - kSwitchGate];
        pattern->StoreNote(at, step);
        break;
    }
    case kSwitchDetune:
        // Flips between 0 and 1, with 1 raising the relative tuning to 1.0015 and 0 restoring 1.0.
        panel.detuneFlag = 1 - panel.detuneFlag;
        setRelativeTuning(panel.detuneFlag ? 1.0015f : 1.0f);
        break;
    default:
        stepNavigation(code);
        break;
    }
}

void Zuz303::SwitchBoard303(int code)
{
    Zuz303Pattern* pattern = getCurrentPatternPtr();
    const int length = pattern->getLength();
    const int at = editIndex(getEditNote());
    step_t step = pattern->FetchNote(at);
    const bool pitchEntry = getPitchMode() != 0;

    if (code >= kSwitchNoteFirst && code <= kSwitchNoteFirst + 12) {
        step.pitch = (uint8_t)(code - kSwitchNoteFirst);
        pattern->StoreNote(at, step);
        if (pitchEntry)
            advanceEditStep(false);
        return;
    }
    switch (code) {
    case kSwitchClear:
        pattern->Clear(1);
        setEditNote(0);
        break;
    case kSwitchRunStop:
        toggleRunStop();
        break;
    case kSwitchPitchMode:
        if (pitchEntry)
            setEditNote(0);
        setPitchMode(1);
        break;
    case kSwitchEditZero:
        setEditNote(0);
        break;
    case kSwitchGate:  // the time-mode button
        if (!pitchEntry)
            setEditNote(0);
        setPitchMode(0);
        break;
    case kSwitchDown:  // down, or a note in time mode
    case kSwitchUp:    // up, or a tie
    case kSwitchAccent:  // accent, or a rest
        if (pitchEntry) {
            // In pitch mode these buttons toggle the same bits as in the other layout.
            step.flags ^= code == kSwitchDown ? 0x04 : (code == kSwitchUp ? 0x02 : 0x10);
        } else if (code == kSwitchDown) {
            // Keeps the low five bits and sets 0x81: flags 0x35 become 0x95.
            step.flags = (uint8_t)((step.flags & 0x1F) | 0x81);
        } else if (code == kSwitchUp) {
            step.flags = (uint8_t)((step.flags & 0x1F) | 0x20);
        } else {
            // A rest clears 0x01, 0x08 and the high bits except 0x40, which it sets.
            step.flags = (uint8_t)((step.flags & 0x16) | 0x40);
        }
        pattern->StoreNote(at, step);
        if (!pitchEntry)
            advanceEditStep(false);
        break;
    case kSwitchSlide:
        if (pitchEntry) {
            step.flags ^= 0x08;
            pattern->StoreNote(at, step);
        }
        break;
    case kSwitchGateOn:
    case kSwitchGateOff:
        // Gate on sets 0x01 and clears 0x08; gate off clears both bits.
        step.flags = code == kSwitchGateOn ? (uint8_t)((step.flags | 0x01) & 0xF7) : (uint8_t)(step.flags & 0xF6);
        pattern->StoreNote(at, step);
        if (pitchEntry)
            advanceEditStep(true);
        break;
    case kSwitchSlideIn: {
        // From step 0 this wraps to the last step: step 0 of a 16-step pattern slides in from step
        // 15.
        const int before = editIndex(at - 1 < 0 ? at - 1 + length : at - 1);
        step_t previous = pattern->FetchNote(before);
        previous.flags |= 0x08;
        pattern->StoreNote(before, previous);
        // Fetched again because before equals at when the length is 1. The store below then wins
        // and clears the slide bit just set.
        step = pattern->FetchNote(at);
        step.flags &= 0xF6;
        pattern->StoreNote(at, step);
        if (pitchEntry)
            advanceEditStep(true);
        break;
    }
    default:
        stepNavigation(code);
        break;
    }
}

// Moving the edit step and changing the length work alike in both layouts.
void Zuz303::stepNavigation(int code)
{
    Zuz303Pattern* pattern = getCurrentPatternPtr();
    const int length = pattern->getLength();
    const int at = editIndex(getEditNote());
    switch (code) {
    case kSwitchStepBack:
        // Stepping back from step 0 goes to the last step.
        setEditNote(at - 1 < 0 ? length - 1 : at - 1);
        break;
    case kSwitchStepForward:
        advanceEditStep(true);
        break;
    case kSwitchLengthUp:
        pattern->setLength(length + 1);
        break;
    case kSwitchLengthDown:
        pattern->setLength(length - 1);
        break;
    default:
        break;
    }
}

void Zuz303::advanceEditStep(bool wrap)
{
    const int length = getCurrentPatternPtr()->getLength();
    const int at = editIndex(getEditNote());
    // With wrap, step 15 of 16 goes to 0. Without wrap it stays on the last step.
    if (wrap)
        setEditNote(at + 1 >= length ? 0 : at + 1);
    else if (at < length - 1)
        setEditNote(at + 1);
}

void Zuz303::toggleRunStop()
{
    if (!isRunning())
        startSequencer();
    else
        panelStop();
}

void Zuz303::pressPanelButton(int code)
{
    // Outside learn mode, Run/Stop is queued for takeRunRequests on the audio thread rather than
    // toggled here. Every other code is handled at once.
    if (code == kSwitchRunStop && !getMidiLearn())
        requestRunStop();
    else
        SwitchBoard(code);
}

void Zuz303::panelStop()
{
    stopSequencer();
    if (settings.midiOutput && outputChannelValid()) {
        const int channel = settings.midiOutputChannel & 0x0F;
        // After the gate closes, a note-off for the last note and controller 123 (all notes off)
        // are sent on the output channel.
        sendMidiMessage(0, (char)(0x80 | channel), (char)(getLastNote() & 0x7F), 0);
        addMidiOutEvent(0, (char)(0xB0 | channel), 123, 0);
    }
}
