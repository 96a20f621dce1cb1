// What the 32-bit editor does its own way: it opens without the installation
// alert, its about box and sprites draw the skin's own pictures, its dialogs
// are the modal windows of source/zox2au/Dialogs, its pattern files carry
// their knob snapshot inside, and the menus' texts differ.
#include <string>

#include "analyzedialog.h"
#include "datafolder.h"
#include "preferencesdialog.h"
#include "skin.h"
#include "vstgui.h"
#include "zuz303.h"
#include "zuz303gui.h"
#include "zuz303gui_menus.h"

const char* const Zuz303Gui::kVersionText = "Version 2.5.2";
const bool Zuz303Gui::kGuiIniKnobSensitivity = false;
// Modes 0 and 1 both select patterns in this build.
const int Zuz303Gui::kNotePlayingMidiMode = 2;
// The older toolkit's controls follow a press until the release.
const bool Zuz303Gui::kPollingMouse = true;

const MenuTexts kMenuTexts = {
    "Import Patterns",
    "Export patterns",
    "Import Rebirth RB-338 Song File",
    "Export MIDI File",
    "Select MidiCC map",
    "Save MidiCC map",
    "Select Pattern",
    "Select Pattern",
    "Load knobs: On",
    "Load knobs: Off",
    false,
    true,
};

void Zuz303Gui::settleWithEngine()
{
    if (effect && effect->getEditor() == this)
        effect->setEditor(nullptr);
}

bool Zuz303Gui::mayOpen()
{
    return skinFits();
}

CBitmap* Zuz303Gui::windowPicture(WindowPicture which)
{
    // The about box shows the skin's SPLASH picture, the walking figure the
    // skin's picture of its tag; the stompbox panel has none.
    const int element = which == kSplashPicture ? 100 : which == kBugPicture ? kTagBugSprite : -1;
    CBitmap* b = element >= 0 ? skin->getBitmap(element) : nullptr;
    if (b && b->isLoaded()) {
        b->remember();
        return b;
    }
    return new CBitmap(0, 0);
}

void Zuz303Gui::makeDialogs() {}

void Zuz303Gui::deleteDialogs(PreferencesHandler*, AnalyzerHandler*) {}

// Its dialogs are modal windows that read the engine as they run.
void Zuz303Gui::refreshDialogs() {}

// The dialogs are modal windows of their own, run to their end here.
void Zuz303Gui::openPreferences()
{
    if (engine)
        PreferencesDialog(engine, this);
}

void Zuz303Gui::openAnalyzer()
{
    if (engine)
        AnalyzeDialog(engine, this);
}

int Zuz303Gui::loadPatternSlot(int slot, const char* path)
{
    if (slot < 0 || slot >= kNumPatterns || !path)
        return 0;
    const int result = engine->getPatternsPtr()[slot].Load(path, nullptr, engine->getPatternMetaDataPtr());
    if (result)
        engine->setGuiShouldUpdate(1);
    return result;
}

int Zuz303Gui::savePatternSlot(int slot, const char* path)
{
    if (slot < 0 || slot >= kNumPatterns || !path)
        return 0;
    engine->setPatternMetaData();
    return engine->getPatternsPtr()[slot].Save(path, nullptr, engine->getPatternMetaDataPtr());
}

std::string Zuz303Gui::patternPanelFolder(bool /*saving*/) const
{
    // Where the current pattern file lies; the library before there is one.
    const std::string current = engine ? engine->getCurrentPatchFilename() : "";
    const size_t slash = current.rfind('/');
    if (slash != std::string::npos && slash > 0)
        return current.substr(0, slash);
    char path[kDataPathSize];
    return makeLocalPath(path, sizeof path, "Patterns") ? path : "";
}
