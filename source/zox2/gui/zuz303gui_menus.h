// What the menus share beyond the editor: the pattern clipboard, the two
// alerts, and the library's unused pieces (a notification target and the
// toolkit's own file panel).
#pragma once

#include <string>
#include <vector>

#include "cbaseobject.h"
#include "zuz303pattern.h"

class CFrame;
class Zuz303Gui;

// One clipboard for every editor of the process: copy in one instance,
// paste in another.
extern Zuz303Pattern gCopyPattern;

// The menus' texts and ways that differ between the two builds' editors;
// each build defines its own.
struct MenuTexts {
    // Titles of the file panels.
    const char* importPatterns;
    const char* exportPatterns;
    const char* importRebirth;
    const char* exportMidi;
    const char* loadMap;
    const char* saveMap;
    const char* loadPattern;
    const char* savePattern;
    // The patch menu's knob switch, refreshed.
    const char* loadKnobsOn;
    const char* loadKnobsOff;
    bool updateEntry;      // the option menu ends with "Check for update"
    // A "Save Pattern" that could not write names the file and leaves the
    // current patch file name; else it alerts in general words and takes the
    // name all the same.
    bool failedSaveNamesFile;
};
extern const MenuTexts kMenuTexts;

void SkinAlert();
void MidiKeyProgrammingAlert();

// The menus' file panels and the settings viewer; each build defines its own.
// Extensions are given without dots. A save panel offers proposedName where
// the build's panels propose a name, else it adds extension to the name typed.
bool menuOpenFiles(const std::string& start, const std::vector<std::string>& extensions, const char* title,
                   bool multiple, std::vector<std::string>& paths);
bool menuSaveFile(const std::string& start, const char* proposedName, const char* extension, const char* title,
                  std::string& path);
void menuOpenTextFile(const char* path);

// The longest path the library and the pattern file name can hold, final zero
// included; longer ones are refused, never cut.
constexpr int kMenuPathSize = 256;

// Holds the editor; nothing registers it, so it never hears a pick.
class PatchMenuHandler : public CBaseObject {
public:
    explicit PatchMenuHandler(Zuz303Gui* editor = nullptr) : editor(editor) {}
    void setEditor(Zuz303Gui* e) { editor = e; }
    Zuz303Gui* getEditor() const { return editor; }
    CMessageResult notify(CBaseObject* sender, IdStringPtr message) override
    {
        return CBaseObject::notify(sender, message);
    }

private:
    Zuz303Gui* editor;
};
extern PatchMenuHandler patchMenuHandler;

// The toolkit's panel for several pattern files, starting in folder; returns
// once it is closed. Nothing calls it.
void runFileSelector(CFrame* frame, const char* folder);
