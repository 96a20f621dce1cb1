// A data folder with the default skin and the shipped "Gui.ini" installed,
// engines whose editor is the real one, and pixel reads of a window.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktopservices.h"
#include "testsupport.h"
#include "zuz303gui.h"

class InstalledData {
public:
    InstalledData();
    ~InstalledData();
    TempDataFolder folder;
    ScriptedDesktop desktop;  // alerts and dialogs go here

    // A copy of the default skin under another name (same bitmaps).
    void copyDefaultSkin(const std::string& name) const;
    std::string defaultSkinText() const;
};

// "Endless.skn", a skin with a window of 300 x 200 whose lines after the
// first each include it again (read to the end, it would take days), named
// by Gui.ini.
void chooseSkinThatIncludesItself(const InstalledData& data);
// "Huge.skn", a skin with a window of 300 x 200 whose picture of 8192 x 8192
// pixels (64 KB of PNG, 256 MB decoded) it names by four spellings of its
// path, named by Gui.ini.
void chooseSkinWithAPictureTooLarge(const InstalledData& data);

// The skins above that the editor cannot use: each editor falls back to the
// default skin, keeping the name Gui.ini gave.
struct UnreadableSkin {
    const char* what;
    void (*choose)(const InstalledData& data);
    const char* name;
};
extern const UnreadableSkin kUnreadableSkins[2];

struct EditorEngine {
    TestHost host;
    std::unique_ptr<Zuz303> engine;
    Zuz303Gui* gui() const { return dynamic_cast<Zuz303Gui*>(engine->getEditor()); }
    VstIntPtr call(VstInt32 op, void* ptr = nullptr)
    {
        AEffect* fx = engine->getAeffect();
        return fx->dispatcher(fx, op, 0, 0, ptr, 0);
    }
};
std::unique_ptr<EditorEngine> makeEditorEngine();

// Idles an open editor at a host's pace until what opening starts has run
// its course: the light show, the skin's splash picture.
void idleUntilSettled(Zuz303Gui* gui);
constexpr int kSettleMilliseconds = 1300;

// The frame's image after a full redraw, as 0xRRGGBB, row by row.
std::vector<uint32_t> offscreenPixels(Zuz303Gui* gui);
// How many pixels of two pictures differ; all of them when the sizes differ.
size_t differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
// Keeps a picture of w x h pixels (0xRRGGBB) as a PNG file named name in the
// folder the environment variable folderVariable names, when it names one.
void keepPicture(const std::vector<uint32_t>& pixels, int w, int h, const char* folderVariable,
                 const std::string& name);

// The pixels of a PNG file as 0xRRGGBB, row by row, and its width; empty
// when it cannot be read.
std::vector<uint32_t> pngPixels(const std::string& path, int* width);
// The pixels inside r of a picture w pixels wide, row by row.
std::vector<uint32_t> pixelsIn(const std::vector<uint32_t>& pixels, int w, const CRect& r);

// How an open editor draws a running engine: its tempo display at the
// engine's tempo, and the run light lit and dark (it blinks while the
// sequencer runs).
struct RunningLooks {
    CRect tempoRect, lightRect;
    std::vector<uint32_t> tempo, lit, dark;
};
// gui is open offscreen over engine and settled; engine takes the tempo.
RunningLooks runningLooks(Zuz303Gui* gui, Zuz303* engine, double bpm);
// Opens an editor through zox2-host --editor (plugin: the arguments that
// name it) at host tempo bpm with key 0 held from the start, and expects
// each of 16 shots taken from 1.5 s on to show the tempo as looks has it and
// the run light lit or dark, lit in some and dark in others.
void expectEditorShowsWhatTheHostPlays(const std::vector<std::string>& plugin, const TempDataFolder& folder,
                                       const RunningLooks& looks, double bpm);

// zox2-host with these arguments, behind the test launcher, its standard
// output into *out; its exit status. The host keeps its font caches, by
// design, until it ends: its leak check is off, this process keeps its own.
int runEditorHost(const std::vector<std::string>& arguments, std::string* out);
// The same, ended by timeout(1) after limitSeconds (status 124) should the
// session hang, and failing (-1) should its output stay open for seconds
// after the host has ended (what it started runs on); programsFirst, when
// given, is searched before PATH (where a stand-in "zenity" lies).
int runEditorHostWithin(int limitSeconds, const std::vector<std::string>& arguments, std::string* out,
                        const std::string& programsFirst = "");

// A "zenity" of the test's own in the folder's "bin/" (returned): each dialog
// notes its process id and arguments as a line of the folder's "zenity.log"
// and stays up, a dialog nobody answers, until it is ended. Like a launcher
// that runs the real dialog as its child, it leaves that child (holding its
// output) to whoever ends the dialog.
std::string installStandInZenity(const TempDataFolder& folder);
// The same, but each dialog answers once the folder holds "zenity.answer":
// it prints that file's text and exits as zenity does on OK. Unanswered for a
// minute, it exits as a cancel.
std::string installAnsweringZenity(const TempDataFolder& folder);
// Its dialogs' answer: a line of text (a chosen path).
void answerStandInZenity(const TempDataFolder& folder, const std::string& line);
// The lines the stand-in noted; a dialog of which anything (it, its child)
// still runs a moment later is ended, and its line goes into *running.
std::vector<std::string> standInZenityCalls(const TempDataFolder& folder, std::vector<std::string>* running);

// "X,Y@S": a click for zox2-host at the middle of the control, or on entry i
// (below that many separators) of the menu where it pops up, at second s.
std::string clickOn(const CControl* control, double s);
std::string clickOnEntry(const CMyOptionMenu* menu, int i, int separators, double s);

// A menu pick handed to the editor's handler the way the control dispatch does.
void choosePatternEntry(Zuz303Gui* gui, int position);
void chooseOptionEntry(Zuz303Gui* gui, int position);
void choosePatchEntry(Zuz303Gui* gui, int position);
