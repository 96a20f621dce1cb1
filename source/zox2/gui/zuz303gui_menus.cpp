// The four menus: the skin menu, the pattern library (patch menu), the
// pattern menu and the option menu; how they are filled and what a pick does.
//
// The patch menus and the skin menu tell the editor twice about one pick (as
// their listener and as a dependent). A handler takes the pick and leaves the
// menu without a chosen entry, so the second call finds nothing to do.
#include "zuz303gui_menus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "cnewfileselector.h"
#include "datafolder.h"
#include "desktopservices.h"
#include "dirlist.h"
#include "modalpass.h"
#include "mycontrols.h"
#include "mydialogs.h"
#include "mystring.h"
#include "statelock.h"
#include "vstgui.h"
#include "zuz303.h"
#include "zuz303gui.h"

Zuz303Pattern gCopyPattern;
PatchMenuHandler patchMenuHandler;

namespace {

const char kAlertTitle[] = "Kelvarin Zox 2";
const char kSaveFailedText[] = "Could not save patch. Try in a different location like your Documents folder.";
const char kPathTooLongText[] = "This file's path is too long to be used. Move the file to a folder with a shorter path.";

// A save the user asked for that failed says so, naming the file.
void alertIfNotSaved(bool saved, const std::string& path)
{
    if (!saved)
        mySaveFailedAlert(path.c_str(), kAlertTitle);
}

// So does an import that no reader took or that found nothing to import.
void importFailedAlert(const std::string& path)
{
    myAlertBox(("Could not import \"" + path + "\".").c_str(), kAlertTitle);
}

// A listed file's menu entry: its name cut at the first ".pat" (".skn") as
// written, so that Acid.pattern.pat reads Acid; a name whose extension has
// another case (the listings take any) loses just its extension. False for a
// name without the extension.
bool entryText(const char* name, const char* extension, std::string& text)
{
    char cut[512];
    if (std::strlen(name) >= sizeof cut)
        return false;
    const std::string dotted = std::string(".") + extension;
    if (strip_extension(cut, name, dotted.c_str())) {
        text = cut;
        return true;
    }
    if (!has_extension(name, extension))
        return false;
    text.assign(name, std::strlen(name) - dotted.size());
    return true;
}

// The library file of an entry: entry + ".pat" in its folder, or, when no
// such file is there, the one whose extension has another case.
std::string libraryFile(const std::string& folder, const std::string& entry)
{
    const std::string path = folder + "/" + entry + ".pat";
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return path;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return path;
    std::string found = path;
    while (const dirent* de = readdir(dir)) {
        const std::string name = de->d_name;
        if (name.size() == entry.size() + 4 && !name.compare(0, entry.size(), entry) &&
            has_extension(name.c_str(), "pat")) {
            found = folder + "/" + name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Positions of the pattern menu.
enum {
    kPatCopy = 2,
    kPatPaste = 3,
    kPatTransposeUp12 = 5,
    kPatTransposeDown12 = 6,
    kPatTransposeUp1 = 7,
    kPatTransposeDown1 = 8,
    kPatShiftLeft = 10,
    kPatShiftRight = 11,
    kPatNotesOff = 13,
    kPatAccentsOff = 14,
    kPatSlidesOff = 15,
    kPatRandomize = 17,
    kPatRandomizePitches = 18,
    kPatAlter = 19,
    kPatImport = 21,
    kPatExport = 22,
    kPatImportRebirth = 23,
    kPatExportMidi = 24,
    kPatAnalyze = 26,
};

// Positions of the option menu.
enum {
    kOptMidiLearn = 0,
    kOptMidiOutput = 1,
    kOptTransmitKnobs = 2,
    kOptKeyProgramming = 3,
    kOptClockSync = 4,
    kOptLoadMap = 6,
    kOptSaveMap = 7,
    kOptViewConfig = 8,
    kOptReloadConfig = 9,
    kOptAssign1 = 11,
    kOptAssign2 = 12,
    kOptSelectSkin = 14,
    kOptDefaultSkin = 15,
    kOptPreferences = 17,
    kOptAbout = 18,
    kOptWebSite = 20,
    kOptUpdate = 21,
};

// Positions of the patch menu's root.
enum {
    kPatchLoad = 0,
    kPatchSave = 1,
    kPatchKnobs = 3,
    kPatchLibrary = 5,
};

const char* const kPatternMenuTexts[] = {
    nullptr,  // the library, placed by the window builder
    "-",
    "Copy Pattern",
    "Paste Pattern",
    "-",
    "Transpose +12 semitones",
    "Transpose -12 semitones",
    "Transpose  +1 semitone",
    "Transpose  -1 semitone",
    "-",
    "Shift left",
    "Shift right",
    "-",
    "All notes off",
    "All accents off",
    "All slides off",
    "-",
    "Randomize all",
    "Randomize pitches",
    "Alter pattern",
    "-",
    "Import patterns",
    "Export patterns",
    "Import Rebirth Patterns",
    "Export pattern as MIDI file",
    "-",
    "Analyze Pattern...",
};
static_assert(sizeof kPatternMenuTexts / sizeof *kPatternMenuTexts == Zuz303Gui::kPatternMenuEntries,
              "the function buttons check positions against this layout");

// The maker's site without its scheme, as the web-site entry names it.
std::string webSiteEntryText()
{
    std::string site = getMakerWebSite();
    const size_t scheme = site.find("://");
    if (scheme != std::string::npos)
        site.erase(0, scheme + 3);
    return "Visit " + site;
}

std::string dataFolderPath(const char* name)
{
    char path[kDataPathSize];
    return makeLocalPath(path, sizeof path, name) ? path : "";
}

// The file panels, with the whole path the user chose. A panel after which
// the entry's work was ended (the host closed the editor, or what it edits,
// from the panel's pass) gives no path.
bool openPanel(const modal::Work& work, const std::string& start, const std::vector<std::string>& extensions,
               const char* title, bool multiple, std::vector<std::string>& paths)
{
    paths.clear();
    if (!menuOpenFiles(start, extensions, title, multiple, paths) || work.ended())
        return false;
    paths.erase(std::remove(paths.begin(), paths.end(), std::string()), paths.end());
    return !paths.empty();
}

bool openOne(const modal::Work& work, const std::string& start, const std::vector<std::string>& extensions,
             const char* title, std::string& path)
{
    std::vector<std::string> paths;
    if (!openPanel(work, start, extensions, title, false, paths))
        return false;
    path = paths.front();
    return true;
}

bool saveOne(const modal::Work& work, const std::string& start, const char* proposedName, const char* extension,
             const char* title, std::string& path)
{
    path.clear();
    return menuSaveFile(start, proposedName, extension, title, path) && !work.ended() && !path.empty();
}

bool fitsMenuPath(const std::string& path)
{
    return path.size() < (size_t)kMenuPathSize;
}

// The chosen entry of a menu, taken once: the menu is left without a choice.
int takeChoice(CMyOptionMenu* menu)
{
    const int index = menu->getCurrentIndex();
    menu->unselectEntry();
    CMenuItem* item = menu->getEntry(index);
    if (!item || item->isSeparator() || item->getSubmenu())
        return -1;
    return index;
}

}  // namespace

void SkinAlert()
{
    myAlertBox("Editor must be closed and reopened for new skin to take effect.", kAlertTitle);
}

void MidiKeyProgrammingAlert()
{
    myAlertBox("MIDI Keyboard programming is now activated.\nYou can now use your MIDI keyboard to program patterns "
               "into ZOX2. Use the MIDI Learn function to set up the key mappings to your preference.",
               kAlertTitle);
}

void runFileSelector(CFrame* frame, const char* folder)
{
    CNewFileSelector* selector = CNewFileSelector::create(frame, CNewFileSelector::kSelectFile);
    selector->setAllowMultiFileSelection(true);
    selector->setInitialDirectory(folder);
    selector->setDefaultExtension(".pat");
    selector->setTitle("Load Pattern(s)");
    selector->runModal();
    selector->forget();
}

// ---- skin menu ----

void Zuz303Gui::buildSkinMenu()
{
    if (!skinMenu)
        return;
    std::vector<std::string> names;
    // A data folder too long for the listing lists no skins rather than
    // another folder's.
    if (skinList && !std::strcmp(skinList->getDirectory(), getPlugDir())) {
        skinList->refresh();
        for (dirEntry* e = skinList->getFirstEntry(); e; e = skinList->nextEntry()) {
            if (e->isDirectory())
                continue;
            std::string name;
            if (entryText(e->getFilename(), "skn", name))
                names.push_back(name);
        }
    }
    // The listing's order is the file system's; a sorted menu reads better.
    std::sort(names.begin(), names.end());
    skinMenu->removeAllEntry();
    skinMenu->unselectEntry();
    for (const std::string& name : names) {
        if (!skinMenu->addEntry(name.c_str()))
            break;
        if (!strcasecmp(name.c_str(), skinName)) {
            const int index = skinMenu->getNbEntries() - 1;
            skinMenu->setStyle(skinMenu->getStyle() | COptionMenu::kCheckStyle);
            skinMenu->setCurrent(index);
            skinMenu->checkEntryAlone(index);
        }
    }
}

void Zuz303Gui::handleSkinMenu(CBaseObject* sender)
{
    modal::Work work(this);
    menuClosed();
    auto* menu = dynamic_cast<CMyOptionMenu*>(sender);
    if (!menu)
        return;
    CMenuItem* item = menu->getEntry(menu->getCurrentIndex());
    if (!item)
        return;
    const std::string text = item->getTitle();
    // A second call for the same pick finds the name already taken.
    if (text == skinName)
        return;
    if (SelectSkin(text.c_str())) {
        setSkinName(text.c_str());
        if (skinShowDialog)
            SkinAlert();
        // The host may have closed the editor from the alert's pass.
        if (work.ended())
            return;
        alertIfNotSaved(WriteGuiConfig("Gui.ini"), dataFolderPath("Gui.ini"));
    }
}

// ---- pattern library ----

void Zuz303Gui::buildPatchMenu(CMyOptionMenu* menu, int level)
{
    if (!menu || !patternList)
        return;
    if (menu == patchMenu) {
        level = 0;
        menu->removeAllEntry();
        for (const char* text : {"Load Pattern", "Save Pattern", "-", "Load knobs: On", "-"})
            menu->addEntry(text);
        menu->unselectEntry();
        patchMenuHandler.setEditor(this);
        // A folder too long for the menu's path lists nothing rather than
        // another folder's files.
        const std::string root = dataFolderPath("Patterns");
        if (root.empty() || !fitsMenuPath(root) || root != patternList->getDirectory()) {
            menu->setPath("");
            return;
        }
        patternList->refresh();
        patternList->getFirstEntry();
        menu->setPath(root.c_str());
    }

    dirEntry* e = patternList->getCurrentEntry();
    while (e && e->getSubLevel() >= level) {
        if (e->getSubLevel() > level) {
            // Contents of a folder that has no entry of its own here.
            e = patternList->nextEntry();
            continue;
        }
        if (e->isDirectory()) {
            auto* sub = new CMyOptionMenu(CRect(0, 0, 0, 0), this, kTagPatchMenu, nullptr, nullptr, 512);
            sub->unselectEntry();
            sub->setPath(e->getPath());
            const bool added = menu->addEntry(sub, e->getFilename());
            patternList->nextEntry();
            buildPatchMenu(sub, level + 1);
            if (added) {
                sub->addDependent(this);
                sub->sort(0);
            }
            sub->forget();
            e = patternList->getCurrentEntry();
            continue;
        }
        std::string name;
        if (entryText(e->getFilename(), "pat", name))
            menu->addEntry(name.c_str());
        e = patternList->nextEntry();
    }
    if (menu == patchMenu)
        menu->sort(kPatchLibrary);
}

void Zuz303Gui::handlePatchMenu(CBaseObject* sender)
{
    // The host may close the editor, or what it edits, from the pass of a
    // panel or an alert below: what is left of the entry then does nothing.
    modal::Work work(this);
    StateHold hold(engineStateLock());
    menuClosed();
    auto* menu = dynamic_cast<CMyOptionMenu*>(sender);
    if (!menu || !engine)
        return;
    const int index = takeChoice(menu);
    if (index < 0)
        return;
    const int current = engine->getCurrentPattern();

    if (menu == patchMenu && index == kPatchLoad) {
        std::vector<std::string> paths;
        if (!openPanel(work, patternPanelFolder(false), {"pat"}, kMenuTexts.loadPattern, true, paths))
            return;
        for (const std::string& p : paths)
            if (!fitsMenuPath(p)) {
                myAlertBox(kPathTooLongText, kAlertTitle);
                return;
            }
        for (size_t i = 0; i < paths.size() && current + (int)i < kNumPatterns; ++i)
            loadPatternSlot(current + (int)i, paths[i].c_str());
        engine->setCurrentPatchFilename(paths.front().c_str());
        engine->getPatternMetaData();
        UpdateGUI();
        return;
    }
    if (menu == patchMenu && index == kPatchSave) {
        std::string path;
        if (!saveOne(work, patternPanelFolder(true), "pattern.pat", "pat", kMenuTexts.savePattern, path))
            return;
        const bool saved = fitsMenuPath(path) && savePatternSlot(current, path.c_str());
        if (!saved && kMenuTexts.failedSaveNamesFile) {
            // As this editor's other saves: the file named, and the pattern
            // keeps the name of the file it really is in.
            mySaveFailedAlert(path.c_str(), kAlertTitle);
            return;
        }
        if (!saved)
            myAlertBox(kSaveFailedText, kAlertTitle);
        if (work.ended() || !fitsMenuPath(path))
            return;
        engine->setCurrentPatchFilename(path.c_str());
        buildPatchMenu(patchMenu, 0);
        // The rebuilt menu has its build texts; it shows the settings again.
        UpdateMenuTexts();
        return;
    }
    if (menu == patchMenu && index == kPatchKnobs) {
        engine->setLoadParameters(1 - engine->getLoadParameters());
        UpdateGUI();
        return;
    }
    if (menu == patchMenu && index < kPatchLibrary)
        return;

    // A library file: the entry's name in the menu's folder.
    std::string folder = menu->getPath();
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::string entry = menu->getEntry(index)->getTitle();
    std::replace(entry.begin(), entry.end(), '\\', '/');
    const std::string path = folder.empty() ? std::string() : libraryFile(folder, entry);
    if (folder.empty() || !fitsMenuPath(path)) {
        myAlertBox(kPathTooLongText, kAlertTitle);
        return;
    }
    if (loadPatternSlot(current, path.c_str())) {
        engine->setCurrentPatchFilename(path.c_str());
        engine->getPatternMetaData();
        UpdateGUI();
    }
}

// ---- pattern menu ----

void Zuz303Gui::buildPatternMenuEntries(CMyOptionMenu* menu)
{
    if (!menu)
        return;
    for (int i = 1; i < kPatternMenuEntries; ++i)
        menu->addEntry(kPatternMenuTexts[i]);
}

void Zuz303Gui::handlePatternMenu(CMyOptionMenu* menu)
{
    // As in the patch menu: what the host closes from a dialog's pass ends
    // the entry.
    modal::Work work(this);
    StateHold hold(engineStateLock());
    menuClosed();
    if (!menu || !engine)
        return;
    const int index = menu->getCurrentIndex();
    menu->setCurrent(0);

    // A function button waiting for its entry takes this one instead of running it.
    if (functionButton1 == -2) {
        setFunctionButton(1, index);
        if (functionButton2 == -2)
            functionButton2 = -1;
        UpdateGUI();
        return;
    }
    if (functionButton2 == -2) {
        setFunctionButton(2, index);
        UpdateGUI();
        return;
    }

    Zuz303Pattern* pattern = engine->getCurrentPatternPtr();
    std::string path;
    switch (index) {
    case kPatCopy: gCopyPattern = *pattern; break;
    case kPatPaste: *pattern = gCopyPattern; break;
    case kPatTransposeUp12: pattern->Transpose(12); break;
    case kPatTransposeDown12: pattern->Transpose(-12); break;
    case kPatTransposeUp1: pattern->Transpose(1); break;
    case kPatTransposeDown1: pattern->Transpose(-1); break;
    case kPatShiftLeft: pattern->Shift(-1); break;
    case kPatShiftRight: pattern->Shift(1); break;
    case kPatNotesOff: pattern->NotesOff(); break;
    case kPatAccentsOff: pattern->AccentsOff(); break;
    case kPatSlidesOff: pattern->SlidesOff(); break;
    case kPatRandomize: pattern->Randomize(); break;
    case kPatRandomizePitches: pattern->RandomizePitches(); break;
    case kPatAlter: pattern->AlterPattern(); break;
    case kPatImport:
        if (openOne(work, getPlugDir(), {"pat"}, kMenuTexts.importPatterns, path))
            engine->importPatterns(path.c_str());
        break;
    case kPatExport:
        if (saveOne(work, getPlugDir(), "Patterns.pat", "pat", kMenuTexts.exportPatterns, path)) {
            alertIfNotSaved(engine->exportPatterns(path.c_str()), path);
            if (work.ended())
                return;
            // A bank saved inside the library shows up in it.
            buildPatchMenu(patchMenu, 0);
        }
        break;
    case kPatImportRebirth:
        if (!openOne(work, getPlugDir(), {"rbs", "ph"}, kMenuTexts.importRebirth, path))
            break;
        if (!engine->importForeignPatterns(path.c_str())) {
            importFailedAlert(path);
            return;
        }
        break;
    case kPatExportMidi:
        if (saveOne(work, getPlugDir(), "Pattern.mid", "mid", kMenuTexts.exportMidi, path))
            alertIfNotSaved(engine->exportMidiPattern(path.c_str()), path);
        break;
    case kPatAnalyze: openAnalyzer(); break;
    default: break;
    }
    if (!work.ended())
        UpdateGUI();
}

// ---- option menu ----

void Zuz303Gui::buildOptionMenuEntries(CMyOptionMenu* menu)
{
    if (!menu)
        return;
    const std::string site = webSiteEntryText();
    const char* const texts[] = {
        "Activate MIDI learn", "Activate MIDI output", "MIDI Transmit Knobs: On", "Keyboard Programming: ON",
        "Ext. Clock sync: 24PPQ", "-", "Load MIDI CC map", "Save MIDI CC map", "View Configuration files",
        "Reload Configuration", "-", "Assign Function Button 1", "Assign Function Button 2", "-",
        nullptr /* Select Skin */, "Set Default Skin", "-", "Preferences...", "About ZOX2", "-", site.c_str(),
        "Check for update",
    };
    // The 32-bit editor's menu ends with the web-site entry.
    const int count = kMenuTexts.updateEntry ? kOptUpdate + 1 : kOptUpdate;
    for (int i = 0; i < count; ++i) {
        const char* text = texts[i];
        if (text)
            menu->addEntry(text);
        else if (skinMenu)
            menu->addEntry(skinMenu, "Select Skin");
        else
            menu->addEntry("Select Skin");  // keeps the positions after it
    }
}

void Zuz303Gui::UpdateMenuTexts()
{
    if (!engine)
        return;
    if (optionMenu) {
        char text[256];
        optionMenu->setEntry(kOptMidiLearn, engine->getMidiLearn() ? "Deactivate MIDI learn" : "Activate MIDI learn");
        char channel[16] = "None";
        if (engine->getMidiOutputChannel() >= 0)
            std::snprintf(channel, sizeof channel, "%d", engine->getMidiOutputChannel() + 1);
        std::snprintf(text, sizeof text, "%s MIDI output [channel %s]",
                      engine->getMidiOutput() ? "Deactivate" : "Activate", channel);
        optionMenu->setEntry(kOptMidiOutput, text);
        optionMenu->setEntry(kOptTransmitKnobs,
                             engine->getMidiTransmitKnobs() ? "MIDI Transmit Knobs: On" : "MIDI Transmit Knobs: Off");
        optionMenu->setEntry(kOptKeyProgramming,
                             engine->getMidiKeyProgramming() ? "MIDI Programming: On" : "MIDI Programming: Off");
        optionMenu->setEntry(kOptClockSync,
                             engine->getClockSync() == 0 ? "Ext. Clock sync: 24PPQ" : "Ext. Clock sync: 48PPQ");
        for (int which : {1, 2}) {
            const int entry = getFunctionButton(which);
            std::snprintf(text, sizeof text, "Assign Function Button %d", which);
            const CMenuItem* item = patternMenu ? patternMenu->getEntry(entry) : nullptr;
            if (entry >= 0 && item)
                std::snprintf(text, sizeof text, "Assign Function Button %d (now %s)", which, item->getTitle());
            optionMenu->setEntry(which == 1 ? kOptAssign1 : kOptAssign2, text);
        }
    }
    if (patchMenu)
        patchMenu->setEntry(kPatchKnobs,
                            engine->getLoadParameters() ? kMenuTexts.loadKnobsOn : kMenuTexts.loadKnobsOff);
}

void Zuz303Gui::handleOptionMenu(CMyOptionMenu* menu)
{
    // As in the patch menu: what the host closes from a dialog's pass ends
    // the entry.
    modal::Work work(this);
    StateHold hold(engineStateLock());
    menuClosed();
    if (!menu || !engine)
        return;
    const int index = menu->getCurrentIndex();
    std::string path;
    switch (index) {
    case kOptMidiLearn:
        engine->setMidiLearn(1 - engine->getMidiLearn());
        UpdateMidiCCView();
        break;
    case kOptMidiOutput: engine->setMidiOutput(!engine->getMidiOutput()); break;
    case kOptTransmitKnobs: engine->setMidiTransmitKnobs(!engine->getMidiTransmitKnobs()); break;
    case kOptKeyProgramming:
        engine->setMidiKeyProgramming(1 - engine->getMidiKeyProgramming());
        if (engine->getMidiKeyProgramming())
            MidiKeyProgrammingAlert();
        break;
    case kOptClockSync: engine->setClockSync(1 - engine->getClockSync()); break;
    case kOptLoadMap:
        if (openOne(work, getPlugDir(), {"map"}, kMenuTexts.loadMap, path))
            engine->ReadMidiCC(path.c_str());
        break;
    case kOptSaveMap:
        if (saveOne(work, getPlugDir(), "MidiCC.map", "map", kMenuTexts.saveMap, path))
            alertIfNotSaved(engine->WriteMidiCC(path.c_str()), path);
        break;
    case kOptViewConfig:
        for (const char* name : {"Gui.ini", "Config.ini", "MidiCC.ini"}) {
            path = dataFolderPath(name);
            if (!path.empty())
                menuOpenTextFile(path.c_str());
        }
        break;
    case kOptReloadConfig:
        engine->ReadConfig("Config.ini");
        engine->ReadConfig("User.ini");
        ReadGuiConfig("Gui.ini");
        path = dataFolderPath("MidiCC.ini");
        if (!path.empty())
            engine->ReadMidiCC(path.c_str());
        break;
    case kOptAssign1: setFunctionButton(1, -2); break;
    case kOptAssign2: setFunctionButton(2, -2); break;
    case kOptDefaultSkin:
        setDefaultSkin();
        SelectSkin(requestedSkinName);
        alertIfNotSaved(WriteGuiConfig("Gui.ini"), dataFolderPath("Gui.ini"));
        if (work.ended())
            return;
        SkinAlert();
        break;
    case kOptPreferences: openPreferences(); break;
    case kOptAbout:
        if (aboutBox)
            aboutBox->openWindow();
        if (frame)
            frame->invalid();
        break;
    case kOptWebSite: {
        const std::string site = getMakerWebSite();
        // Only a web page goes to the browser, whatever the setting holds.
        if (isWebAddress(site))
            myOpenURL(site.c_str());
        break;
    }
    case kOptUpdate: {
        char version[kVstMaxProductStrLen] = {};
        engine->getVersionShort(version);
        checkForUpdate(version);
        break;
    }
    default: break;
    }
    if (!work.ended())
        UpdateGUI();
}
