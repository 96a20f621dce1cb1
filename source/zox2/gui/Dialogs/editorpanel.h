// A panel laid over the editor window by one of its dialogs. The dialog keeps
// a reference of its own on the panel, so the panel outlives the frame when
// the frame goes first; it leaves the frame when the dialog closes or goes.
#pragma once

#include "crect.h"

class CFrame;
class CViewContainer;

class EditorPanel {
public:
    EditorPanel(CFrame* frame, const CRect& size);
    ~EditorPanel();
    EditorPanel(const EditorPanel&) = delete;
    EditorPanel& operator=(const EditorPanel&) = delete;

    // Shows the panel on top of the window; hides it again.
    void show();
    void hide();
    bool isShown() const;
    CViewContainer* getContainer() const { return container; }
    CFrame* getFrame() const { return frame; }

private:
    CFrame* frame;
    CViewContainer* container;
};

class Zuz303;
class Zuz303Gui;
class CControl;

// What the editor's dialogs share: the engine, its editor, and the panel they
// show over the window. The editor makes each dialog when its window opens
// and deletes it when the window closes, before the frame.
class EditorDialog {
public:
    EditorDialog(Zuz303* engine, CFrame* frame);
    virtual ~EditorDialog();
    EditorDialog(const EditorDialog&) = delete;
    EditorDialog& operator=(const EditorDialog&) = delete;

    virtual void open();
    virtual void close();
    bool isOpen() const { return panel.isShown(); }
    EditorPanel& getPanel() { return panel; }
    // The dialog's own box, centred over the window, inside the panel.
    CViewContainer* getBox() const { return box; }

    static constexpr int dialogWidth = 708;
    static constexpr int dialogHeight = 362;

protected:
    // Buttons report their press and their release: an action runs on the
    // release over the button, so it runs once and after the gesture ends.
    static bool isClick(CControl* control);

    Zuz303* engine;
    Zuz303Gui* editor;
    EditorPanel panel;
    CViewContainer* box = nullptr;  // owned by the panel
};
