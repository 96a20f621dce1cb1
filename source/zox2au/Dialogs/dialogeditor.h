// What the 32-bit build's dialogs read and change in the editor: its
// settings of "Gui.ini" and the skin choice. The dialogs are called with the
// editor itself (PreferencesDialog(engine, editor)); EditorOf wraps it where
// the call is made, so the dialogs build without the editor's library.
#pragma once

class DialogEditor {
public:
    virtual ~DialogEditor() = default;
    virtual int getClearConfirm() = 0;
    virtual void setClearConfirm(int on) = 0;
    virtual int getAuditionNotes() = 0;
    virtual void setAuditionNotes(int on) = 0;
    virtual int getGuiKnobMode() = 0;
    virtual void setGuiKnobMode(int mode) = 0;
    // File names are relative to the data folder; false when not done.
    virtual bool WriteGuiConfig(const char* fileName) = 0;
    virtual bool ReadGuiConfig(const char* fileName) = 0;
    virtual void setDefaultSkin() = 0;
};

template <class Editor>
class EditorOf : public DialogEditor {
public:
    explicit EditorOf(Editor* e) : editor(e) {}
    int getClearConfirm() override { return editor->getClearConfirm(); }
    void setClearConfirm(int on) override { editor->setClearConfirm(on); }
    int getAuditionNotes() override { return editor->getAuditionNotes(); }
    void setAuditionNotes(int on) override { editor->setAuditionNotes(on); }
    int getGuiKnobMode() override { return editor->getGuiKnobMode(); }
    void setGuiKnobMode(int mode) override { editor->setGuiKnobMode(mode); }
    bool WriteGuiConfig(const char* fileName) override { return editor->WriteGuiConfig(fileName); }
    bool ReadGuiConfig(const char* fileName) override { return editor->ReadGuiConfig(fileName); }
    void setDefaultSkin() override { editor->setDefaultSkin(); }

private:
    Editor* editor;
};
