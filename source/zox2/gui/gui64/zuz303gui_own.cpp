// What this plug-in's editor does its own way: the installation check with
// its alert, the bundle's pictures, the preferences and analyzer dialogs of
// Dialogs/, pattern files with a knob file beside them, and the menus' texts.
#include <string>

#include "Dialogs/analyzerhandler.h"
#include "Dialogs/preferenceshandler.h"
#include "bitmapfiles.h"
#include "datafolder.h"
#include "mydialogs.h"
#include "vstgui.h"
#include "zuz303.h"
#include "zuz303gui.h"
#include "zuz303gui_menus.h"

const char* const Zuz303Gui::kVersionText = "ZOX2.9.2.4(64-bit)";
const bool Zuz303Gui::kGuiIniKnobSensitivity = true;
const int Zuz303Gui::kNotePlayingMidiMode = 1;
const bool Zuz303Gui::kPollingMouse = false;

const MenuTexts kMenuTexts = {
    "Import Patterns",
    "Export Patterns",
    "Import Rebirth RB-338 Song File",
    "Export MIDI File",
    "Load MidiCC map",
    "Save MidiCC map",
    "Load Pattern(s)",
    "Save Pattern",
    "Load parameters: On",
    "Load parameters: Off",
    true,
    false,
};

void Zuz303Gui::settleWithEngine() {}

bool Zuz303Gui::mayOpen()
{
    // No settings file, or no skin to draw: the installation is broken.
    if (installed && skinFits())
        return true;
    myAlertBox("This plug-in needs to be reinstalled for this user account", "Kelvarin Zox 2");
    return false;
}

CBitmap* Zuz303Gui::windowPicture(WindowPicture which)
{
    const std::string resources = std::string(getPlugDir()) + "Resources/";
    CBitmap::setResourceFolder(resources.c_str());
    static const char* const kNames[] = {"splashscreen.png", "bug.png", "stompboxes.png"};
    return loadNamedPicture(kNames[which]);
}

void Zuz303Gui::makeDialogs()
{
    preferencesHandler = new PreferencesHandler(engine, frame);
    analyzerHandler = new AnalyzerHandler(engine, frame);
}

void Zuz303Gui::deleteDialogs(PreferencesHandler* preferences, AnalyzerHandler* analyzer)
{
    delete preferences;
    delete analyzer;
}

void Zuz303Gui::refreshDialogs()
{
    if (preferencesHandler && preferencesHandler->isOpen())
        preferencesHandler->update();
}

void Zuz303Gui::openPreferences()
{
    if (preferencesHandler)
        preferencesHandler->open();
}

void Zuz303Gui::openAnalyzer()
{
    if (analyzerHandler)
        analyzerHandler->open();
}

int Zuz303Gui::loadPatternSlot(int slot, const char* path)
{
    return engine->loadPatch(slot, path);
}

int Zuz303Gui::savePatternSlot(int slot, const char* path)
{
    return engine->savePatch(slot, path);
}

std::string Zuz303Gui::patternPanelFolder(bool saving) const
{
    // Saving starts where the panel likes; loading in the library.
    if (saving)
        return "";
    char path[kDataPathSize];
    return makeLocalPath(path, sizeof path, "Patterns") ? path : "";
}
