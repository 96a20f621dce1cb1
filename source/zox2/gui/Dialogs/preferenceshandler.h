// The preferences dialog: the engine's and the editor's settings on a panel over the window.
#pragma once

#include "ccontrollistener.h"
#include "editorpanel.h"
#include "mydialogbuilder.h"

class PreferencesHandler : public EditorDialog, public CControlListener {
public:
    static constexpr int controlCount = 31;
    static constexpr int label_count = 40;
    static const dialog_option_t labels[label_count];

    PreferencesHandler(Zuz303* engine, CFrame* frame);

    void open() override;
    void close() override;
    void valueChanged(CControl* control) override;
    // Every control from the current settings.
    void update();
    void idle() {}
    CControl* getControl(int tag) const { return tag >= 0 && tag < controlCount ? controls[tag] : nullptr; }

private:
    void buildGUI();

    CControl* controls[controlCount] = {};
};

int CLAMP_VALUE(int value, int low, int high);
