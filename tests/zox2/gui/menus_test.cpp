// The editor's menus in an offscreen window: every entry of the pattern,
// option and patch menus and what it does to the engine or the files, the
// pattern library built from a folder tree, the skin menu, the function
// buttons, and paths too long to be used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "analyzerhandler.h"
#include "coffscreenplatformframe.h"
#include "editorrig.h"
#include "editorpanel.h"
#include "mycontrols.h"
#include "mydialogs.h"
#include "preferenceshandler.h"
#include "vstgui.h"
#include "zuz303.h"
#include "zuz303gui_menus.h"
#include "zuz303probe.h"

namespace fs = std::filesystem;

namespace {

// A pattern with something in every field the pattern commands change.
void fillPattern(Zuz303Pattern* p)
{
    p->setLength(16);
    for (int i = 0; i < 16; ++i) {
        step_t s;
        s.pitch = (uint8_t)((i * 5) % 12);
        s.flags = (uint8_t)(kStepGate | kStepNoteMark);
        if (i % 3 == 0)
            s.flags |= kStepAccent;
        if (i % 4 == 1)
            s.flags |= kStepSlide;
        p->StoreNote(i, s);
    }
}

bool samePattern(const Zuz303Pattern& a, const Zuz303Pattern& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<std::string> titles(COptionMenu* menu, int from = 0)
{
    std::vector<std::string> out;
    for (int i = from; i < menu->getNbEntries(); ++i)
        out.push_back(menu->getEntry(i)->getTitle());
    return out;
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        e = makeEditorEngine();
        gui = e->gui();
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(gui->open(nullptr));
        engine = e->engine.get();
        fillPattern(engine->getCurrentPatternPtr());
    }
    void TearDown() override
    {
        if (gui && gui->getFrame())
            gui->close();
        e.reset();
    }

    // A pick through the popup, as the user makes it: the entry indices from
    // the root menu down.
    bool pick(COptionMenu* root, const std::vector<int32_t>& path)
    {
        auto* platform = dynamic_cast<COffscreenPlatformFrame*>(gui->getFrame()->getPlatformFrame());
        if (!platform)
            return false;
        platform->queuePopupChoice(path);
        return root->popup();
    }
    // A pick handed to the handler the way the control dispatch does.
    void choosePattern(int position) { choosePatternEntry(gui, position); }
    void chooseOption(int position) { chooseOptionEntry(gui, position); }
    int callsOf(const std::string& kind) const
    {
        int n = 0;
        for (const auto& c : data.desktop.calls)
            n += c.kind == kind;
        return n;
    }
    int alertsWith(const std::string& text) const
    {
        int n = 0;
        for (const auto& c : data.desktop.calls)
            n += c.kind == "alert" && c.text.find(text) != std::string::npos;
        return n;
    }
    std::string patterns() const { return data.folder.path() + "Patterns"; }

    InstalledData data;
    std::unique_ptr<EditorEngine> e;
    Zuz303Gui* gui = nullptr;
    Zuz303* engine = nullptr;
};

TEST_F(Menus, EveryPatternEditRunsOnceOnTheCurrentPattern)
{
    using Op = std::function<void(Zuz303Pattern&)>;
    struct Row {
        int position;
        const char* text;
        Op reference;  // null: the pattern only has to change
    } rows[] = {
        {5, "Transpose +12 semitones", [](Zuz303Pattern& p) { p.Transpose(12); }},
        {6, "Transpose -12 semitones", [](Zuz303Pattern& p) { p.Transpose(-12); }},
        {7, "Transpose  +1 semitone", [](Zuz303Pattern& p) { p.Transpose(1); }},
        {8, "Transpose  -1 semitone", [](Zuz303Pattern& p) { p.Transpose(-1); }},
        {10, "Shift left", [](Zuz303Pattern& p) { p.Shift(-1); }},
        {11, "Shift right", [](Zuz303Pattern& p) { p.Shift(1); }},
        {13, "All notes off", [](Zuz303Pattern& p) { p.NotesOff(); }},
        {14, "All accents off", [](Zuz303Pattern& p) { p.AccentsOff(); }},
        {15, "All slides off", [](Zuz303Pattern& p) { p.SlidesOff(); }},
        {17, "Randomize all", nullptr},
        {18, "Randomize pitches", nullptr},
        {19, "Alter pattern", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        fillPattern(engine->getCurrentPatternPtr());
        const Zuz303Pattern before = *engine->getCurrentPatternPtr();
        EXPECT_STREQ(gui->getPatternMenu()->getEntry(r.position)->getTitle(), r.text);
        choosePattern(r.position);
        EXPECT_EQ(gui->getPatternMenu()->getCurrentIndex(), 0);
        const Zuz303Pattern& after = *engine->getCurrentPatternPtr();
        if (r.reference) {
            Zuz303Pattern expected = before;
            r.reference(expected);
            EXPECT_TRUE(samePattern(after, expected));
        } else {
            EXPECT_FALSE(samePattern(after, before));
        }
    }
    // The separators and the library entry do nothing.
    fillPattern(engine->getCurrentPatternPtr());
    const Zuz303Pattern before = *engine->getCurrentPatternPtr();
    for (int position : {0, 1, 4, 9, 12, 16, 20, 25})
        choosePattern(position);
    EXPECT_TRUE(samePattern(*engine->getCurrentPatternPtr(), before));
    EXPECT_TRUE(data.desktop.calls.empty());
}

TEST_F(Menus, CopyInOneInstancePasteInAnother)
{
    choosePattern(2);  // Copy Pattern
    const Zuz303Pattern copied = *engine->getCurrentPatternPtr();

    auto other = makeEditorEngine();
    Zuz303Gui* otherGui = other->gui();
    ASSERT_TRUE(otherGui->open(nullptr));
    other->engine->setCurrentPattern(5);
    otherGui->getPatternMenu()->setCurrent(3);  // Paste Pattern
    otherGui->handlePatternMenu(otherGui->getPatternMenu());
    EXPECT_TRUE(samePattern(*other->engine->getCurrentPatternPtr(), copied));
    otherGui->close();
}

TEST_F(Menus, PatternFileEntriesUseTheirPanelsAndFiles)
{
    // Export patterns: a bank saved in the library shows up there at once.
    fs::create_directories(patterns());
    const std::string bank = patterns() + "/Bank.pat";
    data.desktop.chosenPaths.push_back({bank});
    choosePattern(22);
    ASSERT_TRUE(fs::exists(bank));
    EXPECT_EQ(data.desktop.calls.back().title, "Export Patterns");
    EXPECT_EQ(data.desktop.calls.back().text, data.folder.path() + "|pat");
    EXPECT_EQ(titles(gui->getPatchMenu(), 5), std::vector<std::string>{"Bank"});

    // Import patterns brings the bank back over an edited pattern, as an
    // engine without an editor reads it.
    TestHost host;
    auto reference = makeEngine(host);
    ASSERT_TRUE(reference->importPatterns(bank.c_str()));
    const Zuz303Pattern& saved = reference->getPatternsPtr()[engine->getCurrentPattern()];
    engine->getCurrentPatternPtr()->NotesOff();
    ASSERT_FALSE(samePattern(*engine->getCurrentPatternPtr(), saved));
    data.desktop.chosenPaths.push_back({bank});
    choosePattern(21);
    EXPECT_EQ(data.desktop.calls.back().title, "Import Patterns");
    EXPECT_TRUE(samePattern(*engine->getCurrentPatternPtr(), saved));

    // Export pattern as MIDI file.
    const std::string midi = data.folder.path() + "out.mid";
    data.desktop.chosenPaths.push_back({midi});
    choosePattern(24);
    EXPECT_EQ(data.desktop.calls.back().title, "Export MIDI File");
    EXPECT_EQ(data.desktop.calls.back().text, data.folder.path() + "|mid");
    EXPECT_EQ(data.folder.read("out.mid").substr(0, 4), "MThd");

    // Import Rebirth Patterns: a Phoscyon bank goes to its reader; a song
    // file without units changes nothing.
    engine->setCurrentPattern(0);
    std::string ph = "8 0 0\n";
    for (int i = 0; i < 16; ++i)
        ph += "3 0 0 1 0 0 0 0 0\n";
    data.folder.write("bank.ph", ph);
    data.desktop.chosenPaths.push_back({data.folder.file("bank.ph")});
    choosePattern(23);
    EXPECT_EQ(data.desktop.calls.back().title, "Import Rebirth RB-338 Song File");
    EXPECT_EQ(data.desktop.calls.back().text, data.folder.path() + "|rbs,ph");
    EXPECT_EQ(engine->getPatternsPtr()[0].getLength(), 8);
    data.folder.write("empty.rbs", "not a song");
    const Zuz303Pattern before = engine->getPatternsPtr()[0];
    data.desktop.chosenPaths.push_back({data.folder.file("empty.rbs")});
    choosePattern(23);
    EXPECT_TRUE(samePattern(engine->getPatternsPtr()[0], before));

    // Cancelled panels do nothing.
    for (int position : {21, 22, 23, 24})
        choosePattern(position);
    EXPECT_TRUE(samePattern(engine->getPatternsPtr()[0], before));

    // Analyze Pattern... opens the analyzer.
    choosePattern(26);
    EXPECT_TRUE(gui->getAnalyzerHandler()->isOpen());
}

TEST_F(Menus, FunctionButtonsTakeTheNextPatternPick)
{
    chooseOption(11);  // Assign Function Button 1
    EXPECT_EQ(gui->getFunctionButton(1), -2);
    const Zuz303Pattern before = *engine->getCurrentPatternPtr();
    choosePattern(10);  // Shift left: assigned, not run
    EXPECT_TRUE(samePattern(*engine->getCurrentPatternPtr(), before));
    EXPECT_EQ(gui->getFunctionButton(1), 10);
    gui->UpdateMenuTexts();
    EXPECT_STREQ(gui->getOptionMenu()->getEntry(11)->getTitle(), "Assign Function Button 1 (now Shift left)");
    EXPECT_STREQ(gui->getOptionMenu()->getEntry(12)->getTitle(), "Assign Function Button 2");

    // The function key runs the entry as the dispatch hands it over.
    choosePattern(gui->getFunctionButton(1));
    Zuz303Pattern shifted = before;
    shifted.Shift(-1);
    EXPECT_TRUE(samePattern(*engine->getCurrentPatternPtr(), shifted));

    // Both waiting: the first button takes the pick, the second has none.
    chooseOption(11);
    chooseOption(12);
    choosePattern(13);  // All notes off
    EXPECT_EQ(gui->getFunctionButton(1), 13);
    EXPECT_EQ(gui->getFunctionButton(2), -1);
    EXPECT_TRUE(samePattern(*engine->getCurrentPatternPtr(), shifted));

    chooseOption(12);
    choosePattern(2);
    EXPECT_EQ(gui->getFunctionButton(2), 2);
    gui->UpdateMenuTexts();
    EXPECT_STREQ(gui->getOptionMenu()->getEntry(12)->getTitle(), "Assign Function Button 2 (now Copy Pattern)");
    // The assignment is kept in "Gui.ini".
    gui->close();
    EXPECT_NE(data.folder.read("Gui.ini").find("FunctionButton1 = 13"), std::string::npos);
    EXPECT_NE(data.folder.read("Gui.ini").find("FunctionButton2 = 2"), std::string::npos);
}

TEST_F(Menus, OptionSwitchesFlipOnceAndShowTheirState)
{
    struct Row {
        int position;
        std::function<int()> state;
        const char* offText;
        const char* onText;
    } rows[] = {
        {0, [&] { return engine->getMidiLearn(); }, "Activate MIDI learn", "Deactivate MIDI learn"},
        {1, [&] { return engine->getMidiOutput(); }, "Activate MIDI output [channel 1]",
         "Deactivate MIDI output [channel 1]"},
        {2, [&] { return engine->getMidiTransmitKnobs(); }, "MIDI Transmit Knobs: Off", "MIDI Transmit Knobs: On"},
        {3, [&] { return engine->getMidiKeyProgramming(); }, "MIDI Programming: Off", "MIDI Programming: On"},
        {4, [&] { return engine->getClockSync(); }, "Ext. Clock sync: 24PPQ", "Ext. Clock sync: 48PPQ"},
    };
    engine->setMidiOutputChannel(0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        for (int round = 0; round < 2; ++round) {
            const int was = r.state() != 0;
            chooseOption(r.position);
            EXPECT_EQ(r.state() != 0, !was);
            gui->UpdateMenuTexts();
            EXPECT_STREQ(gui->getOptionMenu()->getEntry(r.position)->getTitle(), was ? r.offText : r.onText);
        }
    }
    // Turning keyboard programming on explains it, once; turning it off is silent.
    EXPECT_EQ(alertsWith("MIDI Keyboard programming is now activated."), 1);

    engine->setMidiOutputChannel(-1);
    if (engine->getMidiOutput())
        chooseOption(1);
    gui->UpdateMenuTexts();
    EXPECT_STREQ(gui->getOptionMenu()->getEntry(1)->getTitle(), "Activate MIDI output [channel None]");
}

TEST_F(Menus, OptionFileAndWindowEntries)
{
    // Save and load the controller map.
    const std::string map = data.folder.path() + "mine.map";
    data.desktop.chosenPaths.push_back({map});
    chooseOption(7);
    EXPECT_EQ(data.desktop.calls.back().title, "Save MidiCC map");
    ASSERT_TRUE(fs::exists(map));
    data.desktop.chosenPaths.push_back({map});
    chooseOption(6);
    EXPECT_EQ(data.desktop.calls.back().title, "Load MidiCC map");
    EXPECT_EQ(data.desktop.calls.back().text, data.folder.path() + "|map");

    // View Configuration files: three files in this order.
    data.desktop.opened.clear();
    chooseOption(8);
    EXPECT_EQ(data.desktop.opened, (std::vector<std::string>{data.folder.file("Gui.ini"), data.folder.file("Config.ini"),
                                                            data.folder.file("MidiCC.ini")}));

    // Reload Configuration reads "Gui.ini" again.
    data.folder.write("Gui.ini", "FunctionButton1 = 19\nSkinShowDialog = 0\n");
    chooseOption(9);
    EXPECT_EQ(gui->getFunctionButton(1), 19);
    EXPECT_EQ(gui->getSkinShowDialog(), 0);

    // Set Default Skin: always the alert, and the choice written.
    gui->setSkinName("Other");
    chooseOption(15);
    EXPECT_STREQ(gui->getSkinName(), "BeautifulScreen2");
    EXPECT_EQ(alertsWith("Editor must be closed and reopened"), 1);
    EXPECT_NE(data.folder.read("Gui.ini").find("Skin = \"BeautifulScreen2\""), std::string::npos);

    chooseOption(17);
    EXPECT_TRUE(gui->getPreferencesHandler()->isOpen());
    chooseOption(18);
    EXPECT_TRUE(gui->getAboutBox()->isWindowOpened());

    // The web site and the update check go to the browser, web pages only.
    data.desktop.opened.clear();
    chooseOption(20);
    chooseOption(21);
    ASSERT_EQ(data.desktop.opened.size(), 2u);
    EXPECT_EQ(data.desktop.opened[0], getMakerWebSite());
    EXPECT_EQ(data.desktop.opened[1].find(std::string(getMakerWebSite()) + "/checkUpdate.php?version=ZOX2"), 0u);
    EXPECT_NE(std::string(gui->getOptionMenu()->getEntry(20)->getTitle()).find("kelvarin"), std::string::npos);
    setenv("ZOX2_WEBSITE", "file:///etc/passwd", 1);
    chooseOption(20);
    unsetenv("ZOX2_WEBSITE");
    EXPECT_EQ(data.desktop.opened.size(), 2u);
    EXPECT_STREQ(gui->getOptionMenu()->getEntry(14)->getTitle(), "Select Skin");
    EXPECT_EQ(gui->getOptionMenu()->getSubMenuOf(14), gui->getSkinMenu());
}

TEST_F(Menus, TheLibraryIsTheFolderTreeSorted)
{
    data.folder.write("Patterns/b.pat", "");
    data.folder.write("Patterns/A.pat", "");
    data.folder.write("Patterns/Acid.pattern.pat", "");
    data.folder.write("Patterns/notes.txt", "");
    data.folder.write("Patterns/Zed/z2.pat", "");
    data.folder.write("Patterns/Zed/z1.pat", "");
    data.folder.write("Patterns/sub/deep/x.pat", "");
    data.folder.write("Patterns/sub/c.pat", "");
    gui->buildPatchMenu(gui->getPatchMenu(), 0);
    CMyOptionMenu* root = gui->getPatchMenu();
    EXPECT_EQ(titles(root), (std::vector<std::string>{"Load Pattern", "Save Pattern", "-", "Load knobs: On", "-", "A",
                                                      "Acid", "Zed", "b", "sub"}));
    EXPECT_EQ(root->getCurrentIndex(), -1);
    EXPECT_EQ(std::string(root->getPath()), patterns());
    auto* zed = dynamic_cast<CMyOptionMenu*>(root->getSubMenuOf(7));
    auto* sub = dynamic_cast<CMyOptionMenu*>(root->getSubMenuOf(9));
    ASSERT_TRUE(zed && sub);
    EXPECT_EQ(titles(zed), (std::vector<std::string>{"z1", "z2"}));
    EXPECT_EQ(std::string(zed->getPath()), patterns() + "/Zed");
    EXPECT_EQ(titles(sub), (std::vector<std::string>{"c", "deep"}));
    auto* deep = dynamic_cast<CMyOptionMenu*>(sub->getSubMenuOf(1));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(titles(deep), std::vector<std::string>{"x"});
    // The pattern menu's first entry is this library.
    EXPECT_EQ(gui->getPatternMenu()->getSubMenuOf(0), root);
}

TEST_F(Menus, LibraryPicksLoadOnceFromTheirFolder)
{
    // A pattern file written by the engine, in a sub-folder of the library.
    fs::create_directories(patterns() + "/Zed");
    const std::string tune = patterns() + "/Zed/tune.pat";
    ASSERT_TRUE(engine->savePatch(engine->getCurrentPattern(), tune.c_str()));
    Zuz303Pattern saved;
    ASSERT_TRUE(saved.Load(tune.c_str(), nullptr, nullptr));
    gui->buildPatchMenu(gui->getPatchMenu(), 0);
    engine->getCurrentPatternPtr()->NotesOff();

    // Through the pattern menu's library entry: Zed is root entry 5, tune its entry 0.
    ASSERT_TRUE(pick(gui->getPatternMenu(), {0, 5, 0}));
    EXPECT_TRUE(samePattern(*engine->getCurrentPatternPtr(), saved));
    EXPECT_EQ(std::string(engine->getCurrentPatchFilename()), patterns() + "/Zed/tune.pat");

    // The knob switch flips once per pick, and back on the next.
    const int knobs = engine->getLoadParameters();
    ASSERT_TRUE(pick(gui->getPatchMenu(), {3}));
    EXPECT_EQ(engine->getLoadParameters(), 1 - knobs);
    ASSERT_TRUE(pick(gui->getPatchMenu(), {3}));
    EXPECT_EQ(engine->getLoadParameters(), knobs);
    gui->UpdateMenuTexts();
    EXPECT_STREQ(gui->getPatchMenu()->getEntry(3)->getTitle(), knobs ? "Load parameters: On" : "Load parameters: Off");
    // One pick told twice (to the listener and to the dependent): one flip.
    gui->getPatchMenu()->setCurrent(3);
    gui->handlePatchMenu(gui->getPatchMenu());
    gui->handlePatchMenu(gui->getPatchMenu());
    EXPECT_EQ(engine->getLoadParameters(), 1 - knobs);

    // Save Pattern asks once, writes, and the library shows the new file.
    data.desktop.chosenPaths.push_back({patterns() + "/new.pat"});
    ASSERT_TRUE(pick(gui->getPatchMenu(), {1}));
    EXPECT_EQ(callsOf("save"), 1);
    EXPECT_TRUE(fs::exists(patterns() + "/new.pat"));
    EXPECT_EQ(std::string(engine->getCurrentPatchFilename()), patterns() + "/new.pat");
    EXPECT_EQ(titles(gui->getPatchMenu(), 5), (std::vector<std::string>{"Zed", "new"}));
    // The rebuilt menu still tells the knob setting.
    EXPECT_STREQ(gui->getPatchMenu()->getEntry(3)->getTitle(),
                 engine->getLoadParameters() ? "Load parameters: On" : "Load parameters: Off");

    // A save that cannot write: the alert, and the name and library all the same.
    data.desktop.chosenPaths.push_back({data.folder.path() + "missing/dir/x.pat"});
    ASSERT_TRUE(pick(gui->getPatchMenu(), {1}));
    EXPECT_EQ(alertsWith("Could not save patch."), 1);
    EXPECT_EQ(std::string(engine->getCurrentPatchFilename()), data.folder.path() + "missing/dir/x.pat");
}

TEST_F(Menus, LoadPatternFillsConsecutiveSlotsUpTo127)
{
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) {
        Zuz303Pattern p;
        p.setLength(3 + i);
        const std::string path = data.folder.path() + "p" + std::to_string(i) + ".pat";
        ASSERT_TRUE(p.Save(path.c_str(), nullptr, nullptr));
        files.push_back(path);
    }
    engine->setCurrentPattern(126);
    const Zuz303Pattern p125 = engine->getPatternsPtr()[125];
    data.desktop.chosenPaths.push_back(files);
    ASSERT_TRUE(pick(gui->getPatchMenu(), {0}));
    EXPECT_EQ(callsOf("openMultiple"), 1);
    EXPECT_EQ(data.desktop.calls.back().title, "Load Pattern(s)");
    EXPECT_EQ(data.desktop.calls.back().text, patterns() + "|pat");
    EXPECT_EQ(engine->getPatternsPtr()[126].getLength(), 3);
    EXPECT_EQ(engine->getPatternsPtr()[127].getLength(), 4);
    EXPECT_TRUE(samePattern(engine->getPatternsPtr()[125], p125));
    EXPECT_EQ(std::string(engine->getCurrentPatchFilename()), files[0]);
}

TEST_F(Menus, PathsTooLongAreRefusedNeverCut)
{
    // A pattern file whose path is too long for the pattern file name, and a
    // file at the path it would be cut to.
    // The folder is 220 bytes long wherever the tests run, so the cut at 255
    // always falls inside the file name.
    std::string folder = data.folder.path() + "long";
    ASSERT_LT(folder.size(), 170u);
    while (folder.size() < 170)
        folder += "/" + std::string(40, 'd');
    folder += "/" + std::string(219 - folder.size(), 'e');
    fs::create_directories(folder);
    const std::string full = folder + "/" + std::string(40, 'n') + ".pat";
    Zuz303Pattern p;
    p.setLength(5);
    ASSERT_TRUE(p.Save(full.c_str(), nullptr, nullptr));
    const std::string cut = full.substr(0, 255);
    p.setLength(7);
    ASSERT_TRUE(p.Save(cut.c_str(), nullptr, nullptr));
    const auto cutSize = fs::file_size(cut);

    // From the load panel: nothing loaded, not even the paths that fit.
    const Zuz303Pattern before = *engine->getCurrentPatternPtr();
    const std::string name = engine->getCurrentPatchFilename();
    data.desktop.chosenPaths.push_back({cut, full});
    ASSERT_TRUE(pick(gui->getPatchMenu(), {0}));
    EXPECT_EQ(alertsWith("too long"), 1);
    EXPECT_TRUE(samePattern(*engine->getCurrentPatternPtr(), before));
    EXPECT_EQ(engine->getCurrentPatchFilename(), name);

    // From the save panel: the save alert, no file written and no name taken.
    data.desktop.chosenPaths.push_back({full});
    ASSERT_TRUE(pick(gui->getPatchMenu(), {1}));
    EXPECT_EQ(alertsWith("Could not save patch."), 1);
    EXPECT_EQ(engine->getCurrentPatchFilename(), name);
    EXPECT_EQ(fs::file_size(cut), cutSize);
}

TEST(MenusLongDataFolder, TheLibraryOfAFolderTooLongListsNothingElse)
{
    InstalledData data;
    std::string deep = data.folder.path();
    for (int i = 0; i < 7; ++i)
        deep += std::string(40, (char)('a' + i)) + "/";
    ASSERT_GT(deep.size() + 8, 256u);
    for (const char* item : {"BeautifulScreen2.skn", "BeautifulScreen2", "Resources", "Gui.ini"}) {
        fs::create_directories(deep);
        fs::copy(data.folder.file(item), deep + item, fs::copy_options::recursive);
    }
    // The real library, and a folder where its cut path would lead.
    const std::string library = deep + "Patterns";
    fs::create_directories(library);
    std::fclose(std::fopen((library + "/real.pat").c_str(), "w"));
    const std::string cut = library.substr(0, 255);
    fs::create_directories(cut);
    std::fclose(std::fopen((cut + "/wrong.pat").c_str(), "w"));

    setenv("ZOX2_DATA_FOLDER", deep.c_str(), 1);  // the fixture puts the old value back
    {
        auto e = makeEditorEngine();
        ASSERT_TRUE(e->gui()->open(nullptr));
        CMyOptionMenu* root = e->gui()->getPatchMenu();
        EXPECT_EQ(root->getNbEntries(), 5);
        EXPECT_STREQ(root->getPath(), "");
        e->gui()->close();
    }
    setenv("ZOX2_DATA_FOLDER", data.folder.path().c_str(), 1);
}

TEST_F(Menus, SkinMenuSwitchesOnceAndTheOpenWindowKeepsDrawing)
{
    data.copyDefaultSkin("Other");
    data.folder.write("Small.skn", "BACKGROUND \"BeautifulScreen2/background.png\", 0, 0, 300, 200\n");
    data.folder.write("nested/Deep.skn", "");
    gui->buildSkinMenu();
    CMyOptionMenu* skins = gui->getSkinMenu();
    ASSERT_EQ(titles(skins), (std::vector<std::string>{"BeautifulScreen2", "Deep", "Other", "Small"}));
    EXPECT_TRUE(skins->isCheckEntry(0));
    EXPECT_FALSE(skins->isCheckEntry(2));

    // The current skin again: nothing written, no alert.
    data.folder.write("Gui.ini", "");
    ASSERT_TRUE(pick(gui->getOptionMenu(), {14, 0}));
    EXPECT_EQ(data.folder.read("Gui.ini"), "");
    EXPECT_TRUE(data.desktop.calls.empty());

    // Another skin: one alert, the name written; the window goes on drawing.
    ASSERT_TRUE(pick(gui->getOptionMenu(), {14, 3}));
    EXPECT_STREQ(gui->getSkinName(), "Small");
    EXPECT_EQ(alertsWith("Editor must be closed and reopened"), 1);
    EXPECT_NE(data.folder.read("Gui.ini").find("Skin = \"Small\""), std::string::npos);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(offscreenPixels(gui).size(), 820u * 440u);
        gui->idle();
    }
    // The next window takes the new skin's size.
    gui->close();
    ASSERT_TRUE(gui->open(nullptr));
    EXPECT_EQ(gui->getFrame()->getWidth(), 300);
    EXPECT_EQ(gui->getFrame()->getHeight(), 200);
    gui->idle();

    // Without the dialog setting a switch shows no alert.
    gui->setSkinShowDialog(0);
    gui->close();
    gui->setSkinName("BeautifulScreen2");
    ASSERT_TRUE(gui->SelectSkin("BeautifulScreen2"));
    ASSERT_TRUE(gui->open(nullptr));
    ASSERT_TRUE(pick(gui->getOptionMenu(), {14, 2}));
    EXPECT_STREQ(gui->getSkinName(), "Other");
    EXPECT_EQ(alertsWith("Editor must be closed and reopened"), 1);
}

// Files that never end or never open (an endless device, a pipe without
// writer, a huge sparse file) picked in a panel or met by a menu's handler:
// every handler returns and leaves the patterns as they were.
TEST_F(Menus, ReadersOfEndlessFilesReturn)
{
    const std::string dir = data.folder.path();
    auto endless = [&](const std::string& name) {
        std::remove((dir + name).c_str());
        EXPECT_EQ(symlink("/dev/zero", (dir + name).c_str()), 0) << name;
    };
    auto pipe = [&](const std::string& name) {
        std::remove((dir + name).c_str());
        EXPECT_EQ(mkfifo((dir + name).c_str(), 0644), 0) << name;
    };
    endless("zero.map");
    pipe("pipe.map");
    endless("zero.ph");
    pipe("pipe.ph");
    pipe("pipe.rbs");
    pipe("pipe.pat");
    {
        FILE* f = std::fopen((dir + "huge.rbs").c_str(), "w");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ftruncate(fileno(f), 1LL << 30), 0);
        std::fclose(f);
    }
    std::string nulLines;
    for (int i = 0; i < 4000; ++i)
        nulLines += std::string(40, '\0') + "\n";
    data.folder.write("nul.ph", nulLines);

    const struct {
        const char* name;
        std::string chosen;  // picked in the panel
        std::function<void()> pickIt;
    } rows[] = {
        {"Load MIDI CC map: /dev/zero", dir + "zero.map", [&] { chooseOption(6); }},
        {"Load MIDI CC map: a pipe", dir + "pipe.map", [&] { chooseOption(6); }},
        {"Import Patterns: a pipe", dir + "pipe.pat", [&] { choosePattern(21); }},
        {"Import Rebirth: a .ph of /dev/zero", dir + "zero.ph", [&] { choosePattern(23); }},
        {"Import Rebirth: a .ph of NUL lines", dir + "nul.ph", [&] { choosePattern(23); }},
        {"Import Rebirth: a .ph pipe", dir + "pipe.ph", [&] { choosePattern(23); }},
        {"Import Rebirth: an .rbs pipe", dir + "pipe.rbs", [&] { choosePattern(23); }},
        {"Import Rebirth: a 1 GiB sparse .rbs", dir + "huge.rbs", [&] { choosePattern(23); }},
        {"Load Pattern: a pipe", dir + "pipe.pat", [&] { ASSERT_TRUE(pick(gui->getPatchMenu(), {0})); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fillPattern(engine->getCurrentPatternPtr());
        const Zuz303Pattern before = *engine->getCurrentPatternPtr();
        const auto& midiIn = Zuz303Probe::midiIn(*engine);
        const std::vector<int32_t> map(midiIn.midiCCMap, midiIn.midiCCMap + Zuz303::kMidiCCMapSize);
        data.desktop.chosenPaths.push_back({r.chosen});
        r.pickIt();
        EXPECT_TRUE(data.desktop.chosenPaths.empty());
        EXPECT_TRUE(samePattern(*engine->getCurrentPatternPtr(), before));
        EXPECT_EQ(std::vector<int32_t>(midiIn.midiCCMap, midiIn.midiCCMap + Zuz303::kMidiCCMapSize), map);
    }

    // Reload Configuration with every file it reads endless or a pipe.
    engine->setFilterMode(2);
    pipe("Config.ini");
    endless("User.ini");
    pipe("Gui.ini");
    std::remove((dir + "MidiCC.ini").c_str());
    ASSERT_EQ(symlink("/dev/urandom", (dir + "MidiCC.ini").c_str()), 0);
    chooseOption(9);
    EXPECT_EQ(engine->getFilterMode(), 2);
}

// A library pattern whose knob file never ends loads its steps and returns.
TEST_F(Menus, LibraryPatternWithAnEndlessKnobFileLoads)
{
    fs::create_directories(patterns());
    const std::string tune = patterns() + "/tune.pat";
    ASSERT_TRUE(engine->savePatch(engine->getCurrentPattern(), tune.c_str()));
    ASSERT_EQ(std::remove((patterns() + "/tune.param").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (patterns() + "/tune.param").c_str()), 0);
    Zuz303Pattern saved;
    ASSERT_TRUE(saved.Load(tune.c_str(), nullptr, nullptr));
    engine->setLoadParameters(1);
    engine->getCurrentPatternPtr()->NotesOff();
    const float cutoff = engine->getParameter(kParamCutoff);
    gui->buildPatchMenu(gui->getPatchMenu(), 0);
    ASSERT_EQ(titles(gui->getPatchMenu(), 5), std::vector<std::string>{"tune"});
    ASSERT_TRUE(pick(gui->getPatchMenu(), {5}));
    EXPECT_TRUE(samePattern(*engine->getCurrentPatternPtr(), saved));
    EXPECT_EQ(engine->getParameter(kParamCutoff), cutoff);
}

// Each save the user asks for that cannot be written says so once, naming
// the file. (Tests run as root, so a blocked path stands in for a folder
// without write access.)
TEST_F(Menus, SavesThatFailNameTheFile)
{
    const std::string missing = data.folder.path() + "missing/folder/";
    const struct {
        const char* name;
        std::string chosen;
        std::function<void()> pickIt;
    } rows[] = {
        {"Export patterns", missing + "bank.pat", [&] { choosePattern(22); }},
        {"Export MIDI", missing + "tune.mid", [&] { choosePattern(24); }},
        {"Save MIDI CC map", missing + "cc.map", [&] { chooseOption(7); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        data.desktop.calls.clear();
        data.desktop.chosenPaths.push_back({r.chosen});
        r.pickIt();
        EXPECT_EQ(alertsWith("Could not save \"" + r.chosen + "\""), 1);
        EXPECT_FALSE(fs::exists(data.folder.path() + "missing"));
    }

    // "Gui.ini" as a folder cannot be replaced: the skin choice and Set
    // Default Skin say so.
    data.copyDefaultSkin("Other");
    gui->buildSkinMenu();
    const std::string guiIni = data.folder.file("Gui.ini");
    ASSERT_EQ(std::remove(guiIni.c_str()), 0);
    fs::create_directory(guiIni);
    data.desktop.calls.clear();
    ASSERT_TRUE(pick(gui->getOptionMenu(), {14, 1}));
    EXPECT_STREQ(gui->getSkinName(), "Other");
    EXPECT_EQ(alertsWith("Could not save \"" + guiIni + "\""), 1);
    data.desktop.calls.clear();
    chooseOption(15);
    EXPECT_EQ(alertsWith("Could not save \"" + guiIni + "\""), 1);
    EXPECT_TRUE(fs::is_directory(guiIni));

    // A save that works shows no such alert.
    data.desktop.calls.clear();
    data.desktop.chosenPaths.push_back({data.folder.file("ok.map")});
    chooseOption(7);
    EXPECT_EQ(alertsWith("Could not save"), 0);
    EXPECT_TRUE(fs::exists(data.folder.file("ok.map")));
}

// The editor opens and idles when its settings file, skin pictures and
// window pictures are pipes without writer: each reads as a missing file.
TEST(EditorFiles, PipesInPlaceOfPicturesAndSettingsDoNotHangTheEditor)
{
    InstalledData data;
    for (const char* name : {"Gui.ini", "BeautifulScreen2/background.png", "BeautifulScreen2/knob.png",
                             "Resources/splashscreen.png", "Resources/bug.png"}) {
        const std::string path = data.folder.file(name);
        ASSERT_EQ(std::remove(path.c_str()), 0) << name;
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << name;
    }
    auto e = makeEditorEngine();
    Zuz303Gui* gui = e->gui();
    ASSERT_NE(gui, nullptr);
    if (gui->open(nullptr)) {
        idleUntilSettled(gui);
        gui->close();
    }
}

}  // namespace
