// The pattern analyzer dialog: a recording's waveform, the detected steps and their editing on a panel over the window.
// The editor makes it when its window opens and deletes it when the window
// closes, before the frame.
#pragma once

#include "editorpanel.h"

class CFrame;
class Zuz303;
class Zuz303Gui;

class AnalyzerHandler {
public:
    AnalyzerHandler(Zuz303* engine, CFrame* frame);
    ~AnalyzerHandler();
    AnalyzerHandler(const AnalyzerHandler&) = delete;
    AnalyzerHandler& operator=(const AnalyzerHandler&) = delete;

    void open();
    void close();
    bool isOpen() const { return panel.isShown(); }
    EditorPanel& getPanel() { return panel; }

private:
    Zuz303* engine;
    Zuz303Gui* editor;
    EditorPanel panel;
};
