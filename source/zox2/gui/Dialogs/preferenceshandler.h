// The preferences dialog: the engine's and the editor's settings on a panel over the window.
#pragma once

#include "editorpanel.h"

class PreferencesHandler : public EditorDialog {
public:
    PreferencesHandler(Zuz303* engine, CFrame* frame) : EditorDialog(engine, frame) {}
};
