#include "preferencesdialog.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "analyzedialognib.h"
#include "carboneventloop.h"
#include "carbonwindow.h"
#include "datafolder.h"
#include "dialogrun.h"
#include "modalpass.h"
#include "mydialogs.h"
#include "statelock.h"
#include "zuz303.h"

using namespace carbon;
using namespace preferences;

namespace {

void alertNotSaved(const char* name)
{
    char path[kDataPathSize];
    mySaveFailedAlert(makeLocalPath(path, sizeof path, name) ? path : name, "Kelvarin Zox 2");
}

// One dialog at a time: the engine and editor it acts on, and its timer.
Zuz303* zuz303 = nullptr;
DialogEditor* zuz303gui = nullptr;
EventLoopTimer* outTimer = nullptr;
// Whether this opening's "Config.bak" was written: an older one from an
// earlier opening must not be restored by Cancel.
bool backupWritten = false;
unsigned openedAt = 0;  // the engine's restore count when the dialog opened
const modal::Work* editing = nullptr;  // the editor's, whose menu opened the dialog

// The host closed the view or the unit (from an alert's pass): the dialog
// ends before it touches the engine or the editor again.
bool closed(Window* window)
{
    return endIfClosed(window, outTimer, *editing);
}

// A host's restore since the dialog opened ends it before it writes anything:
// Cancel's backup is older than the restore.
bool restored(Window* window)
{
    return endIfRestored(window, outTimer, *zuz303, openedAt);
}

void updateDialog(Window* window)
{
    Zuz303& z = *zuz303;
    window->setControlValue(kFilterPregain, int((z.getVcoGain() - 1) * 100 / 2));
    window->setControlValue(kTM6, int(z.getTM6() * 100));
    window->setControlValue(kTM3, int(z.getTM3() * 100));
    window->setControlValue(kMidiOutputChannel, z.getMidiOutputChannel() + 2);
    window->setControlValue(kClearConfirm, zuz303gui ? zuz303gui->getClearConfirm() : 0);
    window->setControlValue(kAuditionNotes, zuz303gui ? zuz303gui->getAuditionNotes() : 0);
    window->setControlValue(kClearNotes, z.getClearNotes());
    window->setControlValue(kProgrammingMode, z.getProgrammingMode());
    window->setControlValue(kTuning, z.getTuningMode() + 1);
    window->setControlValue(kSync, z.getSyncMode() + 1);
    window->setControlValue(kMidi, z.getMidiMode() == 0 ? 1 : 2);
    window->setControlValue(kFilter, z.getFilterMode() + 1);
    window->setControlValue(kFilterLeveling, z.getVCALeveling());
    window->setControlValue(kVCANoises, z.getVCANoise());
    window->setControlValue(kGuiKnobMode, zuz303gui ? zuz303gui->getGuiKnobMode() + 1 : 1);
    window->setControlValue(kLoadKnobs, z.getGetMetaData());
    window->setControlValue(kLoadDefaultBank, z.getLoadDefaultBank());
    window->setControlValue(kOutputClipping, z.getOutputClipping());
    window->setControlText(kAccentVelocity, std::to_string(z.getAccentVelocity()).c_str());
}

void SliderFeedbackProc(Window* window, CControl*, int16_t, ControlID id)
{
    if (closed(window)) return;
    StateHold hold(&zuz303->getStateLock());
    if (restored(window)) return;
    const int v = window->getControlValue(id);
    if (id == kFilterPregain)
        zuz303->setVcoGain(v * 2 / 100.f + 1);
    else if (id == kTM6)
        zuz303->setTM6(v / 100.f);
    else if (id == kTM3)
        zuz303->setTM3(v / 100.f);
    updateDialog(window);
}

void InitDialog(Window* window)
{
    for (ControlID id : {kFilterPregain, kTM6, kTM3})
        window->setControlAction(
            id, [id](Window* w, CControl* c, int16_t part) { SliderFeedbackProc(w, c, part, id); });
}

// Every 50 ms: the accent-velocity field's first four characters, as a number.
void prefsEventLoopTimer(Window* window)
{
    if (closed(window)) return;
    StateHold hold(&zuz303->getStateLock());
    if (restored(window)) return;
    const std::string text = window->getControlText(kAccentVelocity).substr(0, 4);
    zuz303->setAccentVelocity(std::atoi(text.c_str()));
}

// The control command: that control's value, applied.
bool applyControl(Window* window, OSType command)
{
    Zuz303& z = *zuz303;
    auto value = [window](ControlID id) { return window->getControlValue(id); };
    if (command == kMidiOutputChannel.signature)
        z.setMidiOutputChannel(value(kMidiOutputChannel) - 2);
    else if (command == kClearConfirm.signature) {
        if (zuz303gui) zuz303gui->setClearConfirm(value(kClearConfirm));
    } else if (command == kAuditionNotes.signature) {
        if (zuz303gui) zuz303gui->setAuditionNotes(value(kAuditionNotes));
    } else if (command == kClearNotes.signature)
        z.setClearNotes(value(kClearNotes));
    else if (command == kProgrammingMode.signature)
        z.setProgrammingMode(value(kProgrammingMode));
    else if (command == kTuning.signature)
        z.setTuningMode(value(kTuning) == 1 ? 0 : 1);
    else if (command == kSync.signature)
        z.setSyncMode(value(kSync) == 1 ? 0 : 1);
    else if (command == kMidi.signature)
        z.setMidiMode(value(kMidi) == 1 ? 0 : 2);
    else if (command == kFilter.signature)
        z.setFilterMode(value(kFilter) - 1);
    else if (command == kFilterLeveling.signature)
        z.setVCALeveling(value(kFilterLeveling));
    else if (command == kVCANoises.signature)
        z.setVCANoise(value(kVCANoises));
    else if (command == kGuiKnobMode.signature) {
        if (zuz303gui) zuz303gui->setGuiKnobMode(value(kGuiKnobMode) - 1);
    } else if (command == kLoadKnobs.signature)
        z.setGetMetaData(value(kLoadKnobs));
    else if (command == kLoadDefaultBank.signature)
        z.setLoadDefaultBank(value(kLoadDefaultBank));
    else if (command == kOutputClipping.signature)
        z.setOutputClipping(value(kOutputClipping));
    else
        return false;
    return true;
}

OSStatus PreferencesHandler(const Event& event, Window* window)
{
    if (closed(window)) return noErr;
    StateHold hold(&zuz303->getStateLock());
    if (restored(window)) return noErr;
    switch (event.command) {
        case fourCharCode("ok  "):
            endDialog(window, outTimer);
            return noErr;
        case fourCharCode("not!"):
            if (backupWritten) zuz303->ReadConfig("Config.bak");
            endDialog(window, outTimer);
            return noErr;
        case fourCharCode("save"):
            // Each file that could not be written is named in an alert.
            if (!zuz303->UpdateConfig("Config.ini")) alertNotSaved("Config.ini");
            if (closed(window)) return noErr;
            if (zuz303gui && !zuz303gui->WriteGuiConfig("Gui.ini")) alertNotSaved("Gui.ini");
            return noErr;
        case fourCharCode("lode"):
            zuz303->ReadConfig("DefaultConfig.ini");
            if (zuz303gui) zuz303gui->ReadGuiConfig("DefaultGui.ini");
            return noErr;
        case fourCharCode("skin"):
            if (zuz303gui) zuz303gui->setDefaultSkin();
            return noErr;
        default:
            return applyControl(window, event.command) ? noErr : eventNotHandledErr;
    }
}

}  // namespace

void PreferencesDialog(Zuz303* engine, DialogEditor* editor)
{
    if (!engine || zuz303) return;  // one at a time
    const modal::Work work;
    // Its modal loop lets go of the lock while it runs; each of its handlers
    // and its timer hold it again.
    StateHold hold(&engine->getStateLock());
    zuz303 = engine;
    zuz303gui = editor;
    editing = &work;
    openedAt = engine->getRestoreCount();
    backupWritten = engine->WriteConfig("Config.bak") != 0;

    Window* window = Window::createFromNib(analyzeDialogNib(), kWindowName);
    if (window) {
        InitDialog(window);
        updateDialog(window);
        window->installEventHandler(uint32_t(EventKind::Command), PreferencesHandler);
        runDialogWindow(window, outTimer, prefsEventLoopTimer);
    }
    zuz303 = nullptr;
    zuz303gui = nullptr;
    editing = nullptr;
    backupWritten = false;
}
