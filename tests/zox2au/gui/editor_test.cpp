// The 32-bit editor offscreen: what it does unlike the 64-bit one (no
// installation alert, no bundle pictures, its version line, "Gui.ini"
// keeping the other editor's knob sensitivity, its menus, pattern files carrying their
// knobs, the clear question, a failed save's alert, the preferences' Load
// Defaults with the shipped files) and the window the shared builder makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "aeffguieditor.h"
#include "carboneventloop.h"
#include "carbonwindow.h"
#include "coffscreenplatformframe.h"
#include "guitest.h"
#include "mycontrols.h"
#include "preferencesdialog.h"
#include "skin.h"
#include "variantgui.h"
#include "vsthost.h"
#include "vstgui.h"
#include "zuz303pattern.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> titles(COptionMenu* menu, int from = 0)
{
    std::vector<std::string> out;
    for (int i = from; i < menu->getNbEntries(); ++i)
        out.push_back(menu->getEntry(i)->getTitle());
    return out;
}

class VariantEditor : public ::testing::Test, public VariantGui {
protected:
    void choosePattern(int position) { choosePatternEntry(gui.get(), position); }
    void chooseOption(int position) { chooseOptionEntry(gui.get(), position); }
    void choosePatch(int position) { choosePatchEntry(gui.get(), position); }
    const ScriptedDesktop::Call& lastCall() const { return data.desktop.calls.back(); }
    int alerts() const
    {
        int n = 0;
        for (const auto& c : data.desktop.calls)
            n += c.kind == "alert";
        return n;
    }
    std::string patterns() const { return data.folder.path() + "Patterns"; }
    // A pattern of length 16 whose steps say which file it came from.
    void writePatternFile(const std::string& path, int mark)
    {
        Zuz303Pattern p;
        p.setLength(16);
        for (int i = 0; i < 16; ++i) {
            step_t s;
            s.pitch = (uint8_t)((mark + i) % 12);
            s.flags = kStepGate;
            p.StoreNote(i, s);
        }
        ASSERT_TRUE(p.Save(path.c_str(), nullptr, nullptr));
    }
};

TEST_F(VariantEditor, OpensWithoutGuiIniAndWithoutAnAlert)
{
    fs::remove(data.folder.file("Gui.ini"));
    make();
    EXPECT_FALSE(gui->isInstalled());
    // The engine keeps no pointer to the view's editor: deleting the engine
    // never deletes it.
    EXPECT_EQ(engine->getEditor(), nullptr);
    EXPECT_FALSE(engine->getAeffect()->flags & effFlagsHasEditor);
    ASSERT_TRUE(gui->open(nullptr));
    EXPECT_EQ(alerts(), 0);
    EXPECT_EQ(gui->getFrame()->getWidth(), 820);
    gui->close();
    // Closing wrote the settings file the 64-bit editor would have asked for.
    EXPECT_TRUE(fs::exists(data.folder.file("Gui.ini")));
}

TEST_F(VariantEditor, UsesTheSkinsOwnPicturesAndNoBundleOnes)
{
    // Bundle pictures that the 64-bit editor would show are there, unused.
    makeOpen();
    EXPECT_EQ(gui->getBugSprite(), nullptr);  // the default skin draws no walking figure
    const CRect panel = gui->getStompboxPanel()->getViewSize();
    EXPECT_EQ(panel.getWidth(), 0);
    EXPECT_EQ(panel.getHeight(), 0);
    // The about box opens to the skin's SPLASH picture, not the bundle's larger one.
    const CRect open = gui->getAboutBox()->getOpenRect();
    CBitmap* about = gui->getSkin()->getBitmap(100);
    ASSERT_NE(about, nullptr);
    EXPECT_GT(open.getWidth(), 0);
    EXPECT_EQ(open.getWidth(), about->getWidth());
    EXPECT_EQ(open.getHeight(), about->getHeight());
    EXPECT_LT(open.getWidth(), CBitmap((data.folder.path() + "Resources/splashscreen.png").c_str()).getWidth());
    // Every element the skin draws still has its control.
    for (int tag : {201, 202, 209, 212, 300, 313, 400, 420, 700, 726, 101, 102, 103, 104, 105, 106, 108, 500, 502})
        EXPECT_NE(gui->getControl(tag), nullptr) << tag;
    EXPECT_EQ(gui->getLearnTable().size(), 55u);
}

TEST_F(VariantEditor, AboutBoxShowsVersion252)
{
    makeOpen();
    chooseOption(18);  // About ZOX2
    CMySplashScreen* box = gui->getAboutBox();
    ASSERT_TRUE(box->isWindowOpened());
    gui->idle();
    EXPECT_STREQ(box->getVersionString(), "Version 2.5.2");

    // Drawn: the skin's picture in the box, and the version line in white
    // over the picture's dark band (280 x 13 at 17, 160).
    const CRect open = box->getOpenRect();
    ASSERT_GT(open.getWidth(), 0);
    ASSERT_GT(open.getHeight(), 0);
    const std::vector<uint32_t> pixels = offscreenPixels(gui.get());
    const int w = (int)gui->getFrame()->getWidth();
    CBitmap* picture = gui->getSkin()->getBitmap(100);
    auto at = [&](int x, int y) { return pixels[(size_t)(open.top + y) * w + (size_t)(open.left + x)]; };
    auto rgb = [](const CColor& c) { return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue; };
    EXPECT_EQ(at(5, 100), rgb(picture->getPixel(5, 100)));
    int white = 0, whiteInPicture = 0, left = 280, right = 0;
    for (int y = 160; y < 173; ++y)
        for (int x = 17; x < 297; ++x) {
            const bool lit = (at(x, y) & 0xFF) > 200 && ((at(x, y) >> 16) & 0xFF) > 200;
            white += lit;
            whiteInPicture += picture->getPixel(x, y).red > 200;
            if (lit) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    EXPECT_EQ(whiteInPicture, 0);
    EXPECT_GT(white, 40);
    // Centred in the box, about as wide as the text.
    EXPECT_NEAR((left + right) / 2.0, 17 + 140, 4);
    EXPECT_GT(right - left, 50);
    EXPECT_LT(right - left, 150);
}

TEST_F(VariantEditor, GuiIniHasNoKnobSensitivityOfItsOwn)
{
    data.folder.write("Gui.ini", "Skin = \"BeautifulScreen2\"\nKnobMode = 1\nClearConfirm = 1\n");
    make();
    ASSERT_TRUE(gui->WriteGuiConfig("Gui.ini"));
    std::string written = data.folder.read("Gui.ini");
    EXPECT_EQ(written.find("KnobSensitivity"), std::string::npos) << "none to keep, none written";
    for (const char* key : {"Skin = \"BeautifulScreen2\"", "SkinShowDialog = ", "ClearConfirm = 1", "AuditionNotes = ",
                            "KnobMode = 1", "FunctionButton1 = ", "FunctionButton2 = "})
        EXPECT_NE(written.find(key), std::string::npos) << key;

    // The 64-bit editor's key is not read, and stays as it was written: the
    // last of its lines, the one a reader takes.
    data.folder.write("Gui.ini", "; KnobSensitivity = 1\nKnobSensitivity = 9\n  knobsensitivity=40\r\nKnobMode = 1\n");
    make();
    EXPECT_EQ(gui->getKnobSensitivity(), 300.f);
    EXPECT_EQ(gui->getGuiKnobMode(), 1);
    ASSERT_TRUE(gui->WriteGuiConfig("Gui.ini"));
    written = data.folder.read("Gui.ini");
    EXPECT_NE(written.find("\nKnobMode = 1\n  knobsensitivity=40\n;\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("KnobSensitivity"), std::string::npos) << written;
}

// The two editors share the data folder and its "Gui.ini": the 64-bit one
// (zox2.so, through the VST host layer; its editor reads the file when it is
// made and writes it when it goes) finds its knob sensitivity again after the
// 32-bit editor wrote the file, and each finds the other's shared settings.
TEST_F(VariantEditor, GuiIniKeepsTheOtherEditorsKnobSensitivity)
{
    auto wideEditorComesAndGoes = [] {
        std::string error;
        auto wide = VstPluginHost::load(ZOX2_SO_PATH, &error);
        ASSERT_TRUE(wide) << error;
        wide->open();
    };
    data.folder.write("Gui.ini", "Skin = \"BeautifulScreen2\"\nKnobSensitivity = 750\nClearConfirm = 0\n");
    wideEditorComesAndGoes();
    ASSERT_NE(data.folder.read("Gui.ini").find("\nKnobSensitivity = 750\n"), std::string::npos);

    makeOpen();
    gui->setClearConfirm(1);
    gui->close();
    gui.reset();
    std::string written = data.folder.read("Gui.ini");
    EXPECT_NE(written.find("\nClearConfirm = 1\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nKnobSensitivity = 750\n"), std::string::npos) << written;

    wideEditorComesAndGoes();
    written = data.folder.read("Gui.ini");
    EXPECT_NE(written.find("\nKnobSensitivity = 750\n"), std::string::npos) << "read back, written again: " << written;
    EXPECT_NE(written.find("\nClearConfirm = 1\n"), std::string::npos) << written;
}

TEST_F(VariantEditor, IdleHandsTheKnobModeToTheToolkit)
{
    struct Row {
        int guiMode, toolkitBefore, toolkitAfter;
    } rows[] = {{0, kLinearMode, 0}, {1, kLinearMode, 1}, {2, kCircularMode, 2}, {3, kRelativCircularMode, kRelativCircularMode}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.guiMode);
        data.folder.write("Gui.ini", "KnobMode = " + std::to_string(r.guiMode) + "\n");
        make();
        ASSERT_TRUE(gui->open(nullptr));
        gui->setKnobMode(r.toolkitBefore);  // what the host asked for
        gui->idle();
        EXPECT_EQ(AEffGUIEditor::getKnobMode(), r.toolkitAfter);
        gui.reset();
    }
    make();
    gui->setKnobMode(kCircularMode);
}

TEST_F(VariantEditor, MenusHaveThisBuildsEntriesAndPanels)
{
    makeOpen();
    // The option menu ends with the web-site entry: no update check.
    COptionMenu* options = gui->getOptionMenu();
    ASSERT_EQ(options->getNbEntries(), 21);
    EXPECT_EQ(std::string(options->getEntry(20)->getTitle()).rfind("Visit ", 0), 0u);
    EXPECT_STREQ(options->getEntry(18)->getTitle(), "About ZOX2");
    EXPECT_EQ(gui->getPatternMenu()->getNbEntries(), Zuz303Gui::kPatternMenuEntries);

    struct Row {
        bool option;
        int position;
        const char* kind;
        const char* title;
        const char* where;  // start folder and extensions, or the proposed name, as the panel got them
    } rows[] = {
        {false, 21, "open", "Import Patterns", "|pat"},
        {false, 22, "saveAs", "Export patterns", "|Patterns.pat"},
        {false, 23, "open", "Import Rebirth RB-338 Song File", "|rbs,ph"},
        {false, 24, "saveAs", "Export MIDI File", "|Pattern.mid"},
        {true, 6, "open", "Select MidiCC map", "|map"},
        {true, 7, "saveAs", "Save MidiCC map", "|MidiCC.map"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title);
        data.desktop.chosenPaths.push_back({});  // cancelled: nothing happens
        const Zuz303Pattern before = *engine->getCurrentPatternPtr();
        if (r.option)
            chooseOption(r.position);
        else
            choosePattern(r.position);
        EXPECT_EQ(lastCall().kind, r.kind);
        EXPECT_EQ(lastCall().title, r.title);
        EXPECT_EQ(lastCall().text, data.folder.path() + r.where);
        EXPECT_EQ(std::memcmp(&before, engine->getCurrentPatternPtr(), sizeof before), 0);
    }

    // Keeping the proposed place and name saves there.
    for (const Row& r : rows) {
        if (std::string(r.kind) != "saveAs")
            continue;
        SCOPED_TRACE(r.title);
        data.desktop.chosenPaths.push_back({""});
        if (r.option)
            chooseOption(r.position);
        else
            choosePattern(r.position);
        EXPECT_TRUE(fs::exists(data.folder.file(std::string(r.where).substr(1))));
    }
    // An open panel's choice that its extensions do not list is no choice.
    Zuz303Pattern* current = engine->getCurrentPatternPtr();
    step_t s = current->FetchNote(0);
    s.pitch = 9;
    current->StoreNote(0, s);
    ASSERT_EQ(engine->exportPatterns(data.folder.file("bank.txt").c_str()), 1);
    fs::copy_file(data.folder.file("bank.txt"), data.folder.file("bank.pat"));
    s.pitch = 2;
    current->StoreNote(0, s);
    data.desktop.chosenPaths.push_back({data.folder.file("bank.txt")});
    choosePattern(21);
    EXPECT_EQ(current->FetchNote(0).pitch, 2);
    data.desktop.chosenPaths.push_back({data.folder.file("bank.pat")});
    choosePattern(21);
    EXPECT_EQ(current->FetchNote(0).pitch, 9);

    // "View Configuration files" opens the three settings files in this order.
    data.desktop.opened.clear();
    chooseOption(8);
    const std::vector<std::string> expected = {data.folder.path() + "Gui.ini", data.folder.path() + "Config.ini",
                                               data.folder.path() + "MidiCC.ini"};
    EXPECT_EQ(data.desktop.opened, expected);
}

TEST_F(VariantEditor, LoadKnobsSwitchesTheEnginesFlag)
{
    makeOpen();
    COptionMenu* patch = gui->getPatchMenu();
    Zuz303* variant = engine.get();
    const int before = variant->getGetMetaData();
    EXPECT_STREQ(patch->getEntry(3)->getTitle(), before ? "Load knobs: On" : "Load knobs: Off");
    choosePatch(3);
    EXPECT_EQ(variant->getGetMetaData(), 1 - before);
    EXPECT_STREQ(patch->getEntry(3)->getTitle(), before ? "Load knobs: Off" : "Load knobs: On");
    choosePatch(3);
    EXPECT_EQ(variant->getGetMetaData(), before);
    EXPECT_STREQ(patch->getEntry(3)->getTitle(), before ? "Load knobs: On" : "Load knobs: Off");
}

TEST_F(VariantEditor, LoadPatternFillsConsecutiveSlotsUpTo127)
{
    makeOpen();
    fs::create_directories(patterns() + "/Set");
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(patterns() + "/Set/p" + std::to_string(i) + ".pat");
        writePatternFile(files.back(), i + 1);
    }
    const Zuz303Pattern slot125 = engine->getPatternsPtr()[125];
    engine->setCurrentPattern(126);
    // The panel's filter drops what is no pattern file; the rest fill the slots in order.
    data.folder.write("Patterns/Set/readme.txt", "words");
    data.desktop.chosenPaths.push_back({patterns() + "/Set/readme.txt", files[0], files[1], files[2]});
    choosePatch(0);
    EXPECT_EQ(lastCall().kind, "openMultiple");
    EXPECT_EQ(lastCall().title, "Select Pattern");
    EXPECT_EQ(lastCall().text, patterns() + "|pat");  // no pattern file yet: the library
    for (int slot : {126, 127}) {
        Zuz303Pattern expected;
        ASSERT_TRUE(expected.Load(files[slot - 126].c_str(), nullptr, nullptr));
        EXPECT_EQ(std::memcmp(&engine->getPatternsPtr()[slot], &expected, sizeof expected), 0) << slot;
    }
    EXPECT_EQ(std::memcmp(&engine->getPatternsPtr()[125], &slot125, sizeof slot125), 0);
    EXPECT_EQ(std::string(engine->getCurrentPatchFilename()), files[0]);

    // The next panel starts where the last file came from, save panels too.
    data.desktop.chosenPaths.push_back({});
    choosePatch(0);
    EXPECT_EQ(lastCall().text, patterns() + "/Set|pat");
    data.desktop.chosenPaths.push_back({});
    choosePatch(1);
    EXPECT_EQ(lastCall().kind, "saveAs");
    EXPECT_EQ(lastCall().title, "Select Pattern");
    EXPECT_EQ(lastCall().text, patterns() + "/Set|pattern.pat");
}

TEST_F(VariantEditor, SavedPatternCarriesItsKnobsInsideAndBringsThemBack)
{
    makeOpen();
    fs::create_directories(patterns());
    engine->setParameter(1, 0.8125f);  // cutoff
    engine->setParameter(2, 0.375f);   // resonance
    engine->setParameter(8, 0.5f);     // volume
    const std::string path = patterns() + "/Knobs.pat";
    data.desktop.chosenPaths.push_back({path});
    choosePatch(1);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(patterns() + "/Knobs.param"));
    EXPECT_EQ(std::string(engine->getCurrentPatchFilename()), path);
    const std::string text = data.folder.read("Patterns/Knobs.pat");
    EXPECT_NE(text.find("Cutoff: 0.812500"), std::string::npos) << text;
    // The library lists the new file.
    EXPECT_EQ(titles(gui->getPatchMenu(), 5), std::vector<std::string>{"Knobs"});

    engine->setParameter(1, 0.1f);
    engine->setParameter(2, 0.9f);
    engine->setParameter(8, 0.2f);
    engine->setCurrentPattern(7);
    engine->setGetMetaData(1);
    choosePatch(5);  // the library entry
    EXPECT_FLOAT_EQ(engine->getParameter(1), 0.8125f);
    EXPECT_FLOAT_EQ(engine->getParameter(2), 0.375f);
    EXPECT_FLOAT_EQ(engine->getParameter(8), 0.5f);
    EXPECT_EQ(gui->getControl(202)->getValue(), engine->getParameter(1));

    // With the flag off the knobs stay.
    engine->setGetMetaData(0);
    engine->setParameter(1, 0.1f);
    data.desktop.chosenPaths.push_back({path});
    choosePatch(0);
    EXPECT_FLOAT_EQ(engine->getParameter(1), 0.1f);
}

TEST_F(VariantEditor, SavePatternThatCannotWriteNamesTheFileAndKeepsTheName)
{
    makeOpen();
    fs::create_directories(patterns());
    const std::string kept = patterns() + "/Kept.pat";
    data.desktop.chosenPaths.push_back({kept});
    choosePatch(1);
    ASSERT_TRUE(fs::exists(kept));
    ASSERT_EQ(alerts(), 0);

    const std::string path = data.folder.path() + "missing/Lost.pat";
    data.desktop.chosenPaths.push_back({path});
    choosePatch(1);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(alerts(), 1);
    EXPECT_EQ(lastCall().kind, "alert");
    EXPECT_EQ(lastCall().title, "Kelvarin Zox 2");
    EXPECT_EQ(lastCall().text, "Could not save \"" + path + "\".");
    EXPECT_EQ(std::string(engine->getCurrentPatchFilename()), kept);
    EXPECT_EQ(titles(gui->getPatchMenu(), 5), std::vector<std::string>{"Kept"});
}

TEST_F(VariantEditor, ClearQuestionAnswers)
{
    struct Row {
        int answer;  // button index: 0 OK, 1 Cancel, 2 "Don't ask again"
        bool cleared;
        int confirmAfter;
    } rows[] = {{0, true, 1}, {1, false, 1}, {2, false, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.answer);
        data.desktop.calls.clear();
        make();
        ASSERT_TRUE(gui->open(nullptr));
        gui->setClearConfirm(1);
        Zuz303Pattern* pattern = engine->getCurrentPatternPtr();
        step_t s = pattern->FetchNote(0);
        s.pitch = 7;
        pattern->StoreNote(0, s);
        data.desktop.answers.push_back(r.answer);
        CControl* clear = gui->getControl(313);
        clear->setValue(1.f);
        gui->valueChanged(clear);
        gui->idle();
        ASSERT_EQ(data.desktop.calls.size(), 1u);
        EXPECT_EQ(data.desktop.calls[0].title, "Clear Pattern");
        EXPECT_EQ(data.desktop.calls[0].text, "Are you sure you want to clear the pattern?");
        EXPECT_EQ(pattern->FetchNote(0).pitch == 0, r.cleared);
        EXPECT_EQ(gui->getClearConfirm(), r.confirmAfter);
        EXPECT_EQ(clear->getValue(), 0.f);
        gui.reset();
    }
}

TEST_F(VariantEditor, TheKeysSwitchSetsThisBuildsNotePlayingMode)
{
    makeOpen();
    CControl* keys = gui->getControl(103);
    keys->setValue(1.f);
    gui->valueChanged(keys);
    EXPECT_EQ(engine->getMidiMode(), 2);
    EXPECT_TRUE(engine->midiModePlaysNotes());
    EXPECT_EQ(keys->getValue(), 1.f);
    keys->setValue(0.f);
    gui->valueChanged(keys);
    EXPECT_EQ(engine->getMidiMode(), 0);
    // A mode set elsewhere shows as the engine treats it: 1 selects patterns.
    engine->setMidiMode(1);
    gui->UpdateGUI();
    EXPECT_EQ(keys->getValue(), 0.f);
    engine->setMidiMode(2);
    gui->UpdateGUI();
    EXPECT_EQ(keys->getValue(), 1.f);
}

// The window of the dialog running, at the first turn of its modal loop.
void atDialog(uint64_t ms, std::function<void(carbon::Window*)> act)
{
    carbon::installEventLoopTimer(ms / 1000.0, 0, [act](carbon::EventLoopTimer*) {
        carbon::Window* w = carbon::getAppModalWindow();
        ASSERT_NE(w, nullptr);
        act(w);
    });
}

void clickControl(carbon::Window* w, carbon::ControlID id)
{
    CControl* c = w->getControl(id);
    ASSERT_NE(c, nullptr);
    const CRect& r = c->getViewSize();
    const CPoint p(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
    w->getFrame()->platformOnMouseDown(p, CButtonState(kLButton));
    w->getFrame()->platformOnMouseUp(p, CButtonState(0));
}

// While one lives the dialogs' windows draw offscreen, on the virtual clock.
class OffscreenDialogs {
public:
    OffscreenDialogs()
    {
        if (const char* d = std::getenv("DISPLAY"))
            savedDisplay = d, hadDisplay = true;
        unsetenv("DISPLAY");
        clock.setLimit(clock.now() + 10000);
    }
    ~OffscreenDialogs()
    {
        if (hadDisplay)
            setenv("DISPLAY", savedDisplay.c_str(), 1);
    }

private:
    std::string savedDisplay;
    bool hadDisplay = false;
    carbon::VirtualClock clock;
};

TEST_F(VariantEditor, ItsMenusRunThisBuildsDialogsOverThisEditor)
{
    OffscreenDialogs offscreen;
    makeOpen();
    gui->setClearConfirm(0);
    std::string opened;
    atDialog(30, [&](carbon::Window* w) {
        opened = w->getName();
        clickControl(w, preferences::kClearConfirm);
        clickControl(w, {carbon::fourCharCode("ok  "), 0});
    });
    chooseOption(17);  // Preferences...
    EXPECT_EQ(opened, "Preferences");
    EXPECT_EQ(gui->getClearConfirm(), 1);

    atDialog(30, [&](carbon::Window* w) {
        opened = w->getName();
        w->requestClose();
    });
    choosePattern(26);  // Analyze Pattern...
    EXPECT_EQ(opened, "AnalyzeDialog");
    EXPECT_EQ(carbon::installedEventLoopTimerCount(), 0u);
    gui.reset();
}

// The "key = value" lines of a settings file, without its comments.
std::vector<std::string> settingLines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != ';')
            lines.push_back(line);
    return lines;
}

void expectEveryValueDiffers(const std::string& a, const std::string& b)
{
    const std::vector<std::string> x = settingLines(a), y = settingLines(b);
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NE(x[i], y[i]);
}

// "Load Defaults" with the default files the data folder ships: every
// setting the preferences save, and every editor setting, moved away and
// brought back to what the shipped "Config.ini" and "Gui.ini" start with.
TEST_F(VariantEditor, LoadDefaultsWithTheShippedFilesBringsBackTheFactorySettings)
{
    for (const char* name : {"Config.ini", "Gui.ini", "DefaultConfig.ini", "DefaultGui.ini"})
        fs::copy_file(fs::path(ZOX2_SOURCE_DIR) / "data" / name, data.folder.file(name),
                      fs::copy_options::overwrite_existing);
    OffscreenDialogs offscreen;
    makeOpen();
    ASSERT_TRUE(engine->WriteConfig("factory.ini"));
    ASSERT_TRUE(gui->WriteGuiConfig("factoryGui.ini"));
    const std::string factory = data.folder.read("factory.ini");
    const std::string factoryGui = data.folder.read("factoryGui.ini");

    // Each saved setting one up; the editor's each to another value.
    std::string away;
    for (const std::string& line : settingLines(factory)) {
        const size_t equals = line.find(" = ");
        away += line.substr(0, equals) + " = " + std::to_string(std::stod(line.substr(equals + 3)) + 1) + "\n";
    }
    data.folder.write("away.ini", away);
    data.folder.write("awayGui.ini", "Skin = \"Other\"\nSkinShowDialog = 0\nClearConfirm = 1\nAuditionNotes = 0\n"
                                     "KnobMode = 0\nFunctionButton1 = 13\nFunctionButton2 = 26\n");
    engine->ReadConfig("away.ini");
    ASSERT_TRUE(gui->ReadGuiConfig("awayGui.ini"));
    ASSERT_TRUE(engine->WriteConfig("moved.ini"));
    ASSERT_TRUE(gui->WriteGuiConfig("movedGui.ini"));
    expectEveryValueDiffers(data.folder.read("moved.ini"), factory);
    expectEveryValueDiffers(data.folder.read("movedGui.ini"), factoryGui);

    atDialog(30, [](carbon::Window* w) {
        clickControl(w, {carbon::fourCharCode("lode"), 0});
        clickControl(w, {carbon::fourCharCode("ok  "), 0});
    });
    chooseOption(17);  // Preferences...
    ASSERT_TRUE(engine->WriteConfig("loaded.ini"));
    ASSERT_TRUE(gui->WriteGuiConfig("loadedGui.ini"));
    EXPECT_EQ(data.folder.read("loaded.ini"), factory);
    EXPECT_EQ(data.folder.read("loadedGui.ini"), factoryGui);
    gui.reset();
}

TEST_F(VariantEditor, ClosingAndReopeningKeepsTheSettings)
{
    makeOpen();
    gui->setClearConfirm(1);
    gui->setFunctionButton(1, 13);
    gui->close();
    gui.reset();
    gui = std::make_unique<Zuz303Gui>(engine.get());
    EXPECT_EQ(gui->getClearConfirm(), 1);
    EXPECT_EQ(gui->getFunctionButton(1), 13);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(gui->open(nullptr));
        gui->idle();
        gui->close();
    }
}

}  // namespace
