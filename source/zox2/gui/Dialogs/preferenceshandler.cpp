/*
 * Runs the preferences dialog. Its controls come from the labels table, and valueChanged applies
 * each control's tag to the engine or the editor under the state lock. update then reads every
 * setting back into the controls, so what they show follows the engine rather than the click.
 * Settings the main window also shows make it refresh, Reset restores the engine's and editor's
 * defaults, and Save Defaults writes two settings files, naming each one that fails in an alert.
 */
#include "preferenceshandler.h"

#include <cstdio>

#include "datafolder.h"
#include "modalpass.h"
#include "mydialogbuilder.h"
#include "mydialogs.h"
#include "statelock.h"
#include "vstgui.h"
#include "zuz303.h"
#include "zuz303gui.h"

namespace {
// Names the file by its full local path when makeLocalPath can build one, otherwise by its bare
// name.
void alertNotSaved(const char* name)
{
    char path[kDataPathSize];
    mySaveFailedAlert(makeLocalPath(path, sizeof path, name) ? path : name, "Kelvarin Zox 2");
}
}  // namespace

// The second numbers are the tags valueChanged and update use: knobs 10 to 13 pair with value
// texts 14 to 17, checkboxes 7 to 9 form the filter choice, and spin boxes 28 and 29 hold accent
// level and channel. The close box and Done both carry 30.
const dialog_option_t PreferencesHandler::labels[label_count] = {
    {9, 0, "Preferences", 20, 8, 400, 32},
    {12, 11, "", 300, 120, 33, 33},
    {13, 15, "Pre-gain", 283, 153, 66, 16},
    {13, 15, "Pre-gain", 283, 169, 66, 16},
    {12, 12, "", 360, 120, 33, 33},
    {13, 16, "Filter Vcc", 343, 153, 66, 16},
    {13, 16, "Filter Vcc", 343, 169, 66, 16},
    {12, 13, "", 420, 120, 33, 33},
    {13, 17, "VCF Freq", 403, 153, 66, 16},
    {13, 17, "VCF Freq", 403, 169, 66, 16},
    {12, 10, "", 300, 190, 33, 33},
    {13, 14, "VCO Tuning", 283, 223, 66, 16},
    {13, 14, "VCO Tuning", 283, 239, 66, 16},
    {10, 0, "General", 50, 48, 200, 16},
    {0, 1, "Clear confirm", 50, 64, 200, 16},
    {0, 2, "Audition notes", 50, 80, 200, 16},
    {0, 3, "Clear notes on", 50, 96, 200, 16},
    {0, 4, "303 Style programming mode", 50, 112, 200, 16},
    {0, 5, "Load parameters with pattern", 50, 128, 200, 16},
    {0, 6, "Load default bank on Start", 50, 144, 200, 16},
    {0, 22, "Sync to Host tempo", 50, 176, 200, 16},
    {0, 21, "Standard Tuning", 50, 192, 200, 16},
    {0, 23, "Note Mode", 50, 208, 200, 16},
    {10, 0, "Emulation", 300, 48, 200, 16},
    {0, 7, "24dB (less overtone)", 300, 64, 200, 16},
    {0, 8, "18dB (303 emulated)", 300, 80, 200, 16},
    {0, 9, "18dB Pure (more overtone", 300, 96, 200, 16},
    {10, 0, "MIDI", 500, 48, 200, 16},
    {0, 18, "Volume Leveling", 300, 256, 200, 16},
    {0, 19, "VCA Clicks", 300, 272, 200, 16},
    {0, 20, "Nonlinear VCA", 300, 288, 200, 16},
    {0, 25, "MIDI Output Enabled", 500, 64, 200, 16},
    {11, 0, "Accent Level", 500, 80, 90, 20},
    {14, 28, "", 600, 80, 67, 18},
    {11, 0, "Output Channel", 500, 96, 90, 20},
    {14, 29, "", 600, 96, 67, 18},
    {4, 26, "Reset", 500, 230, 160, 20},
    {4, 27, "Save Defaults", 500, 260, 160, 20},
    {7, 30, "", 670, 4, 20, 20},
    {4, 30, "Done", 500, 290, 160, 20},
};

// Bounds value to low..high: 20 with 0 and 16 gives 16, and −3 gives 0.
int CLAMP_VALUE(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

PreferencesHandler::PreferencesHandler(Zuz303* e, CFrame* frame) : EditorDialog(e, frame)
{
    // update does not check isOpen, so the controls are filled here at construction.
    buildGUI();
    update();
}

void PreferencesHandler::buildGUI()
{
    buildDialog(box, this, controls, labels, label_count);
}

void PreferencesHandler::open()
{
    EditorDialog::open();
    // Controls are refreshed on every open from the engine's current settings.
    update();
}

void PreferencesHandler::close()
{
    EditorDialog::close();
}

void PreferencesHandler::valueChanged(CControl* control)
{
    if (!control || !engine)
        return;
    // The lock covers both the change and the update that follows.
    StateHold hold(&engine->getStateLock());
    const float v = control->getValue();
    Zuz303& z = *engine;
    bool refreshWindow = false;
    switch (control->getTag()) {
        // Checkbox settings are flipped from the stored value, not read from the control, and
        // update then sets the box to match.
        case 1: if (editor) editor->setClearConfirm(1 - editor->getClearConfirm()); break;
        case 2: if (editor) editor->setAuditionNotes(1 - editor->getAuditionNotes()); break;
        case 3: z.setClearNotes(1 - z.getClearNotes()); break;
        case 4: z.setProgrammingMode(1 - z.getProgrammingMode()); break;
        case 5: z.setLoadParameters(1 - z.getLoadParameters()); break;
        case 6: z.setLoadDefaultBank(1 - z.getLoadDefaultBank()); break;
        // Tags 7, 8 and 9 choose filter mode 0, 1 or 2; update then ticks only the chosen one.
        case 7: case 8: case 9: z.setFilterMode(control->getTag() - 7); break;
        case 10: z.setVcoTuning(v); break;
        // Pre-gain maps 0 to 1 onto 1 to 3; update writes back (gain − 1) / 2.
        case 11: z.setVcoGain(v * 2 + 1); break;
        case 12: z.setTM6(v); break;
        case 13: z.setTM3(v); break;
        case 18: z.setVCALeveling(1 - z.getVCALeveling()); break;
        case 19: z.setVCANoise(1 - z.getVCANoise()); break;
        case 20: z.setOutputClipping(1 - z.getOutputClipping()); break;
        // These three also show in the main window, which is refreshed after update.
        case 21: z.setTuningMode(1 - z.getTuningMode()); refreshWindow = true; break;
        case 22: z.setSyncMode(1 - z.getSyncMode()); refreshWindow = true; break;
        case 23: z.setMidiMode(1 - z.getMidiMode()); refreshWindow = true; break;
        case 25: z.setMidiOutput(1 - z.getMidiOutput()); break;
        case 26:
            // Reset acts only on release.
            if (!isClick(control))
                return;
            z.ResetConfig();
            if (editor)
                editor->ResetGuiConfig();
            refreshWindow = true;
            break;
        case 27:
            if (isClick(control)) {
                // Each file that could not be written is named in an alert,
                // from whose pass the host may close the editor or the
                // plug-in: then nothing more is written.
                modal::Work work(editor);
                if (!z.UpdateConfig("Config.ini"))
                    alertNotSaved("Config.ini");
                // The editor's file is skipped if the pass ended or there is no editor.
                if (!work.ended() && editor && !editor->WriteGuiConfig("Gui.ini"))
                    alertNotSaved("Gui.ini");
            }
            // Saving changes no setting, so no update follows.
            return;
        // Accent velocity spans 0 to 127.
        case 28: z.setAccentVelocity(int(v * 127)); break;
        // Channel maps 0 to 1 onto −1 to 15: 0 gives −1, shown as "--", and 1/16 gives 0, shown as
        // 1.
        case 29: z.setMidiOutputChannel(int(v * 16 - 1)); break;
        case 30:
            if (isClick(control))
                close();
            return;
        default:
            return;
    }
    update();
    if (refreshWindow && editor)
        editor->UpdateGUI();
}

void PreferencesHandler::update()
{
    // With no isOpen check the controls are written while hidden too. Tuning mode is shown
    // inverted, with its box ticked at mode 0.
    if (!engine)
        return;
    StateHold hold(&engine->getStateLock());
    Zuz303& z = *engine;
    // Tags without a built control are skipped.
    auto set = [this](int tag, float value) {
        if (controls[tag])
            controls[tag]->setValue(value);
    };
    // Writes the formatted value into a text label or a spin box, whichever the tag holds.
    auto text = [this](int tag, const char* format, int value) {
        char s[32];
        std::snprintf(s, sizeof(s), format, value);
        if (auto* label = dynamic_cast<CTextLabel*>(controls[tag]))
            label->setText(s);
        else if (auto* spin = dynamic_cast<CMySpinBox*>(controls[tag]))
            spin->setText(s);
    };
    set(1, editor ? (float)editor->getClearConfirm() : 0.f);
    set(2, editor ? (float)editor->getAuditionNotes() : 0.f);
    set(3, (float)z.getClearNotes());
    set(4, (float)z.getProgrammingMode());
    set(5, (float)z.getLoadParameters());
    set(6, (float)z.getLoadDefaultBank());
    // Exactly one filter box is ticked.
    for (int mode = 0; mode < 3; mode++)
        set(7 + mode, z.getFilterMode() == mode ? 1.f : 0.f);
    set(18, (float)z.getVCALeveling());
    set(19, (float)z.getVCANoise());
    set(20, (float)z.getOutputClipping());
    set(25, (float)z.getMidiOutput());
    set(21, (float)(1 - z.getTuningMode()));
    set(22, (float)z.getSyncMode());
    set(23, (float)z.getMidiMode());

    set(10, z.getVcoTuning());
    set(11, (z.getVcoGain() - 1) / 2);
    set(12, z.getTM6());
    set(13, z.getTM3());
    // Percent texts: tuning 0.5 gives " 50%", and gain 2 gives (2 − 1) × 100 / 2, which is 50%.
    text(14, "%3d%%", int(z.getVcoTuning() * 100));
    text(15, "%3d%%", int((z.getVcoGain() - 1) * 100 / 2));
    text(16, "%3d%%", int(z.getTM6() * 100));
    text(17, "%3d%%", int(z.getTM3() * 100));

    // Channel −1 puts the spin box at 0 and shows "--"; channel 9 shows "10".
    const int channel = z.getMidiOutputChannel();
    set(29, (channel + 1) / 16.f);
    // Both the accent text and the spin position come from the velocity: 100 gives a position of
    // about 0.79.
    text(28, "%3d", z.getAccentVelocity());
    set(28, z.getAccentVelocity() / 127.f);
    if (channel < 0) {
        if (auto* spin = dynamic_cast<CMySpinBox*>(controls[29]))
            spin->setText("--");
    } else {
        text(29, "%2d", channel + 1);
    }
    box->invalid();
}
