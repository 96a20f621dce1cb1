// The pattern analyzer dialog: a recording's waveform, the detected steps and their editing on a panel over the window.
#pragma once

#include "editorpanel.h"

class AnalyzerHandler : public EditorDialog {
public:
    AnalyzerHandler(Zuz303* engine, CFrame* frame) : EditorDialog(engine, frame) {}
};
