// The engine shown on the panel: parameter writes, the full refresh, the
// MIDI-learn boxes, the MIDI light, and the host's idle call with everything
// that depends on time.
//
// The engine writes parameters on whatever thread the host or the MIDI input
// uses, the audio thread included, and the window may be closing meanwhile.
// Calls from other threads therefore only set atomic marks; idle, on the
// window's thread, applies them to the controls.
#include "zuz303gui.h"

#include <algorithm>
#include <cstdio>

#include "midikeymapping.h"
#include "mycontrols.h"
#include "modalpass.h"
#include "mydialogs.h"
#include "skin.h"
#include "statelock.h"
#include "vstgui.h"
#include "zuz303.h"

const char* const Zuz303Gui::kShowNoteLights[kShowFrames] = {
    "1111111111111", "1100000000000", "0011000000000", "0000110000000", "0000001100000",
    "0000110000000", "0011000000000", "1100000000000", "0011000000000", "0000110000000",
    "0000001100000", "0000110000000", "0011000000000", "1100000000000",
};
const char* const Zuz303Gui::kShowKeys[kShowFrames] = {
    "1111111111111", "1100000000000", "0011000000000", "0000110000000", "0000001100000",
    "0000000011000", "0000000000111", "0000000011000", "0000001100000", "0000110000000",
    "0011000000000", "1100000000000", "0000000000000", "1111111111111",
};

namespace {

// Digit k of a note-light row drives these lights: the white keys C to C',
// then the black keys.
const int kShowLightTags[13] = {400, 402, 404, 405, 407, 409, 411, 412, 401, 403, 406, 408, 410};

constexpr int kBlinkPeriod = 200;
constexpr int kRepeatPeriod = 50;
constexpr int kMidiLedTime = 75;
constexpr int kShowFramePeriod = 50;

// Whether more than ms milliseconds passed from stamp to now. The stamps are
// 64-bit and compared as a signed difference, so a stamp set ahead of now
// (a repeat's start delay) and a stamp set behind it both work.
bool after(uint64_t now, uint64_t stamp, int ms)
{
    return (int64_t)(now - stamp) > ms;
}

// The parameter each knob and switch of the window shows.
struct ShownParameter {
    int tag, parameter;
    bool isSwitch;
};
const ShownParameter kShownParameters[] = {
    {202, 1, false}, {203, 2, false},  {204, 3, false},  {205, 4, false}, {206, 5, false},
    {201, 0, false}, {209, 8, false},  {208, 7, false},  {207, 6, false}, {213, 18, false},
    {215, 17, false}, {214, 16, false}, {217, 19, false}, {218, 15, false}, {219, 6, false},
    {220, 7, false}, {221, 24, false}, {222, 26, false}, {223, 27, false}, {224, 28, false},
    {225, 29, false}, {226, 30, false}, {228, 32, false}, {229, 33, false}, {230, 34, false},
    {200, 10, true}, {210, 11, true},  {211, 12, true},
};

void light(CControl* control, bool on)
{
    Zuz303Gui::setControlValue(control, on ? 1.f : 0.f);
}

void lightKey(CControl* control, bool on)
{
    if (auto* key = dynamic_cast<CIlluButton*>(control))
        key->setLighten(on);
}

}  // namespace

void Zuz303Gui::resetIdleState()
{
    const uint64_t now = getTicks();
    blinkStamp = now;
    blinkPhase = false;
    midiLedStamp = 0;
    showStamp = now;
    showStep = 0;
    idleCounter = 0;
    for (float& b : drawnBrightness)
        b = -1.f;
    tempoRepeatStamp = lengthRepeatStamp = patternRepeatStamp = now;
    pressTag = -1;
    pressActed = false;
    clearQuestionPending = false;
    // Whatever was marked while the window was closed, the first refresh shows.
    markedParameters.store(0);
    markedRefresh.store(0);
    windowThread.store(std::this_thread::get_id());
}

void Zuz303Gui::setParameter(VstInt32 index, float /*value*/)
{
    if (index < 0 || index >= kNumParams)
        return;
    if (!onWindowThread()) {
        markedParameters.fetch_or(1u << index);
        return;
    }
    showParameter(index);
}

void Zuz303Gui::showParameter(int index)
{
    if (!editorOpen || !engine)
        return;
    // The control shows what the engine holds, which may differ from the
    // value written (the engine clamps).
    const float value = engine->getParameter(index);
    for (const ShownParameter& p : kShownParameters) {
        if (p.parameter != index || p.tag >= 213)
            continue;
        SAFESETVALUE(getControl(p.tag), p.isSwitch ? (value > 0.5f ? 1.f : 0.f) : value);
    }
}

void Zuz303Gui::applyMarkedChanges()
{
    const uint32_t parameters = markedParameters.exchange(0);
    for (int i = 0; i < kNumParams; ++i)
        if (parameters & (1u << i))
            showParameter(i);
    const uint32_t marks = markedRefresh.exchange(0);
    if (marks & kMarkMidiLedOn)
        setMidiLed(true);
    if (marks & kMarkRefresh)
        UpdateGUI();
    if (marks & kMarkLearnView)
        UpdateMidiCCView();
}

void Zuz303Gui::UpdateGUI()
{
    if (!onWindowThread()) {
        markedRefresh.fetch_or(kMarkRefresh);
        return;
    }
    if (!frame || !editorOpen || !engine)
        return;
    StateHold hold(engineStateLock());
    doAnimateLeds();
    if (engine->getMidiLearn())
        UpdateMidiCCView();

    for (const ShownParameter& p : kShownParameters) {
        const float v = engine->getParameter(p.parameter);
        SAFESETVALUE(getControl(p.tag), p.isSwitch ? (v > 0.5f ? 1.f : 0.f) : v);
    }

    Zuz303Pattern* pattern = engine->getCurrentPatternPtr();
    SAFESETVALUE(getControl(212), pattern->getShuffle() / 127.f);

    const int editStep = engine->getEditNote();
    const step_t step = pattern->FetchNote(editStep);
    int lit = step.pitch & 0x1F;
    while (lit > 12)
        lit -= 12;
    const bool gate = step.isGateOn(), down = step.isDown(), up = step.isUp(), accent = step.isAccent(),
               slide = step.isSlide(), tie = step.isTie(), noteMark = step.isNote();
    const bool restMark = (step.flags >> 6) & 1;
    const bool pitchMode = engine->getPitchMode() != 0;
    const bool deviceLayout = engine->getProgrammingMode() == 1;
    const bool running = engine->getRunStop() != 0;

    // The function keys and their lights show the same six states: pitch
    // mode, time mode (or the gate), then four step flags that depend on the
    // layout and the mode.
    bool shown[6];
    if (!deviceLayout) {
        const bool v[6] = {pitchMode, gate, down, up, accent, slide};
        std::copy(v, v + 6, shown);
    } else if (pitchMode) {
        const bool v[6] = {true, false, down, up, accent, slide};
        std::copy(v, v + 6, shown);
    } else {
        const bool v[6] = {false, true, noteMark, tie, restMark, false};
        std::copy(v, v + 6, shown);
    }
    static const int kFunctionKeys[6] = {714, 716, 717, 718, 719, 720};
    static const int kFunctionLights[6] = {414, 415, 416, 417, 418, 419};
    if (getControl(700)) {
        for (int k = 0; k <= 12; ++k)
            lightKey(getControl(700 + k), k == lit);
        for (int i = 0; i < 6; ++i)
            lightKey(getControl(kFunctionKeys[i]), shown[i]);
    }
    if (getControl(400)) {
        for (int k = 0; k <= 12; ++k)
            light(getControl(400 + k), k == lit);
        for (int i = 0; i < 6; ++i)
            light(getControl(kFunctionLights[i]), shown[i]);
        if (deviceLayout)
            light(getControl(413), running);
    }

    SAFESETVALUE(getControl(502), (float)(engine->getFirstStep() + editStep));
    SAFESETVALUE(getControl(106), (float)engine->getCurrentPattern());
    SAFESETVALUE(getControl(500), (float)pattern->getLength());
    SAFESETVALUE(getControl(108), (float)engine->getTempo());
    SAFESETVALUE(getControl(103), engine->midiModePlaysNotes() ? 1.f : 0.f);
    SAFESETVALUE(getControl(102), (float)engine->getSyncMode());

    UpdateMenuTexts();

    if (functionButton1 != -2) {
        light(getControl(802), functionButton1 >= 0);
        lightKey(getControl(723), functionButton1 >= 0);
    }
    if (functionButton2 != -2) {
        light(getControl(803), functionButton2 >= 0);
        lightKey(getControl(724), functionButton2 >= 0);
    }

    const bool triplet = pattern->getTriplet() != 0;
    lightKey(getControl(726), triplet);
    light(getControl(420), triplet);
}

void Zuz303Gui::UpdateMidiCCView()
{
    if (!onWindowThread()) {
        markedRefresh.fetch_or(kMarkLearnView);
        return;
    }
    if (!editorOpen || !engine)
        return;
    const bool learn = engine->getMidiLearn() != 0;
    const int touchedParameter = engine->getTouchedParameter();
    const int touchedButton = engine->getTouchedButton();
    for (LearnEntry& e : learnTable) {
        if (!e.overlay)
            continue;
        if (!learn) {
            e.overlay->closeWindow();
            continue;
        }
        const int cc = engine->LookupCC(e.id);
        const int key = engine->LookupMidiKey(e.id);
        char text[16];
        if (engine->getMidiKeyProgramming() && key >= 0)
            MidiKeyMapping::getMappingNoteText(key, text);
        else if (cc < 0)
            std::snprintf(text, sizeof text, "--");
        else
            std::snprintf(text, sizeof text, "%2d", cc);
        e.overlay->setDisplayName(text);
        e.overlay->openWindow();
        if (touchedParameter >= 0)
            e.overlay->setSelected(touchedParameter == e.id);
        else if (touchedButton >= 0)
            e.overlay->setSelected(touchedButton == e.id);
        e.overlay->setDirty(true);
    }
}

void Zuz303Gui::setMidiLed(bool on)
{
    if (!onWindowThread()) {
        // The light only ever goes out from idle, on this thread.
        if (on)
            markedRefresh.fetch_or(kMarkMidiLedOn);
        return;
    }
    CControl* led = getControl(101);
    if (!led || !frame || !editorOpen)
        return;
    if (on) {
        midiLedStamp = getTicks();
        led->setValue(1.f);
    } else {
        led->setValue(0.f);
    }
}

void Zuz303Gui::setPatternDigits(int n)
{
    SAFESETVALUE(getControl(106), (float)n);
}

void Zuz303Gui::idle()
{
    modal::OwnerScope scope(this);
    AEffGUIEditor::idle();
    if (!frame || !editorOpen || !engine)
        return;
    // The toolkit's idle above ran the window's events (each control's
    // action holds the lock itself); what follows reads the engine.
    StateHold hold(engineStateLock());
    applyMarkedChanges();

    // The stompbox panel slides toward its place.
    if (stompboxPanel) {
        const int32_t before = stompboxY;
        if (stompboxShown) {
            if (stompboxY > 180)
                stompboxY -= 20;
        } else if (frame->getHeight() > stompboxY) {
            stompboxY += 20;
        }
        if (stompboxY != before) {
            CRect r = stompboxRect;
            r.offset(4, stompboxY);
            stompboxPanel->setViewSize(r);
            stompboxPanel->setMouseableArea(r);
            frame->invalid();
        }
    }

    showMenuButtons();

    if (knobMode >= 0 && knobMode <= 2)
        setKnobMode(knobMode);

    if (aboutBox && aboutBox->isWindowOpened()) {
        aboutBox->setVersionString(kVersionText);
        const CRect& open = aboutBox->getOpenRect();
        aboutBox->setClickableURLRect(CRect(open.left, open.top, open.right, open.top + 50));
        aboutBox->setClickableURL(true, getMakerWebSite());
        aboutBox->invalid();
    }

    ++idleCounter;
    if (skinSplash && skinSplash->isWindowOpened() && idleCounter > 16) {
        skinSplash->closeWindow();
        skinSplash->invalid();
    }

    if (skin && skin->getCrossfade() != 0) {
        // Only a key whose fade moved since it was last drawn is drawn again.
        for (int i = 0; i < kIlluKeyCount; ++i) {
            CIlluButton* key = illuKeys[i];
            if (!key)
                continue;
            key->setUseBlend(true);
            key->iterateLight();
            if (key->isDirty() || key->getBrightness() != drawnBrightness[i]) {
                drawnBrightness[i] = key->getBrightness();
                key->invalid();
            }
        }
    }

    SAFESETVALUE(getControl(108), (float)engine->getTempo());

    if (engine->getGuiShouldUpdate()) {
        engine->setGuiShouldUpdate(0);
        UpdateGUI();
        UpdateMidiCCView();
        refreshDialogs();
    }

    const uint64_t now = getTicks();
    if (after(now, midiLedStamp, kMidiLedTime)) {
        CControl* led = getControl(101);
        if (led && led->getValue() == 1.f)
            setMidiLed(false);
        midiLedStamp = now;
    }

    doAnimateLeds();
    runRepeats(now);

    if (after(now, blinkStamp, kBlinkPeriod)) {
        blinkStamp = now;
        blinkPhase = !blinkPhase;
        blink();
    }

    // The clear question waits until the press that asked for it is over, so
    // the dialog gets the pointer, and for a menu or a held control that
    // holds the pointer (this idle also runs while one is up, and a dialog
    // then would run inside it).
    if (clearQuestionPending && !menuUp() && !frame->followsPress()) {
        CControl* clear = getControl(313);
        if (!clear || !clear->isEditing())
            askClearQuestion();
    }
}

bool Zuz303Gui::menuUp() const
{
    for (CMyOptionMenu* menu : {patternMenu, optionMenu, patchMenu, skinMenu})
        if (menu && menu->isPopup())
            return true;
    return false;
}

void Zuz303Gui::showMenuButtons()
{
    setControlValue(getControl(105), patternMenu && patternMenu->isPopup() ? 1.f : 0.f);
    setControlValue(getControl(104), optionMenu && optionMenu->isPopup() ? 1.f : 0.f);
}

void Zuz303Gui::runRepeats(uint64_t now)
{
    if (after(now, tempoRepeatStamp, kRepeatPeriod)) {
        tempoRepeatStamp = now;
        CControl* rocker = getControl(109);
        CControl* tempo = getControl(108);
        if (rocker && tempo && rocker->getValue() != 0.f && engine->getSyncMode() == 0) {
            tempo->setValue(tempo->getValue() - rocker->getValue());
            engine->setTempo(tempo->getValue());
        }
    }
    if (after(now, lengthRepeatStamp, kRepeatPeriod)) {
        lengthRepeatStamp = now;
        Zuz303Pattern* pattern = engine->getCurrentPatternPtr();
        CControl* steps = getControl(500);
        CControl* rocker = getControl(501);
        if (rocker && steps && rocker->getValue() != 0.f) {
            pattern->setLength((int)(steps->getValue() - rocker->getValue()));
            steps->setValue((float)pattern->getLength());
        }
        CControl* down = getControl(721);
        if (down && down->getValue() > 0.f) {
            engine->pressPanelButton(Zuz303::kSwitchLengthDown);
            SAFESETVALUE(steps, (float)pattern->getLength());
        }
        CControl* up = getControl(722);
        if (up && up->getValue() > 0.f) {
            engine->pressPanelButton(Zuz303::kSwitchLengthUp);
            SAFESETVALUE(steps, (float)pattern->getLength());
        }
    }
    if (after(now, patternRepeatStamp, kRepeatPeriod)) {
        patternRepeatStamp = now;
        CControl* rocker = getControl(107);
        CControl* display = getControl(106);
        if (rocker && display && rocker->getValue() != 0.f) {
            engine->setCurrentPattern((int)(display->getValue() - rocker->getValue()));
            display->setValue((float)engine->getCurrentPattern());
        }
    }
}

void Zuz303Gui::blink()
{
    const bool running = engine->getRunStop() != 0;
    light(getControl(413), running && blinkPhase);
    lightKey(getControl(715), running && blinkPhase);

    const bool wait1 = functionButton1 == -2, wait2 = functionButton2 == -2;
    if (wait1) {
        lightKey(getControl(723), blinkPhase);
        light(getControl(802), blinkPhase);
    }
    if (wait2) {
        lightKey(getControl(724), blinkPhase);
        light(getControl(803), blinkPhase);
    }

    if (engine->getProgrammingMode() == 1 && engine->getPitchMode()) {
        const step_t s = engine->getCurrentPatternPtr()->FetchNote(engine->getEditNote());
        const bool on = s.isNote() && blinkPhase;
        light(getControl(415), on);
        lightKey(getControl(716), on);
    }
}

void Zuz303Gui::doAnimateLeds()
{
    if (!engine || !frame)
        return;
    const uint64_t now = getTicks();
    if (!after(now, showStamp, kShowFramePeriod) || engine->getEasterEggs() < 1)
        return;

    if (bugSprite && bugSprite->isWindowOpened() && bugSprite->getxpos() >= -15) {
        bugSprite->move(-1, 0);
        bugSprite->nextPixmap();
        frame->invalid();
    }

    const int step = showStep;
    if (step <= 13) {
        if (getControl(400))
            for (int k = 0; k < 13; ++k)
                light(getControl(kShowLightTags[k]), kShowNoteLights[step][k] == '1');
        for (int k = 0; k < 13; ++k) {
            CControl* key = getControl(700 + k);
            if (!key)
                continue;
            lightKey(key, kShowKeys[step][k] == '1');
            key->invalid();
        }
    }
    ++showStep;
    showStamp = now;
    if (step == 13)
        UpdateGUI();
}
