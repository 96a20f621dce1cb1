// The preferences dialog: the engine's and the editor's settings on a panel over the window.
// The editor makes it when its window opens and deletes it when the window
// closes, before the frame.
#pragma once

#include "editorpanel.h"

class CFrame;
class Zuz303;
class Zuz303Gui;

class PreferencesHandler {
public:
    PreferencesHandler(Zuz303* engine, CFrame* frame);
    ~PreferencesHandler();
    PreferencesHandler(const PreferencesHandler&) = delete;
    PreferencesHandler& operator=(const PreferencesHandler&) = delete;

    void open();
    void close();
    bool isOpen() const { return panel.isShown(); }
    EditorPanel& getPanel() { return panel; }

private:
    Zuz303* engine;
    Zuz303Gui* editor;
    EditorPanel panel;
};
