// What a change on a control does to the engine. Every control of the window
// has the editor as its listener; the dispatch goes by the control's tag (the
// skin element id).
#include "zuz303gui.h"

#include "audioeffectx.h"
#include "modalpass.h"
#include "mycontrols.h"
#include "mydialogs.h"
#include "statelock.h"
#include "vstgui.h"
#include "zuz303.h"

namespace {

const char kClearQuestion[] = "Are you sure you want to clear the pattern?";
const char kClearTitle[] = "Clear Pattern";

// Answers of the clear question.
enum { kAnswerOk = 1, kAnswerDontAskAgain = 3 };

// Keys and kicks: a press of one of these is tracked from beginEdit to
// endEdit, so that its action runs once.
bool isPressControl(int tag)
{
    return (tag >= 300 && tag <= 399) || (tag >= 700 && tag <= 799) || tag == 800 || tag == 801;
}

// Lit keys that act when they are let go; the rest of the keys act on the press.
bool actsOnRelease(int tag)
{
    return (tag >= 700 && tag <= 720) || tag == 723 || tag == 724 || tag == 726;
}

// The parameter a knob or switch of the panel or the stompbox panel sets, and
// whether the setting marks it as the MIDI-learn target.
struct ParameterTag {
    int tag, parameter;
    bool touch;
};
const ParameterTag kParameterTags[] = {
    {200, 10, true}, {201, 0, true},  {202, 1, true},  {203, 2, true},  {204, 3, true},  {205, 4, true},
    {206, 5, true},  {207, 6, true},  {208, 7, true},  {209, 8, true},  {210, 11, true}, {211, 12, true},
    {213, 18, true}, {214, 16, true}, {215, 17, true}, {216, 20, true}, {217, 19, true}, {218, 15, true},
    {219, 6, false}, {220, 7, false}, {222, 26, true}, {223, 27, true}, {224, 28, true}, {225, 29, true},
    {226, 30, true}, {227, 31, true}, {228, 32, true}, {229, 33, true}, {230, 34, true},
};

}  // namespace

bool Zuz303Gui::SAFESETVALUE(CControl* control, float value)
{
    if (!control)
        return false;
    control->setValue(value);
    return true;
}

void Zuz303Gui::setControlValue(CControl* control, float value)
{
    SAFESETVALUE(control, value);
}

float Zuz303Gui::getControlValue(CControl* control)
{
    return control ? control->getValue() : 0.f;
}

bool Zuz303Gui::firstActionOfPress(CControl* control)
{
    // A change that is not part of a tracked pointer press acts every time.
    if (!control->isEditing() || control->getTag() != pressTag)
        return true;
    if (pressActed)
        return false;
    pressActed = true;
    return true;
}

// A menu runs inside the press of its button and takes the release: the
// button goes up when the menu closes, as though the release had come.
static void releaseAfterMenu(CControl* button)
{
    if (!button->isEditing())
        return;
    CPoint where;
    button->onMouseUp(where, CButtonState());
}

void Zuz303Gui::menuClosed()
{
    for (int tag : {105, 104, 112})
        if (CControl* button = getControl(tag))
            releaseAfterMenu(button);
    showMenuButtons();
}

void Zuz303Gui::valueChanged(CControl* control)
{
    if (!control || !engine)
        return;
    // A menu or dialog this runs lets go of the lock while it is up.
    StateHold hold(engineStateLock());
    const float value = control->getValue();
    const int tag = control->getTag();
    const bool pressed = value > 0.f;
    const uint64_t now = getTicks();

    if (engine->getMidiLearn())
        UpdateMidiCCView();

    if (tag == 100 && value == 0.f && frame)
        frame->invalid();
    if (tag == 112 && pressed && patchMenu) {
        patchMenu->popup();
        releaseAfterMenu(control);
    }
    if (tag == kTagPatchMenu)
        handlePatchMenu(control);

    bool runPatternMenu = false;
    if (tag >= 700 && tag <= 799) {
        if (pressed) {
            if ((tag == 721 || tag == 722) && firstActionOfPress(control)) {
                engine->pressPanelButton(tag == 721 ? Zuz303::kSwitchLengthDown : Zuz303::kSwitchLengthUp);
                lengthRepeatStamp = now + 300;
            }
            UpdateGUI();
        } else if (actsOnRelease(tag) && control->isEditing() && tag == pressTag) {
            // The pointer left the key or let it go: endEdit runs the key once.
        } else if (actsOnRelease(tag)) {
            runKeyRelease(control);
        } else {
            UpdateGUI();
        }
    }
    if (tag == 725 && pressed && firstActionOfPress(control))
        toggleTriplet();

    if (tag == 313) {
        if (pressed && firstActionOfPress(control)) {
            if (clearConfirm == 1)
                clearQuestionPending = true;  // asked from idle, once the pointer is free
            else
                runClear();
        }
        return;
    }
    if (tag >= 300 && tag <= 399 && pressed && firstActionOfPress(control)) {
        engine->pressPanelButton(tag - 300);
        if (tag == 314)
            blinkStamp = now - 200;
        UpdateGUI();
    }

    if ((tag == 800 || tag == 801) && pressed && firstActionOfPress(control)) {
        const int entry = tag == 800 ? functionButton1 : functionButton2;
        if (entry >= 0 && patternMenu) {
            patternMenu->setCurrent(entry);
            runPatternMenu = true;
        }
    }
    if (tag == 105 && pressed && patternMenu) {
        patternMenu->popup();
        releaseAfterMenu(control);
    }
    if ((tag == kTagPatternMenu || runPatternMenu) && patternMenu)
        handlePatternMenu(patternMenu);
    if (tag == 104 && value > 0.5f && optionMenu) {
        optionMenu->popup();
        releaseAfterMenu(control);
    }
    if (tag == kTagOptionMenu && optionMenu)
        handleOptionMenu(optionMenu);

    switch (tag) {
    case 502:
        engine->setEditNote((int)(value - 1));
        control->setValue((float)(engine->getEditNote() + 1));
        engine->setGuiShouldUpdate(1);
        break;
    case 500:
        engine->getCurrentPatternPtr()->setLength((int)value);
        control->setValue((float)engine->getCurrentPatternPtr()->getLength());
        break;
    case 501:
        lengthRepeatStamp = now + 300;
        if (CControl* steps = getControl(500)) {
            engine->getCurrentPatternPtr()->setLength((int)(steps->getValue() - value));
            steps->setValue((float)engine->getCurrentPatternPtr()->getLength());
            UpdateGUI();
            steps->invalid();
        }
        break;
    case 212:
        engine->getCurrentPatternPtr()->setShuffle((int)(value * 127));
        break;
    case 108:
        if (engine->getSyncMode() == 0)
            engine->setTempo(value);
        control->setValue((float)engine->getTempo());
        break;
    case 109:
        if (CControl* tempo = getControl(108)) {
            if (engine->getSyncMode() == 0) {
                tempoRepeatStamp = now + 300;
                tempo->setValue(tempo->getValue() - value);
                engine->setTempo(tempo->getValue());
            } else {
                tempo->setValue((float)engine->getTempo());
            }
            tempo->invalid();
        }
        break;
    case 106:
        engine->setCurrentPattern((int)value);
        break;
    case 107:
        patternRepeatStamp = now + 300;
        if (CControl* pattern = getControl(106)) {
            engine->setCurrentPattern((int)(pattern->getValue() - value));
            UpdateGUI();
            pattern->invalid();
        }
        break;
    case 102:
        engine->setSyncMode((int)value);
        break;
    case 103:
        engine->setMidiMode(value < 0.5f ? 0 : kNotePlayingMidiMode);
        UpdateGUI();
        break;
    case 221:
        setParameterAutomated(24, value);
        setParameterAutomated(12, value);
        break;
    default:
        for (const ParameterTag& p : kParameterTags) {
            if (p.tag != tag)
                continue;
            if (p.touch)
                setParameterAndTouch(p.parameter, value);
            else
                setParameterAutomated(p.parameter, value);
            // The drive and distortion knobs have a twin on the stompbox panel.
            if (tag == 207 || tag == 208 || tag == 219 || tag == 220) {
                const int twin = tag == 207 ? 219 : tag == 208 ? 220 : tag == 219 ? 207 : 208;
                if (CControl* other = getControl(twin)) {
                    other->setValue(value);
                    other->invalid();
                }
            }
            if (tag == 211)
                UpdateGUI();
            break;
        }
        break;
    }

    checkBugWalk();
    audition(tag, pressed);
}

void Zuz303Gui::runKeyRelease(CControl* control)
{
    const int tag = control->getTag();
    if (tag >= 700 && tag <= 712) {
        engine->pressPanelButton(tag - 700);
    } else if (tag == 715) {
        engine->pressPanelButton(Zuz303::kSwitchRunStop);
        // The run light follows on the next idle call.
        blinkStamp = getTicks() - 200;
        UpdateMidiCCView();
        return;
    } else if (tag == 714) {
        engine->pressPanelButton(Zuz303::kSwitchPitchMode);
    } else if (tag >= 716 && tag <= 720) {
        engine->pressPanelButton(tag - 716 + Zuz303::kSwitchGate);
    } else if (tag == 723 || tag == 724) {
        const int entry = tag == 723 ? functionButton1 : functionButton2;
        if (entry < 0 || !patternMenu)
            return;
        UpdateGUI();
        patternMenu->setCurrent(entry);
        handlePatternMenu(patternMenu);
        return;
    } else if (tag == 726) {
        toggleTriplet();
    }
    UpdateGUI();
}

void Zuz303Gui::toggleTriplet()
{
    Zuz303Pattern* pattern = engine->getCurrentPatternPtr();
    pattern->setTriplet(pattern->getTriplet() ? 0 : 1);
    SAFESETVALUE(getControl(420), (float)pattern->getTriplet());
}

void Zuz303Gui::runClear()
{
    engine->pressPanelButton(Zuz303::kSwitchClear);
    endClear();
}

void Zuz303Gui::endClear()
{
    // Clearing cancels a function button's wait for its assignment.
    if (functionButton1 == -2)
        functionButton1 = -1;
    if (functionButton2 == -2)
        functionButton2 = -1;
    UpdateGUI();
}

void Zuz303Gui::askClearQuestion()
{
    clearQuestionPending = false;
    // The host may close the editor, or what it edits, from the question's
    // pass: then nothing is cleared or changed.
    modal::Work work(this);
    const int answer = OKCancelAlert(kClearQuestion, kClearTitle);
    SAFESETVALUE(getControl(313), 0.f);
    if (work.ended())
        return;
    if (answer == kAnswerOk) {
        runClear();
        return;
    }
    if (answer == kAnswerDontAskAgain)
        clearConfirm = 0;
    endClear();
}

void Zuz303Gui::checkBugWalk()
{
    if (!effect || engine->getEasterEggs() <= 0 || !bugSprite)
        return;
    static const int kBugParameters[] = {1, 2, 3, 4, 5, 0};
    for (int p : kBugParameters)
        if (engine->getParameter(p) != 1.f)
            return;
    bugSprite->openWindow();
}

void Zuz303Gui::audition(int tag, bool pressed)
{
    if (!((tag >= 700 && tag <= 712) || (tag >= 300 && tag <= 312)))
        return;
    // A key whose note went out is always let go, whatever changed meanwhile.
    if (auditionedTag >= 0) {
        if (pressed == (tag == auditionedTag))
            return;  // still held, or another key's release
        endAudition();
        if (!pressed)
            return;
    }
    if (!pressed || !auditionNotes || engine->getRunStop() != 0)
        return;
    const int key = tag >= 700 ? tag - 700 : tag - 300;
    Zuz303Pattern* pattern = engine->getCurrentPatternPtr();
    const int at = engine->getEditNote();
    const step_t s = pattern->FetchNote(at < 0 ? 0 : (at >= kPatternMaxSteps ? kPatternMaxSteps - 1 : at));
    const int note = 36 + key + (s.isUp() ? 12 : 0) - (s.isDown() ? 12 : 0);
    // The voice is the audio thread's: it plays the note from its next block.
    // A press refused (the host renders nothing) plays nothing and owes no release.
    if (engine->requestAudition(note, s.isAccent() ? 127 : 1)) {
        auditionedTag = tag;
        auditionedNote = note;
    }
}

void Zuz303Gui::endAudition()
{
    if (auditionedTag < 0)
        return;
    engine->requestAudition(auditionedNote, 0);  // never refused: its press kept it a slot
    auditionedTag = -1;
}

void Zuz303Gui::beginEdit(VstInt32 tag)
{
    if (isPressControl(tag)) {
        pressTag = tag;
        pressActed = false;
    }
    const int index = learnIdOfTag(tag);
    if (index >= 0 && index < kNumParams) {
        StateLockGap gap;  // the host is told without our lock
        AEffGUIEditor::beginEdit(index);
    }
}

void Zuz303Gui::endEdit(VstInt32 tag)
{
    const int index = learnIdOfTag(tag);
    if (index >= 0 && index < kNumParams) {
        StateLockGap gap;
        AEffGUIEditor::endEdit(index);
    }
    if (tag != pressTag)
        return;
    StateHold hold(engineStateLock());
    pressTag = -1;
    if (actsOnRelease(tag) && !pressActed) {
        pressActed = true;
        if (CControl* control = getControl(tag))
            runKeyRelease(control);
    }
}

void Zuz303Gui::setParameterAutomated(int index, float value)
{
    if (!engine)
        return;
    // As AudioEffect::setParameterAutomated, with the host told without our
    // lock: a host thread holding a lock of the host's may wait for ours.
    engine->setParameter(index, value);
    if (audioMasterCallback master = engine->getAudioMaster()) {
        StateLockGap gap;
        master(engine->getAeffect(), audioMasterAutomate, index, 0, nullptr, value);
    }
}

void Zuz303Gui::setParameterAndTouch(int index, float value)
{
    if (engine)
        engine->touchParameter(index);
    setParameterAutomated(index, value);
}
